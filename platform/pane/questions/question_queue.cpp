/*
 * Keeps the program's questions in one line and opens the front one whenever none is holding them
 * back. enqueue appends a question and opens it if it is first. Asked::finish takes a question out
 * of the line, closes what it showed, runs its callback at most once, deletes it later and then
 * opens the next. dismissWhere ends several questions at once under a hold, so none of them opens
 * in between. askNow blocks in a local event loop until the callback fires, while askLater returns
 * at once.
 */
#include "platform/pane/questions/question_queue.h"

#include "platform/pane/questions/engine_waits.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

namespace chenglan {

namespace {
std::deque<Asked*> questions; // in the order asked; the first is open
// A counter rather than a flag, so nested holds last until the outermost one ends.
int holding = 0;              // while questions are dismissed together, none opens

void openNext()
{
    if (holding == 0 && !questions.empty())
        questions.front()->open();
}
} // namespace

void enqueue(Asked* asked)
{
    questions.push_back(asked);
    // A hidden view would never show the question. finish also erases the entry that was just
    // pushed.
    if (!asked->view()->isVisible())
        return asked->finish({});
    openNext();
}

void dismissWhere(const std::function<bool(const Asked&)>& which)
{
    ++holding;
    // The questions are picked first and finished afterwards, because finish erases from the deque
    // being walked. The QPointer skips any question destroyed in the meantime.
    std::vector<QPointer<Asked>> ending;
    for (Asked* asked : questions)
        if (which(*asked))
            ending.emplace_back(asked);
    for (const QPointer<Asked>& asked : ending)
        if (asked)
            asked->finish({});
    --holding;
    openNext();
}

Asked::Asked(QWidget& view, QObject* context, bool engineWaits, Show show,
             std::function<void(const Answer&)> answered)
    : view_(&view), context_(context), hasContext_(context), engineWaits_(engineWaits),
      show_(std::move(show)), answered_(std::move(answered))
{
    view.installEventFilter(this);
    connect(&view, &QObject::destroyed, this, [this] {
        // Lets finish leave alone a shown child widget that goes with the view.
        viewGone_ = true; // and its panel with it
        finish({});
    });
    // Once the context is gone, finish runs without calling answered_, because hasContext_ is true
    // and context_ is null.
    if (context)
        connect(context, &QObject::destroyed, this, [this] { finish({}); });
}

Asked::~Asked()
{
    // A question deleted without finish must still leave the line.
    std::erase(questions, this);
}

void Asked::open()
{
    // openNext runs after every enqueue and finish, often while the front question is already
    // open.
    if (open_)
        return;
    open_ = true;
    if (!view_ || !view_->isVisible())
        return finish({});
    QWidget* shown = show_(*this);
    if (!finished_) // a script may have answered already
        shown_ = shown;
}

void Asked::finish(const Answer& answer)
{
    // Several paths reach finish (an answer, Hide, destruction of the view or context,
    // dismissWhere, askNow), and only the first one counts.
    if (finished_)
        return;
    finished_ = true;
    std::erase(questions, this);
    if (view_)
        view_->removeEventFilter(this);
    if (shown_ && !(viewGone_ && !shown_->isWindow())) {
        shown_->close(); // answers nothing more: this one is finished
        shown_->deleteLater();
    }
    // std::exchange clears answered_ before the call, so it can run only once.
    if (!hasContext_ || context_)
        std::exchange(answered_, nullptr)(answer);
    // Deferred, because finish can run inside this object's own slot or event filter.
    deleteLater();
    openNext();
}

bool Asked::eventFilter(QObject*, QEvent* event)
{
    // Hidden by the program (its window closed), not by the window system (minimised).
    if (event->type() == QEvent::Hide && !event->spontaneous())
        finish({});
    return false;
}

bool questionsAsked()
{
    return !questions.empty();
}

Answer askNow(QWidget& view, Asked::Show show)
{
    std::optional<Answer> got;
    QEventLoop loop;
    const QPointer<Asked> asked = new Asked(view, nullptr, true, std::move(show), [&](const Answer& answer) {
        got = answer;
        loop.quit();
    });
    const EngineWait wait([asked] {
        if (asked)
            asked->finish({});
    });
    enqueue(asked);
    // enqueue may already have answered, for example for a hidden view, and then quit would come
    // before exec.
    if (!got)
        loop.exec();
    if (!got && asked) // the program quit every event loop, this one among them
        asked->finish({});
    return got.value_or(Answer{});
}

void askLater(QWidget& view, QObject* context, Asked::Show show, std::function<void(Reply)> answered)
{
    enqueue(new Asked(view, context, false, std::move(show),
                      [answered = std::move(answered)](const Answer& answer) { answered(answer.reply); }));
}

} // namespace chenglan
