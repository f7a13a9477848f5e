/*
 * Checks the pane's decision functions as plain calls, with no web engine or window, so the test
 * runs under QTEST_GUILESS_MAIN. Each data function fills a table of inputs and expected results,
 * and its paired slot fetches one row and compares a single call against it. Slots share no state,
 * so rows run in any order. The enum types fetched from rows must be registered as metatypes
 * before any table names them.
 */
#include "platform/pane/composition.h"
#include "platform/pane/files/download_window.h"
#include "platform/pane/navigation/tls_first.h"
#include "platform/pane/questions/permissions.h"
#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/pane/sandbox/sandbox_notice.h"
#include "platform/pane/sandbox/site_isolation.h"
#include "platform/pane/tools/browser_keys.h"

#include <QSet>
#include <QTest>
#include <QWebEngineDownloadRequest>

using namespace chenglan;

// QTest::addColumn and QFETCH only accept types known to the meta-type system, so each enum used
// as a column is declared here.
Q_DECLARE_METATYPE(chenglan::BrowserKey)
Q_DECLARE_METATYPE(chenglan::AttemptFailure)
Q_DECLARE_METATYPE(chenglan::RendererSandbox::State)
Q_DECLARE_METATYPE(chenglan::RendererSandbox::Block)

// The browser pane's rules that need no engine: how it reaches the screen, its keys,
// the zoom steps, what its windows say, what it tries over TLS first, and when it shows
// pages at all.
class TestPaneRules : public QObject {
    Q_OBJECT

  private slots:
    void viewDrawsInSoftwareWithoutAGraphicsCard()
    {
        // A default-constructed byte array, passed as the environment's choice through the first
        // block, so that only the renderer name decides there.
        const QByteArray none;
        // The Radeon row also carries "LLVM 15.0.6" yet expects OpenGL, so the software names
        // cannot be told apart by the LLVM mention alone.
        QCOMPARE(compositionFor("llvmpipe (LLVM 15.0.6, 256 bits)", none), Composition::Software);
        QCOMPARE(compositionFor("softpipe", none), Composition::Software);
        QCOMPARE(compositionFor("Software Rasterizer", none), Composition::Software);
        QCOMPARE(compositionFor("Google SwiftShader", none), Composition::Software);
        QCOMPARE(compositionFor(none, none), Composition::Software); // no OpenGL at all
        QCOMPARE(compositionFor("Mesa Intel(R) UHD Graphics 620 (KBL GT2)", none), Composition::OpenGL);
        QCOMPARE(compositionFor("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", none), Composition::OpenGL);
        QCOMPARE(compositionFor("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", none),
                 Composition::OpenGL);
        // The environment's choice wins either way.
        QCOMPARE(compositionFor("llvmpipe (LLVM 15.0.6, 256 bits)", "rhi"), Composition::OpenGL);
        QCOMPARE(compositionFor("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "software"), Composition::Software);
    }

    void anXServerWithoutDirectRenderingDecidesBeforeTheToolkit()
    {
        // The second argument says whether the X server offers direct rendering; an empty optional
        // means it could not be told.
        const std::optional<bool> unknown, direct = true, indirect = false;
        QCOMPARE(compositionBeforeToolkit({}, indirect), Composition::Software); // Xvfb, Xvnc
        QCOMPARE(compositionBeforeToolkit({}, direct), std::nullopt);            // OpenGL's renderer decides
        QCOMPARE(compositionBeforeToolkit({}, unknown), std::nullopt);           // not X
        // A forced "software" wins even where direct rendering is available, just as "rhi" wins
        // over an indirect server.
        QCOMPARE(compositionBeforeToolkit("software", direct), Composition::Software);
        QCOMPARE(compositionBeforeToolkit("rhi", indirect), Composition::OpenGL); // the environment wins
    }

    void browserKeys_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<BrowserKey>("meaning");
        // Short aliases keep each row on one line; combinations are built with | on the modifier
        // flags.
        const auto Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier, Shift = Qt::ShiftModifier;
        const auto Keypad = Qt::KeypadModifier;
        QTest::newRow("Alt+Left") << QKeyCombination(Alt, Qt::Key_Left) << BrowserKey::Back;
        QTest::newRow("Alt+Right") << QKeyCombination(Alt, Qt::Key_Right) << BrowserKey::Forward;
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << BrowserKey::Reload;
        QTest::newRow("Ctrl+R") << QKeyCombination(Ctrl, Qt::Key_R) << BrowserKey::Reload;
        QTest::newRow("Ctrl+F") << QKeyCombination(Ctrl, Qt::Key_F) << BrowserKey::Find;
        QTest::newRow("Ctrl+P") << QKeyCombination(Ctrl, Qt::Key_P) << BrowserKey::Print;
        QTest::newRow("Ctrl+=") << QKeyCombination(Ctrl, Qt::Key_Equal) << BrowserKey::ZoomIn;
        // Shift turns = into + on common layouts, so the row passes Key_Plus with Shift held, and
        // that must still zoom in.
        QTest::newRow("Ctrl+Shift+=") << QKeyCombination(Ctrl | Shift, Qt::Key_Plus) << BrowserKey::ZoomIn;
        // The keypad flag is only set by keys on the numeric pad, so the keypad rows check that
        // this extra modifier does not stop a match.
        QTest::newRow("Ctrl+keypad +") << QKeyCombination(Ctrl | Keypad, Qt::Key_Plus) << BrowserKey::ZoomIn;
        QTest::newRow("Ctrl+-") << QKeyCombination(Ctrl, Qt::Key_Minus) << BrowserKey::ZoomOut;
        QTest::newRow("Ctrl+keypad -")
            << QKeyCombination(Ctrl | Keypad, Qt::Key_Minus) << BrowserKey::ZoomOut;
        QTest::newRow("Ctrl+0") << QKeyCombination(Ctrl, Qt::Key_0) << BrowserKey::ZoomReset;
        QTest::newRow("Ctrl+keypad 0") << QKeyCombination(Ctrl | Keypad, Qt::Key_0) << BrowserKey::ZoomReset;
        // Near misses stay with the page or the window.
        QTest::newRow("Left") << QKeyCombination(Qt::Key_Left) << BrowserKey::None;
        QTest::newRow("Ctrl+Left") << QKeyCombination(Ctrl, Qt::Key_Left) << BrowserKey::None;
        // Alt+Shift+Left, Ctrl+Shift+F and Ctrl+Alt+P each add one modifier to a mapped key, so
        // the mapping must compare the whole modifier set, not just test for the expected one.
        QTest::newRow("Alt+Shift+Left") << QKeyCombination(Alt | Shift, Qt::Key_Left) << BrowserKey::None;
        QTest::newRow("Shift+F5") << QKeyCombination(Shift, Qt::Key_F5) << BrowserKey::None;
        QTest::newRow("R") << QKeyCombination(Qt::Key_R) << BrowserKey::None;
        QTest::newRow("Ctrl+Shift+F") << QKeyCombination(Ctrl | Shift, Qt::Key_F) << BrowserKey::None;
        QTest::newRow("Ctrl+Alt+P") << QKeyCombination(Ctrl | Alt, Qt::Key_P) << BrowserKey::None;
        QTest::newRow("0") << QKeyCombination(Qt::Key_0) << BrowserKey::None;
        QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape) << BrowserKey::None;
        // Pressing Ctrl by itself reports Key_Control with the Ctrl modifier already set; that
        // must not count as a shortcut.
        QTest::newRow("Ctrl alone") << QKeyCombination(Ctrl, Qt::Key_Control) << BrowserKey::None;
    }

    void browserKeys()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(BrowserKey, meaning);
        // Every combination outside the table must come back as BrowserKey::None, which leaves it
        // to the page or the window.
        QCOMPARE(browserKeyFor(key), meaning);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<bool>("in");
        QTest::addColumn<qreal>("to");
        // Together the rows fix part of the ladder: 0.25 at the bottom, 0.9, 1.0, 1.1, 1.25, 1.5,
        // and 5.0 at the top.
        QTest::newRow("in from 1") << 1.0 << true << 1.1;
        QTest::newRow("out from 1") << 1.0 << false << 0.9;
        // The engine can report 1.1 as 1.0999999; the step search has to treat that as being on
        // 1.1, so zooming in goes to 1.25 rather than back to 1.1.
        QTest::newRow("in from the engine's 1.1") << 1.0999999 << true << 1.25;
        // From 1.3, which lies between 1.25 and 1.5, in goes to the next step above and out to the
        // next below.
        QTest::newRow("in from between steps") << 1.3 << true << 1.5;
        QTest::newRow("out from between steps") << 1.3 << false << 1.25;
        // At either end the level is held, not wrapped or pushed past 5.0 or 0.25.
        QTest::newRow("in at the top stays") << 5.0 << true << 5.0;
        QTest::newRow("out at the bottom stays") << 0.25 << false << 0.25;
    }

    void zoomSteps()
    {
        QFETCH(qreal, from);
        QFETCH(bool, in);
        QFETCH(qreal, to);
        // QCOMPARE on qreal compares fuzzily, so small floating error in the step table does not
        // fail a row.
        QCOMPARE(zoomStep(from, in), to);
    }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024 the count is shown whole with 字节; from 1024 on it is divided down and shown
        // with one decimal and a unit.
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 字节");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 字节");
        QTest::newRow("1 KB") << qint64(1024) << QStringLiteral("1.0 KB");
        // 1536 × 1024 = 1,572,864 bytes, exactly 1.5 × 1024².
        QTest::newRow("1.5 MB") << qint64(1536) * 1024 << QStringLiteral("1.5 MB");
        // 1,048,575 bytes is 1023.999 KB, which prints as 1024.0 KB at one decimal; expecting 1.0
        // MB means the unit is picked after rounding.
        QTest::newRow("rounds up to 1 MB") << qint64(1024 * 1024 - 1) << QStringLiteral("1.0 MB");
        QTest::newRow("3 GB") << (qint64(3) << 30) << QStringLiteral("3.0 GB");
        // 5000 << 40 is 5000 TB; no larger unit exists, so the number grows instead.
        QTest::newRow("beyond TB stays TB") << (qint64(5000) << 40) << QStringLiteral("5000.0 TB");
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    void failuresAreSaidInChinese_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        using R = QWebEngineDownloadRequest;
        // Reasons are stored as int so that codes outside the Qt enum, such as 38, can be rows
        // too.
        QTest::newRow("disk full") << int(R::FileNoSpace) << QStringLiteral("磁盘空间不足");
        QTest::newRow("no write access")
            << int(R::FileAccessDenied) << QStringLiteral("没有在这个位置写入文件的权限");
        QTest::newRow("connection lost") << int(R::NetworkFailed) << QStringLiteral("网络连接中断");
        // Chromium's code for a body shorter than announced, which Qt 6.4 calls "canceled by the user".
        QTest::newRow("short body") << 38 << QStringLiteral("服务器传来的数据不完整");
        // Codes 4, 39 and 77 have no text of their own; the expected texts put them in a file
        // group, a server group and the rest, each with the code in brackets.
        QTest::newRow("unknown file error") << 4 << QStringLiteral("无法写入文件（错误 4）");
        QTest::newRow("unknown server error") << 39 << QStringLiteral("服务器错误（错误 39）");
        QTest::newRow("unknown") << 77 << QStringLiteral("未知错误（错误 77）");
    }

    void failuresAreSaidInChinese()
    {
        QFETCH(int, reason);
        QFETCH(QString, text);
        QCOMPARE(failureText(reason), text);
    }

    void everyFeatureHasAQuestionOfItsOwn()
    {
        // Each feature's text is collected in a set, so two features sharing one question would
        // collapse into a single entry.
        QSet<QString> texts;
        const QMetaEnum features = QMetaEnum::fromType<PageFeature>();
        int asked = 0;
        for (int i = 0; i < features.keyCount(); ++i) {
            if (qstrcmp(features.key(i), "Unsupported") == 0) // Qt 6.8's kind the engine never asks
                continue;
            const QString text = featureText(PageFeature(features.value(i)));
            // The full-width bracket is the mark this check uses to catch the fallback text
            // instead of a feature's own question.
            QVERIFY2(!text.contains(u'（'), features.key(i)); // not the fallback
            texts.insert(text);
            ++asked;
        }
        // Equal sizes mean every feature the engine can ask about got a distinct question.
        QCOMPARE(texts.size(), asked);
    }

    void whatTriesTlsFirst_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("first"); // empty: goes as it is
        // A plain GET on the default port becomes https with the path and query kept byte for
        // byte.
        QTest::newRow("a search") << "http://v.baidu.com/v?word=%E6%BE%84" << QByteArray("GET")
                                  << "https://v.baidu.com/v?word=%E6%BE%84";
        QTest::newRow("a bare host") << "http://v.baidu.com" << QByteArray("GET") << "https://v.baidu.com";
        // An explicit :80 is dropped rather than carried to https, where it would name the wrong
        // port.
        QTest::newRow("port 80 named") << "http://h.test:80/a" << QByteArray("GET") << "https://h.test/a";
        QTest::newRow("a user in the address")
            << "http://u:p@h.test/a" << QByteArray("GET") << "https://u:p@h.test/a";
        QTest::newRow("an address") << "http://192.0.2.1/a" << QByteArray("GET") << "https://192.0.2.1/a";
        // An empty first column means "goes as it is"; the slot turns it into an empty QUrl, the
        // function's answer for those rows.
        QTest::newRow("a port of its own") << "http://h.test:8080/a" << QByteArray("GET") << "";
        QTest::newRow("a form's POST") << "http://h.test/a" << QByteArray("POST") << "";
        QTest::newRow("already TLS") << "https://h.test/a" << QByteArray("GET") << "";
        QTest::newRow("another scheme") << "ftp://h.test/a" << QByteArray("GET") << "";
    }

    void whatTriesTlsFirst()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, method);
        QFETCH(QString, first);
        QCOMPARE(tlsFirstAddress(QUrl(address), method), first.isEmpty() ? QUrl() : QUrl(first));
    }

    void whatAFailedAttemptSays_data()
    {
        using Info = QWebEngineLoadingInfo;
        // Domain and code are ints in the table; the slot casts the domain back to the engine's
        // ErrorDomain.
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<AttemptFailure>("failure");
        // The host does not speak TLS, whatever a plain attempt would make of it.
        QTest::newRow("the proxy's tunnel refused")
            << int(Info::ConnectionErrorDomain) << -111 << AttemptFailure::Host;
        QTest::newRow("refused") << int(Info::ConnectionErrorDomain) << -102 << AttemptFailure::Host;
        QTest::newRow("reset") << int(Info::ConnectionErrorDomain) << -101 << AttemptFailure::Host;
        QTest::newRow("closed") << int(Info::ConnectionErrorDomain) << -100 << AttemptFailure::Host;
        QTest::newRow("no TLS on the port")
            << int(Info::ConnectionErrorDomain) << -107 << AttemptFailure::Host;
        QTest::newRow("timed out") << int(Info::ConnectionErrorDomain) << -118 << AttemptFailure::Host;
        QTest::newRow("an unknown authority")
            << int(Info::CertificateErrorDomain) << -202 << AttemptFailure::Host;
        QTest::newRow("another name") << int(Info::CertificateErrorDomain) << -200 << AttemptFailure::Host;
        // Nothing got through: plain HTTP this once, TLS again next time.
        QTest::newRow("no name") << int(Info::ConnectionErrorDomain) << -105 << AttemptFailure::Network;
        QTest::newRow("no network") << int(Info::ConnectionErrorDomain) << -106 << AttemptFailure::Network;
        QTest::newRow("no proxy") << int(Info::ConnectionErrorDomain) << -130 << AttemptFailure::Network;
        // No failure of TLS: shown as it is.
        QTest::newRow("a proxy sign-in refused")
            << int(Info::ConnectionErrorDomain) << -127 << AttemptFailure::None;
        QTest::newRow("the proxy's 407") << int(Info::HttpStatusCodeDomain) << 407 << AttemptFailure::None;
        QTest::newRow("the server's 500") << int(Info::HttpStatusCodeDomain) << 500 << AttemptFailure::None;
        // A load ended by a newer navigation or a download must not start a plain fallback.
        QTest::newRow("a newer navigation, a download")
            << int(Info::InternalErrorDomain) << -3 << AttemptFailure::None;
        QTest::newRow("an empty answer") << int(Info::HttpErrorDomain) << -324 << AttemptFailure::None;
    }

    void whatAFailedAttemptSays()
    {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(AttemptFailure, failure);
        QCOMPARE(attemptFailure(QWebEngineLoadingInfo::ErrorDomain(domain), code), failure);
    }

    void whoTurnsTheSandboxOff_data()
    {
        // variableSet picks the first argument: a null pointer, as for an unset variable, or an
        // empty string, as for one set with no value.
        QTest::addColumn<bool>("variableSet");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("off");
        QTest::newRow("nothing") << false << QString() << false;
        QTest::newRow("the tests' proxy")
            << false << "--proxy-server=http://127.0.0.1:1 --disable-gpu" << false;
        // The engine reads the variable as set, whatever it says.
        QTest::newRow("the variable") << true << QString() << true;
        QTest::newRow("the switch") << false << "--disable-gpu --no-sandbox" << true;
        // A single leading dash counts as the same switch.
        QTest::newRow("the switch, one dash") << false << "-no-sandbox" << true;
        QTest::newRow("the namespaces alone") << false << "--disable-namespace-sandbox" << true;
        QTest::newRow("the seccomp filter alone") << false << "--disable-seccomp-filter-sandbox" << true;
        // Only whole switches count: --no-sandboxes is another name, and --no-sandbox inside
        // another switch's value is just text.
        QTest::newRow("a switch that only looks like it")
            << false << "--no-sandboxes --user-agent=--no-sandbox" << false;
    }

    void whoTurnsTheSandboxOff()
    {
        QFETCH(bool, variableSet);
        QFETCH(QString, flags);
        QFETCH(bool, off);
        QCOMPARE(sandboxTurnedOff(variableSet ? "" : nullptr, flags.toStdString()), off);
    }

    void whenPagesAreShown_data()
    {
        using S = RendererSandbox::State;
        using B = RendererSandbox::Block;
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("turnedOff");
        QTest::addColumn<int>("error");
        QTest::addColumn<QList<int>>("settings"); // AppArmor's rule, the clone switch, the limit; -1: none
        QTest::addColumn<S>("state");
        QTest::addColumn<B>("block");
        // debian12 has nothing blocking and a generous limit; ubuntu sets AppArmor's rule to 1;
        // debianKernel has the clone switch at 0; noNamespaces allows cloning but its limit is 0.
        const QList<int> debian12 = {-1, -1, 96362}, ubuntu = {1, -1, 63000}, debianKernel = {-1, 0, 63000},
                         noNamespaces = {-1, 1, 0};
        QTest::newRow("a user, namespaces allowed") << false << false << 0 << debian12 << S::On << B::None;
        // The same EPERM is told apart by the settings: with AppArmor's rule set it is AppArmor,
        // with the clone switch at 0 it is UnprivilegedUsernsClone.
        QTest::newRow("Ubuntu's AppArmor rule")
            << false << false << EPERM << ubuntu << S::Unavailable << B::AppArmor;
        QTest::newRow("Debian's kernel switch off")
            << false << false << EPERM << debianKernel << S::Unavailable << B::UnprivilegedUsernsClone;
        QTest::newRow("no namespaces at all")
            << false << false << ENOSPC << noNamespaces << S::Unavailable << B::MaxUserNamespaces;
        // ENOSPC with no setting to blame gives Block::Unknown, while in the row above a limit of
        // 0 names MaxUserNamespaces.
        QTest::newRow("a container") << false << false << ENOSPC << debian12 << S::Unavailable << B::Unknown;
        // Root with the sandbox on is refused, but root with it turned off gives TurnedOff, so
        // turning it off is checked before root.
        QTest::newRow("root") << true << false << 0 << debian12 << S::RootRefused << B::None;
        QTest::newRow("root, turned off knowingly")
            << true << true << 0 << debian12 << S::TurnedOff << B::None;
        QTest::newRow("a user, turned off knowingly")
            << false << true << 0 << debian12 << S::TurnedOff << B::None;
    }

    void whenPagesAreShown()
    {
        QFETCH(bool, root);
        QFETCH(bool, turnedOff);
        QFETCH(int, error);
        QFETCH(QList<int>, settings);
        QFETCH(RendererSandbox::State, state);
        QFETCH(RendererSandbox::Block, block);
        const auto setting = [&](int i) {
            // -1 in a row becomes an absent setting; any other value is passed as a long.
            return settings[i] < 0 ? std::nullopt : std::optional<long>(settings[i]);
        };
        const RendererSandbox sandbox =
            sandboxFor(root, turnedOff, error, {setting(0), setting(1), setting(2)});
        QCOMPARE(sandbox.state, state);
        QCOMPARE(sandbox.block, block);
        // Only RootRefused gives a reason not to start; every other state, Unavailable included,
        // lets the program run.
        QCOMPARE(whyNotStarting(sandbox).empty(), state != RendererSandbox::State::RootRefused);
        if (state != RendererSandbox::State::Unavailable)
            return;
        // The notice names the cause and its own fix for it.
        const QString text = sandboxNoticeText(sandbox);
        // Indexed by int(block), so this list has to follow Block's order: None, AppArmor,
        // UnprivilegedUsernsClone, MaxUserNamespaces, Unknown.
        const QString expected[] = {{},
                                    QStringLiteral("apparmor_parser -r /etc/apparmor.d/chenglan"),
                                    QStringLiteral("kernel.unprivileged_userns_clone=1"),
                                    QStringLiteral("user.max_user_namespaces=10000"),
                                    QStringLiteral("在容器或沙箱之外运行澄览")};
        QVERIFY2(text.contains(expected[int(block)]), qPrintable(text));
        // Whatever the cause, the notice also says that web pages are not shown.
        QVERIFY(text.contains(QStringLiteral("网页没有显示")));
    }

    void sitesAreIsolatedWhateverTheUserPasses_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("passed");
        // A blank flag string yields the switch alone, with no leading spaces kept.
        QTest::newRow("none") << QString() << "--site-per-process";
        QTest::newRow("blank") << "  "
                               << "--site-per-process";
        // The user's flags keep their order, and the switch is appended after a single space.
        QTest::newRow("the user's own") << "--disable-gpu --proxy-server=http://p:1"
                                        << "--disable-gpu --proxy-server=http://p:1 --site-per-process";
        // If the switch is already present anywhere, the string comes back unchanged rather than
        // with a second copy.
        QTest::newRow("already there") << "--site-per-process --disable-gpu"
                                       << "--site-per-process --disable-gpu";
    }

    void sitesAreIsolatedWhateverTheUserPasses()
    {
        QFETCH(QString, flags);
        QFETCH(QString, passed);
        // withSiteIsolation works on std::string, so the row's QString is converted on the way in
        // and on the way out.
        QCOMPARE(QString::fromStdString(withSiteIsolation(flags.toStdString())), passed);
    }
};

QTEST_GUILESS_MAIN(TestPaneRules)
#include "test_pane_rules.moc"
