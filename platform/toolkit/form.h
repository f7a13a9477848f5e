#pragma once

#include "platform/pane/html_viewer.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form_definition.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QWidget;

namespace chenglan {

class FormWindow;
class StartPosition;

// A top-level window loaded from a form definition, with its controls by name.
class Form {
  public:
    using PaneFactory = std::function<std::unique_ptr<HtmlViewer>(QWidget* parent)>;

    // Builds the window and its controls hidden, raising no event. The pane is made
    // by the factory (and may start loading at once).
    Form(const WindowDefinition& window, std::span<const ControlDefinition> controls,
         const PaneFactory& makePane);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Gives the window its start position (the outer frame on the screen's rectangle,
    // the frame asked of the window manager first), shows the visible controls, raises
    // created, then sizeChanged with that final size, then shows the window.
    void load();

    // Events of the window.
    Handler created;
    Handler sizeChanged;               // after every change of the outer size
    std::function<bool()> canBeClosed; // asked on every close request; false keeps the window
    Handler willBeDestroyed;           // the window is closing for good

    // Outer size, frame and caption included; before the window is first shown too.
    int width() const;
    int height() const;

    // Controls by name. A missing control, or one of another kind, is a fatal error.
    Control& control(std::string_view name) const;
    EditBox& editBox(std::string_view name) const;
    Button& button(std::string_view name) const;
    ComboBox& comboBox(std::string_view name) const;
    HtmlViewer& htmlViewer(std::string_view name) const;

    // The session is logging off: asks canBeClosed as a close would; false refuses it.
    bool logOffMayProceed();

    // The toolkit's window, for the platform layer and the tests.
    QWidget* window() const;

  private:
    struct Entry;
    const Entry& find(std::string_view name) const;
    template <typename Kind> Kind& as(std::string_view name) const;
    // Raises sizeChanged where the outer size differs from the one last reported.
    void sizeMayHaveChanged(bool evenIfSame = false);

    std::unique_ptr<FormWindow> window_;
    std::unique_ptr<StartPosition> start_;
    std::vector<Entry> controls_;
    bool loaded_ = false;
    int reportedWidth_ = -1, reportedHeight_ = -1;
};

} // namespace chenglan
