// The web engine's side of the browser pane, built as a module that the program
// loads once its window is shown. The view's duties are listed where it is made;
// each lives in a file of its own beside this one.
#include "platform/engine_view.h"
#include "platform/pane/escape_handover.h"
#include "platform/pane/new_windows.h"
#include "platform/pane/pane_page.h"
#include "platform/pane/pane_view.h"

#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace chenglan {

namespace {
class PaneEngineView : public EngineView {
  public:
    PaneEngineView(QWidget* parent, const EngineSettings& settings) : view_(new PaneView(parent))
    {
        auto* page = new PanePage(view_);
        view_->setPage(page);
        // Online, not silent: the engine's defaults. The text size and language are ours.
        page->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, settings.fontPixels);
        page->profile()->setHttpAcceptLanguage(QString::fromLatin1(settings.acceptLanguage));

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

extern "C" Q_DECL_EXPORT chenglan::EngineView*
chenglan_make_engine_view(QWidget* parent, const chenglan::EngineSettings& settings)
{
    // Before the first view: Qt Quick takes its renderer once, and the engine then
    // hands it frames drawn in software.
    if (settings.softwareComposition)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return new chenglan::PaneEngineView(parent, settings);
}
