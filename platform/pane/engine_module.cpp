// The web engine's side of the browser pane, built as a module that the program
// loads once its window is shown. The view's duties are listed where it is made;
// each lives in a file of its own beside this one.
#include "platform/engine_view.h"
#include "platform/pane/escape_handover.h"
#include "platform/pane/new_windows.h"
#include "platform/pane/pane_page.h"
#include "platform/pane/pane_view.h"

#include <QPointer>
#include <QWebEngineSettings>

namespace chenglan {

namespace {
class PaneEngineView : public EngineView {
  public:
    PaneEngineView(QWidget* parent, int fontPixels) : view_(new PaneView(parent))
    {
        auto* page = new PanePage(view_);
        view_->setPage(page);
        // Online, not silent: the engine's defaults. Only the text size is ours.
        page->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, fontPixels);

        // As Esc elsewhere in the window: a close request.
        handOverUnusedEscape(*page, [view = view_.data()] { view->window()->close(); });
        openNewWindowsOutside(*view_);
    }
    ~PaneEngineView() override { delete view_.data(); }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->setUrl(url); }

  private:
    QPointer<PaneView> view_;
};
} // namespace

} // namespace chenglan

extern "C" Q_DECL_EXPORT chenglan::EngineView* chenglan_make_engine_view(QWidget* parent, int fontPixels)
{
    return new chenglan::PaneEngineView(parent, fontPixels);
}
