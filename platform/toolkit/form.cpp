/*
 * Builds a top-level window from stored definitions and hands out its controls by name. The
 * constructor wires a FormWindow's callbacks into this object, makes every control hidden (the
 * pane through the caller's factory, the rest through makeControl) and stacks them. load() must
 * come next: it places the window through StartPosition, shows the controls marked Shown, raises
 * created and the first sizeChanged, and only then shows the window. Every window event that may
 * alter the outer size funnels into sizeMayHaveChanged, which stays silent until load has run and
 * reports only real changes unless forced.
 */
#include "platform/toolkit/form.h"

#include "platform/desktop/start_position.h"
#include "platform/toolkit/control_factory.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/toolkit.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace chenglan {

// One control with the name it is looked up by, copied out of its definition, and whether load
// shows it.
struct Form::Entry {
    std::string name;
    Initially initially;
    std::unique_ptr<Control> control;
};

// The callbacks capture this; any of them that arrives before load() reaches sizeMayHaveChanged
// and is ignored there.
Form::Form(const WindowDefinition& def, std::span<const ControlDefinition> controls,
           const PaneFactory& makePane)
    : window_(std::make_unique<FormWindow>(FormWindow::Calls{
          .mayClose = [this] { return !canBeClosed || canBeClosed(); },
          .closing =
              [this] {
                  // Both handlers are optional; with no canBeClosed every close is allowed.
                  if (willBeDestroyed)
                      willBeDestroyed();
              },
          .resized = [this] { sizeMayHaveChanged(); },
          .frameMayHaveChanged = [this] { sizeMayHaveChanged(); },
          .minimisedOrRestored = [this] { sizeMayHaveChanged(true); },
      })),
      start_(std::make_unique<StartPosition>(window_.get(), [this] { sizeMayHaveChanged(); }))
{
    QWidget* window = window_.get();
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(def.title.data(), qsizetype(def.title.size())));
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);
    window->move(def.left, def.top);
    window->setFixedSize(def.width, def.height); // a fixed frame: no dragging of the edges

    controls_.reserve(controls.size());
    for (const ControlDefinition& def : controls) {
        // makeControl returns null for HtmlViewer, so that kind must go through the factory.
        std::unique_ptr<Control> control =
            def.kind == ControlKind::HtmlViewer ? makePane(window) : makeControl(def, window);
        applyDefinition(*control, def);
        controls_.push_back({std::string(def.name), def.initially, std::move(control)});
    }
    // A second pass, so that a label can caption a control defined after it; a captionOf naming no
    // control ends the program through find.
    for (const ControlDefinition& def : controls)
        if (!def.spoken.captionOf.empty())
            linkCaption(*find(def.name).control, *find(def.spoken.captionOf).control);
    // Qt draws later siblings on top; here the earlier control lies above.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        it->control->widget()->raise();

    // Only an interactive logoff is questioned: a false answer cancels the shutdown, and release
    // hands control back to the session manager either way.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window, [this](QSessionManager& manager) {
        if (manager.allowsInteraction()) {
            if (!logOffMayProceed())
                manager.cancel();
            manager.release();
        }
    });
}

Form::~Form()
{
    // The wrappers go first; their widgets must not call into them on the way out.
    for (const Entry& entry : controls_)
        QObject::disconnect(entry.control->widget(), nullptr, entry.control->widget(), nullptr);
}

void Form::load()
{
    // The final size first, so that the first sizeChanged below has it.
    start_->prepare();
    for (const Entry& entry : controls_)
        if (entry.initially == Initially::Shown)
            entry.control->setVisible(true);
    if (created)
        created();
    // Set before the call below, which would otherwise return at its guard; forcing it reports the
    // size even if nothing differs.
    loaded_ = true;
    sizeMayHaveChanged(true);
    window_->show();
}

void Form::sizeMayHaveChanged(bool evenIfSame)
{
    if (!loaded_)
        return; // loading raises the first one itself
    // For example, with 400×300 reported, a move that leaves the frame at 400×300 raises nothing,
    // while minimising passes true and raises it again.
    if (!evenIfSame && width() == reportedWidth_ && height() == reportedHeight_)
        return;
    reportedWidth_ = width();
    reportedHeight_ = height();
    if (sizeChanged)
        sizeChanged();
}

// Not frameGeometry(): before the map Qt does not count an X11 frame yet.
int Form::width() const
{
    // StartPosition knows the outer size before the window is mapped, which the window itself
    // cannot yet tell.
    return start_->outerSize().width();
}

int Form::height() const
{
    return start_->outerSize().height();
}

QWidget* Form::window() const
{
    return window_.get();
}

bool Form::logOffMayProceed()
{
    // The same test a close request makes, so logging off and closing agree.
    return !canBeClosed || canBeClosed();
}

const Form::Entry& Form::find(std::string_view name) const
{
    for (const Entry& entry : controls_)
        if (entry.name == name)
            return entry;
    // fatalError ends the process, so nothing returns past it.
    fatalError(textFromUtf8("找不到控件 \"") + textFromUtf8(name) + "\"");
}

template <typename Kind> Kind& Form::as(std::string_view name) const
{
    // Null when the control exists but is of another kind.
    auto* typed = dynamic_cast<Kind*>(find(name).control.get());
    if (!typed)
        fatalError(textFromUtf8("控件类型不符 \"") + textFromUtf8(name) + "\"");
    return *typed;
}

Control& Form::control(std::string_view name) const
{
    return *find(name).control;
}

EditBox& Form::editBox(std::string_view name) const
{
    return as<EditBox>(name);
}

Button& Form::button(std::string_view name) const
{
    return as<Button>(name);
}

ComboBox& Form::comboBox(std::string_view name) const
{
    return as<ComboBox>(name);
}

HtmlViewer& Form::htmlViewer(std::string_view name) const
{
    return as<HtmlViewer>(name);
}

} // namespace chenglan
