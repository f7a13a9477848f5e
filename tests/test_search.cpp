/*
 * Drives the loaded main window through Qt Test by typing, clicking buttons, picking list items
 * and sending wheel and input-method events, then checks each address the recording pane received
 * against the expected-address helpers. Every test builds a fresh Window. Each call to takeUrls is
 * treated as collecting what was written since the previous call, so a test calls it once to
 * discard the addresses its setup produced. The data-driven addresses test writes each action
 * either as a button name or as "list:index".
 */
#include "app/main_window_loader.h"
#include "platform/toolkit/text_codec.h"
#include "search/current_keyword.h"
#include "support/expected_addresses.h"
#include "support/loaded_window.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace chenglan;

namespace {
// Shorthand that turns a Unicode literal into the program's Text through toText, so expected
// values can be written as QStrings.
Text t(const QString& unicode)
{
    return toText(unicode);
}

// The loaded main window, active, with a pane that records every address written.
struct Window : LoadedWindow {
    // A window that cannot be activated aborts the whole run, because focus and keyboard checks
    // would otherwise fail for unrelated reasons.
    Window()
    {
        if (!activate())
            qFatal("window not active");
    }

    QLineEdit* keywordBox() const { return edit("编辑框1"); }
    QLineEdit* bigBox() const { return edit("编辑框2"); }
};

using Urls = std::vector<Text>;
} // namespace

class TestSearch : public QObject {
    Q_OBJECT

  private slots:
    // Gives one row per expected::Searches entry with keyword "kw", plus rows for a non-ASCII
    // keyword, an empty box, topic picks and site picks.
    void addresses_data()
    {
        QTest::addColumn<QString>("keyword"); // typed into the keyword box first
        QTest::addColumn<QString>("action");  // then: a button, or list:index
        QTest::addColumn<QByteArray>("address");
        auto row = [](const char* name, const char* keyword, const char* action, const Text& address) {
            QTest::newRow(name) << QString::fromUtf8(keyword) << QString::fromUtf8(action)
                                << QByteArray::fromStdString(address);
        };
        // Each row is named after its button text.
        for (const expected::Search& search : expected::Searches) {
            const std::string button(search.button);
            row(button.c_str(), "kw", button.c_str(), expected::searchAddress(search.button, "kw"));
        }
        row("Chinese keyword", "澄览", "谷歌学术",
            expected::searchAddress("谷歌学术", t(QStringLiteral("澄览"))));
        // With an empty box the 百度 button still writes the live-search address, here for the empty
        // keyword.
        row("empty box", "", "百度", expected::liveSearch(""));
        row("topic 组合框1", "kw", "组合框1:2", expected::topicSearch(textFromUtf8("时事评论")));
        // Item 4 of 组合框2 ends in U+3000, and that trailing ideographic space must reach the
        // address.
        row("topic 组合框2 ideographic space", "kw", "组合框2:4",
            expected::topicSearch(textFromUtf8("外国小说\u3000")));
        // A topic pick searches the item text even when the keyword box is empty.
        row("topic 组合框3", "", "组合框3:0", expected::topicSearch(textFromUtf8("自由撰稿")));
        row("topic 组合框4", "kw", "组合框4:17", expected::topicSearch(textFromUtf8("名家议论文")));
        using enum EndpointHost;
        // Site picks expect an address built from host and path alone, so the "kw" keyword must
        // not appear in it.
        row("海词", "kw", "组合框5:8", expected::site(Dictcn));
        row("谷歌字典", "kw", "组合框5:3", expected::site(GoogleWebSearchHongKong, "/dictionary"));
        row("第一范文网", "kw", "组合框6:0", expected::site(DiyiFanwen, "/"));
        row("人民文学杂志社", "kw", "组合框6:25", expected::site(RenminWenxue));
        row("写作网", "kw", "组合框6:31", expected::site(Xiezuo));
    }

    // Types the keyword, discards the addresses that typing wrote, then performs the action and
    // expects exactly one new address.
    void addresses()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, action);
        QFETCH(QByteArray, address);
        Window w;
        w.type(keyword);
        w.takeUrls();
        // For example, "组合框4:17" becomes list "组合框4" and index 17; an action without a colon is a
        // button name.
        if (action.contains(u':'))
            w.choose(action.section(u':', 0, 0).toStdString(), action.section(u':', 1).toInt());
        else
            w.click(action.toStdString());
        QCOMPARE(w.takeUrls(), Urls{address.toStdString()});
    }

    // Each change in the keyword box writes the live-search address twice, so typing "ab" yields
    // a, a, ab, ab. The text is also mirrored into the big box and the stored keyword, and focus
    // stays in the box.
    void liveSearchNavigatesTwicePerChange()
    {
        Window w;
        QVERIFY(w.pane->urls.empty()); // loading searched nothing
        w.type(QStringLiteral("ab"));
        const Text a = expected::liveSearch("a"), ab = expected::liveSearch("ab");
        QCOMPARE(w.takeUrls(), (Urls{a, a, ab, ab}));
        QCOMPARE(w.bigBox()->text(), QStringLiteral("ab"));
        QCOMPARE(w.keyword.text(), Text("ab"));
        QCOMPARE(QApplication::focusWidget(), w.keywordBox());

        // Clearing searches for the empty keyword.
        QTest::keyClick(w.keywordBox(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A followed by Delete is a single change to empty text, so only two addresses for ""
        // follow.
        QTest::keyClick(w.keywordBox(), Qt::Key_Delete);
        QCOMPARE(w.takeUrls(), Urls(2, expected::liveSearch("")));
        QVERIFY(w.keyword.text().empty());
        QCOMPARE(w.bigBox()->text(), QString());
    }

    // The rows mix characters that matter in URLs, doubled and edge spaces, characters outside GBK
    // and right-to-left text.
    void keywordsGoInAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("ampersand") << QStringLiteral("a&b=c");
        QTest::newRow("hash and percent") << QStringLiteral("c#d%zz");
        QTest::newRow("spaces") << QStringLiteral(" two  spaces ");
        QTest::newRow("outside GBK") << QStringLiteral("\U0001F600\U00020000");
        QTest::newRow("right to left") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    }

    // Checks that nothing is escaped or trimmed. The box keeps the typed text, both the live
    // search and the 谷歌 button carry t(typed), and the stored keyword converts back to the exact
    // QString.
    void keywordsGoInAsTyped()
    {
        QFETCH(QString, typed);
        Window w;
        w.type(typed);
        QCOMPARE(w.keywordBox()->text(), typed);
        const Text address = expected::liveSearch(t(typed));
        QCOMPARE(w.pane->urls.back(), address);
        QCOMPARE(w.keyword.text(), t(typed));
        w.click("谷歌");
        QCOMPARE(w.pane->urls.back(), expected::searchAddress("谷歌", t(typed)));
        QCOMPARE(fromText(w.keyword.text()), typed);
    }

    // Builds 100000 characters and pastes them. The box keeps only its maxLength prefix, and that
    // single change writes two live-search addresses with the whole kept text.
    void aHugePasteReachesTheAddressWhole()
    {
        Window w;
        QString huge;
        for (int i = 0; i < 100000; ++i)
            huge += QChar(u"澄览ab &#"[i % 7]);
        QApplication::clipboard()->setText(huge);
        QTest::keyClick(w.keywordBox(), Qt::Key_V, Qt::ControlModifier);
        const QString held = w.keywordBox()->text();
        QCOMPARE(held.size(), w.keywordBox()->maxLength()); // the edit box's own limit
        QVERIFY(huge.startsWith(held));
        QCOMPARE(w.takeUrls(), Urls(2, expected::liveSearch(t(held))));
        QCOMPARE(w.keyword.text(), t(held));
        QCOMPARE(w.bigBox()->text(), held);
    }

    // 百度文库 uses the stored keyword, which is set by the most recent search, whether that search
    // came from the box, a topic pick or the 百度 button.
    void storedKeywordButtonsContinueTheLastSearch()
    {
        Window w;
        // Before any search the stored keyword is the box's initial, empty text.
        w.click("百度文库");
        QCOMPARE(w.takeUrls(), Urls{expected::searchAddress("百度文库", "")});

        QTest::mouseClick(w.keywordBox(), Qt::LeftButton); // back from the button
        w.type(QStringLiteral("abc"));
        // The topic pick replaces the stored keyword with the item text, while the box keeps
        // "abc".
        w.choose("组合框2", 1); // 小说技巧
        QCOMPARE(w.keywordBox()->text(), QStringLiteral("abc"));
        QCOMPARE(w.list("组合框2")->currentText(), QStringLiteral("小说技巧"));
        w.takeUrls();
        w.click("百度文库");
        QCOMPARE(w.takeUrls(), Urls{expected::searchAddress("百度文库", textFromUtf8("小说技巧"))});
        // 百度 searches the box text and makes "abc" the stored keyword again, so the next 百度文库 uses
        // it.
        w.click("百度");
        QCOMPARE(w.takeUrls(), Urls{expected::liveSearch("abc")});
        w.click("百度文库");
        QCOMPARE(w.takeUrls(), Urls{expected::searchAddress("百度文库", "abc")});

        // Opening a site leaves the keyword and both boxes alone.
        w.choose("组合框5", 8); // 海词
        QCOMPARE(w.takeUrls(), Urls{expected::site(EndpointHost::Dictcn)});
        QCOMPARE(w.keyword.text(), Text("abc"));
        QCOMPARE(w.bigBox()->text(), QStringLiteral("abc"));
        // Shows that the site pick above did not disturb the stored keyword.
        w.click("文档搜索");
        QCOMPARE(w.takeUrls(), Urls{expected::searchAddress("文档搜索", "abc")});
    }

    // Typing 海词 into the editable combo fields and pressing Return must neither navigate nor
    // change the keyword, even though 海词 is a site in 组合框5.
    void typingIntoAListRunsNothing()
    {
        Window w;
        w.type(QStringLiteral("kw"));
        w.takeUrls();
        for (const char* list : {"组合框1", "组合框5"}) {
            QComboBox* combo = w.list(list);
            combo->lineEdit()->selectAll();
            typeText(combo->lineEdit(), QStringLiteral("海词"));
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        QVERIFY(w.pane->urls.empty());
        QCOMPARE(w.keyword.text(), Text("kw"));
    }

    // Each closed list rests at index -1 with its heading text shown. Wheel turns over its line
    // edit or its arrow must keep it that way and write nothing.
    void theWheelOverAClosedListPicksNothing()
    {
        Window w;
        w.type(QStringLiteral("kw"));
        w.takeUrls();
        for (const char* name : {"组合框1", "组合框2", "组合框3", "组合框4", "组合框5", "组合框6"}) {
            QComboBox* combo = w.list(name);
            const QString heading = combo->currentText();
            // Over the field and over the arrow, three notches each way.
            for (QWidget* under : {static_cast<QWidget*>(combo->lineEdit()), static_cast<QWidget*>(combo)})
                for (int notch : {-120, -120, -120, 120, 120, 120}) {
                    const QPointF at = QPointF(under->rect().center());
                    // The angle delta is vertical, with 120 as one standard wheel notch up or
                    // down.
                    QWheelEvent wheel(at, under->mapToGlobal(at), {}, {0, notch}, Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(under, &wheel);
                }
            // Flushes queued events so that a pick, if one happened, would be seen by the checks
            // below.
            QCoreApplication::processEvents(); // a pick would arrive queued
            QCOMPARE(combo->currentIndex(), -1);
            QCOMPARE(combo->currentText(), heading);
        }
        QVERIFY(w.pane->urls.empty());
        QCOMPARE(w.keyword.text(), Text("kw"));

        // The keyboard on the focused closed list still picks, as before.
        QComboBox* topics = w.list("组合框1");
        topics->setFocus();
        // Down on the focused closed list picks an item, and that pick writes exactly one topic
        // search.
        QTest::keyClick(topics, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(w.takeUrls(), Urls{expected::topicSearch(textFromUtf8("时事政治"))});
    }

    // Chinese is typed through an input method: letters build a preedit, a commit
    // puts the characters in. Qt commits whatever the input method still composes
    // when the focus moves, so the boxes must not see the focus move while typing.
    void typingThroughAnInputMethod()
    {
        Window w;
        // Counts FocusAboutToChange events on both boxes; returning false lets every event through
        // unchanged.
        struct FocusWatch : QObject {
            int aboutToMove = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                aboutToMove += event->type() == QEvent::FocusAboutToChange;
                return false;
            }
        } watch;
        // Sends one input-method event carrying the preedit text and an optional commit string.
        auto compose = [](QWidget* box, const QString& preedit, const QString& commit = {}) {
            QInputMethodEvent event(preedit, {});
            event.setCommitString(commit);
            QApplication::sendEvent(box, &event);
        };
        w.keywordBox()->installEventFilter(&watch);
        w.bigBox()->installEventFilter(&watch);

        compose(w.keywordBox(), QStringLiteral("ni"));
        compose(w.keywordBox(), QStringLiteral("nih"));
        QVERIFY(w.pane->urls.empty()); // a preedit searches nothing
        // Only the committed 你 reaches the box, so this change writes two addresses while the new
        // preedit "h" writes nothing.
        compose(w.keywordBox(), QStringLiteral("h"),
                QStringLiteral("你")); // a commit, then the next syllable
        QCOMPARE(w.takeUrls(), Urls(2, expected::liveSearch(textFromUtf8("你"))));
        QCOMPARE(w.keyword.text(), textFromUtf8("你"));
        QCOMPARE(w.bigBox()->text(), QStringLiteral("你"));
        QCOMPARE(QApplication::focusWidget(), w.keywordBox());
        QCOMPARE(watch.aboutToMove, 0);

        // In big-box mode the commit appends 好 to 你, writes one address for 你好 and leaves the
        // stored keyword at 你.
        w.click("大搜索框");
        w.takeUrls();
        watch.aboutToMove = 0;
        compose(w.bigBox(), QStringLiteral("hao"));
        compose(w.bigBox(), QStringLiteral("a"), QStringLiteral("好"));
        QCOMPARE(w.takeUrls(), Urls{expected::liveSearch(textFromUtf8("你好"))});
        QCOMPARE(w.keyword.text(), textFromUtf8("你"));
        QCOMPARE(watch.aboutToMove, 0);
    }

    // Calls listItemSelected directly with nothing selected. The site list 组合框5 writes nothing,
    // while the topic list 组合框1 searches empty text and empties the stored keyword.
    void aSelectionOutsideTheListSearchesForNothing()
    {
        Window w;
        w.type(QStringLiteral("kw"));
        w.takeUrls();
        w.form->comboBox("组合框5").listItemSelected(); // no item selected
        QVERIFY(w.pane->urls.empty());
        w.form->comboBox("组合框1").listItemSelected();
        QCOMPARE(w.takeUrls(), Urls{expected::topicSearch("")});
        QVERIFY(w.keyword.text().empty());
    }

    void bigSearchBoxMode()
    {
        Window w;
        // Collects the sorted names of the window's visible direct children, so the comparison
        // does not depend on creation order.
        auto visibleControls = [&] {
            QStringList names;
            for (QWidget* child : w.form->window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible())
                    names << child->objectName();
            names.sort();
            return names;
        };
        const QStringList normal = visibleControls();
        // Normal mode shows 24 direct children; big-box mode below shows only four.
        QCOMPARE(normal.size(), 24);

        w.type(QStringLiteral("abc"));
        w.takeUrls();
        w.click("大搜索框");
        QStringList big = {QStringLiteral("编辑框2"), QStringLiteral("返回"), QStringLiteral("超级链接框1"),
                           QStringLiteral("超文本浏览框1")};
        big.sort();
        QCOMPARE(visibleControls(), big);
        QCOMPARE(QApplication::focusWidget(), w.bigBox());
        QCOMPARE(w.bigBox()->text(), QStringLiteral("abc"));
        // Entering the mode copies the keyword into the big box, focuses it and searches it twice.
        QCOMPARE(w.takeUrls(), Urls(2, expected::liveSearch("abc")));

        // Typing in the big box searches once per change and changes nothing else.
        QTest::keyClick(w.bigBox(), Qt::Key_A, Qt::ControlModifier);
        // The big box writes one address per change, unlike the two the keyword box writes, and it
        // leaves the keyword box and stored keyword alone.
        w.type(QStringLiteral("xyz"));
        QCOMPARE(w.takeUrls(),
                 (Urls{expected::liveSearch("x"), expected::liveSearch("xy"), expected::liveSearch("xyz")}));
        QCOMPARE(w.keywordBox()->text(), QStringLiteral("abc"));
        QCOMPARE(w.keyword.text(), Text("abc"));

        // Resizing keeps the mode and places both sets of controls.
        const int W = w.form->width() - 40;
        w.form->window()->setFixedSize(w.form->window()->size() - QSize(40, 0));
        QCOMPARE(visibleControls(), big);
        QCOMPARE(w.bigBox()->width(), W - 36);
        QCOMPARE(w.widget("百度")->width(), W / 13);

        // Returning copies the big-box text into the keyword box and the stored keyword, refocuses
        // the box and writes two addresses, so 百度文库 then uses "xyz".
        w.click("返回");
        QCOMPARE(visibleControls(), normal);
        QCOMPARE(w.keywordBox()->text(), QStringLiteral("xyz"));
        QCOMPARE(w.keyword.text(), Text("xyz"));
        QCOMPARE(QApplication::focusWidget(), w.keywordBox());
        QCOMPARE(w.takeUrls(), Urls(2, expected::liveSearch("xyz")));
        w.click("百度文库");
        QCOMPARE(w.takeUrls(), Urls{expected::searchAddress("百度文库", "xyz")});
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need, and runs each private slot as a test.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
