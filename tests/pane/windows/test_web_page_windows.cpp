#include "platform/pane/windows/address_display.h"
#include "platform/pane/windows/window_placement.h"
#include "platform/toolkit/language.h"
#include "support/pane_window.h"
#include "support/recording_log.h"
#include "support/scripted_questions.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <functional>

using namespace chenglan;
using namespace Qt::Literals::StringLiterals;

namespace {
const QString Isolated = QStringLiteral("\u2068%1\u2069 - 澄览");

// A page of the test's own at `address`: the recording server serves `html` there.
QString pageAt(const QString& address, const QString& html)
{
    return address + QStringLiteral("/html?body=") + QString::fromLatin1(QUrl::toPercentEncoding(html));
}

QString fillingLink(const QString& href, const QString& text = QStringLiteral("link"))
{
    return QStringLiteral("<a id=link href='%1' target=_blank "
                          "style='position:fixed;left:0;top:0;width:100%;height:100%;background:#cde'>%2</a>")
        .arg(href.toHtmlEscaped(), text);
}

// Loaded, and its page's own: not asking the page anything meanwhile (a script run while
// TLS first falls back would stand in the fallback's way).
bool loaded(QWebEngineView* view)
{
    return view && !view->page()->isLoading() &&
           view->page()->history()->currentItem().url() == view->url() && !view->title().isEmpty() &&
           view->title() != view->url().toString(QUrl::RemoveScheme).mid(2);
}

// Clicks a link that fills the pane and waits for the window it opens, its page loaded.
QWebEngineView* openWindow(PaneWindow& w, const QString& href)
{
    if (!w.showHtml(fillingLink(href)) || !w.clickPage({100, 100}))
        return nullptr;
    QWebEngineView* opened = nullptr;
    waitUntil([&] { return (opened = chenglan::opened().value(0)) && loaded(opened); });
    return loaded(opened) ? opened : nullptr;
}

template <typename T = QWidget> T* part(QWebEngineView* view, const char* name)
{
    return view->window()->findChild<T*>(QString::fromLatin1(name));
}

// The names of the window's accessible tree, the page left out: what a screen reader
// says of the window itself.
QStringList accessibleNamesOutsideThePage(QWidget* window)
{
    QStringList names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node || qobject_cast<QWebEngineView*>(node->object()))
            return;
        if (node->role() == QAccessible::Button)
            names << QStringLiteral("button:") + node->text(QAccessible::Name);
        else
            names << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return names;
}

bool anyContains(const QStringList& names, const QString& text)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.contains(text); });
}

void closeAll()
{
    for (QWebEngineView* view : opened())
        view->window()->close();
    waitUntil([] { return opened().isEmpty(); });
}

// A click as the user gives it to the page in a page window, repeated until the page
// saw the press (the first clicks after a load may come before the page takes input).
bool clickPage(QWebEngineView* view, QPoint at)
{
    evaluate(view->page(),
             QStringLiteral("window.pressed = false;"
                            " addEventListener('mousedown', function () { pressed = true; }, true); 0"));
    view->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(view->window());
    for (int tries = 0; tries < 20; ++tries) {
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
        if (waitUntil([&] { return evaluate(view->page(), QStringLiteral("pressed")).toBool(); }, 500))
            return true;
    }
    return false;
}

// Keys as the user types them in a page window, its page focused.
void keyIn(QWebEngineView* view, QKeyCombination key)
{
    view->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(view->window());
    view->setFocus();
    waitUntil([&] { return evaluate(view->page(), QStringLiteral("document.hasFocus()")).toBool(); });
    QTest::keyClick(view->focusProxy(), key.key(), key.keyboardModifiers());
}

// xdg-open as the test says: it writes what it was given, and exits with `code`.
struct StandInBrowser {
    explicit StandInBrowser(int code, bool there = true) : path_(qgetenv("PATH"))
    {
        if (there) {
            QFile script(dir.filePath(QStringLiteral("xdg-open")));
            (void)script.open(QIODevice::WriteOnly);
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                             .arg(given(), QString::number(code))
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Nothing else on the way: no browser Qt could find by itself either.
        qputenv("PATH", QFile::encodeName(dir.path()));
    }
    ~StandInBrowser() { qputenv("PATH", path_); }

    QString given() const { return dir.filePath(QStringLiteral("given")); }
    QStringList addresses() const
    {
        QFile file(given());
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    }

    QTemporaryDir dir;
    QByteArray path_;
};
} // namespace

// The windows pages open, as browser windows: where they are, back and forth, their
// keys, and the user's own browser; and in the pane, where a link goes.
class TestWebPageWindows : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese();
    }

    void cleanup() { closeAll(); }

    void aPageWindowSaysWhereItIsOutsideThePage_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("security");
        const QString signIn = QStringLiteral("<title>中国工商银行 登录</title><input type=password>");
        QTest::newRow("plain HTTP, TLS refused")
            << pageAt(QStringLiteral("http://notls-bank-login.test"), signIn) << "notls-bank-login.test"
            << "不安全";
        QTest::newRow("over TLS") << pageAt(QStringLiteral("http://bank-login.test"), signIn)
                                  << "bank-login.test"
                                  << "安全";
    }

    void aPageWindowSaysWhereItIsOutsideThePage()
    {
        QFETCH(QString, href);
        QFETCH(QString, host);
        QFETCH(QString, security);
        PaneWindow w;
        QWebEngineView* window = openWindow(w, href);
        QVERIFY(window);
        QVERIFY(
            waitUntil([&] { return window->window()->windowTitle() == Isolated.arg(u"中国工商银行 登录"); }));
        const QStringList names = accessibleNamesOutsideThePage(window->window());
        QVERIFY2(anyContains(names, QStringLiteral("网址 ") +
                                        (security == u"安全" ? u"https://"_s : u"http://"_s) + host),
                 qPrintable(names.join(u" | ")));
        QVERIFY2(names.contains(security), qPrintable(names.join(u" | ")));
        QVERIFY(names.contains(QStringLiteral("button:在浏览器中打开")));
        QVERIFY(names.contains(QStringLiteral("button:后退")) &&
                names.contains(QStringLiteral("button:前进")));
        // The bar is above the page, where no page paints.
        QVERIFY(part(window, "pageBar")->geometry().bottom() < window->geometry().top());
        QVERIFY(!w.window()->windowTitle().contains(u"工商银行")); // the main window keeps its name
    }

    void aRefusedCertificateIsSaidInTheEnginesWords()
    {
        PaneWindow w;
        // Named https:// by the page itself: no fallback, the engine's error page.
        QVERIFY(w.showHtml(fillingLink(QStringLiteral("https://untrusted-bank.test/signin"))));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QWebEngineView* window = opened().first();
        auto* security = part<QLabel>(window, "pageSecurity");
        QVERIFY(waitUntil([&] {
            return window->url().host() == u"untrusted-bank.test" && !security->text().isEmpty() &&
                   security->text() != u"安全" && security->text() != u"不安全";
        }));
        QVERIFY(security->isVisible());
    }

    void addressesReadAsTheSiteTheyAre_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("never");
        QTest::newRow("a user part") << "http://www.icbc.com.cn@evil.test/x"
                                     << "https://evil.test/x"
                                     << "icbc";
        QTest::newRow("Cyrillic а in apple") << "http://xn--pple-43d.com/x"
                                             << "https://xn--pple-43d.com/x" << QStringLiteral("\u0430pple");
        QTest::newRow("100,000 characters") << "http://long.test/' + 'a'.repeat(100000) + '"
                                            << "https://long.test/aaa" << QString(3000, u'a');
    }

    void addressesReadAsTheSiteTheyAre()
    {
        QFETCH(QString, href);
        QFETCH(QString, shown);
        QFETCH(QString, never);
        PaneWindow w;
        // Written by the page's script: an address of 100,000 characters would not fit the
        // request for the page that holds it.
        QVERIFY(w.showHtml(
            fillingLink(QString()) +
            QStringLiteral("<script>document.getElementById('link').href = '%1';</script>").arg(href)));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QWebEngineView* window = opened().first();
        auto* address = part<QLabel>(window, "pageAddress");
        QVERIFY(
            waitUntil([&] { return address->accessibleName().startsWith(QStringLiteral("网址 ") + shown); }));
        const QString everything = window->window()->windowTitle() + address->text() +
                                   address->accessibleName() +
                                   accessibleNamesOutsideThePage(window->window()).join(u' ');
        QVERIFY(!everything.contains(never));
        QVERIFY(address->width() <= window->window()->width()); // the window is not stretched by it
    }

    void theAddressIsThatOfThePageShown()
    {
        PaneWindow w;
        QWebEngineView* window = openWindow(
            w, pageAt(QStringLiteral("http://first.test"),
                      QStringLiteral(
                          "<title>first</title><a id=slow href='http://slow.test/slow?ms=2500'>slow</a>")));
        QVERIFY(window);
        auto* address = part<QLabel>(window, "pageAddress");
        QVERIFY(address->accessibleName().startsWith(u"网址 https://first.test/html"));
        // A slow navigation of the page's own: the address and the title stay the first
        // page's until the slow one commits.
        evaluate(window->page(), QStringLiteral("document.getElementById('slow').click(); 0"));
        QVERIFY(waitUntil([] { return countOf(QStringLiteral("GET https://slow.test/slow?ms=2500")) == 1; }));
        letTimePass(1000);
        QVERIFY(address->accessibleName().startsWith(u"网址 https://first.test/html"));
        QCOMPARE(window->window()->windowTitle(), Isolated.arg(u"first"));
        QVERIFY(
            waitUntil([&] { return address->accessibleName() == u"网址 https://slow.test/slow?ms=2500"; }));
        QVERIFY(waitUntil([&] { return window->window()->windowTitle() == Isolated.arg(u"slow"); }));
    }

    void keysAndTheBarGoBackForwardAndReload()
    {
        PaneWindow w;
        QWebEngineView* window = openWindow(
            w, pageAt(QStringLiteral("http://keys.test"),
                      QStringLiteral(
                          "<title>one</title><a href='http://keys.test/page/print' style='position:fixed;"
                          "left:0;top:0;width:100%;height:100%'>two</a>")));
        QVERIFY(window);
        const QUrl one = window->url(), two(QStringLiteral("https://keys.test/page/print"));
        // Clicked by the user: the engine skips, going back, a page that left by itself.
        QVERIFY(clickPage(window, {100, 100}));
        QVERIFY(waitUntil([&] { return window->url() == two && loaded(window); }));
        const auto at = [&](const QUrl& url) {
            return waitUntil([&] { return window->url() == url && loaded(window); });
        };

        keyIn(window, Qt::ALT | Qt::Key_Left);
        QVERIFY(at(one));
        keyIn(window, Qt::ALT | Qt::Key_Right);
        QVERIFY(at(two));
        const int before = countOf(QStringLiteral("GET ") + two.toString());
        keyIn(window, QKeyCombination(Qt::Key_F5));
        QVERIFY(waitUntil([&] { return countOf(QStringLiteral("GET ") + two.toString()) == before + 1; }));
        QVERIFY(at(two));

        QTest::mouseClick(part(window, "pageBack"), Qt::LeftButton);
        QVERIFY(at(one));
        QVERIFY(!part(window, "pageBack")->isEnabled());
        QTest::mouseClick(part(window, "pageForward"), Qt::LeftButton);
        QVERIFY(at(two));
        QTest::mouseClick(part(window, "pageReload"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return countOf(QStringLiteral("GET ") + two.toString()) == before + 2; }));
        QCOMPARE(window->page()->history()->count(), 2);
    }

    void keysOfTheWindowFindSelectAndClose()
    {
        PaneWindow w;
        QWebEngineView* window = openWindow(w, QStringLiteral("http://find.test/page/find"));
        QVERIFY(window);
        keyIn(window, Qt::CTRL | Qt::Key_F);
        QWidget* find = nullptr;
        QVERIFY(waitUntil([&] { return (find = shownWindow(QStringLiteral("findWindow"))); }));
        QCOMPARE(find->parentWidget(), window->window()); // the page window's, not the main window's
        find->close();

        // Ctrl+L, Alt+D and F6 select the address, which copies whole.
        auto* address = part<QLabel>(window, "pageAddress");
        for (const QKeyCombination key :
             {Qt::CTRL | Qt::Key_L, Qt::ALT | Qt::Key_D, QKeyCombination(Qt::Key_F6)}) {
            keyIn(window, key);
            QVERIFY(waitUntil([&] { return address->hasFocus() && address->hasSelectedText(); }));
        }
        QTest::keyClick(address, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), window->url().toString(QUrl::FullyEncoded));

        // Esc is the page's: it never asks to close the program.
        keyIn(window, QKeyCombination(Qt::Key_Escape));
        letTimePass(300);
        QCOMPARE(w.closeRequests, 0);
        // Ctrl+W closes the page window alone.
        QPointer<QWebEngineView> gone = window;
        keyIn(window, Qt::CTRL | Qt::Key_W);
        QVERIFY(waitUntil([&] { return gone.isNull(); }));
        QCOMPARE(w.closeRequests, 0);
        QVERIFY(w.window()->isVisible());
    }

    void pagesGoToTheDefaultBrowser_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("there");
        QTest::addColumn<bool>("told");
        QTest::newRow("xdg-open takes it") << 0 << true << false;
        QTest::newRow("xdg-open finds no browser") << 3 << true << true;
        QTest::newRow("no xdg-open, no browser") << 0 << false << true;
    }

    void pagesGoToTheDefaultBrowser()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, there);
        QFETCH(bool, told);
        ScriptedPaneQuestions questions;
        PaneWindow w;
        QWebEngineView* window = openWindow(w, QStringLiteral("http://keep.test/page/find?q=%E4%B8%AD"));
        QVERIFY(window);
        StandInBrowser browser(exitCode, there);
        QTest::mouseClick(part(window, "openInBrowser"), Qt::LeftButton);
        if (there)
            QVERIFY(waitUntil([&] { return !browser.addresses().isEmpty(); }));
        QVERIFY(waitUntil([&] { return questions.told.size() == (told ? 1 : 0); }));
        letTimePass(told ? 0 : 500); // and no message after all
        QCOMPARE(questions.told.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(questions.told.first().title, QStringLiteral("无法在浏览器中打开"));
            QVERIFY(questions.told.first().text.contains(u"默认浏览器"));
        }
        if (there)
            QCOMPARE(browser.addresses(),
                     QStringList{QStringLiteral("https://keep.test/page/find?q=%E4%B8%AD")});
    }

    void thePanesMenuOpensAndCopiesALinksAddress()
    {
        ScriptedPaneQuestions questions;
        PaneWindow w;
        QVERIFY(w.showHtml(fillingLink(QStringLiteral("http://menu.test/target?x=1"))));
        QVERIFY(w.activate());
        StandInBrowser browser(0);
        const auto menuEntry = [&](const QString& text) -> QAction* {
            QMenu* menu = nullptr;
            w.click({100, 100}, Qt::RightButton);
            if (!waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
                return nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    return action;
            return nullptr;
        };
        QAction* copy = menuEntry(QStringLiteral("复制网址"));
        QVERIFY(copy);
        copy->trigger();
        QApplication::activePopupWidget()->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://menu.test/target?x=1"));
        QAction* open = menuEntry(QStringLiteral("在浏览器中打开"));
        QVERIFY(open);
        open->trigger();
        QApplication::activePopupWidget()->close();
        QVERIFY(waitUntil([&] { return !browser.addresses().isEmpty(); }));
        QCOMPARE(browser.addresses(), QStringList{QStringLiteral("http://menu.test/target?x=1")});
        QVERIFY(opened().isEmpty()); // the pane opened nothing itself
    }

    void hoveringALinkShowsWhereItGoes()
    {
        PaneWindow w;
        QVERIFY(w.showHtml(
            QStringLiteral("<a href='http://www.icbc.com.cn@hover.test/where' "
                           "style='position:fixed;left:0;top:0;width:100%;height:200px'>link</a>")));
        QVERIFY(w.activate());
        QWidget* view = w.view();
        auto* bubble = view->findChild<QLabel*>(QStringLiteral("linkBubble"));
        QVERIFY(bubble && !bubble->isVisible());
        const QRect windowBefore = w.window()->geometry();
        const QString titleBefore = w.window()->windowTitle();
        QTest::mouseMove(view->focusProxy(), {100, 100});
        QVERIFY(waitUntil([&] { return bubble->isVisible(); }));
        QCOMPARE(bubble->text(), QStringLiteral("http://hover.test/where"));
        // Dark on light grey, whatever the main window's controls draw on.
        QCOMPARE(bubble->palette().color(bubble->backgroundRole()), QColor(0xf1, 0xf3, 0xf4));
        QCOMPARE(bubble->palette().color(bubble->foregroundRole()), QColor(0x33, 0x33, 0x33));
        QCOMPARE(bubble->geometry().bottomLeft(),
                 QPoint(0, view->height() - 1)); // along the lower-left corner
        QCOMPARE(QAccessible::queryAccessibleInterface(bubble)->text(QAccessible::Name), bubble->text());
        QCOMPARE(w.window()->geometry(), windowBefore);
        QCOMPARE(w.window()->windowTitle(), titleBefore);
        QTest::mouseMove(view->focusProxy(), {100, 400});
        QVERIFY(waitUntil([&] { return !bubble->isVisible(); }));
    }

    void windowsTakeTheSizeTheyAskForOrAShareOfTheScreen()
    {
        PaneWindow w;
        QVERIFY(w.showHtml(QStringLiteral(
            "<button onclick=\"window.open('http://sized.test/page/find', '', 'width=420,height=260')\" "
            "style='position:fixed;left:0;top:0;width:100%;height:100%'>open</button>")));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QWebEngineView* sized = opened().first();
        QVERIFY(waitUntil([&] { return sized->size() == QSize(420, 260); }));
        closeAll();

        QWebEngineView* plain = openWindow(w, QStringLiteral("http://plain.test/page/find"));
        QVERIFY(plain);
        const QRect available = w.window()->screen()->availableGeometry();
        QCOMPARE(plain->window()->size(), defaultPlace(available, 0).size());
    }

    void hostileTitlesAndMoreWindows()
    {
        PaneWindow w;
        QWebEngineView* window = openWindow(
            w,
            pageAt(QStringLiteral("http://hostile.test"),
                   QStringLiteral(
                       "<script>document.title = '\\u202e' + '长'.repeat(1 << 20) + '\\n第二行';</script>") +
                       fillingLink(QStringLiteral("http://more.test/page/find"))));
        QVERIFY(window);
        QVERIFY(waitUntil([&] { return window->window()->windowTitle().contains(u'长'); }));
        const QString title = window->window()->windowTitle();
        QVERIFY(title.size() < 200);
        QVERIFY(!title.contains(u'\n') && !title.contains(QChar(0x202e)));
        QVERIFY(title.endsWith(QStringLiteral("\u2069 - 澄览")));
        // Its page opens another window: a page window too.
        QVERIFY(clickPage(window, {100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 2; }));
        for (QWebEngineView* view : opened())
            QVERIFY(view->window()->windowTitle().endsWith(u" - 澄览"));
    }
};

QTEST_MAIN(TestWebPageWindows)
#include "test_web_page_windows.moc"
