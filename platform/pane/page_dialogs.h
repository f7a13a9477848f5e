#pragma once

#include "platform/pane/pane_page.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace chenglan {

class ProgramNavigation;
class PageDialogPanel;

// A page's dialogs (alert, confirm, prompt, and the question before it is left) show
// inside its view, over the page alone: the window's controls and its exit question
// stay free, and Esc answers the dialog. The engine wants each answer before the call
// returns, so a dialog runs a local event loop, inside one of the engine's own tasks:
// until it is answered the engine runs no other task, for any page (other pages'
// dialogs, loads and news of a dead renderer wait). Hence these rules:
//  - a navigation the program starts answers the open dialog as Esc would, whichever
//    page raised it, and drops those raised until it commits (by the page it leaves
//    or any other); it is never held up by the question before leaving (the user's
//    search is the answer);
//  - from its second dialog on, a page is offered to show no more (then all are dropped
//    until the program navigates the page again), as Chromium does;
//  - a dialog raised while the program itself asks something is dropped: its loop
//    would hold the program's question up;
//  - a dialog of a page shown elsewhere (full screen) is dropped: nobody would see it;
//  - the open dialog is answered when its view is hidden (its window closed).
// Dropped means Cancel, and for the question before leaving, leave.
class PageDialogs : public QObject {
  public:
    // `navigation` is the program's, in the pane: while it is open, dialogs of every page
    // are dropped.
    PageDialogs(QWidget& view, PanePage& page, const ProgramNavigation* navigation);

    // Before each navigation the program starts in this page.
    void navigationStarts();

  private:
    bool ask(PageDialogKind kind, const QUrl& origin, const QString& message, QString* value);
    bool dropped() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget& view_;
    PanePage& page_;
    const ProgramNavigation* navigation_;
    QPointer<PageDialogPanel> open_;
    int raised_ = 0;
    bool silenced_ = false;
};

// Whether a page dialog is open anywhere in the program, and answering it as Esc would.
bool pageDialogOpen();
void dismissPageDialogs();

// Runs `then` once no page dialog is open in the program (now, if none is). A page
// must not be destroyed under the event loop its dialog runs in.
void afterPageDialogs(std::function<void()> then);

} // namespace chenglan
