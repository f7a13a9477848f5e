#include "platform/pane/composition.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace chenglan {

namespace {
// What OpenGL calls its renderer, or nothing where no context can be made current.
QByteArray openGlRenderer()
{
    if (!QOpenGLContext::globalShareContext()) // no OpenGL on this platform at all
        return {};
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    QByteArray renderer(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    return renderer;
}
} // namespace

// Without a graphics card, OpenGL composition costs far more than it saves: the view's
// OpenGL widget turns the whole window into a texture that a software rasterizer
// draws again on every repaint, a keystroke's included. Qt Quick's own software
// renderer draws the view straight into the window. A choice made in the
// environment (QT_QUICK_BACKEND) is left to Qt.
Composition compositionFor(const QByteArray& openGlRenderer, const QByteArray& quickBackend)
{
    if (!quickBackend.isEmpty())
        return quickBackend == "software" ? Composition::Software : Composition::OpenGL;
    const QByteArray name = openGlRenderer.toLower();
    // Mesa's and Google's rasterizers, which draw on the processor.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.contains(software))
            return Composition::Software;
    return name.isEmpty() ? Composition::Software : Composition::OpenGL;
}

std::optional<Composition> compositionBeforeToolkit(const QByteArray& quickBackend,
                                                    std::optional<bool> directRendering)
{
    if (!quickBackend.isEmpty())
        return compositionFor({}, quickBackend);
    if (directRendering == false)
        return Composition::Software;
    return std::nullopt;
}

namespace {
std::optional<Composition>& decidedEarly()
{
    static std::optional<Composition> decided;
    return decided;
}
} // namespace

void decideCompositionBeforeToolkit(std::optional<bool> directRendering)
{
    decidedEarly() = compositionBeforeToolkit(qgetenv("QT_QUICK_BACKEND"), directRendering);
    // Without the graphics card the window needs no OpenGL, and Qt's X11 and Wayland
    // platforms would load the software rasterizer (Mesa's, with LLVM) just to look: a
    // tenth of a second or more before the window shows, and tens of MiB for the rest of
    // the run. Each platform reads only its own variable. Wayland's knows no integration
    // named "none", says so once in the log, and draws through shared memory.
    if (decidedEarly() != Composition::Software)
        return;
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
}

Composition viewComposition()
{
    static const Composition chosen = [] {
        if (decidedEarly())
            return *decidedEarly();
        const QByteArray quickBackend = qgetenv("QT_QUICK_BACKEND");
        return compositionFor(quickBackend.isEmpty() ? openGlRenderer() : QByteArray(), quickBackend);
    }();
    return chosen;
}

} // namespace chenglan
