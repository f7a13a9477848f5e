#include "platform/pane/navigation/tls_first.h"
#include "platform/toolkit/language.h"
#include "platform/toolkit/text_codec.h"
#include "support/expected_addresses.h"
#include "support/pane_window.h"
#include "support/recording_log.h"
#include "support/scripted_questions.h"
#include "support/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace chenglan;

// TLS first, against the recording server's TLS side: what goes over TLS, what over
// plain HTTP and when, and what the user sees meanwhile. Its hosts named after a fault
// of TLS (notls.test, silent.test, ...) each show that fault to the first attempt; the
// pane remembers them for the whole run, so each is used by one test only.
namespace {
QString q(const Text& text)
{
    return fromText(text);
}

QString hostOf(const QString& address)
{
    return QUrl(address).host();
}

int attemptsAt(const QString& host)
{
    return countOf(QStringLiteral("CONNECT %1:443").arg(host));
}

// The page of the address, as fetched, is shown and loaded: committed to history, not
// only the address the page is on its way to.
bool shown(QWebEnginePage* page, const QString& address, const QString& title = QStringLiteral("test page"))
{
    const QUrl url(fetched(address));
    return waitUntil([&] {
        return page->history()->currentItem().url() == url && page->url() == url && page->title() == title &&
               !page->isLoading();
    });
}

// The part of a request line after its host: what carries the keyword.
QString afterHost(const QString& request)
{
    return request.section(u'/', 3);
}

// Runs `act` ahead of the events already waiting, as a user's search that comes between
// the engine's news and what the pane makes of it.
class Ahead : public QObject {
  public:
    explicit Ahead(std::function<void()> act) : act_(std::move(act))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        act_();
        deleteLater();
        return true;
    }

  private:
    std::function<void()> act_;
};

} // namespace

class TestWebTls : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPaneQuestions> questions;

  private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
    }
    void init() { questions = std::make_unique<ScriptedPaneQuestions>(); }
    void cleanup() { questions.reset(); }

    void aLiveSearchGoesOverTlsWithTheKeywordsBytes_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("Chinese") << QStringLiteral("澄览");
        QTest::newRow("a space, & and =") << QStringLiteral("a b&c=d");
        QTest::newRow("% and +") << QStringLiteral("100%+1");
        QTest::newRow("the ideographic space") << QStringLiteral("外国小说\u3000");
        QTest::newRow("quotes and brackets") << QStringLiteral("'\"<>`{|}^[]\\");
    }

    void aLiveSearchGoesOverTlsWithTheKeywordsBytes()
    {
        QFETCH(QString, keyword);
        PaneWindow w;
        // The same address on a host without TLS: the bytes plain HTTP carries.
        const QString live = q(expected::liveSearch(toText(keyword)));
        const QString plain = QString(live).replace(hostOf(live), QStringLiteral("notls-bytes.test"));
        const auto plainRequests = [] {
            return requests().filter(QStringLiteral("GET http://notls-bytes.test/"));
        };
        const qsizetype earlier = plainRequests().size();
        w.load(plain);
        QVERIFY(waitUntil([&] { return plainRequests().size() == earlier + 1; }));

        QVERIFY(w.activate());
        w.keywordBox()->setFocus();
        typeText(w.keywordBox(), keyword);
        const QString overTls =
            QStringLiteral("GET https://%1/%2").arg(hostOf(live), afterHost(plainRequests().last()));
        QVERIFY2(waitUntil([&] { return requests().contains(overTls); }), qPrintable(requests().join(u'\n')));
        // Not one keystroke in cleartext.
        QCOMPARE(requests().filter(QStringLiteral("GET http://") + hostOf(live)), QStringList());
    }

    void everySearchOfAQuickRunGoesOut()
    {
        // Each search starts as soon as the one before has reached its server, while that
        // one's page is on its way, as quick typing has it. Sent as a redirect of http://,
        // now and then one was lost in the engine and never went out.
        PaneWindow w;
        for (int n = 0; n < 150; ++n) {
            const QString address = QStringLiteral("http://quick-%1.test/v?word=%2").arg(n % 2).arg(n);
            w.load(address);
            QVERIFY2(
                waitUntil([&] { return requests().contains(QStringLiteral("GET ") + fetched(address)); }),
                qPrintable(address));
        }
    }

    void aHostWithoutTlsGetsThePlainRequest_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("attempts"); // CONNECTs for the first request; 0: some (the engine may retry)
        QTest::addColumn<bool>("tlsAnswers"); // the host's TLS side sees the request
        QTest::newRow("refused") << "notls.test" << 1 << false;
        QTest::newRow("reset") << "reset.test" << 0 << false;
        QTest::newRow("plain HTTP on port 443") << "cleartext.test" << 0 << false;
        QTest::newRow("no answer within the deadline") << "silent.test" << 1 << false;
        QTest::newRow("a certificate of an authority nobody trusts") << "untrusted.test" << 0 << false;
        QTest::newRow("a certificate for another name") << "wrongname.test" << 0 << false;
        QTest::newRow("sent back to plain HTTP") << "toplain.test" << 1 << true;
    }

    void aHostWithoutTlsGetsThePlainRequest()
    {
        QFETCH(QString, host);
        QFETCH(int, attempts);
        QFETCH(bool, tlsAnswers);
        PaneWindow w;
        const QString before = QStringLiteral("http://before.test/v?word=") + host;
        QVERIFY(w.loadAndWait(before));
        const int entries = w.page()->history()->count();
        bool shownOverTls = false;
        QObject::connect(
            w.page(), &QWebEnginePage::loadingChanged, w.page(), [&](const QWebEngineLoadingInfo& loading) {
                shownOverTls =
                    shownOverTls || (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                                     loading.url().scheme() == u"https" && loading.url().host() == host);
            });

        const QString first = QStringLiteral("http://%1/v?word=first").arg(host);
        w.load(first);
        QVERIFY(shown(w.page(), first));
        QCOMPARE(countOf(QStringLiteral("GET ") + first), 1);
        const int made = attemptsAt(host);
        QVERIFY2(attempts ? made == attempts : made > 0, qPrintable(QString::number(made)));
        QVERIFY(!shownOverTls); // nothing over a certificate that does not verify, above all
        QCOMPARE(requests().filter(QStringLiteral("GET https://") + host).isEmpty(), !tlsAnswers);
        // The plain page took the attempt's place: one entry, and the page before it.
        QCOMPARE(w.page()->history()->count(), entries + 1);
        QCOMPARE(w.page()->history()->itemAt(entries - 1).url(), QUrl(fetched(before)));

        // The next search goes plain at once, in this page and in another.
        const QString second = QStringLiteral("http://%1/v?word=second").arg(host);
        w.load(second);
        QVERIFY(shown(w.page(), second));
        PaneWindow other;
        const QString third = QStringLiteral("http://%1/v?word=third").arg(host);
        other.load(third);
        QVERIFY(shown(other.page(), third));
        QCOMPARE(attemptsAt(host), made);
        QVERIFY(!shownOverTls);
    }

    void aNewerSearchWinsOverAFallback_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("refused: the error page committed") << "notls-newer.test";
        QTest::newRow("a certificate that does not verify") << "untrusted-newer.test";
        QTest::newRow("no answer") << "silent-newer.test";
    }

    void aNewerSearchWinsOverAFallback()
    {
        QFETCH(QString, host);
        PaneWindow w;
        const QString newer = QStringLiteral("http://newer.test/v?word=") + host;
        const auto searchNow = [&] { w.load(newer); };
        // A search comes before the fallback starts: just after the engine told of the
        // failure, or long before the deadline.
        QObject::connect(
            w.page(), &QWebEnginePage::loadingChanged, w.page(), [&](const QWebEngineLoadingInfo& l) {
                if (l.status() == QWebEngineLoadingInfo::LoadFailedStatus && l.url().host() == host)
                    new Ahead(searchNow);
            });
        QObject::connect(w.page(), &QWebEnginePage::certificateError, w.page(),
                         [&](const QWebEngineCertificateError&) { new Ahead(searchNow); });
        w.load(QStringLiteral("http://%1/v?word=older").arg(host));
        if (host.startsWith(u"silent")) {
            QVERIFY(waitUntil([&] { return attemptsAt(host) == 1; }));
            letTimePass(TlsFirst::AnswerDeadlineMs / 3);
            searchNow();
        }
        QVERIFY(shown(w.page(), newer));
        letTimePass(TlsFirst::AnswerDeadlineMs + 1000); // no fallback comes after it
        QVERIFY(shown(w.page(), newer));
        QCOMPARE(requests().filter(QStringLiteral("GET http://") + host), QStringList());
        QCOMPARE(w.page()->history()->currentItem().url(), QUrl(fetched(newer)));
    }

    void aQuestionTakesAsLongAsTheUserLikes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        // The site asks once its TLS works; the proxy asks before the attempt can.
        QTest::newRow("a site's password") << "http://asks-for-a-password.test/auth/x"
                                           << "test page";
        QTest::newRow("the proxy's password") << "http://proxied-tunnel.test/v?word=x"
                                              << "test page";
    }

    void aQuestionTakesAsLongAsTheUserLikes()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        PaneWindow w;
        questions->credentials = [&](const Question& asked) -> std::optional<Credentials> {
            letTimePass(TlsFirst::AnswerDeadlineMs + 1000);
            if (asked.text.startsWith(u"代理服务器"))
                return Credentials{QStringLiteral("proxyuser"), QStringLiteral("proxypass")};
            return Credentials{QStringLiteral("user"), QStringLiteral("password")};
        };
        w.load(address);
        QVERIFY(shown(w.page(), address, title));
        QCOMPARE(questions->credentialsAsked.size(), 1);
        QCOMPARE(requests().filter(QStringLiteral("GET http://") + hostOf(address)), QStringList());
    }

    void aWindowAPageOpensTriesTlsFirstToo_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("over TLS") << "http://window.test/v?word=opened";
        QTest::newRow("a host without TLS") << "http://notls-window.test/v?word=opened";
    }

    void aWindowAPageOpensTriesTlsFirstToo()
    {
        // Its first navigation goes out before its page is the pane's.
        QFETCH(QString, address);
        PaneWindow w;
        QVERIFY(w.showHtml(QStringLiteral("<a href='%1' target=_blank "
                                          "style='position:fixed;left:0;top:0;width:100%;height:100%'>x</a>")
                               .arg(address)));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QWebEngineView* window = opened().first();
        QVERIFY(shown(window->page(), address));
        QCOMPARE(attemptsAt(hostOf(address)), 1);
        QCOMPARE(window->page()->history()->count(), 1);
        window->window()->close();
    }

    void whatGoesAsItIs_data()
    {
        QTest::addColumn<QString>("html");    // a page whose script navigates
        QTest::addColumn<QString>("request"); // as the server sees it
        QTest::addColumn<bool>("attempted");
        // The form's body would be sent twice by a fallback.
        QTest::newRow("a form's POST")
            << "<form method=post action='http://post.test/form'><input name=q value=posted></form>"
            << "POST http://post.test/form" << false;
        QTest::newRow("a form's GET")
            << "<form action='http://get.test/form'><input name=q value=表单></form>"
            << "GET https://get.test/form?q=%E8%A1%A8%E5%8D%95" << true;
        // Its own port names a service that TLS on port 443 says nothing about.
        QTest::newRow("a port of its own") << "<form action='http://ported.test:8080/get'></form>"
                                           << "GET http://ported.test:8080/get?" << false;
    }

    void whatGoesAsItIs()
    {
        QFETCH(QString, html);
        QFETCH(QString, request);
        QFETCH(bool, attempted);
        PaneWindow w;
        QVERIFY(w.showHtml(html));
        w.eval(QStringLiteral("document.forms[0].submit(); 0"));
        QVERIFY2(waitUntil([&] { return requests().contains(request); }), qPrintable(requests().join(u'\n')));
        QCOMPARE(attemptsAt(QUrl(request.section(u' ', 1)).host()) > 0, attempted);
    }
};

QTEST_MAIN(TestWebTls)
#include "test_web_tls.moc"
