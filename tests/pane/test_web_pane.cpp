#include "platform/pane/web_pane.h"
#include "platform/toolkit/language.h"
#include "platform/toolkit/text_codec.h"
#include "support/pane_window.h"
#include "support/recording_log.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cerrno>
#include <csignal>

using namespace chenglan;

class TestWebPane : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
    }

    void startsAtItsStartAddressAndNavigatesOnEveryWrite()
    {
        PaneWindow w("http://v.baidu.com");
        // The window is shown before the engine starts; the start page follows.
        QVERIFY(w.window()->isVisible());
        QVERIFY(!w.control("超文本浏览框1")->findChild<QWebEngineView*>());
        QVERIFY(waitUntil([] { return countOf(QStringLiteral("GET https://v.baidu.com/")) == 1; }));
        QVERIFY(w.page()->profile()->isOffTheRecord()); // nothing kept on disk
        // The same address twice: two requests.
        QVERIFY(w.loadAndWait(QStringLiteral("http://v.baidu.com/v?word=same")));
        QVERIFY(w.loadAndWait(QStringLiteral("http://v.baidu.com/v?word=same")));
        QCOMPARE(countOf(QStringLiteral("GET https://v.baidu.com/v?word=same")), 2);
    }

    void withoutTheSandboxThePaneSaysWhyAndLoadsNothing()
    {
        const int before = requests().size();
        PaneWindow w("http://v.baidu.com", RendererSandbox{RendererSandbox::State::Unavailable,
                                                           RendererSandbox::Block::AppArmor, EPERM});
        QVERIFY(w.activate());
        auto* notice = w.control("超文本浏览框1")->findChild<QLabel*>(QStringLiteral("sandboxNotice"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->geometry(), w.control("超文本浏览框1")->rect());
        QVERIFY(notice->text().contains(QStringLiteral("apparmor_parser")));
        // A search, a button: nothing loads, no engine starts, the window goes on.
        QTest::keyClicks(w.keywordBox(), QStringLiteral("ab"));
        QTest::mouseClick(w.control("谷歌"), Qt::LeftButton);
        letTimePass(500);
        QCOMPARE(requests().size(), before);
        QVERIFY(!w.pane->engineWidget());
        QCOMPARE(w.keyword.text(), textFromUtf8("ab"));
    }

    void aSandboxTurnedOffIsSaidAlongThePanesFootOverThePage()
    {
        PaneWindow w("http://v.baidu.com", RendererSandbox{RendererSandbox::State::TurnedOff});
        QVERIFY(waitUntil([] { return countOf(QStringLiteral("GET https://v.baidu.com/")) >= 1; }));
        QWidget* pane = w.control("超文本浏览框1");
        auto* line = pane->findChild<QLabel*>(QStringLiteral("sandboxOffLine"));
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->geometry(), QRect(0, pane->height() - line->height(), pane->width(), line->height()));
        // Over the page, which keeps the whole pane: the window's layout is as ever.
        QCOMPARE(w.view()->geometry(), pane->rect());
        QVERIFY(pane->children().indexOf(line) > pane->children().indexOf(w.view())); // drawn above it
    }

    void pagesAreAskedForInChinese()
    {
        PaneWindow w("http://language.test/");
        QString asked;
        QVERIFY(waitUntil([&] {
            return !(asked = acceptLanguageOf(QStringLiteral("GET https://language.test/"))).isNull();
        }));
        // Chinese first, whatever the locale; a Traditional Chinese locale asks for Traditional.
        const bool traditional = qEnvironmentVariable("LANG").startsWith(u"zh_TW");
        QVERIFY2(asked.startsWith(traditional ? u"zh-TW," : u"zh-CN,"), qPrintable(asked));
        QCOMPARE(w.eval(QStringLiteral("navigator.language")).toString(),
                 traditional ? QStringLiteral("zh-TW") : QStringLiteral("zh-CN"));
    }

    void addressesAreHandedOverUnescaped()
    {
        PaneWindow w;
        QVERIFY(requests().filter(QStringLiteral("v.baidu.com/ ")).isEmpty());
        // The engine escapes for the wire (a stray "%" too); the query keeps its "&",
        // the fragment stays home.
        QVERIFY(w.loadAndWait(QStringLiteral("http://www.baidu.com/s?wd=澄 览&x=%zz#frag")));
        QVERIFY(requests().contains(
            QStringLiteral("GET https://www.baidu.com/s?wd=%E6%BE%84%20%E8%A7%88&x=%25zz")));
        QVERIFY(w.loadAndWait(QStringLiteral("http://www.baidu.com/s?wd=外国小说\u3000")));
        QVERIFY(requests().contains(
            QStringLiteral("GET https://www.baidu.com/s?wd=%E5%A4%96%E5%9B%BD%E5%B0%8F%E8%AF%B4%E3%80%80")));
    }

    void aDeadRendererIsReplacedByTheNextNavigation()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://crash.test/before")));
        const qint64 renderer = w.page()->renderProcessPid();
        QVERIFY(renderer > 0);
        QSignalSpy died(w.page(), &QWebEnginePage::renderProcessTerminated);
        ::kill(pid_t(renderer), SIGKILL);
        QVERIFY(died.wait(Slow));
        QVERIFY(w.loadAndWait(QStringLiteral("http://crash.test/after")));
        QCOMPARE(countOf(QStringLiteral("GET https://crash.test/after")), 1);
        QVERIFY(w.page()->renderProcessPid() > 0);
        QVERIFY(w.page()->renderProcessPid() != renderer);
    }

    void clickedLinksAndButtonsOpenWindowsOutside_data()
    {
        QTest::addColumn<bool>("onTheLink");
        QTest::newRow("a target=_blank link") << true;
        QTest::newRow("window.open in a click handler") << false;
    }

    void clickedLinksAndButtonsOpenWindowsOutside()
    {
        QFETCH(bool, onTheLink);
        PaneWindow w;
        // A link in the top half, a button in the bottom half.
        QVERIFY(w.showHtml(QStringLiteral(
            "<a href='http://popup.test/opened?via=link' target=_blank "
            "style='position:fixed;left:0;top:0;width:100%;height:50%;background:#cde'>link</a>"
            "<button onclick=\"window.open('http://popup.test/opened?via=button')\" "
            "style='position:fixed;left:0;top:50%;width:100%;height:50%'>button</button>")));
        const QUrl shown = w.page()->url();
        const int height = w.view()->height();
        QVERIFY(w.clickPage({w.view()->width() / 2, onTheLink ? height / 4 : height * 3 / 4}));

        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QWebEngineView* window = opened().first();
        const QUrl target(
            QStringLiteral("https://popup.test/opened?via=%1").arg(onTheLink ? u"link" : u"button"));
        QVERIFY(waitUntil([&] {
            return window->window()->windowTitle() == QStringLiteral("\u2068test page\u2069 - 澄览");
        }));
        QCOMPARE(window->url(), target);
        QVERIFY(!window->window()->parentWidget());
        QVERIFY(!window->window()->testAttribute(
            Qt::WA_QuitOnClose)); // only the main window keeps the program alive
        QCOMPARE(countOf(QStringLiteral("GET ") + target.toString()), 1);
        QCOMPARE(w.page()->url(), shown); // the pane keeps its page
        window->window()->close();
    }

    void linksLoadInThePaneAndPagesCannotTouchTheWindow()
    {
        PaneWindow w;
        QVERIFY(w.showHtml(QStringLiteral("<a id=link href='http://link.test/followed'>follow</a>")));
        w.eval(QStringLiteral("document.getElementById('link').click(); 0"));
        QVERIFY(
            waitUntil([&] { return w.page()->url() == QUrl(QStringLiteral("https://link.test/followed")); }));
        QVERIFY(
            waitUntil([] { return requests().contains(QStringLiteral("GET https://link.test/followed")); }));

        // A page asking to close, move or resize changes nothing.
        const QRect place = w.window()->geometry();
        w.eval(QStringLiteral("window.close(); window.moveTo(300, 300); window.resizeTo(10, 10); 0"));
        letTimePass(500);
        QVERIFY(w.window()->isVisible());
        QCOMPARE(w.window()->geometry(), place);
        QCOMPARE(w.closeRequests, 0);
    }

    void escapeInThePaneIsLeftToThePage()
    {
        // The page's own keys are checked end to end with real X input; here: the
        // window does not take an Esc from the pane for itself, and a script's fake
        // Esc closes nothing.
        PaneWindow w;
        QVERIFY(w.showHtml(QStringLiteral("<input id=box autofocus>")));
        QVERIFY(w.activate());
        w.view()->setFocus();
        QVERIFY(w.view()->focusProxy());
        QTest::keyClick(w.view()->focusProxy(), Qt::Key_Escape);
        w.eval(
            QStringLiteral("dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true})); 0"));
        letTimePass(1000);
        QCOMPARE(w.closeRequests, 0);
    }
};

QTEST_MAIN(TestWebPane)
#include "test_web_pane.moc"
