/*
 * Drives the toolkit wrappers against real Qt widgets: the EditBox and ComboBox callbacks,
 * Control::move with left-out fields, messageBox's mapping of flag words to buttons and return
 * codes, and the skin's frame colours. Each test builds its own widgets and wraps them. It then
 * acts as the program or as the user through QTest and checks what the callbacks saw. initTestCase
 * switches the toolkit to Chinese first, and the message box test relies on that for its button
 * captions.
 */
#include "platform/toolkit/controls.h"
#include "platform/toolkit/language.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/skin.h"
#include "platform/toolkit/text_codec.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace chenglan;

// Registered so that the message box rows can carry standard buttons as QTest columns.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestToolkit : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { speakChinese(); } // as the program's toolkit does at its start

    void programWriteRaisesTextChangedOnceBeforeReturning()
    {
        QLineEdit edit;
        EditBox box(&edit);
        std::vector<Text> seen;
        // Each raise records the text at that moment, so the vector shows both how often the
        // callback ran and with what value.
        box.textChanged = [&] { seen.push_back(box.text()); };

        box.setText("abc");
        QCOMPARE(seen, (std::vector<Text>{"abc"}));
        box.setText("abc"); // unchanged, still raised
        QCOMPARE(seen, (std::vector<Text>{"abc", "abc"}));
        box.setText("");
        QCOMPARE(seen.size(), size_t(3));
        QCOMPARE(edit.text(), QString());
    }

    void userEditsRaiseTextChanged()
    {
        QLineEdit edit;
        EditBox box(&edit);
        std::vector<Text> seen;
        box.textChanged = [&] { seen.push_back(box.text()); };
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Left); // moves, changes nothing
        // Two typed characters and one backspace give three raises, each carrying the text after
        // that edit; the cursor move adds none.
        QCOMPARE(seen, (std::vector<Text>{"a", "ab", "a"}));
    }

    void listItemSelectedIsQueuedAndOnlyForTheUser()
    {
        QComboBox widget;
        widget.setEditable(true);
        widget.setEditText(QStringLiteral("在线词典"));
        // The combo is wrapped after its edit text is set, and adding items must neither select
        // one (-1) nor replace that edit text.
        ComboBox combo(&widget);
        combo.addItems({textFromUtf8("汉典"), textFromUtf8("海词"), textFromUtf8("句酷")});
        QCOMPARE(combo.currentSelection(), -1);
        QCOMPARE(widget.currentText(), QStringLiteral("在线词典"));

        std::vector<int> selections;
        combo.listItemSelected = [&] { selections.push_back(combo.currentSelection()); };
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        // Typing, even a whole item and Return, selects nothing.
        widget.lineEdit()->selectAll();
        typeText(widget.lineEdit(), QStringLiteral("海词"));
        QTest::keyClick(widget.lineEdit(), Qt::Key_Return);
        // Nor does the program's own selection.
        widget.setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(selections.empty());

        // The user's choice arrives after the running code, through the queue.
        widget.setCurrentIndex(-1);
        // With no current item, Down on the closed combo moves to item 0. The callback must not
        // have run yet, and QTRY_COMPARE then waits for the queued call.
        QTest::keyClick(&widget, Qt::Key_Down);
        QVERIFY(selections.empty());
        QTRY_COMPARE(selections, (std::vector<int>{0}));

        // A pick from the dropped-down list.
        widget.showPopup();
        QAbstractItemView* list = widget.view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        // Clicks the centre of the third row in the popup's viewport, as a user would, which adds
        // index 2.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        QTRY_COMPARE(selections, (std::vector<int>{0, 2}));
        QCOMPARE(combo.itemText(2), textFromUtf8("句酷"));
        QCOMPARE(widget.currentText(), QStringLiteral("句酷"));
    }

    void itemTextOutsideTheListIsEmpty()
    {
        QComboBox widget;
        widget.setEditable(true);
        ComboBox combo(&widget);
        combo.addItems({"a"});
        QCOMPARE(combo.itemText(0), Text("a"));
        // Both indices just outside the one-item list give an empty Text.
        QCOMPARE(combo.itemText(-1), Text());
        QCOMPARE(combo.itemText(1), Text());
    }

    void moveKeepsLeftOutFields_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("expected");
        // INT_MIN marks a missing field because no row uses it as a real value; the lambda below
        // maps it to an empty optional.
        constexpr int out = INT_MIN; // the field is left out
        QTest::newRow("all out") << out << out << out << out << QRect(10, 20, 30, 40);
        QTest::newRow("left only") << 5 << out << out << out << QRect(5, 20, 30, 40);
        QTest::newRow("top and height") << out << -3 << out << 7 << QRect(10, -3, 30, 7);
        // A size of -1 keeps the current width and height, while the larger negatives in the next
        // row clamp to zero.
        QTest::newRow("-1 keeps size") << 1 << 2 << -1 << -1 << QRect(1, 2, 30, 40);
        QTest::newRow("negative sizes clamp") << out << out << -26 << -56 << QRect(10, 20, 0, 0);
        QTest::newRow("all given") << 0 << 0 << 100 << 24 << QRect(0, 0, 100, 24);
    }

    void moveKeepsLeftOutFields()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, expected);
        auto field = [](int value) { return value == INT_MIN ? std::nullopt : std::optional<int>(value); };
        QWidget parent;
        Control child(new QWidget(&parent));
        // Every left-out field must keep this starting geometry, as the all-out row shows.
        child.widget()->setGeometry(10, 20, 30, 40);
        child.move({field(left), field(top), field(width), field(height)});
        QCOMPARE(child.widget()->geometry(), expected);
    }

    void messageBoxCodes_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QMessageBox::StandardButton>("expectedDefault");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<int>("result");
        using SB = QMessageBox;
        // Each row gives a flag word, the button the box must show as default, the button the test
        // clicks, and the code messageBox must return. For example, flags 0x44 return 5 for Yes
        // and 6 for No.
        QTest::newRow("yes/no info, Yes") << 0x44 << SB::Yes << SB::Yes << 5;
        QTest::newRow("yes/no info, No") << 0x44 << SB::Yes << SB::No << 6;
        QTest::newRow("ok") << 0x10 << SB::Ok << SB::Ok << 0;
        QTest::newRow("ok/cancel") << 0x01 << SB::Ok << SB::Cancel << 1;
        QTest::newRow("abort") << 0x02 << SB::Abort << SB::Abort << 2;
        QTest::newRow("retry") << 0x02 << SB::Abort << SB::Retry << 3;
        QTest::newRow("ignore") << 0x202 << SB::Ignore << SB::Ignore << 4;
        // This flag word makes No, the second button, the default, and pressing Cancel returns 1
        // as in the ok/cancel row.
        QTest::newRow("yes/no/cancel, second default") << 0x123 << SB::No << SB::Cancel << 1;
    }

    void messageBoxCodes()
    {
        QFETCH(int, flags);
        QFETCH(QMessageBox::StandardButton, expectedDefault);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(int, result);
        // The real box: inspected and answered from inside its own loop.
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        QStringList captions;
        // messageBox runs its own modal loop and returns only once a button is pressed. The
        // zero-delay timer therefore fires inside that loop, finds the box as the active modal
        // widget, records what it shows and clicks the chosen button.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            shownDefault = box->standardButton(box->defaultButton());
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            box->button(press)->click();
        });
        QCOMPARE(messageBox(textFromUtf8("您确定要退出《澄览》吗?\r\n"), flags, textFromUtf8("提醒:")),
                 result);
        QCOMPARE(shownDefault, expectedDefault);
        QCOMPARE(title, QStringLiteral("提醒:"));
        // The program text's \r\n line ending must reach the box as a single \n.
        QCOMPARE(text, QStringLiteral("您确定要退出《澄览》吗?\n"));
        if (flags == 0x44) {
            QCOMPARE(icon, QMessageBox::Information);
            // Qt's Chinese texts, with their keyboard accelerators.
            captions.sort();
            QCOMPARE(captions, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
        }
    }

    void skinColoursFrames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("frame");
        QTest::newRow("1") << 1 << QColor(0x7B, 0x9E, 0xBD);
        QTest::newRow("2") << 2 << QColor(0xA4, 0xB9, 0x7F);
        QTest::newRow("3") << 3 << QColor(0xC6, 0xC5, 0xD7);
        QTest::newRow("plain") << 0 << QColor();
    }

    void skinColoursFrames()
    {
        QFETCH(int, style);
        QFETCH(QColor, frame);
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("百   度"), &window);
        button->setGeometry(0, 0, 80, 24);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(0, 30, 80, 24);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setGeometry(0, 60, 80, 24);
        window.show();
        setSkinStyle(style);
        for (QWidget* control : std::initializer_list<QWidget*>{button, edit, combo}) {
            // The pixel at each control's left edge, halfway down, is taken as its frame colour.
            const QColor edge = control->grab().toImage().pixelColor(0, control->height() / 2);
            // With no expected colour (style 0), the edge must differ from all three skin frame
            // colours that styles 1 to 3 give.
            if (frame.isValid())
                QCOMPARE(edge, frame);
            else
                for (int s = 1; s <= 3; ++s)
                    QVERIFY(edge != QColor(QRgb(*skinFrameColour(s))));
        }
        // Resets to the plain style so that later tests do not inherit this row's skin.
        setSkinStyle(0);
    }
};

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
