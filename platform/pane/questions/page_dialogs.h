#pragma once

#include "platform/pane/pane_page.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace chenglan {

class ProgramNavigation;
class QuestionPanel;

// A page's dialogs (alert, confirm, prompt, and the question before it is left) show
// inside its view, over the page alone: the window's controls and its exit question
// stay free, and Esc answers the dialog. The engine wants each answer before the call
// returns, so a dialog waits for the user in a local event loop (engine_waits.h): until
// it is answered the engine runs no other task, for any page. Hence these rules:
//  - a navigation the program starts ends the engine's waits, the open dialog's among
//    them (answered as Esc would, whichever page raised it), and drops the dialogs
//    raised until it commits (by the page it leaves or any other); it is never held up
//    by the question before leaving (the user's search is the answer);
//  - from its second dialog on, a page is offered to show no more (then all are dropped
//    until the program navigates the page again), as Chromium does;
//  - a dialog raised while the program itself asks something is dropped: one question
//    at a time;
//  - a dialog of a page shown elsewhere (full screen) is dropped: nobody would see it;
//  - the open dialog is answered when its view is hidden (its window closed).
// Dropped means Cancel, and for the question before leaving, leave.
class PageDialogs : public QObject {
  public:
    // `navigation` is the program's, in the pane: while it is open, dialogs of every page
    // are dropped.
    PageDialogs(QWidget& view, PanePage& page, const ProgramNavigation* navigation);

    // Before each navigation the program starts in this page, once the engine's waits
    // are ended.
    void navigationStarts();

  private:
    bool ask(PageDialogKind kind, const QUrl& origin, const QString& message, QString* value);
    bool dropped() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget& view_;
    PanePage& page_;
    const ProgramNavigation* navigation_;
    QPointer<QuestionPanel> open_;
    int raised_ = 0;
    bool silenced_ = false;
};

} // namespace chenglan
