#include "platform/start_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace chenglan {

void StartPosition::show()
{
    // Not the maximised state: the frame is fixed, so the window is moved to the
    // screen's origin and given the screen's whole size instead.
    window_->setWindowState(Qt::WindowNoState);
    window_->winId(); // a native window: some platforms know the frame from here on
    fitToScreen();
    fitPending_ = true;
    window_->show(); // the pending resize is delivered here, before the window maps
}

void StartPosition::frameMayHaveChanged()
{
    if (fitPending_ && !frameMargins().isNull()) {
        fitPending_ = false;
        fitToScreen();
    }
}

void StartPosition::fitToScreen()
{
    // The outer size is the screen's: the client area is what the frame leaves.
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QRect full = screen->geometry();
    window_->move(full.topLeft());
    window_->setFixedSize(full.size().shrunkBy(frameMargins()));
}

QMargins StartPosition::frameMargins() const
{
    const QRect outer = window_->frameGeometry();
    const QRect inner = window_->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace chenglan
