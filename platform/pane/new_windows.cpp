/*
 * Answers each new-window request with a fresh top-level PaneView of its own, 1024×768, that takes
 * its page's title and passes the same hook on.
 */
#include "platform/pane/new_windows.h"

#include "platform/pane/pane_view.h"

namespace chenglan {

void openNewWindowsOutside(PaneView& view)
{
    view.newWindow = [](QWebEnginePage::WebWindowType) -> QWebEngineView* {
        auto* popup = new PaneView();
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setAttribute(Qt::WA_QuitOnClose, false);
        popup->resize(1024, 768);
        // window.close() from the page closes the popup, and WA_DeleteOnClose then deletes it.
        QObject::connect(popup->page(), &QWebEnginePage::windowCloseRequested, popup, &QWidget::close);
        QObject::connect(popup, &QWebEngineView::titleChanged, popup, &QWidget::setWindowTitle);
        openNewWindowsOutside(*popup); // its own pages may open windows too
        popup->show();
        return popup;
    };
}

} // namespace chenglan
