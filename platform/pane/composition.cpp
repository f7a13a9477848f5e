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

Composition viewComposition()
{
    static const Composition chosen = [] {
        const QByteArray quickBackend = qgetenv("QT_QUICK_BACKEND");
        return compositionFor(quickBackend.isEmpty() ? openGlRenderer() : QByteArray(), quickBackend);
    }();
    return chosen;
}

} // namespace chenglan
