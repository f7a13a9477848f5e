#pragma once

#include "platform/pane/questions/pane_questions.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QEvent;
class QWidget;

namespace chenglan {

// The program's questions about pages, one open at a time: the others wait their turn
// in the order asked. What each question shows is pane_questions.cpp's.

struct Answer {
    Reply reply = Reply::Dismissed;
    QStringList values = {}; // what was entered: a user and password, or the file chosen
};

// One question, waiting its turn or open.
class Asked : public QObject {
  public:
    // Shows the question in its view, or answers it from a script; returns what shows it.
    using Show = std::function<QWidget*(Asked& asked)>;

    Asked(QWidget& view, QObject* context, bool engineWaits, Show show,
          std::function<void(const Answer&)> answered);
    ~Asked() override;

    QWidget* view() const { return view_; }
    bool engineWaits() const { return engineWaits_; }

    void open();
    void finish(const Answer& answer);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> view_;
    QPointer<QObject> context_;
    const bool hasContext_;
    const bool engineWaits_;
    Show show_;
    std::function<void(const Answer&)> answered_;
    QPointer<QWidget> shown_;
    bool open_ = false;
    bool finished_ = false;
    bool viewGone_ = false;
};

// Puts the question in line; it opens at once where none is open. A question for a
// view that is hidden ends at once, dismissed.
void enqueue(Asked* asked);

// Ends every question `which` picks, open or waiting, as dismissed; the next one left
// opens after.
void dismissWhere(const std::function<bool(const Asked&)>& which);

// Whether a question is open or waiting.
bool questionsAsked();

// Asks, and returns once answered: meanwhile the engine waits, and so does the user's
// search, which therefore ends the wait.
Answer askNow(QWidget& view, Asked::Show show);

// Asks; `answered` runs once with the reply, unless `context` is gone by then.
void askLater(QWidget& view, QObject* context, Asked::Show show, std::function<void(Reply)> answered);

} // namespace chenglan
