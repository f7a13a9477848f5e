#pragma once

#include <QWebEngineView>
#include <functional>

namespace chenglan {

// The view of the pane, or of a window it opened, with the hooks its duties fill in.
class PaneView : public QWebEngineView {
  public:
    using QWebEngineView::QWebEngineView;

    // The page asks for a new window; the view to load it in, or none to refuse.
    std::function<QWebEngineView*(QWebEnginePage::WebWindowType)> newWindow;
    // The user asks for the context menu; none: the engine's own.
    std::function<void(QContextMenuEvent*)> contextMenu;

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override
    {
        return newWindow ? newWindow(type) : nullptr;
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (contextMenu)
            return contextMenu(event);
        QWebEngineView::contextMenuEvent(event);
    }
};

} // namespace chenglan
