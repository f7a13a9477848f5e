#include "platform/toolkit/language.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/text_codec.h"
#include "support/expected_addresses.h"
#include "support/pane_window.h"
#include "support/recording_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

using namespace chenglan;

// Pages that try to hold the program hostage: hung renderers, dialogs one after
// another, windows by the dozen.
namespace {
QString q(const Text& utf8OrText)
{
    return fromText(utf8OrText);
}

// The live search's host: a page there is on the same site as the program's searches,
// where the engine hands the next page to the renderer it leaves.
QString onSearchHost(const QString& path)
{
    const QUrl live(q(expected::liveSearch("x")));
    return QStringLiteral("http://%1%2").arg(live.host(), path);
}

// A host without TLS: its pages come over plain HTTP, after one attempt at TLS in the
// whole run. A server that takes its time to answer is there: over TLS it would be taken
// for a host that does not answer at all.
QString onPlainHost(const QString& path)
{
    return QStringLiteral("http://notls-hostile.test") + path;
}

bool shown(PaneWindow& w, const QString& address, const QString& title)
{
    const QUrl url(fetched(address));
    return waitUntil(
        [&] { return w.page()->url() == url && w.page()->title() == title && !w.page()->isLoading(); });
}

// The bytes the recording server sends for an attachment of this size.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

bool processExists(qint64 pid)
{
    return QDir(QStringLiteral("/proc/%1").arg(pid)).exists();
}

QWidget* dialogIn(QWidget* view)
{
    auto* panel = view ? view->findChild<QWidget*>(QStringLiteral("pageDialog")) : nullptr;
    return panel && panel->isVisible() ? panel : nullptr;
}

QWidget* dialogIn(PaneWindow& w)
{
    return dialogIn(w.view());
}

template <typename T = QWidget> T* part(PaneWindow& w, const char* name)
{
    QWidget* panel = dialogIn(w);
    return panel ? panel->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QString textOf(PaneWindow& w, const char* name)
{
    if (auto* label = part<QLabel>(w, name))
        return label->text();
    if (auto* button = part<QAbstractButton>(w, name))
        return button->text();
    return {};
}

// A click or a key as the window system delivers it: a modal window would swallow it.
// Steps are polled, so a target may be gone by the next call.
void clickAt(PaneWindow& w, QWidget* target)
{
    if (target)
        QTest::mouseClick(w.window()->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(w.window(), target->rect().center()));
}

void keyAt(PaneWindow& w, Qt::Key key)
{
    QTest::keyClick(w.window()->windowHandle(), key);
}

// The way out of a failed test: Esc on every page dialog, and a modal box closed (the
// engine's own, should the pane's dialogs be gone).
std::function<void()> escapeAll(PaneWindow& w)
{
    return [&w] {
        for (QWebEngineView* view : w.window()->findChildren<QWebEngineView*>())
            if (QWidget* panel = dialogIn(view))
                QTest::keyClick(panel, Qt::Key_Escape);
        for (QWebEngineView* view : opened())
            if (QWidget* panel = dialogIn(view))
                QTest::keyClick(panel, Qt::Key_Escape);
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    };
}

bool nothingModal()
{
    return !QGuiApplication::modalWindow() && !QApplication::activeModalWidget();
}

// The program's own questions open now: panels over its views, and the dialogs in
// windows of their own.
QList<QWidget*> openQuestions()
{
    QList<QWidget*> open;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (qobject_cast<QFileDialog*>(top) || qobject_cast<QPrintDialog*>(top))
            open << top;
        for (QWidget* panel : top->findChildren<QWidget*>())
            if (panel->isVisible() &&
                (panel->objectName() == u"paneQuestion" || panel->objectName() == u"pageDialog"))
                open << panel;
    }
    return open;
}

template <typename T> T* openQuestion()
{
    for (QWidget* question : openQuestions())
        if (auto* found = qobject_cast<T*>(question))
            return found;
    return nullptr;
}

// The open panel that asks for a user and password, or whose text starts so.
QWidget* openPanel(const QString& text = {})
{
    for (QWidget* question : openQuestions()) {
        auto* label = question->findChild<QLabel*>(QStringLiteral("paneQuestionText"));
        if (label && (text.isEmpty() ? question->findChild<QLineEdit*>(QStringLiteral("user")) != nullptr
                                     : label->text().startsWith(text)))
            return question;
    }
    return nullptr;
}

// Counts the questions as each shows: how many were open at once at most, and how many
// came in all.
struct QuestionWatch : QObject {
    QuestionWatch() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && openQuestions().contains(watched)) {
            most = std::max(most, int(openQuestions().size()));
            ++shown;
        }
        return false;
    }

    int most = 0;
    int shown = 0;
};

// The way out of a failed storm test: every question answered as Cancel.
void cancelQuestions()
{
    for (QWidget* question : openQuestions()) {
        if (auto* dialog = qobject_cast<QDialog*>(question))
            dialog->reject();
        else
            QTest::keyClick(question, Qt::Key_Escape);
    }
}

const QString ExitQuestion = QStringLiteral("您确定要退出《澄览》吗?\r\n");

int exitQuestionsAsked(const PaneWindow& w)
{
    return int(std::count_if(w.exitQuestion.asked.begin(), w.exitQuestion.asked.end(),
                             [](const AskedMessage& m) { return q(m.text) == ExitQuestion; }));
}

// What the window does while a page keeps asking one of the program's questions: the
// first question shows; a search button searches and dismisses it; loaded again, the
// page asks again; the close request asks the exit question (answered No), and the
// question stays.
std::vector<Play::Step> stormSteps(PaneWindow& w, const QString& storm,
                                   const std::function<QWidget*()>& question, const QString& clicked)
{
    QWidget* google = w.control("谷歌");
    const auto load = [&w, storm] {
        w.load(storm);
        return true;
    };
    return {
        {"the storm's page", load},
        {"its first question", [question] { return question() != nullptr; }},
        {"a search button searches",
         [&w, google] {
             clickAt(w, google);
             return true;
         }},
        {"the button's page, the question dismissed",
         [&w, clicked] {
             return w.page()->url() == QUrl(clicked) && w.page()->title() == u"test page" &&
                    !w.page()->isLoading() && openQuestions().isEmpty();
         }},
        {"the storm again", load},
        {"its first question again", [question] { return question() != nullptr; }},
        {"a close request asks the exit question",
         [&w] {
             w.window()->close(); // answered No
             return exitQuestionsAsked(w) == 1;
         }},
        {"the question stays", [question] { return question() != nullptr; }},
    };
}

// A storm's step that never came true, and where the pane stood then.
QString failedStep(const Play& play, PaneWindow& w)
{
    return QStringLiteral("%1; the pane at %2, \"%3\", %4, %5 questions open")
        .arg(play.failed, w.page()->url().toString(), w.page()->title(),
             w.page()->isLoading() ? QStringLiteral("loading") : QStringLiteral("loaded"))
        .arg(openQuestions().size());
}

// The keyword the buttons search for, typed before the storm: each button's request
// then is its test's alone.
QString typed(PaneWindow& w, const char* keyword)
{
    w.keywordBox()->setFocus();
    QTest::keyClicks(w.keywordBox(), QString::fromLatin1(keyword));
    return fetched(q(expected::searchAddress("谷歌", keyword)));
}
} // namespace

class TestWebHostile : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
    }

    // --- Hung renderers ----------------------------------------------------------

    void aSearchLeavingAHungPageShowsItsPage_data()
    {
        QTest::addColumn<QString>("hung");
        QTest::addColumn<QString>("hungTitle");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextTitle");
        // The same site: the engine hands the new page to the hung renderer and waits.
        QTest::newRow("hung once shown") << onSearchHost(QStringLiteral("/hang-shown")) << "hanging"
                                         << onSearchHost(QStringLiteral("/v?word=a")) << "test page";
        QTest::newRow("hung while loading") << onSearchHost(QStringLiteral("/hang-load")) << "hang-load"
                                            << onSearchHost(QStringLiteral("/v?word=b")) << "test page";
        // Only the visit time of the history entry tells this navigation has committed.
        QTest::newRow("the same address again")
            << onSearchHost(QStringLiteral("/hang-first")) << "hanging"
            << onSearchHost(QStringLiteral("/hang-first")) << "hang-first";
        // Another site gets a renderer of its own; the hung one is ended all the same.
        QTest::newRow("another site") << onSearchHost(QStringLiteral("/hang-shown")) << "hanging"
                                      << QStringLiteral("http://elsewhere.test/v?word=c") << "test page";
        // The server answers long after the renderer was ended: one request, no second.
        QTest::newRow("a slow server") << onPlainHost(QStringLiteral("/hang-shown")) << "hanging"
                                       << onPlainHost(QStringLiteral("/slow?ms=3000")) << "slow";
    }

    void aSearchLeavingAHungPageShowsItsPage()
    {
        QFETCH(QString, hung);
        QFETCH(QString, hungTitle);
        QFETCH(QString, next);
        QFETCH(QString, nextTitle);
        PaneWindow w;
        w.load(hung);
        QVERIFY(waitUntil([&] { return w.page()->title() == hungTitle; }));
        const qint64 hungRenderer = w.page()->renderProcessPid();
        QVERIFY(hungRenderer > 0);

        QElapsedTimer clock;
        clock.start();
        w.load(next);
        QVERIFY(shown(w, next, nextTitle));
        // Generous, for a loaded machine: the renderer's deadline is one second, a new
        // renderer takes a few tenths more (the benchmark has the figure).
        QVERIFY2(clock.elapsed() < 10000 + (next.contains(u"slow") ? 3000 : 0),
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(waitUntil([&] { return !processExists(hungRenderer); }));
        // A navigation that died with the renderer is asked for again; one still waiting
        // for its server is not.
        if (nextTitle == u"slow")
            QCOMPARE(countOf(QStringLiteral("GET ") + fetched(next)), 1);
    }

    void aSlowServerIsNotAHungPage()
    {
        PaneWindow w;
        const QString before = onPlainHost(QStringLiteral("/v?word=before"));
        w.load(before);
        QVERIFY(shown(w, before, QStringLiteral("test page")));
        const qint64 renderer = w.page()->renderProcessPid();
        QSignalSpy ended(w.page(), &QWebEnginePage::renderProcessTerminated);
        const QString slow = onPlainHost(QStringLiteral("/slow?ms=5000")); // five deadlines
        w.load(slow);
        QVERIFY(shown(w, slow, QStringLiteral("slow")));
        QVERIFY(ended.isEmpty());
        QCOMPARE(w.page()->renderProcessPid(), renderer);
        QCOMPARE(countOf(QStringLiteral("GET ") + fetched(slow)), 1);
    }

    void aPageThatHangsAfterItsOwnCommitIsLeftAlone()
    {
        // Its renderer answers nothing, but the navigation was over: ending it would only
        // load the same hang again, and again.
        PaneWindow w;
        QSignalSpy ended(w.page(), &QWebEnginePage::renderProcessTerminated);
        const QString hung = onSearchHost(QStringLiteral("/hang-load?alone"));
        w.load(hung);
        QVERIFY(waitUntil([&] { return w.page()->title() == u"hang-load"; }));
        letTimePass(3000); // three of the renderer's deadlines
        QVERIFY(ended.isEmpty());
        QCOMPARE(countOf(QStringLiteral("GET ") + fetched(hung)), 1);
    }

    void typingOverAHungPageEndsItOnce()
    {
        // Live search writes each keystroke's address twice, and keystrokes come faster
        // than the renderer's deadline: the writes must not keep putting it off.
        PaneWindow w;
        w.load(onSearchHost(QStringLiteral("/hang-shown")));
        QVERIFY(waitUntil([&] { return w.page()->title() == u"hanging"; }));
        QSignalSpy ended(w.page(), &QWebEnginePage::renderProcessTerminated);
        QVERIFY(w.activate());
        w.keywordBox()->setFocus();
        for (QChar key : QStringLiteral("abcdefghijklmnopqrst")) {
            QTest::keyClick(w.keywordBox(), key.toLatin1());
            letTimePass(100);
        }
        QVERIFY(shown(w, q(expected::liveSearch("abcdefghijklmnopqrst")), QStringLiteral("test page")));
        QCOMPARE(ended.size(), 1);
    }

    // --- Page dialogs --------------------------------------------------------------

    void aPageDialogShowsInThePaneAndIsAnsweredThere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("typed");     // into a prompt
        QTest::addColumn<QByteArray>("answer"); // the button pressed, or a key
        QTest::addColumn<QString>("pageGot");   // as the page writes it into its title
        QTest::newRow("alert, 确定") << "/alert-once"
                                     << "一次"
                                     << "" << QByteArray("pageDialogAccept") << "alerted";
        QTest::newRow("markup stays text, Return") << "/alert-markup"
                                                   << "<b>粗</b> & <i>斜</i>"
                                                   << "" << QByteArray("Return") << "alerted";
        QTest::newRow("confirm, Esc") << "/confirm"
                                      << "继续吗?"
                                      << "" << QByteArray("Escape") << "confirm:false";
        QTest::newRow("prompt, typed and Return") << "/prompt"
                                                  << "你的名字?"
                                                  << "澄览" << QByteArray("Return") << "prompt:澄览";
        QTest::newRow("prompt, 取消") << "/prompt"
                                      << "你的名字?"
                                      << "澄览" << QByteArray("pageDialogReject") << "prompt:null";
    }

    void aPageDialogShowsInThePaneAndIsAnsweredThere()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, typed);
        QFETCH(QByteArray, answer);
        QFETCH(QString, pageGot);
        PaneWindow w;
        QVERIFY(w.activate());
        w.view()->setFocus(); // the user was in the page: the dialog takes the focus
        w.load(QStringLiteral("http://dialogs.test") + path);

        Play play;
        QVERIFY2(play.run(
                     {
                         {"the dialog shows in the pane", [&] { return dialogIn(w); }},
                         {"it says who asks, and what",
                          [&] {
                              return textOf(w, "pageDialogText") == message &&
                                     textOf(w, "pageDialogHeading") == u"dialogs.test 上的网页显示：";
                          }},
                         {"it took the focus from the page",
                          [&] { return dialogIn(w)->isAncestorOf(QApplication::focusWidget()); }},
                         {"nothing is modal", [&] { return nothingModal(); }},
                         {"the dialog is answered",
                          [&] {
                              if (auto* value = part<QLineEdit>(w, "pageDialogValue")) {
                                  clickAt(w, value);
                                  value->selectAll();
                                  value->insert(typed); // QTest types ASCII only
                              }
                              if (answer == "Return")
                                  keyAt(w, Qt::Key_Return);
                              else if (answer == "Escape")
                                  keyAt(w, Qt::Key_Escape);
                              else
                                  clickAt(w, part(w, answer.constData()));
                              return true;
                          }},
                         {"the page has its answer", [&] { return w.page()->title() == pageGot; }},
                     },
                     escapeAll(w)),
                 qPrintable(play.failed));
        QVERIFY(!dialogIn(w));
        QCOMPARE(w.closeRequests, 0);         // Esc answered the dialog, not the window
        QVERIFY(!w.keywordBox()->hasFocus()); // the focus went back to the page, not along the window
    }

    void whileAPageKeepsAlertingTheWindowWorks()
    {
        PaneWindow w;
        QVERIFY(w.activate());
        const QString alerts = QStringLiteral("http://dialogs.test/alert-loop");
        const QString typed = q(expected::liveSearch("ab"));
        // Another service than the live search's, so that its request is the button's alone.
        const QString clicked = q(expected::searchAddress("谷歌", "ab"));
        QWidget* google = w.control("谷歌");
        // The search's own page, loaded: the address alone is the page's at once, loaded or not.
        auto shows = [&](const QString& address) {
            return w.page()->url() == QUrl(fetched(address)) && w.page()->title() == u"test page" &&
                   !w.page()->isLoading() && !dialogIn(w);
        };
        Play play;
        QVERIFY2(play.run(
                     {
                         {"a page alerts",
                          [&] {
                              w.load(alerts);
                              return true;
                          }},
                         {"its dialog", [&] { return dialogIn(w); }},
                         {"typing searches",
                          [&] {
                              clickAt(w, w.keywordBox());
                              keyAt(w, Qt::Key_A);
                              keyAt(w, Qt::Key_B);
                              return true;
                          }},
                         {"the search's page, no dialog left", [&] { return shows(typed); }},
                         {"the page alerts again",
                          [&] {
                              w.load(alerts);
                              return true;
                          }},
                         {"its dialog again", [&] { return dialogIn(w); }},
                         {"a search button searches",
                          [&] {
                              clickAt(w, google);
                              return true;
                          }},
                         {"the button's page, no dialog left", [&] { return shows(clicked); }},
                         {"and again",
                          [&] {
                              w.load(alerts);
                              return true;
                          }},
                         {"its dialog once more", [&] { return dialogIn(w); }},
                         {"a close request asks the exit question",
                          [&] {
                              w.window()->close(); // answered No
                              return exitQuestionsAsked(w) == 1;
                          }},
                         {"a search",
                          [&] {
                              w.load(typed);
                              return true;
                          }},
                         {"its page, no dialog left", [&] { return shows(typed); }},
                     },
                     escapeAll(w)),
                 qPrintable(play.failed));
        QVERIFY(w.window()->isVisible());
        QCOMPARE(countOf(QStringLiteral("GET ") + fetched(clicked)), 1);
    }

    void aPageThatKeepsAskingIsOfferedSilenceUntilTheNextSearch()
    {
        PaneWindow w;
        QVERIFY(w.activate());
        w.keywordBox()->setFocus(); // someone typing: the dialogs leave the focus alone
        w.load(QStringLiteral("http://dialogs.test/alert-loop?silence"));
        Play play;
        QVERIFY2(play.run(
                     {
                         {"the first dialog, with nothing more to offer",
                          [&] { return dialogIn(w) && !part(w, "pageDialogSilence"); }},
                         {"the focus stays in the keyword box", [&] { return w.keywordBox()->hasFocus(); }},
                         {"answered",
                          [&] {
                              clickAt(w, part(w, "pageDialogAccept"));
                              return !dialogIn(w);
                          }},
                         {"the second offers silence",
                          [&] {
                              return dialogIn(w) &&
                                     textOf(w, "pageDialogSilence") == u"不再显示此网页的对话框";
                          }},
                         {"taken",
                          [&] {
                              clickAt(w, part(w, "pageDialogSilence"));
                              clickAt(w, part(w, "pageDialogAccept"));
                              return !dialogIn(w);
                          }},
                     },
                     escapeAll(w)),
                 qPrintable(play.failed));
        letTimePass(1000);
        QVERIFY(!dialogIn(w));

        // A search: the next page may ask again, and is asked its first question plainly.
        w.load(QStringLiteral("http://dialogs.test/alert-once?after-silence"));
        QVERIFY2(play.run({{"the next page's dialog",
                            [&] { return dialogIn(w) && !part(w, "pageDialogSilence"); }},
                           {"answered",
                            [&] {
                                clickAt(w, part(w, "pageDialogAccept"));
                                return w.page()->title() == u"alerted";
                            }}},
                          escapeAll(w)),
                 qPrintable(play.failed));
    }

    void aDialogOutlivesItsRendererUntilTheNextSearch()
    {
        // The engine hears of the death only once the dialog's loop has returned; the
        // search then finds its navigation died with the renderer, and starts it again.
        PaneWindow w;
        w.load(onSearchHost(QStringLiteral("/confirm?dies")));
        const QString next = onSearchHost(QStringLiteral("/v?word=after-death"));
        QElapsedTimer since;
        Play play;
        QVERIFY2(play.run({{"a dialog", [&] { return dialogIn(w); }},
                           {"its renderer dies",
                            [&] {
                                ::kill(pid_t(w.page()->renderProcessPid()), SIGKILL);
                                since.start();
                                return true;
                            }},
                           {"the dialog stays", [&] { return since.elapsed() > 500 && dialogIn(w); }},
                           {"a search",
                            [&] {
                                w.load(next);
                                return true;
                            }},
                           {"its page shown in a new renderer",
                            [&] {
                                return !dialogIn(w) && w.page()->title() == u"test page" &&
                                       w.page()->url() == QUrl(fetched(next));
                            }}},
                          escapeAll(w)),
                 qPrintable(play.failed));
    }

    void closingTheWindowAnswersTheDialog_data()
    {
        QTest::addColumn<int>("exitAnswer");
        QTest::newRow("the exit question answered Yes") << int(MessageYes);
        QTest::newRow("the exit question answered No") << int(MessageNo);
    }

    void closingTheWindowAnswersTheDialog()
    {
        QFETCH(int, exitAnswer);
        PaneWindow w;
        w.exitQuestion.answers = {exitAnswer};
        w.load(QStringLiteral("http://dialogs.test/confirm?closing"));
        const bool exits = exitAnswer == MessageYes;
        Play play;
        QVERIFY2(
            play.run(
                {{"a dialog", [&] { return dialogIn(w); }},
                 {"a close request asks the exit question",
                  [&] {
                      w.window()->close();
                      return exitQuestionsAsked(w) == 1;
                  }},
                 {"the dialog follows the answer",
                  [&] { return exits ? !dialogIn(w) && !w.window()->isVisible() : dialogIn(w) != nullptr; }},
                 {"and is answered",
                  [&] {
                      if (dialogIn(w))
                          clickAt(w, part(w, "pageDialogReject"));
                      return !dialogIn(w);
                  }}},
                escapeAll(w)),
            qPrintable(play.failed));
    }

    void aDialogRaisedWhileTheProgramAsksIsDropped()
    {
        // Its loop would hold the program's question up.
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://dialogs.test/asks")));
        QMessageBox question(QMessageBox::Question, QStringLiteral("提醒:"), ExitQuestion,
                             QMessageBox::Yes | QMessageBox::No);
        question.setWindowModality(Qt::ApplicationModal);
        question.open();
        w.eval(QStringLiteral(
            "setTimeout(function () { document.title = 'confirm:' + confirm('也问一下'); }); 0"));
        QVERIFY(waitUntil([&] { return w.page()->title() == u"confirm:false"; }));
        QVERIFY(!dialogIn(w));
    }

    void leavingAPageTheUserTouched()
    {
        // Chromium asks before leaving only a page the user has touched.
        PaneWindow w;
        QVERIFY(w.loadAndWait(QStringLiteral("http://dialogs.test/beforeunload?touched")));
        QVERIFY(w.clickPage({100, 50}));
        // A search leaves without asking: the user's search is the answer.
        const QString searched = QStringLiteral("http://dialogs.test/v?word=searched-away");
        w.load(searched);
        Play play;
        QVERIFY2(play.run({{"the search's page, no question",
                            [&] {
                                return !dialogIn(w) && w.page()->url() == QUrl(fetched(searched)) &&
                                       w.page()->title() == u"test page";
                            }}},
                          escapeAll(w)),
                 qPrintable(play.failed));

        // A link the user follows in the page asks, in Chinese; 留下 stays, 离开 leaves.
        QVERIFY(w.loadAndWait(QStringLiteral("http://dialogs.test/beforeunload?followed")));
        const QPoint link(100, w.view()->height() * 3 / 4);
        w.focusPane();
        bool unwound = false;
        QVERIFY2(play.run({{"the link is followed",
                            [&] {
                                QTest::mouseClick(w.view()->focusProxy(), Qt::LeftButton, {}, link);
                                return true;
                            }},
                           {"the page asks",
                            [&] {
                                return dialogIn(w) && textOf(w, "pageDialogHeading") == u"要离开此网页吗？" &&
                                       textOf(w, "pageDialogAccept") == u"离开" &&
                                       textOf(w, "pageDialogReject") == u"留下" &&
                                       textOf(w, "pageDialogText") == u"您所做的更改可能不会保存。";
                            }},
                           {"留下",
                            [&] {
                                clickAt(w, part(w, "pageDialogReject"));
                                return !dialogIn(w);
                            }},
                           {"the page answers again",
                            [&] {
                                // Input sent before the engine has seen the answer is dropped.
                                w.page()->runJavaScript(QStringLiteral("1"),
                                                        [&](const QVariant&) { unwound = true; });
                                return true;
                            }},
                           {"the page stays, and its link is followed again",
                            [&] {
                                if (!unwound || w.page()->title() != u"beforeunload")
                                    return false;
                                QTest::mouseClick(w.view()->focusProxy(), Qt::LeftButton, {}, link);
                                return true;
                            }},
                           {"离开",
                            [&] {
                                if (!dialogIn(w))
                                    return false;
                                clickAt(w, part(w, "pageDialogAccept"));
                                return true;
                            }},
                           {"the link's page",
                            [&] {
                                return w.page()->url() ==
                                           QUrl(QStringLiteral("https://dialogs.test/v?word=away")) &&
                                       w.page()->title() == u"test page";
                            }}},
                          escapeAll(w)),
                 qPrintable(play.failed));
    }

    // --- The program's own questions, raised by a page in a loop -----------------

    void aPageThatKeepsPrintingCannotHoldTheWindow()
    {
        PaneWindow w;
        QVERIFY(w.activate());
        const QString clicked = typed(w, "printstorm");
        QuestionWatch watch;
        auto steps = stormSteps(w, QStringLiteral("http://print-storm.test/print-storm"),
                                &openQuestion<QPrintDialog>, clicked);
        steps.push_back({"Esc in the print dialog", [] {
                             if (QWidget* dialog = openQuestion<QPrintDialog>())
                                 QTest::keyClick(dialog, Qt::Key_Escape);
                             return openQuestions().isEmpty();
                         }});
        Play play;
        QVERIFY2(play.run(steps, cancelQuestions), qPrintable(failedStep(play, w)));
        // The page goes on calling print() without a click, and is ignored.
        const int calls = w.eval(QStringLiteral("calls")).toInt();
        letTimePass(2000);
        QVERIFY(w.eval(QStringLiteral("calls")).toInt() > calls + 3);
        QVERIFY(openQuestions().isEmpty());
        QCOMPARE(watch.shown, 2); // once for each time the program loaded the page
        QCOMPARE(watch.most, 1);
        QCOMPARE(countOf(QStringLiteral("GET ") + clicked), 1);
    }

    void aPageThatKeepsDownloadingCannotHoldTheWindow()
    {
        PaneWindow w;
        QVERIFY(w.activate());
        const QString clicked = typed(w, "downloadstorm");
        QTemporaryDir dir;
        QString chosen; // the file the save dialog proposes
        QuestionWatch watch;
        auto steps = stormSteps(w, QStringLiteral("http://download-storm.test/download-storm"),
                                &openQuestion<QFileDialog>, clicked);
        const QString several = QStringLiteral("网站 download-storm.test 想自动下载多个文件。");
        steps.insert(
            steps.end(),
            {
                {"the save dialog is told where",
                 [&] {
                     auto* dialog = openQuestion<QFileDialog>();
                     auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     chosen = name->text();
                     name->setText(dir.filePath(chosen));
                     QTest::keyClick(name, Qt::Key_Return);
                     return true;
                 }},
                {"the download's window", [] { return shownWindow(QStringLiteral("downloadWindow")); }},
                {"the later downloads are refused, and the user asked once",
                 [&] { return openPanel(several) != nullptr; }},
                {"否",
                 [&] {
                     if (QWidget* panel = openPanel(several))
                         clickAt(w, panel->findChild<QWidget*>(QStringLiteral("paneQuestionReject")));
                     return openQuestions().isEmpty();
                 }},
            });
        Play play;
        QVERIFY2(play.run(steps, cancelQuestions), qPrintable(failedStep(play, w)));
        // The chosen download arrives whole while the page goes on.
        const int asked = int(requests().filter(QStringLiteral("/attach/storm-")).size());
        QVERIFY(chosen.startsWith(u"storm-"));
        QVERIFY(waitUntil([&] {
            QFile file(dir.filePath(chosen));
            return file.open(QIODevice::ReadOnly) && file.readAll() == pattern(2000000);
        }));
        QVERIFY(requests().filter(QStringLiteral("/attach/storm-")).size() > asked + 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{chosen});
        QVERIFY(openQuestions().isEmpty());
        QCOMPARE(watch.shown, 3); // a save dialog each time the program loaded the page, and one question
        QCOMPARE(watch.most, 1);
        QCOMPARE(countOf(QStringLiteral("GET ") + clicked), 1);
        shownWindow(QStringLiteral("downloadWindow"))->close();
    }

    void aPageThatKeepsMeetingSignInCannotHoldTheWindow()
    {
        PaneWindow w;
        QVERIFY(w.activate());
        const QString clicked = typed(w, "signinstorm");
        QuestionWatch watch;
        auto steps = stormSteps(
            w, QStringLiteral("http://sign-in-storm.test/auth-storm"), [] { return openPanel(); }, clicked);
        steps.push_back({"取消", [&] {
                             if (QWidget* panel = openPanel())
                                 clickAt(w, panel->findChild<QWidget*>(QStringLiteral("paneQuestionReject")));
                             return openQuestions().isEmpty();
                         }});
        Play play;
        QVERIFY2(play.run(steps, cancelQuestions), qPrintable(failedStep(play, w)));
        // The page goes on meeting the same realm, which is not asked about again.
        const int asked = int(requests().filter(QStringLiteral("/auth/storm-")).size());
        letTimePass(2000);
        QVERIFY(requests().filter(QStringLiteral("/auth/storm-")).size() > asked + 6);
        QVERIFY(openQuestions().isEmpty());
        QCOMPARE(watch.shown, 2);
        QCOMPARE(watch.most, 1);
        QCOMPARE(countOf(QStringLiteral("GET ") + clicked), 1);
    }

    // --- Windows pages open ------------------------------------------------------

    void aPageOpensNoWindowByItself_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::newRow("sixty window.open at once") << "http://storm.test/storm"
                                                   << "storm:0";
        QTest::newRow("a script clicks a target=_blank link, then window.open") << "http://storm.test/popups"
                                                                                << "popups";
    }

    void aPageOpensNoWindowByItself()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        PaneWindow w;
        QVERIFY(w.loadAndWait(address));
        QVERIFY(waitUntil([&] { return w.page()->title() == title; })); // the page saw window.open fail
        letTimePass(1000);
        QCOMPARE(opened().size(), 0);
        QVERIFY(requests().filter(QStringLiteral("popup-target")).isEmpty());
    }

    void oneClickOpensOneWindow()
    {
        PaneWindow w;
        QVERIFY(w.showHtml(QStringLiteral(
            "<button onclick=\"for (var i = 0; i < 5; ++i) window.open('/popup-target?five=' + i)\" "
            "style='position:fixed;left:0;top:0;width:100%;height:100%'>five</button>")));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        letTimePass(1000);
        QCOMPARE(opened().size(), 1);
    }

    void aWindowClosesWhenItsPageAsks()
    {
        PaneWindow w;
        QVERIFY(
            w.showHtml(QStringLiteral("<a href='http://storm.test/closes-itself' target=_blank "
                                      "style='position:fixed;left:0;top:0;width:100%;height:100%'>x</a>")));
        QVERIFY(w.clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QPointer<QWebEngineView> window = opened().first();
        QVERIFY(waitUntil([&] { return window.isNull(); })); // closed, and gone
        QVERIFY(w.window()->isVisible());
    }

    void aWindowClosedUnderItsPagesDialogGoesSafely()
    {
        // Its page's dialog runs an event loop: closed before that returned, the window's
        // page would crash the engine.
        PaneWindow w;
        QVERIFY(
            w.showHtml(QStringLiteral("<a href='http://storm.test/confirm' target=_blank "
                                      "style='position:fixed;left:0;top:0;width:100%;height:100%'>x</a>")));
        QVERIFY(w.clickPage({100, 100}));
        QPointer<QWebEngineView> window;
        bool unwound = false;
        Play play;
        QVERIFY2(play.run({{"the window's dialog",
                            [&] {
                                window = opened().value(0);
                                return dialogIn(window) != nullptr;
                            }},
                           {"the user closes the window",
                            [&] {
                                window->window()->close();
                                return true;
                            }},
                           {"it stays until the dialog's loop has returned",
                            [&] {
                                if (!window)
                                    return false;
                                // The pane's page answers only once the engine runs tasks again.
                                w.page()->runJavaScript(QStringLiteral("1"),
                                                        [&](const QVariant&) { unwound = true; });
                                return true;
                            }},
                           {"then goes", [&] { return unwound && window.isNull(); }}},
                          [&] {
                              if (window)
                                  window->window()->close();
                          }),
                 qPrintable(play.failed));
        QVERIFY(w.window()->isVisible());
    }

    void windowsGoWithThePane()
    {
        auto w = std::make_unique<PaneWindow>();
        QVERIFY(
            w->showHtml(QStringLiteral("<a href='http://storm.test/popup-target?with-pane' target=_blank "
                                       "style='position:fixed;left:0;top:0;width:100%;height:100%'>x</a>")));
        QVERIFY(w->clickPage({100, 100}));
        QVERIFY(waitUntil([] { return opened().size() == 1; }));
        QPointer<QWebEngineView> window = opened().first();
        w.reset();
        QVERIFY(window.isNull());
    }
};

QTEST_MAIN(TestWebHostile)
#include "test_web_hostile.moc"
