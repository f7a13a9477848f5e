#include "platform/pane/navigation/hung_page_guard.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/questions/engine_waits.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <csignal>

namespace chenglan {

HungPageGuard::HungPageGuard(QWebEnginePage& page, ProgramNavigation& navigation)
    : QObject(&page), page_(page), navigation_(navigation)
{
    pause_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &HungPageGuard::ask);
    connect(&deadline_, &QTimer::timeout, this, &HungPageGuard::deadlinePassed);
    connect(&page_, &QWebEnginePage::renderProcessTerminated, this, &HungPageGuard::rendererGone);
}

void HungPageGuard::watch()
{
    watching_ = true;
    ended_ = restarted_ = false;
    // Not through ask(): right after the navigation starts the page does not tell yet
    // that it is loading.
    if (!question_ && !pause_.isActive())
        askRenderer();
}

void HungPageGuard::ask()
{
    watching_ = navigation_.open();
    if (watching_ && !ended_)
        askRenderer();
}

void HungPageGuard::askRenderer()
{
    if (page_.renderProcessPid() <= 0) { // none yet, or gone (0 from its death on): nothing to ask
        pause_.start(PauseMs);
        return;
    }
    const quint64 question = question_ = ++asked_;
    deadline_.start(AnswerDeadlineMs);
    // In a world of its own, so the page can neither see nor answer it. A renderer that
    // dies never answers (the engine calls back with nothing only when the page goes):
    // rendererGone() forgets the question.
    page_.runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                        [guard = QPointer(this), question](const QVariant&) {
                            if (guard)
                                guard->answered(question);
                        });
}

void HungPageGuard::answered(quint64 question)
{
    if (question != question_) // asked of a renderer that was ended since
        return;
    question_ = 0;
    deadline_.stop();
    pause_.start(PauseMs);
}

void HungPageGuard::deadlinePassed()
{
    // While the engine waits for the user (where to save a download, a password) the
    // renderer cannot answer: it is not hung.
    if (engineWaits()) {
        deadline_.start(AnswerDeadlineMs);
        return;
    }
    question_ = 0;
    watching_ = navigation_.open();
    const qint64 pid = page_.renderProcessPid();
    if (!watching_ || ended_ || pid <= 0)
        return;
    ended_ = true;
    // Qt has no call that ends a renderer; its death comes back as renderProcessTerminated.
    ::kill(pid_t(pid), SIGKILL);
}

void HungPageGuard::rendererGone()
{
    question_ = 0; // its answer will never come
    deadline_.stop();
    // A navigation whose page was waiting for the old renderer died with it; one still
    // waiting for its server goes on in a new renderer by itself. The renderer may have
    // died of something else: the same. Only a navigation still open when last looked
    // at: one that ended without a page (a download) stays ended. Once: a renderer that
    // keeps dying is not restarted for ever.
    if (watching_ && !restarted_ && navigation_.uncommitted() && !page_.isLoading()) {
        restarted_ = true;
        navigation_.load(navigation_.target(), HistoryMark::of(page_));
    }
}

} // namespace chenglan
