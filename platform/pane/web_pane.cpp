#include "platform/pane/web_pane.h"

#include "platform/pane/composition.h"
#include "platform/pane/engine_view.h"
#include "platform/pane/sandbox/sandbox_notice.h"
#include "platform/pane/sandbox/site_isolation.h"
#include "platform/toolkit/form_window.h"
#include "platform/toolkit/language.h"
#include "platform/toolkit/text_codec.h"
#include "platform/toolkit/toolkit.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTimer>
#include <algorithm>

namespace chenglan {

namespace {
// Page text sizes from smallest to largest, in pixels; medium is the engine's own.
constexpr int FontPixels[] = {12, 14, 16, 20, 24};

// Where the engine's module may be: installed beside the program's libraries, beside
// the program itself, or, in a build with the tests, in the build tree.
MakeEngineView loadEngineModule()
{
    static MakeEngineView make = [] {
        const QString here = QCoreApplication::applicationDirPath();
        QStringList dirs = {here + QStringLiteral("/" CHENGLAN_MODULE_DIR_FROM_BINDIR), here};
#ifdef CHENGLAN_BUILD_MODULE_DIR
        dirs << QStringLiteral(CHENGLAN_BUILD_MODULE_DIR);
#endif
        QString reasons;
        for (const QString& dir : dirs) {
            QLibrary module(dir + QStringLiteral("/chenglan_webview"));
            if (auto found = reinterpret_cast<MakeEngineView>(module.resolve(MakeEngineViewSymbol)))
                return found;
            reasons += QStringLiteral("\r\n") + module.errorString();
        }
        fatalError(textFromUtf8("无法载入网页组件") + toText(reasons));
    }();
    return make;
}

// Holds the view, keeps it at its own size, and asks for it once first shown.
class PaneFrame : public QWidget {
  public:
    using QWidget::QWidget;
    std::function<void()> firstShown;
    QPointer<QWidget> footLine; // over the view's foot

  protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (firstShown)
            QTimer::singleShot(0, this, std::exchange(firstShown, nullptr)); // after the window maps
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
        if (footLine)
            footLine->setGeometry(0, height() - SandboxOffLineHeight, width(), SandboxOffLineHeight);
    }
};
} // namespace

void prepareWebEngine(std::optional<bool> directRendering)
{
    // The engine asks for it even where it draws in software, and waits for ever without.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    decideCompositionBeforeToolkit(directRendering);
    isolateSites();
}

WebPane::WebPane(QWidget* parent, const Text& startAddress, const RendererSandbox& sandbox, int fontSize)
    : HtmlViewer(new PaneFrame(parent)), frame_(widget()),
      showsPages_(sandbox.state == RendererSandbox::State::On ||
                  sandbox.state == RendererSandbox::State::TurnedOff),
      fontSize_(std::clamp(fontSize, 0, 4))
{
    auto* frame = static_cast<PaneFrame*>(frame_.data());
    frame->setFocusPolicy(Qt::StrongFocus); // until the view takes the focus over
    if (!showsPages_) {
        makeSandboxNotice(frame, sandbox);
        return;
    }
    if (sandbox.state == RendererSandbox::State::TurnedOff)
        frame->footLine = makeSandboxOffLine(frame);
    // The window leaves Esc to the page while the pane has the focus.
    frame->setProperty(EscapeHandledInside, true);
    frame->firstShown = [this] { engine(); };
    // Where the view composes through OpenGL, a window that starts without it is torn
    // down and mapped anew when the view arrives; this stand-in asks for it from the
    // start. (Headless platforms have no such windows and refuse it.) A view that
    // composes in software needs none, and the stand-in would put the whole window
    // through OpenGL for nothing.
    const QString platform = QGuiApplication::platformName();
    if (viewComposition() == Composition::OpenGL && QOpenGLContext::globalShareContext() &&
        (platform == u"xcb" || platform.startsWith(u"wayland")))
        (new QOpenGLWidget(frame))->hide();
    if (!startAddress.empty())
        setUrl(startAddress);
}

WebPane::~WebPane()
{
    engine_.reset();
    delete frame_.data();
}

QWidget* WebPane::engineWidget()
{
    EngineView* view = engine();
    return view ? view->widget() : nullptr;
}

EngineView* WebPane::engine()
{
    if (engine_ || !frame_ || !showsPages_)
        return engine_.get();
    const std::string acceptLanguage = acceptLanguageFor(userLocale());
    engine_.reset(loadEngineModule()(
        frame_, {FontPixels[fontSize_], acceptLanguage.c_str(), viewComposition() == Composition::Software}));
    QWidget* view = engine_->widget();
    view->setGeometry(frame_->rect());
    frame_->setFocusProxy(view);
    view->setAccessibleName(frame_->accessibleName()); // the view is what has the focus
    view->show();
    if (auto* line = static_cast<PaneFrame*>(frame_.data())->footLine.data())
        line->raise(); // the view came later, and would cover it
    if (pending_)
        engine_->load(*std::exchange(pending_, std::nullopt));
    return engine_.get();
}

void WebPane::setUrl(const Text& address)
{
    if (!showsPages_)
        return;
    // Unescaped: the engine escapes what an address needs on its way out.
    QUrl url(fromText(address), QUrl::TolerantMode);
    if (engine_)
        engine_->load(url);
    else
        pending_ = std::move(url);
}

Form::PaneFactory webPaneStartingAt(Text startAddress, RendererSandbox sandbox)
{
    return [startAddress = std::move(startAddress), sandbox](QWidget* parent) {
        return std::make_unique<WebPane>(parent, startAddress, sandbox);
    };
}

} // namespace chenglan
