#pragma once

#include "platform/pane/html_viewer.h"
#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/toolkit/form.h"

#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

namespace chenglan {

class EngineView;

// Settings the web engine needs before the toolkit starts, site isolation among them.
// `directRendering`: whether the X server lets programs draw on the graphics card, if
// the display is X.
void prepareWebEngine(std::optional<bool> directRendering);

// The browser pane over Qt WebEngine. Applies its settings, then starts loading the
// start address. Pages may open windows of their own: each gets a top-level window
// outside the main window. The pane reports nothing back to the program.
//
// Starting the engine holds up whatever waits for it, so the pane is a frame whose
// view is made just after the frame is first shown: the window appears first, and an
// address written before then is loaded as soon as the view exists.
//
// Pages from the web are shown only inside the engine's sandbox: where the system
// forbids it, the pane says why in their place, and no engine starts and no address
// is loaded. Where the user turned it off, a line along the pane's foot says so.
class WebPane : public HtmlViewer {
  public:
    // fontSize: 0 (smallest) to 4 (largest), clamped; 2 is medium.
    WebPane(QWidget* parent, const Text& startAddress, const RendererSandbox& sandbox, int fontSize = 2);
    ~WebPane() override;

    void setUrl(const Text& address) override;

    // The engine's view (a QWebEngineView), made now if it is not there yet; none where
    // the sandbox cannot be had.
    QWidget* engineWidget();

  private:
    EngineView* engine();

    QPointer<QWidget> frame_;
    const bool showsPages_;
    std::unique_ptr<EngineView> engine_;
    int fontSize_;
    std::optional<QUrl> pending_;
};

// The form's pane: a web pane that starts at the address.
Form::PaneFactory webPaneStartingAt(Text startAddress, RendererSandbox sandbox);

} // namespace chenglan
