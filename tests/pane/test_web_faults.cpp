#include "app/main_window_loader.h"
#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/pane/sandbox/site_isolation.h"
#include "platform/pane/web_pane.h"
#include "platform/toolkit/language.h"
#include "search/address.h"
#include "search/current_keyword.h"
#include "support/event_loop_waits.h"
#include "support/expected_addresses.h"
#include "support/recording_log.h"
#include "support/scripted_message_box.h"
#include "support/scripted_questions.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace chenglan;

// The whole program against a web that answers garbage, or nothing at all.
class TestWebFaults : public QObject {
    Q_OBJECT

  private slots:
    void theProgramOutlivesABrokenWeb()
    {
        const QString mode = qEnvironmentVariable("RECORDING_MODE");
        QVERIFY2(mode == u"garbage" || mode == u"unreachable", "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
        // The engine takes garbage for a file to save, and may say so even after the
        // window below is gone: answered (not saved) for as long as the process runs.
        static auto* const questions = new ScriptedPaneQuestions;
        Q_UNUSED(questions);
        isolateSites();
        CurrentKeyword keyword;
        WebPane* pane = nullptr;
        const auto window = loadMainWindow(keyword, [&](QWidget* parent) {
            auto made = std::make_unique<WebPane>(parent, startAddress(), checkRendererSandbox());
            pane = made.get();
            return std::unique_ptr<HtmlViewer>(std::move(made));
        });
        // The view is made now, before the event loop first runs, so no load is missed.
        QWebEnginePage* page = qobject_cast<QWebEngineView*>(pane->engineWidget())->page();
        const auto loads = std::make_unique<QSignalSpy>(page, &QWebEnginePage::loadFinished);

        // The start page fails; the engine shows its own error page, in Chinese.
        QTRY_VERIFY_WITH_TIMEOUT(loads->size() >= 1, Slow);
        QCOMPARE(loads->takeFirst().at(0).toBool(), false);
        QVERIFY(page->settings()->testAttribute(QWebEngineSettings::ErrorPageEnabled));
        if (mode == u"unreachable") { // garbage leaves the page empty rather than showing an error page
            const auto shown = std::make_shared<QString>(); // answers may come after the wait
            auto inChinese = [&] {
                page->toHtml([shown](const QString& html) { *shown = html; });
                return shown->contains(QStringLiteral("lang=\"zh"));
            };
            QTRY_VERIFY2_WITH_TIMEOUT(inChinese(), qPrintable(shown->left(2000)), Slow);
        }

        // The program goes on: typing still searches, the next search is sent.
        auto* keywordBox = static_cast<QLineEdit*>(window->control("编辑框1").widget());
        QTest::keyClicks(keywordBox, QStringLiteral("ab"));
        QCOMPARE(keyword.text(), Text("ab"));
        const QUrl ab(QString::fromStdString(expected::liveSearch("ab")));
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), ab, Slow);
        QTRY_VERIFY_WITH_TIMEOUT(!loads->isEmpty() && !loads->last().at(0).toBool(), Slow);
        if (mode == u"garbage")
            QTRY_VERIFY_WITH_TIMEOUT(requests().contains(QStringLiteral("GET ") + ab.toString()), Slow);

        // A host met for the first time is tried over TLS first: the page stays on the
        // attempt's error page when its plain fallback brings garbage, no page either.
        QTest::mouseClick(window->control("百度文库").widget(), Qt::LeftButton);
        const QUrl wenku(QString::fromStdString(expected::searchAddress("百度文库", "ab")));
        QTRY_COMPARE_WITH_TIMEOUT(page->url().adjusted(QUrl::RemoveScheme),
                                  wenku.adjusted(QUrl::RemoveScheme), Slow);
        if (mode == u"garbage")
            QTRY_VERIFY_WITH_TIMEOUT(requests().contains(QStringLiteral("GET ") + wenku.toString()), Slow);
        QVERIFY(window->window()->isVisible());

        ScriptedMessageBox boxes;
        boxes.answers = {MessageYes};
        QVERIFY(window->window()->close());
    }
};

QTEST_MAIN(TestWebFaults)
#include "test_web_faults.moc"
