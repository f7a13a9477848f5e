/*
 * Tests the main window as built and as loaded. It checks the stored controls' classes, places,
 * texts, fonts, focus and stacking, the lists' items, and the names screen readers hear. It also
 * checks the order of the created and size-changed handlers at load, layout at several sizes and
 * on minimise and restore, and the exit question, which ScriptedMessageBox answers in place of a
 * real box. init requires an 800 by 800 primary screen before every test, because the loaded
 * window fills the screen and the expected sizes follow from it. The fatal-error test runs a
 * separate probe program and reads its output.
 */
#include "app/main_window_loader.h"
#include "platform/toolkit/text_codec.h"
#include "platform/toolkit/toolkit.h"
#include "search/current_keyword.h"
#include "support/loaded_window.h"
#include "support/scripted_message_box.h"
#include "window/main_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace chenglan;

namespace {
// Takes the size explicitly because a string_view need not end in a NUL; the names and texts
// passed here are UTF-8 literals.
QString q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Records events of the window and its pane as they happen.
class EventLog : public QObject {
  public:
    // One line per logged event, in arrival order; the test compares the whole list against its
    // expectation.
    std::vector<QString> lines;
    // Must be set before the filter sees a Show event, since it is called for each one.
    std::function<QString()> describe;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show events of a top-level widget count, so children being shown at load add no
        // line.
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            lines.push_back(QStringLiteral("shown ") + describe());
        // Returns false so the watched window still receives every event.
        return false;
    }
};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    // The expected frame, the pane size of 794x724 and u = 61 in later tests all follow from this
    // screen size.
    void init() { QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(800, 800)); }

    void controlsAsStored()
    {
        // One control as the form stores it. shown is its visibility after load, and text is its
        // caption, current item or contents, depending on its class.
        struct Expected {
            const char* name;
            const char* qtClass;
            QRect place; // before the first layout
            bool shown;
            const char* text;
        };
        // Combo boxes keep the toolkit's height for the closed field (checked apart).
        const Expected catalogue[] = {
            {"超级链接框1", "QWidget", {1032, 24, 32, 24}, true, ""},
            {"组合框5", "QComboBox", {932, 2, 80, 0}, true, "在线词典"},
            {"组合框6", "QComboBox", {855, 2, 80, 0}, true, "写作网站"},
            {"组合框3", "QComboBox", {777, 2, 80, 0}, true, "自由撰稿"},
            {"组合框4", "QComboBox", {700, 2, 80, 0}, true, "学生作文"},
            {"组合框2", "QComboBox", {623, 2, 80, 0}, true, "文学创作"},
            {"组合框1", "QComboBox", {546, 2, 80, 0}, true, "博览群书"},
            {"返回", "QPushButton", {986, 0, 32, 24}, false, "返回"},
            {"大搜索框", "QPushButton", {468, 0, 78, 24}, true, "大搜索框"},
            {"编辑框2", "QLineEdit", {0, 0, 986, 74}, false, ""},
            {"百度文库", "QPushButton", {702, 48, 78, 24}, true, "百度文库"},
            {"百度国学", "QPushButton", {858, 22, 78, 24}, true, "百度国学"},
            {"谷歌学术", "QPushButton", {936, 22, 78, 24}, true, "Google学术"},
            {"新浪", "QPushButton", {624, 48, 78, 24}, true, "新  浪"},
            {"中搜", "QPushButton", {546, 48, 78, 24}, true, "中  搜"},
            {"微软", "QPushButton", {468, 48, 78, 24}, true, "微  软"},
            {"SOSO搜搜", "QPushButton", {390, 25, 78, 24}, true, "SOSO搜搜"},
            {"搜狐", "QPushButton", {312, 25, 78, 24}, true, "搜  狐"},
            {"文档搜索", "QPushButton", {780, 22, 78, 24}, true, "百度文档"},
            {"网易", "QPushButton", {234, 25, 78, 24}, true, "网   易"},
            {"雅虎", "QPushButton", {156, 25, 78, 24}, true, "雅   虎"},
            {"谷歌", "QPushButton", {78, 25, 78, 24}, true, "Google"},
            {"标签1", "QLabel", {0, -2, 74, 24}, true, "关键词"},
            {"超文本浏览框1", "QWidget", {-1, 72, 1022, 776}, true, ""},
            {"百度", "QPushButton", {0, 25, 78, 24}, true, "百   度"},
            {"编辑框1", "QLineEdit", {76, 0, 392, 24}, true, ""},
        };

        RecordingPane* pane = nullptr;
        const auto form = buildMainWindow(recordingPaneInto(pane));
        QWidget* window = form->window();
        QCOMPARE(window->windowTitle(), QStringLiteral("澄览"));
        QCOMPARE(window->size(), QSize(1077, 889));
        QCOMPARE(window->minimumSize(), window->maximumSize()); // a fixed frame
        QVERIFY(!window->isVisible());

        // Children in stored order, each with its object name.
        QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The window holds exactly the 26 catalogued controls as direct children, and nothing
        // else.
        QCOMPARE(children.size(), 26);
        for (size_t i = 0; i < std::size(catalogue); ++i) {
            const Expected& e = catalogue[i];
            QWidget* w = form->control(e.name).widget();
            QCOMPARE(w->objectName(), q(e.name));
            QCOMPARE(w->parentWidget(), window);
            QVERIFY2(w->inherits(e.qtClass), e.name);
            QCOMPARE(w->geometry().topLeft(), e.place.topLeft());
            QCOMPARE(w->width(), e.place.width());
            // A height of 0 in the catalogue skips the check, for the combo boxes whose closed
            // height the toolkit decides.
            if (e.place.height())
                QCOMPARE(w->height(), e.place.height());
            QVERIFY2(w->isHidden(), e.name); // built hidden
            QString text;
            if (auto* button = qobject_cast<QPushButton*>(w))
                text = button->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                text = edit->text();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                text = combo->currentText();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            QCOMPARE(text, q(e.text));
            // Every control takes focus except the label and the hyperlink box.
            const bool tabStop =
                std::string_view(e.name) != "标签1" && std::string_view(e.name) != "超级链接框1";
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, tabStop);
        }

        // An earlier control lies above a later one: Qt lists children bottom to top.
        for (int i = 0; i < 26; ++i)
            QCOMPARE(children[i]->objectName(), q(catalogue[25 - i].name));

        // Fonts: 宋体 (or a CJK stand-in) at 48, 20 and 12 pixels; the rest the GUI default.
        QCOMPARE(form->control("编辑框2").widget()->font().pixelSize(), 48);
        QCOMPARE(form->control("返回").widget()->font().pixelSize(), 20);
        QCOMPARE(form->control("标签1").widget()->font().pixelSize(), 12);
        // 编辑框1 keeps the application's font rather than a set pixel size.
        QCOMPARE(form->control("编辑框1").widget()->font(), QApplication::font());
        QCOMPARE(static_cast<QLabel*>(form->control("标签1").widget())->alignment(), Qt::AlignCenter);

        // Each form's shown controls appear at load.
        ScriptedMessageBox boxes;
        // While ScriptedMessageBox is alive, any box is recorded instead of shown, so the zero
        // count after closing proves that no question was asked.
        form->load();
        for (const Expected& e : catalogue)
            QCOMPARE(form->control(e.name).widget()->isVisible(), e.shown);
        window->close();
        QCOMPARE(boxes.asked.size(), size_t(0)); // no handler bound: closes without asking
    }

    void listsHoldTheirItemsUnderTheirHeadings()
    {
        struct Expected {
            const char* name;
            const char* heading;
            int count;
            const char* first;
            const char* last;
        };
        const Expected lists[] = {
            {"组合框1", "博览群书", 12, "时事政治", "伟人传记"},
            {"组合框2", "文学创作", 24, "小说素材", "戏剧论坛"},
            {"组合框3", "自由撰稿", 6, "自由撰稿", "网络小说写作技巧"},
            {"组合框4", "学生作文", 18, "如何写好作文", "名家议论文"},
            {"组合框5", "在线词典", 20, "金山词霸搜索", "句酷"},
            {"组合框6", "写作网站", 32, "第一范文网", "写作网"},
        };
        LoadedWindow loaded;
        for (const Expected& e : lists) {
            auto* combo = static_cast<QComboBox*>(loaded.widget(e.name));
            QVERIFY(combo->isEditable());
            // Index -1 means no item is chosen, yet the editable field shows the heading; NoInsert
            // keeps typed text out of the items.
            QCOMPARE(combo->currentIndex(), -1);
            QCOMPARE(combo->currentText(), q(e.heading));
            QCOMPARE(combo->count(), e.count);
            QCOMPARE(combo->itemText(0), q(e.first));
            QCOMPARE(combo->itemText(e.count - 1), q(e.last));
            QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        }
        auto* literature = static_cast<QComboBox*>(loaded.widget("组合框2"));
        // These two items end in an ideographic space (U+3000), which the list must keep.
        QCOMPARE(literature->itemText(4), QStringLiteral("外国小说\u3000"));
        QCOMPARE(literature->itemText(16), QStringLiteral("外国散文\u3000"));

        // Field and dropped-down list together are 160 pixels tall, as far as whole rows go.
        QComboBox* writing = loaded.list("组合框6");
        // The popup has to be exposed before its window reports a real height.
        writing->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(writing->view()->window()));
        const int total = writing->height() + writing->view()->window()->height();
        const int row = writing->view()->sizeHintForRow(0);
        // With row height r, the sum must lie in (160 - r, 160], that is, 160 rounded down to
        // whole rows. For example, r = 20 allows 141 to 160.
        QVERIFY2(total <= 160 && total > 160 - row, qPrintable(QString::number(total)));
        writing->hidePopup();
    }

    void screenReadersHearEveryControl()
    {
        LoadedWindow loaded;
        // Yields the accessible name, or the marker (none), so a missing interface fails the
        // compare with a readable value.
        auto spoken = [&](std::string_view name) {
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(loaded.widget(name));
            return control ? control->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        // The boxes without a caption of their own are named in Chinese, the keyword box
        // by the label beside it; none of it changes what the window shows.
        QCOMPARE(spoken("编辑框1"), QStringLiteral("关键词"));
        QCOMPARE(spoken("编辑框2"), QStringLiteral("大搜索框关键词"));
        QCOMPARE(spoken("超文本浏览框1"), QStringLiteral("网页"));
        QCOMPARE(static_cast<QLabel*>(loaded.widget("标签1"))->text(), QStringLiteral("关键词"));
        QCOMPARE(loaded.edit("编辑框2")->text(), QString());
        // Buttons say their captions, lists the heading in their field.
        QCOMPARE(spoken("百度"), QStringLiteral("百   度"));
        QCOMPARE(spoken("谷歌学术"), QStringLiteral("Google学术"));
        QCOMPARE(spoken("大搜索框"), QStringLiteral("大搜索框"));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(loaded.form->window());
        // Every one of the 26 controls is an accessible child of the window.
        QCOMPARE(window->childCount(), 26);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(loaded.widget("组合框5"));
        // A list reports the heading in its field as its value.
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("在线词典"));
    }

    void startsInOrderAndFillsTheScreen()
    {
        CurrentKeyword keyword;
        EventLog log;
        RecordingPane* pane = nullptr;
        QWidget* window = nullptr;
        // Snapshot used by the log lines: window visibility, pane size and focused widget. It
        // reads pane and window, so it may run only once both are set.
        auto describe = [&] {
            const QRect p = pane->widget()->geometry();
            return QStringLiteral("window %1 pane %2x%3 focus %4")
                .arg(window->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"))
                .arg(p.width())
                .arg(p.height())
                .arg(window->focusWidget() ? window->focusWidget()->objectName() : QStringLiteral("-"));
        };
        log.describe = describe;
        // Starts at -1 so that a factory that never ran fails the check against 0.
        int controlsShownWhenPaneMade = -1;
        // The factory counts the controls already visible when the pane is made, then builds the
        // recording pane as usual; a count of 0 shows the pane is made before any control is
        // shown.
        const auto form = buildMainWindow([&](QWidget* parent) {
            const auto made = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            controlsShownWhenPaneMade =
                int(std::count_if(made.begin(), made.end(), [](QWidget* w) { return !w->isHidden(); }));
            return recordingPaneInto(pane)(parent);
        });
        window = form->window();
        // Binding installs the program's handlers; the copies taken next keep them so the logging
        // wrappers can still call them.
        bindMainWindow(*form, keyword);
        const Handler created = form->created;
        const Handler sizeChanged = form->sizeChanged;
        // Wrapping after binding puts a log line on each side of the program's own handler. The
        // label's visibility relative to the window is read before created runs.
        form->created = [&] {
            log.lines.push_back(QStringLiteral("created, label shown: %1")
                                    .arg(form->control("标签1").widget()->isVisibleTo(window)));
            created();
            log.lines.push_back(QStringLiteral("after created ") + describe());
        };
        form->sizeChanged = [&] {
            sizeChanged();
            log.lines.push_back(QStringLiteral("sizeChanged %1x%2 ").arg(form->width()).arg(form->height()) +
                                describe());
        };
        // Installed before load so the window's Show event is logged in its place among the
        // handler lines.
        window->installEventFilter(&log);
        form->load();

        QCOMPARE(controlsShownWhenPaneMade, 0);
        // At load, created runs while the window is hidden, with focus already on 编辑框1. The size
        // handler then lays out for the 800 by 800 frame (pane 800 - 6 = 794 by 800 - 76 = 724).
        // Only after that is the window shown.
        const std::vector<QString> expected = {
            QStringLiteral("created, label shown: 1"),
            QStringLiteral("after created window hidden pane 786x800 focus 编辑框1"),
            QStringLiteral("sizeChanged 800x800 window hidden pane 794x724 focus 编辑框1"),
            QStringLiteral("shown window visible pane 794x724 focus 编辑框1"),
        };
        QCOMPARE(log.lines, expected);
        // The window fills the screen by its position and size, not through the maximised state.
        QCOMPARE(window->pos(), QPoint(0, 0));
        QCOMPARE(window->frameGeometry(), QRect(0, 0, 800, 800));
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
        QVERIFY(keyword.text().empty());
        QVERIFY(pane->urls.empty()); // loading runs no search
        // Laid out for the screen: u = 800 / 13 = 61.
        QCOMPARE(form->control("编辑框1").widget()->geometry(), QRect(61, 0, 305, 24));
        QCOMPARE(form->control("超文本浏览框1").widget()->geometry(), QRect(-1, 48, 794, 724));
    }

    void layoutOfTheRealWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920") << QSize(1920, 1080) - QSize(4, 4); // the offscreen frame is 2 pixels wide
        QTest::newRow("form") << QSize(1077, 889);
        // The last two rows make u = 0 and give negative layout sizes; the real widgets must still
        // end up with no negative size.
        QTest::newRow("tiny") << QSize(10, 20);
        QTest::newRow("1x1") << QSize(1, 1);
    }

    void layoutOfTheRealWindow()
    {
        QFETCH(QSize, size);
        LoadedWindow loaded;
        QWidget* window = loaded.form->window();
        window->setFixedSize(size);
        // The form's width is the frame's width, not the client's: the 1920 row sets 1916 and
        // reads 1920, giving u = 147.
        QCOMPARE(loaded.form->width(), window->frameGeometry().width());
        const int W = loaded.form->width();
        const int u = W / 13;
        QCOMPARE(loaded.widget("中搜")->geometry(), QRect(7 * u, 24, u, 24));
        // 返回 keeps its left edge at W - 36 whatever the size.
        QCOMPARE(loaded.widget("返回")->geometry().left(), W - 36);
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(child->width() >= 0 && child->height() >= 0, qPrintable(child->objectName()));
        // The label and the hyperlink box never move.
        QCOMPARE(loaded.widget("标签1")->geometry(), QRect(0, -2, 74, 24));
        QCOMPARE(loaded.widget("超级链接框1")->geometry(), QRect(1032, 24, 32, 24));
        // Only the 1920 row has u = 147.
        if (u == 147) {
            // 中搜 (left 1029, width 147) passes under the hyperlink box's patch.
            QCOMPARE(window->childAt(1040, 30), loaded.widget("超级链接框1"));
            QCOMPARE(window->childAt(1030, 30), loaded.widget("中搜"));
            QCOMPARE(window->childAt(1070, 30), loaded.widget("中搜"));
        }
    }

    // The window manager's minimise and restore keep the size, yet each lays the window
    // out again.
    void minimisingAndRestoringLayOutAgain()
    {
        LoadedWindow loaded;
        QWidget* window = loaded.form->window();
        QWidget* button = loaded.widget("谷歌学术");
        // Remembered so that each state change can be shown to put the moved button back.
        const QRect placed = button->geometry();
        std::vector<QSize> reported;
        const Handler sizeChanged = loaded.form->sizeChanged;
        // Records each size the handler is called with, then runs the program's own handler.
        loaded.form->sizeChanged = [&] {
            reported.emplace_back(loaded.form->width(), loaded.form->height());
            sizeChanged();
        };
        for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowNoState}) {
            button->move(0, 0); // out of place: only a layout puts it back
            window->setWindowState(state);
            QCOMPARE(button->geometry(), placed);
        }
        // Both the minimise and the restore report the unchanged 800 by 800 size, one call each.
        QCOMPARE(reported, std::vector<QSize>(2, QSize(800, 800)));
    }

    void answeringNoKeepsEverything()
    {
        LoadedWindow loaded;
        auto* keywordBox = static_cast<QLineEdit*>(loaded.widget("编辑框1"));
        QTest::keyClicks(keywordBox, QStringLiteral("kw"));
        const auto urls = loaded.pane->urls;
        ScriptedMessageBox boxes;
        // Answers are used in order: No for the close request, Cancel for the Escape key.
        boxes.answers = {MessageNo, MessageCancel};
        // close() returning false means the close was refused.
        QVERIFY(!loaded.form->window()->close());
        QTest::keyClick(keywordBox, Qt::Key_Escape);
        QCOMPARE(boxes.asked.size(), size_t(2));
        // Both questions carry the same text, flags and title, compared in the program's own text
        // encoding through textFromUtf8.
        for (const AskedMessage& asked : boxes.asked) {
            QCOMPARE(asked.text, textFromUtf8("您确定要退出《澄览》吗?\r\n"));
            QCOMPARE(asked.flags, 0x44);
            QCOMPARE(asked.title, textFromUtf8("提醒:"));
        }
        QVERIFY(loaded.form->window()->isVisible());
        QCOMPARE(keywordBox->text(), QStringLiteral("kw"));
        QCOMPARE(loaded.keyword.text(), Text("kw"));
        // A refused exit loses nothing typed, and the pane records no new address.
        QCOMPARE(loaded.pane->urls, urls);
    }

    void enterAndF1DoNothing()
    {
        LoadedWindow loaded;
        // Activation is needed so that focus and key events reach the window's widgets.
        QVERIFY(loaded.activate());
        QWidget* keywordBox = loaded.widget("编辑框1");
        QCOMPARE(QApplication::focusWidget(), keywordBox);
        const auto windows = QApplication::topLevelWidgets().size();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            // Delivers anything the key posted before the next key and the final checks.
            QCoreApplication::processEvents();
        }
        QTest::keyClick(loaded.widget("百度"), Qt::Key_Return); // no default button either
        QCOMPARE(QApplication::focusWidget(), keywordBox);
        // No dialog or other top-level window appeared.
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QVERIFY(loaded.pane->urls.empty());
    }

    void logOffIsRefusedOnNo()
    {
        LoadedWindow loaded;
        ScriptedMessageBox boxes;
        boxes.answers = {MessageNo, MessageYes};
        // Each call asks once and takes the next scripted answer: No refuses, Yes allows.
        QVERIFY(!loaded.form->logOffMayProceed());
        QVERIFY(loaded.form->logOffMayProceed());
        QCOMPARE(boxes.asked.size(), size_t(2));
    }

    void escapeThenYesEndsTheLoopOnce()
    {
        LoadedWindow loaded;
        ScriptedMessageBox boxes;
        boxes.answers = {MessageYes};
        int exitRoutineRuns = 0;
        // The routine captures this test's locals by reference, so it is cleared at the end before
        // they go out of scope.
        setExitRoutine([&] {
            ++exitRoutineRuns;
            loaded.keyword.release();
        });
        QTest::keyClicks(loaded.widget("编辑框1"), QStringLiteral("x"));
        // Queued on a zero timer so that the Escape arrives only once runMessageLoop is running.
        QTimer::singleShot(0, loaded.widget("编辑框1"),
                           [&] { QTest::keyClick(loaded.widget("编辑框1"), Qt::Key_Escape); });
        // The Yes answer ends the loop with 0; the exit routine runs exactly once and empties the
        // keyword.
        QCOMPARE(runMessageLoop(), 0);
        QCOMPARE(exitRoutineRuns, 1);
        QCOMPARE(boxes.asked.size(), size_t(1));
        QVERIFY(!loaded.form->window()->isVisible());
        QVERIFY(loaded.keyword.text().empty());
        setExitRoutine(nullptr);
    }

    void fatalErrorShowsTheBoxAndExitsMinusOne()
    {
        QProcess probe;
        // FATAL_PROBE is a separate program, so a fatal error that ends its process cannot end
        // this test run.
        probe.start(QStringLiteral(FATAL_PROBE), {});
        // Waits up to 30 seconds for the probe to finish.
        QVERIFY(probe.waitForFinished(30000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // An exit code of -1 is seen as its low eight bits, 255.
        QCOMPARE(probe.exitCode(), 255); // -1
        // Each expected line ends in a newline, so it matches a whole field rather than a prefix
        // of a longer one.
        QVERIFY2(out.contains(QStringLiteral("title=错误\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("text=运行时出错!\r\n\r\n错误信息：找不到控件 \"编辑框9\"\n")),
                 qPrintable(out));
        // The absence of these lines shows that the exit routine did not run and the program went
        // no further after the box.
        QVERIFY(!out.contains(QStringLiteral("exit routine ran")));
        QVERIFY(!out.contains(QStringLiteral("still running")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
