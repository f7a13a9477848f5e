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

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override
    {
        return newWindow ? newWindow(type) : nullptr;
    }
};

} // namespace chenglan
