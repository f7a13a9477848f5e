/*
 * Drives a real PaneWindow through what a user expects of a browser: full screen, shortcut keys,
 * mouse buttons, find, printing, sign-in, permission questions, windows that pages open, and
 * Chinese text. Each check reads widgets found by object name, results of page script, or the
 * recording server's request log. Every test function builds its own PaneWindow. init gives each
 * function a fresh ScriptedPaneQuestions, whose answer hooks (print, credentials, yesNo) the tests
 * set and whose counters they read. initTestCase must run first: it refuses to go on without
 * RECORDING_LOG and switches to Chinese before any engine starts. Because engine work finishes
 * after the call that starts it, most checks wait on a condition through waitUntil rather than
 * asserting at once.
 */
#include "platform/toolkit/language.h"
#include "platform/toolkit/text_codec.h"
#include "support/pane_window.h"
#include "support/recording_log.h"
#include "support/scripted_questions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace chenglan;

// What people expect of a browser, in the pane: full screen, keys, find, print,
// sign-in, permissions, the same in the windows pages open, and all of it in Chinese.
namespace {
// Returns the text of the QLabel with this object name anywhere under the window. If there is no
// such label it returns an empty string, so a poll comparing against expected text just fails
// instead of dereferencing null.
QString textOf(QWidget* window, const char* name)
{
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Reads the whole file, or returns empty bytes if it cannot be opened. This lets a poll call it
// before the PDF has been created.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exit question the pane is expected to ask, ending in CRLF. It is compared with the asked
// question's text after fromText.
const QString ExitQuestion = QStringLiteral("您确定要退出《澄览》吗?\r\n");
} // namespace

// Lets QKeyCombination serve as a QTest data column and be read back with QFETCH in the key tests.
Q_DECLARE_METATYPE(QKeyCombination)

class TestWebDuties : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPaneQuestions> questions;

  private slots:
    // Runs once before every test. Request counts later come from the recording server's log, so
    // running without RECORDING_LOG fails the whole run here with a hint.
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
    }

    // A fresh set of scripted questions for each test function, so answers and counters from one
    // test never carry into the next; cleanup drops it again.
    void init() { questions = std::make_unique<ScriptedPaneQuestions>(); }
    void cleanup() { questions.reset(); }

    // --- Full screen ----------------------------------------------------------------

    void fullScreenHasAWindowOfItsOwnAndGivesThePageBack_data()
    {
        // How full screen is to end in each row: Esc, the page's own exit, closing the window, or
        // a new load.
        QTest::addColumn<QString>("leave");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("the page exits") << "page";
        QTest::newRow("its window is closed") << "close";
        QTest::newRow("the program loads another address") << "load";
    }

    void fullScreenHasAWindowOfItsOwnAndGivesThePageBack()
    {
        QFETCH(QString, leave);
        PaneWindow w;
        // The leave mode goes into the query, so each row fetches its own address and the later
        // one-GET count is not disturbed by earlier rows.
        const QString address = QStringLiteral("http://fs.test/page/fullscreen?") + leave;
        QVERIFY(w.loadAndWait(address));
        QWebEnginePage* page = w.page(); // held: while full screen the pane's view has none
        // Saved so the test can later prove both the pane's view and the main window return to
        // exactly their earlier places.
        const QRect paneGeometry = w.view()->geometry(), windowGeometry = w.window()->geometry();

        QVERIFY(w.clickPage({100, 100})); // only a user's gesture may ask for full screen
        QWidget* full = nullptr;
        // The assignment inside the condition keeps the found window for the checks that follow.
        QVERIFY(waitUntil([&] { return (full = shownWindow(QStringLiteral("fullScreenWindow"))); }));
        QVERIFY(waitUntil([&] { return full->isFullScreen(); }));
        auto* fullView = full->findChild<QWebEngineView*>();
        // The full-screen window's view shows the very page object the pane had, not a second
        // page.
        QCOMPARE(fullView->page(), page); // moved, not copied
        QCOMPARE(w.eval(QStringLiteral("document.fullscreenElement.id")).toString(), QStringLiteral("box"));
        // Full screen lives in its own window; the main window itself never changes state.
        QVERIFY(!w.window()->isFullScreen());
        // The page's ticks counter still rising shows the page keeps running while shown full
        // screen.
        const int ticks = w.eval(QStringLiteral("ticks")).toInt();
        QVERIFY(waitUntil([&] { return w.eval(QStringLiteral("ticks")).toInt() > ticks; }));

        // For Esc the full-screen window has to be active, or the key click would not reach its
        // view's focus proxy.
        if (leave == u"esc") {
            full->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(full));
            QTest::keyClick(fullView->focusProxy(), Qt::Key_Escape);
        } else if (leave == u"page") {
            // The trailing 0 makes the script's result a plain number rather than the promise
            // exitFullscreen returns.
            w.eval(QStringLiteral("document.exitFullscreen(); 0"));
        } else if (leave == u"close") {
            full->close();
        } else {
            // Loading a new address in the pane also has to end full screen and bring the view
            // back.
            QVERIFY(w.loadAndWait(QStringLiteral("http://fs.test/after")));
        }
        QVERIFY(waitUntil([] { return !shownWindow(QStringLiteral("fullScreenWindow")); }));
        // Whatever way it ended, the page is back in the pane's view and both geometries match the
        // saved ones.
        QCOMPARE(w.view()->page(), page);
        QCOMPARE(w.view()->geometry(), paneGeometry);
        QCOMPARE(w.window()->geometry(), windowGeometry);
        QCOMPARE(w.closeRequests, 0); // the Esc that left full screen was not the page's to hand on
        // After a load the page is a new document, so the fullscreenElement, ticks and fetch-count
        // checks only make sense for the other three rows.
        if (leave != u"load") {
            QVERIFY(waitUntil([&] {
                // String(null) gives "null", so this waits until the page itself no longer thinks
                // it is full screen.
                return w.eval(QStringLiteral("String(document.fullscreenElement)")).toString() == u"null";
            }));
            const int later = w.eval(QStringLiteral("ticks")).toInt();
            QVERIFY(
                waitUntil([&] { return w.eval(QStringLiteral("ticks")).toInt() > later; })); // still running
            // Exactly one GET shows that handing the page back did not load it again.
            QCOMPARE(countOf(QStringLiteral("GET ") + fetched(address)), 1); // never loaded again
        }
        // The pane's own Esc is handed on as before.
        w.key(Qt::Key_Escape);
        // An Esc pressed now, with full screen over, reaches the pane's usual handling and asks to
        // close once.
        QVERIFY(waitUntil([&] { return w.closeRequests == 1; }));
        QCOMPARE(fromText(w.exitQuestion.asked.at(0).text), ExitQuestion);
    }

    // --- Keys -------------------------------------------------------------------------

    void browserKeysActOnThePane_data()
    {
        // Each row pairs a key with the effect name the test switches on; zoom rows carry the
        // expected factor after "zoom ".
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("effect");
        const auto Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier;
        QTest::newRow("Alt+Left") << QKeyCombination(Alt, Qt::Key_Left) << "back";
        QTest::newRow("Alt+Right") << QKeyCombination(Alt, Qt::Key_Right) << "forward";
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << "reload";
        QTest::newRow("Ctrl+R") << QKeyCombination(Ctrl, Qt::Key_R) << "reload";
        QTest::newRow("Ctrl+=") << QKeyCombination(Ctrl, Qt::Key_Equal) << "zoom 1.1";
        QTest::newRow("Ctrl+-") << QKeyCombination(Ctrl, Qt::Key_Minus) << "zoom 0.9";
        QTest::newRow("Ctrl+0") << QKeyCombination(Ctrl, Qt::Key_0) << "zoom 1";
        QTest::newRow("Ctrl+F") << QKeyCombination(Ctrl, Qt::Key_F) << "find";
        QTest::newRow("Ctrl+P") << QKeyCombination(Ctrl, Qt::Key_P) << "print";
    }

    void browserKeysActOnThePane()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, effect);
        PaneWindow w;
        // Sent with Cache-Control: no-store, so going back and reloading ask the server.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString first = QStringLiteral("http://keys.test/page/keys?1") + tag,
                      second = QStringLiteral("http://keys.test/page/keys?2") + tag;
        QVERIFY(w.loadAndWait(first));
        QVERIFY(w.loadAndWait(second));
        // Forward needs history ahead, so this row first steps back and waits until the first page
        // is shown and done loading.
        if (effect == u"forward") {
            w.view()->back();
            QVERIFY(
                waitUntil([&] { return w.page()->url() == QUrl(fetched(first)) && !w.page()->isLoading(); }));
        }
        // Ctrl+0 is only visible as an effect if the zoom starts away from 1.
        if (effect == u"zoom 1")
            w.view()->setZoomFactor(1.5);

        w.key(key);
        // Compares in whole percent to absorb floating error. For "zoom 1.1", mid(5) gives "1.1",
        // which becomes 110, and a factor of 1.1000001 also rounds to 110.
        auto zoomed = [&] {
            return qRound(w.view()->zoomFactor() * 100) == qRound(effect.mid(5).toDouble() * 100);
        };
        // Back must land on the first page and fetch it a second time, which the no-store header
        // forces.
        if (effect == u"back")
            QVERIFY(waitUntil([&] {
                return w.page()->url() == QUrl(fetched(first)) &&
                       countOf(QStringLiteral("GET ") + fetched(first)) == 2;
            }));
        else if (effect == u"forward")
            QVERIFY(waitUntil([&] {
                // Forward must fetch the second page again: once for its first load, once on the
                // way forward.
                return w.page()->url() == QUrl(fetched(second)) &&
                       countOf(QStringLiteral("GET ") + fetched(second)) == 2;
            }));
        else if (effect == u"reload")
            QVERIFY(waitUntil([&] { return countOf(QStringLiteral("GET ") + fetched(second)) == 2; }));
        else if (effect.startsWith(u"zoom"))
            QVERIFY2(waitUntil(zoomed), qPrintable(QString::number(w.view()->zoomFactor())));
        else if (effect == u"find")
            QVERIFY(waitUntil([] { return shownWindow(QStringLiteral("findWindow")); }));
        else if (effect == u"print")
            QVERIFY(waitUntil([&] { return questions->printDialogs == 1; }));
    }

    // Checks that the pane's shortcuts do not steal keys from a page that handles them or from
    // other widgets in the window.
    void thePageAndTheRestOfTheWindowKeepTheirKeys()
    {
        PaneWindow w;
        // A page that takes Ctrl+F for itself keeps it.
        QVERIFY(w.loadAndWait(QStringLiteral("http://keys.test/page/takes-ctrl-f")));
        // Nothing is asserted on the spot; the later check that no find window exists covers this
        // Ctrl+F too.
        w.key(QKeyCombination(Qt::ControlModifier, Qt::Key_F));
        // Elsewhere in the window the pane's keys do nothing.
        const QString keys = QStringLiteral("http://keys.test/page/keys?elsewhere");
        QVERIFY(w.loadAndWait(keys));
        // Focus in the keyword box, so the following keys start outside the pane.
        w.keywordBox()->setFocus();
        for (QKeyCombination key :
             {QKeyCombination(Qt::ControlModifier, Qt::Key_F),
              QKeyCombination(Qt::ControlModifier, Qt::Key_P), QKeyCombination(Qt::Key_F5),
              QKeyCombination(Qt::AltModifier, Qt::Key_Left),
              QKeyCombination(Qt::ControlModifier, Qt::Key_Equal)})
            QTest::keyClick(w.keywordBox(), key.key(), key.keyboardModifiers());
        // The test is checking for an absence, so it first gives any wrong effect a full second to
        // show up.
        letTimePass(1000);
        QVERIFY(!shownWindow(QStringLiteral("findWindow")));
        QCOMPARE(questions->printDialogs, 0);
        // A single GET means neither F5 nor Alt+Left reached the pane, and the unchanged URL and
        // zoom confirm it.
        QCOMPARE(countOf(QStringLiteral("GET ") + fetched(keys)), 1);
        QCOMPARE(w.page()->url(), QUrl(fetched(keys)));
        QCOMPARE(w.view()->zoomFactor(), 1.0);
        // Esc still goes to the page first, and on to the window when the page leaves it.
        w.key(Qt::Key_Escape);
        // The page's seen list must record Escape before the window acts on it: the page has the
        // key first.
        QVERIFY(
            waitUntil([&] { return w.eval(QStringLiteral("seen.join()")).toString().contains(u"Escape"); }));
        QVERIFY(waitUntil([&] { return w.closeRequests == 1; }));
    }

    // Back and forward mouse buttons, and Ctrl with the wheel, act through the engine's own
    // handling of the view.
    void theEngineHandlesMouseButtonsAndCtrlWheel()
    {
        PaneWindow w;
        const QString first = QStringLiteral("http://keys.test/page/keys?m1");
        QVERIFY(w.loadAndWait(first));
        QVERIFY(w.loadAndWait(QStringLiteral("http://keys.test/page/keys?m2")));
        w.click({200, 200}, Qt::BackButton);
        QVERIFY(waitUntil([&] { return w.page()->url() == QUrl(fetched(first)); }));
        w.click({200, 200}, Qt::ForwardButton);
        // Only "no longer on the first page" is required after the forward button.
        QVERIFY(waitUntil([&] { return w.page()->url() != QUrl(fetched(first)); }));
        // The focus proxy is the child widget that receives the engine view's input, so the wheel
        // event goes there.
        QWidget* target = w.view()->focusProxy();
        const QPoint at(200, 200);
        // An angle delta of 120 is one notch up; with Ctrl held, one notch should take the zoom
        // from 100 to 110 percent.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QVERIFY(waitUntil([&] { return qRound(w.view()->zoomFactor() * 100) == 110; }));
    }

    // --- Find -----------------------------------------------------------------------

    void findSaysWhichMatchOfHowMany()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://find.test/page/find")));
        w.key(QKeyCombination(Qt::ControlModifier, Qt::Key_F));
        QWidget* find = nullptr;
        QVERIFY(waitUntil([&] { return (find = shownWindow(QStringLiteral("findWindow"))); }));
        // A tool window parented to the main one, so it is its own window yet belongs to the
        // pane's window.
        QVERIFY(find->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(find->parentWidget(), w.window()); // a window of its own that belongs to the main one
        QCOMPARE(find->windowTitle(), QStringLiteral("查找"));
        auto* text = find->findChild<QLineEdit*>(QStringLiteral("findText"));
        auto* next = find->findChild<QPushButton*>(QStringLiteral("findNext"));
        auto* previous = find->findChild<QPushButton*>(QStringLiteral("findPrevious"));
        auto* caseSensitive = find->findChild<QCheckBox*>(QStringLiteral("findCaseSensitive"));
        QCOMPARE(caseSensitive->text(), QStringLiteral("区分大小写"));
        QVERIFY(QTest::qWaitForWindowActive(find));
        // Opening find puts the caret in the search field at once, so typing needs no click first.
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == text; }));
        // Waits until the match label reads exactly the given text, which is passed as UTF-8.
        auto says = [&](const char* matches) {
            return waitUntil([&] { return textOf(find, "findMatches") == QString::fromUtf8(matches); });
        };

        QTest::keyClicks(text, QStringLiteral("apple"));
        // Typing searches as you go. Next and Return step forward, and Previous and Shift+Return
        // step back, through the 4 matches.
        QVERIFY(says("第 1 项，共 4 项"));
        next->click();
        QVERIFY(says("第 2 项，共 4 项"));
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(says("第 3 项，共 4 项"));
        previous->click();
        QVERIFY(says("第 2 项，共 4 项"));
        QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(says("第 1 项，共 4 项"));
        // Turning on case sensitivity cuts the count to 2. Which match is current depends on where
        // the last one was, so only the total is checked.
        caseSensitive->click();
        // A new search starts after the current match, wherever that was.
        QVERIFY(waitUntil([&] { return textOf(find, "findMatches").endsWith(u"，共 2 项"); }));
        // Text replaced wholesale with a Chinese word, which also matches 2 times.
        text->setText(QStringLiteral("苹果"));
        QVERIFY(waitUntil([&] { return textOf(find, "findMatches").endsWith(u"，共 2 项"); }));
        text->setText(QStringLiteral("梨"));
        // With no match, the label switches to its own no-match wording.
        QVERIFY(says("无匹配项"));

        // Esc in the find field closes only the find window.
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(waitUntil([] { return !shownWindow(QStringLiteral("findWindow")); }));
        QCOMPARE(w.closeRequests, 0); // the find window's Esc is its own
    }

    // --- Print ----------------------------------------------------------------------

    void printingToAPdfFileNeedsNoPrinter_data()
    {
        QTest::addColumn<bool>("byThePage");
        QTest::newRow("Ctrl+P") << false;
        QTest::newRow("window.print()") << true;
    }

    void printingToAPdfFileNeedsNoPrinter()
    {
        QFETCH(bool, byThePage);
        PaneWindow w;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("打印.pdf"));
        // Scripted answer to the print dialog: output a PDF to the temporary file and return true,
        // as if the dialog were accepted. The dir captured by reference lives until the test ends.
        questions->print = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat); // as 打印到文件(PDF) in the dialog does
            printer.setOutputFileName(target);
            return true;
        };
        QVERIFY(w.loadAndWait(QStringLiteral("http://print.test/page/print")));
        // A timer runs print, so the evaluation returns its 0 without waiting on the print.
        if (byThePage)
            w.eval(QStringLiteral("setTimeout(function () { window.print(); }, 0); 0"));
        else
            w.key(QKeyCombination(Qt::ControlModifier, Qt::Key_P));
        QVERIFY(waitUntil([&] { return questions->printDialogs == 1; }));
        // Waits for both the PDF header and the end marker, so the file is checked only once fully
        // written.
        QVERIFY(waitUntil(
            [&] { return contentsOf(target).startsWith("%PDF-") && contentsOf(target).contains("%%EOF"); }));
        QVERIFY(contentsOf(target).contains("/Font")); // text, not a picture of the page
        // Nothing was told to the user, so printing raised no error message.
        QCOMPARE(questions->told.size(), 0);
    }

    // No print answer is scripted here; the test relies on the dialog counting as cancelled and
    // checks that a second Ctrl+P still opens a dialog.
    void aCancelledPrintDialogPrintsNothing()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://print.test/page/print")));
        w.key(QKeyCombination(Qt::ControlModifier, Qt::Key_P));
        QVERIFY(waitUntil([&] { return questions->printDialogs == 1; }));
        w.key(QKeyCombination(Qt::ControlModifier, Qt::Key_P)); // and the next Ctrl+P asks again
        QVERIFY(waitUntil([&] { return questions->printDialogs == 2; }));
        QCOMPARE(questions->told.size(), 0);
    }

    // Checks how often window.print() may open the dialog: once without a gesture, then once per
    // click, and afresh after a new search.
    void windowPrintAsksOncePerClick()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://print.test/page/print?once")));
        const auto pagePrints = [&] {
            w.eval(QStringLiteral("setTimeout(function () { window.print(); }, 0); 0"));
        };
        // Without a click the first call asks, and the later ones are ignored.
        for (int call = 0; call < 3; ++call)
            pagePrints();
        QVERIFY(waitUntil([&] { return questions->printDialogs == 1; }));
        // Waits a second more so any late second dialog would be counted before the check.
        letTimePass(1000);
        QCOMPARE(questions->printDialogs, 1);
        // A click lets the page print once more.
        w.eval(QStringLiteral("document.onmousedown = function () { window.print(); }; 0"));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([&] { return questions->printDialogs == 2; }));
        // The gesture has been used up: one more script-started print is ignored.
        pagePrints();
        letTimePass(1000);
        QCOMPARE(questions->printDialogs, 2);
        // A search starts afresh, even one that ends as a download and leaves the page
        // shown: once it has ended, the page may ask again.
        w.load(QStringLiteral("http://print.test/attach/x.bin?size=10"));
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 1; }));
        // When the search counts as ended is not observed directly, so this retries up to 20
        // times, 500 ms each, and stops as soon as the third dialog shows.
        for (int tries = 0; tries < 20 && questions->printDialogs == 2; ++tries) {
            pagePrints();
            waitUntil([&] { return questions->printDialogs == 3; }, 500);
        }
        QCOMPARE(questions->printDialogs, 3);
    }

    // --- Sign-in ------------------------------------------------------------------

    void sitesAndProxiesAskForAUserAndPassword_data()
    {
        // Each row gives the address, whether to sign in, the exact question expected, and text
        // the resulting page must show.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a site, signed in")
            << "http://site-one.test/auth/x" << true
            << QStringLiteral("网站 site-one.test 要求输入用户名和密码。\n领域：chenglan test") << "ok";
        QTest::newRow("a site, 取消")
            << "http://site-two.test/auth/x" << false
            << QStringLiteral("网站 site-two.test 要求输入用户名和密码。\n领域：chenglan test")
            << QStringLiteral("需要登录"); // the server's own page
        // In this order: the engine keeps a proxy's credentials for the rest of the process.
        // Over plain HTTP the proxy's own page shows; a tunnel it refuses shows the engine's,
        // and means no plain HTTP instead, which the proxy would refuse as well.
        QTest::newRow("the proxy, 取消")
            << "http://notls-proxied.test/proxyauth/cancelled" << false
            << QStringLiteral("代理服务器 127.0.0.1 要求输入用户名和密码。\n领域：chenglan proxy")
            << QStringLiteral("需要代理登录");
        // Refused while tunnelling for TLS, so the engine's own 407 error page shows instead of
        // the proxy's page.
        QTest::newRow("the proxy's tunnel for TLS, 取消")
            << "http://proxied.test/proxyauth/cancelled" << false
            << QStringLiteral("代理服务器 127.0.0.1 要求输入用户名和密码。\n领域：chenglan proxy")
            << QStringLiteral("HTTP ERROR 407");
        QTest::newRow("the proxy, signed in")
            << "http://proxied.test/proxyauth/x" << true
            << QStringLiteral("代理服务器 127.0.0.1 要求输入用户名和密码。\n领域：chenglan proxy") << "ok";
    }

    void sitesAndProxiesAskForAUserAndPassword()
    {
        QFETCH(QString, address);
        QFETCH(bool, signIn);
        QFETCH(QString, asked);
        QFETCH(QString, shown);
        PaneWindow w;
        // Cancels when the row says not to sign in. Otherwise it answers proxy questions,
        // recognised by their opening words, with the proxy's account and site questions with the
        // site's.
        questions->credentials = [&](const Question& q) -> std::optional<Credentials> {
            if (!signIn)
                return std::nullopt;
            if (q.text.startsWith(u"代理服务器"))
                return Credentials{QStringLiteral("proxyuser"), QStringLiteral("proxypass")};
            return Credentials{QStringLiteral("user"), QStringLiteral("password")};
        };
        w.load(address);
        // body can be null early in a load, so the script falls back to an empty string until it
        // exists.
        QVERIFY(waitUntil([&] {
            return w.eval(QStringLiteral("document.body ? document.body.innerText : ''"))
                .toString()
                .contains(shown);
        }));
        // Exactly one question, whether the request went over TLS or plain HTTP.
        QCOMPARE(questions->credentialsAsked.size(), 1); // over TLS, or plain: never both
        QCOMPARE(questions->credentialsAsked[0].text, asked);
        // The profile is off the record, so whatever was typed is kept in memory only.
        QVERIFY(w.page()->profile()->isOffTheRecord()); // what was entered lives in memory only
    }

    void aCancelledRealmIsAskedAboutAgainOnlyAfterASearch()
    {
        PaneWindow w;
        // A page whose images and fetches keep meeting 401, every 200 ms.
        const QString storm = QStringLiteral("http://realm.test/auth-storm");
        // Counts logged requests under realm.test/auth/, to prove the page keeps meeting 401 while
        // no new question is asked.
        const auto met = [] {
            return int(requests().filter(fetched(QStringLiteral("http://realm.test/auth/"))).size());
        };
        w.load(storm);
        QVERIFY(waitUntil([&] { return questions->credentialsAsked.size() == 1; })); // and cancelled
        // At one request every 200 ms, two seconds gives about 10; more than 6 proves the storm
        // went on while the count of questions stayed at one.
        const int before = met();
        letTimePass(2000);
        QVERIFY(met() > before + 6);
        QCOMPARE(questions->credentialsAsked.size(), 1);
        // Asked again after a search; signed in, the page is asked nothing more.
        questions->credentials = [](const Question&) {
            return std::optional(Credentials{QStringLiteral("user"), QStringLiteral("password")});
        };
        // Loading the page again is a new search, so the realm cancelled before may be asked about
        // once more.
        w.load(storm);
        QVERIFY(waitUntil([&] { return questions->credentialsAsked.size() == 2; }));
        letTimePass(2000);
        // Once signed in, two more seconds of the page's requests bring no third question.
        QCOMPARE(questions->credentialsAsked.size(), 2);
    }

    // --- Permissions ----------------------------------------------------------------

    void featuresAreAskedForBySiteOnce()
    {
        PaneWindow w;
        // localhost is a secure context, as features need; it too goes through the recording proxy.
        QVERIFY(w.loadAndWait(QStringLiteral("http://localhost/page/find")));
        // Says yes only to the camera question; every other question is answered no.
        questions->yesNo = [](const Question& q) { return q.text.contains(u"摄像头"); };
        // One request made by script, the result the page should see, and the total number of
        // questions expected after it.
        struct Step {
            const char* script;
            const char* outcome;
            int questions;
        };
        // The notification is denied, and asked once only. The camera is granted, and its second
        // request asks nothing. The microphone is a new kind, so it is asked and denied: 3
        // questions.
        const Step steps[] = {
            {"Notification.requestPermission()", "denied", 1},
            {"Notification.requestPermission()", "denied", 1}, // not asked again
            {"navigator.mediaDevices.getUserMedia({video: true}).then(() => 'granted')", "granted", 2},
            {"navigator.mediaDevices.getUserMedia({video: true}).then(() => 'granted')", "granted", 2},
            {"navigator.mediaDevices.getUserMedia({audio: true}).then(() => 'granted')", "NotAllowedError",
             3},
        };
        for (const Step& step : steps) {
            // settle returns what the script's promise settled to, as a string.
            QCOMPARE(w.settle(QString::fromLatin1(step.script)), QString::fromLatin1(step.outcome));
            QCOMPARE(questions->yesNoAsked.size(), step.questions);
        }
        QCOMPARE(questions->yesNoAsked[0].title, QStringLiteral("权限请求 - localhost"));
        QCOMPARE(questions->yesNoAsked[0].text,
                 QStringLiteral("网站 localhost 想要向你显示通知。\n是否允许？"));
        QCOMPARE(questions->yesNoAsked[1].text,
                 QStringLiteral("网站 localhost 想要使用你的摄像头。\n是否允许？"));
        QCOMPARE(questions->yesNoAsked[2].text,
                 QStringLiteral("网站 localhost 想要使用你的麦克风。\n是否允许？"));

        // Location, and the screen (which a page may ask for only on a user's click).
        w.settle(QStringLiteral(
            "new Promise(r => navigator.geolocation.getCurrentPosition(r, r, {timeout: 2000}))"));
        // The location question is denied. The timeout lets the promise settle either way, and the
        // count becomes 4.
        QCOMPARE(questions->yesNoAsked.size(), 4);
        QVERIFY(questions->yesNoAsked[3].text.contains(u"获取你的位置"));
        // shared is reset first, so a value from an earlier run cannot satisfy the wait. The
        // request sits in onclick because screen capture needs a user's click.
        w.eval(QStringLiteral("window.shared = undefined; document.onclick = function () {"
                              " navigator.mediaDevices.getDisplayMedia({video: true})"
                              ".then(() => shared = 'granted', e => shared = e.name); }; 0"));
        w.click({200, 200});
        QVERIFY(waitUntil(
            [&] { return w.eval(QStringLiteral("String(shared)")).toString() == u"NotAllowedError"; }));
        QCOMPARE(questions->yesNoAsked.size(), 5);
        QVERIFY(questions->yesNoAsked[4].text.contains(u"共享你的屏幕"));

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The kinds Qt 6.8 adds are asked like the rest, each once, and No holds: the
        // clipboard is refused, and the fonts come as an empty list.
        struct Added {
            const char* call;
            const char* wants;
            const char* outcome; // what the page gets: an error's name, or how much it read
        };
        const Added added[] = {
            {"navigator.clipboard.readText()", "读取和修改你的剪贴板", "NotAllowedError"},
            {"window.queryLocalFonts()", "使用你电脑上安装的字体", "0"},
        };
        // Each kind is tried twice. The second try must bring no new question, yet the same
        // outcome, because the first answer is remembered.
        for (const Added& kind : added) {
            for (int time = 0; time < 2; ++time) {
                // A fonts list reports its length; a refusal reports its error name. outcome is
                // reset before each try.
                w.eval(
                    QStringLiteral("window.outcome = undefined; document.onclick = function () { %1"
                                   ".then(got => outcome = String(got.length), e => outcome = e.name); }; 0")
                        .arg(QString::fromLatin1(kind.call)));
                w.click({200, 200}); // both need a user's gesture
                QVERIFY(waitUntil(
                    [&] { return w.eval(QStringLiteral("typeof outcome")).toString() == u"string"; }));
                QCOMPARE(w.eval(QStringLiteral("outcome")).toString(), QString::fromLatin1(kind.outcome));
            }
            // The latest question names this kind's use.
            QVERIFY(questions->yesNoAsked.last().text.contains(QString::fromUtf8(kind.wants)));
        }
        // 5 earlier questions plus one for each of the 2 added kinds, even though each was called
        // twice.
        QCOMPARE(questions->yesNoAsked.size(), 7);
#endif
    }

    void theQuestionsShowInThePane()
    {
        // With no scripted questions left, the test sees the questions the pane itself shows.
        questions.reset(); // the real panels
        PaneWindow w;
        // The window must be active so the panel can take keyboard focus.
        QVERIFY(w.activate());
        // Loopback, a secure context as features need, and a site not asked about before.
        QVERIFY(w.loadAndWait(QStringLiteral("http://127.0.0.1/page/keys?panels")));
        w.focusPane();
        // The question panel inside the view, or null when absent or hidden. Later steps treat
        // null as "answered and gone".
        const auto panel = [&] {
            auto* found = w.view()->findChild<QWidget*>(QStringLiteral("paneQuestion"));
            return found && found->isVisible() ? found : nullptr;
        };
        // Text of the named label, or else of the named button, or empty if the panel or widget is
        // missing.
        const auto textOfPanel = [&](const char* name) {
            auto* label = panel() ? panel()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
            auto* button = panel() ? panel()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
            return label ? label->text() : button ? button->text() : QString();
        };
        // Clicks the named button only if a panel is present; otherwise it does nothing, which
        // also suits the trailing reject lambda.
        const auto press = [&](const char* name) {
            if (auto* button =
                    panel() ? panel()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr)
                QTest::mouseClick(button, Qt::LeftButton);
        };
        Play play;
        QVERIFY2(
            play.run(
                {
                    {"a page asks to show notifications",
                     [&] {
                         // Only starts the request: the page writes its answer into document.title
                         // for a later step to read.
                         w.eval(QStringLiteral(
                             "Notification.requestPermission().then(r => document.title = r); 0"));
                         return true;
                     }},
                    {"the question shows over the page, and has the focus",
                     [&] {
                         // Heading, text and both buttons must match, and focus must sit inside
                         // the panel.
                         return textOfPanel("paneQuestionHeading") == u"权限请求 - 127.0.0.1" &&
                                textOfPanel("paneQuestionText") ==
                                    u"网站 127.0.0.1 想要向你显示通知。\n是否允许？" &&
                                textOfPanel("paneQuestionAccept") == u"是" &&
                                textOfPanel("paneQuestionReject") == u"否" &&
                                panel()->isAncestorOf(QApplication::focusWidget());
                     }},
                    {"nothing is modal",
                     [&] { return !QGuiApplication::modalWindow() && !QApplication::activeModalWidget(); }},
                    {"Return answers 否, the default",
                     [&] {
                         // Return triggers the default button, which is 否. The step passes once
                         // the panel is gone.
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                         return !panel();
                     }},
                    {"the page has its answer", [&] { return w.page()->title() == u"denied"; }},
                    {"a page asks for a password",
                     [&] {
                         // The address asks for a password, so the pane shows the sign-in panel.
                         w.load(QStringLiteral("http://127.0.0.1/auth/panels"));
                         return true;
                     }},
                    {"the question names the site and realm",
                     [&] {
                         return textOfPanel("paneQuestionHeading") == u"登录 - 127.0.0.1" &&
                                textOfPanel("paneQuestionText") ==
                                    u"网站 127.0.0.1 要求输入用户名和密码。\n领域：chenglan test" &&
                                textOfPanel("paneQuestionAccept") == u"登录";
                     }},
                    {"a user and password typed, and 登录",
                     [&] {
                         // The panel's fields are found by the object names user and password.
                         QTest::keyClicks(panel()->findChild<QLineEdit*>(QStringLiteral("user")),
                                          QStringLiteral("user"));
                         QTest::keyClicks(panel()->findChild<QLineEdit*>(QStringLiteral("password")),
                                          QStringLiteral("password"));
                         press("paneQuestionAccept");
                         return !panel();
                     }},
                    {"the site's page",
                     [&] {
                         // Once signed in, the pane shows the site's page with its own title.
                         return w.page()->url() == QUrl(QStringLiteral("http://127.0.0.1/auth/panels")) &&
                                w.page()->title() == u"test page";
                     }},
                },
                [&] { press("paneQuestionReject"); }),
            qPrintable(play.failed));
    }

    // --- Windows that pages open -------------------------------------------------------

    void windowsOpenedByPagesHaveTheSameDuties()
    {
        PaneWindow w;
        // A link covering the whole page, with target _blank, so a click anywhere opens a new
        // window.
        QVERIFY(
            w.showHtml(QStringLiteral("<a href='http://popup.test/page/links' target=_blank "
                                      "style='position:fixed;left:0;top:0;width:100%;height:100%'>x</a>")));
        QVERIFY(w.clickPage({100, 100}));
        QWebEngineView* opened = nullptr;
        // Looks through the pages' opened windows for the one showing popup.test, and waits until
        // its document has fully loaded.
        QVERIFY(waitUntil([&] {
            for (QWebEngineView* view : chenglan::opened())
                if (view->url().host() == u"popup.test")
                    opened = view;
            return opened &&
                   evaluate(opened->page(), QStringLiteral("document.readyState")).toString() == u"complete";
        }));
        // The opened window has the same PDF viewer setting as the pane.
        QCOMPARE(evaluate(opened->page(), QStringLiteral("navigator.pdfViewerEnabled")).toBool(), true);
        // Clicking the attachment in the opened window offers a save, just as in the pane.
        evaluate(opened->page(), QStringLiteral("document.getElementById('attachment').click(); 0"));
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 1; }));
        // Its dialogs show in its own view, in Chinese. The dialog's loop sits above the
        // test's waits, so the steps run from a timer inside it.
        opened->page()->runJavaScript(QStringLiteral("alert('弹出窗口')"));
        // The page dialog is looked for as a child of the opened view, not of the main window.
        const auto dialog = [&] { return opened->findChild<QWidget*>(QStringLiteral("pageDialog")); };
        Play play;
        QVERIFY2(play.run(
                     {
                         {"the dialog shows in the opened window", [&] { return dialog() != nullptr; }},
                         {"it says who asks, and what",
                          [&] {
                              // The heading names the site that asks, and the text is the page's
                              // message.
                              return textOf(dialog(), "pageDialogHeading") == u"popup.test 上的网页显示：" &&
                                     textOf(dialog(), "pageDialogText") == u"弹出窗口";
                          }},
                         {"Esc answers it",
                          [&] {
                              QTest::keyClick(dialog(), Qt::Key_Escape);
                              return !dialog() || !dialog()->isVisible();
                          }},
                     },
                     [&] {
                         // If the dialog is still there, Esc dismisses it.
                         if (QWidget* open = dialog())
                             QTest::keyClick(open, Qt::Key_Escape);
                     }),
                 qPrintable(play.failed));
        // Closes the opened window so it does not outlive the test.
        opened->window()->close();
    }

    // --- Chinese --------------------------------------------------------------------

    void theEngineAndQtSpeakChinese()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://lang.test/page/find")));
        // The engine's context menu, from Qt's translations.
        w.click({300, 300}, Qt::RightButton);
        QMenu* menu = nullptr;
        // The context menu is the active popup widget; the assignment keeps it for reading.
        QVERIFY(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QStringList entries;
        // Separators have no text, so only real entries are collected, in menu order.
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        // Closed before the comparison, so a failing comparison does not leave the popup open.
        menu->close();
        // The order counts: the list must equal the menu entry for entry.
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("重新加载"),
                              QStringLiteral("保存页面"), QStringLiteral("查看页面源代码"),
                              QStringLiteral("在浏览器中打开"), QStringLiteral("复制网址")}));
        // Qt's own dialogs the pane asks with.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("文件名称(&N)："));
        // Qt's own translations are loaded too, so the file, print and yes/no dialogs the pane
        // uses read in Chinese.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"),
                 QStringLiteral("打印到文件(PDF)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
    }
};

// Creates the application object and runs every private slot in order, with init and cleanup
// around each test function.
QTEST_MAIN(TestWebDuties)
#include "test_web_duties.moc"
