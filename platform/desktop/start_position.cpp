#include "platform/desktop/start_position.h"

#include "platform/desktop/frame_extents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace chenglan {

namespace {

// The longest wait for the window manager's answer before the map. openbox and xfwm4
// answer in about 2 ms (9 ms at worst on a loaded machine); one too busy to answer also
// maps the window only when it gets to it, so a longer wait would buy nothing.
constexpr std::chrono::milliseconds FrameAnswerWithin{50};

QMargins toWidgetPixels(const QMargins& m, qreal ratio)
{
    return {qRound(m.left() / ratio), qRound(m.top() / ratio), qRound(m.right() / ratio),
            qRound(m.bottom() / ratio)};
}

QRect screenRect(const QWidget* window)
{
    return (window->screen() ? window->screen() : QGuiApplication::primaryScreen())->geometry();
}

} // namespace

StartPosition::StartPosition(QWidget* window, std::function<void()> frameChanged)
    : window_(window), frameChanged_(std::move(frameChanged))
{
}

StartPosition::~StartPosition()
{
    if (watching_)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void StartPosition::prepare()
{
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return askToBeMaximised();
    // Not the maximised state: the frame is fixed, so the window gets the screen's
    // place and size instead.
    window_->setWindowState(Qt::WindowNoState);
    // Fixed before the window manager measures the frame: openbox gives a resizable
    // window a thicker bottom edge, and would answer for that.
    window_->setFixedSize(screenRect(window_).size());
    const WId id = window_->winId();
    x11_ = x11::running();
    if (x11_) {
        const std::optional<QMargins> frame = x11::askFrame(id, FrameAnswerWithin);
        x11Frame_ = frame ? toWidgetPixels(*frame, window_->devicePixelRatioF()) : QMargins();
        // The frame the window manager reports when it maps the window settles the
        // placement, whether it answered in time or not, or started only later.
        QCoreApplication::instance()->installNativeEventFilter(this);
        watching_ = true;
    }
    fit();
}

// A Wayland client cannot place itself, and its screen's available geometry is the
// whole output: it can only ask to fill it, by being maximised before it is first
// shown. A size fixed by equal minimum and maximum would keep KWin from fitting it (the
// frame runs off the screen, or the client is shrunk anyway) and make mutter's frame,
// drawn by Qt, overflow the screen; so the window takes the size the compositor gives,
// a tiling compositor's tile included, and the layout follows it.
void StartPosition::askToBeMaximised()
{
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->winId(); // Qt's own decoration, where the compositor draws none, is known from here
    window_->resize(fittedClient().size()); // laid out for it until the compositor says
    window_->setWindowState(Qt::WindowMaximized);
}

QMargins StartPosition::frame() const
{
    // Qt learns an X11 frame only after the map; other platforms (offscreen counts 2
    // pixels a side) know it from the native window on.
    if (x11_)
        return x11Frame_;
    return window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
}

QSize StartPosition::outerSize() const
{
    return window_->size().grownBy(frame());
}

QRect StartPosition::fittedClient() const
{
    return screenRect(window_).marginsRemoved(frame());
}

void StartPosition::fit()
{
    const QRect client = fittedClient();
    window_->setFixedSize(client.size());
    // The client area's place, not move()'s frame position: once Qt knows a frame, move()
    // offsets by it. Here Qt asks for static gravity, so the window manager keeps the
    // client area where it is put and lays its frame around it.
    window_->setGeometry(client);
}

bool StartPosition::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!window_)
        return false;
    switch (x11::frameEvent(eventType, message, window_->internalWinId())) {
    case x11::FrameEvent::Mapped:
        if (mapped_)
            break;
        mapped_ = true;
        [[fallthrough]];
    case x11::FrameEvent::FrameSet:
        // Not from inside Qt's event dispatch: its pending configure for the old geometry
        // would land after the new one.
        QMetaObject::invokeMethod(this, &StartPosition::frameReported, Qt::QueuedConnection);
        break;
    case x11::FrameEvent::None:
        break;
    }
    return false;
}

void StartPosition::frameReported()
{
    const std::optional<QMargins> reported = window_ ? x11::frame(window_->internalWinId()) : std::nullopt;
    if (!reported)
        return;
    const QMargins now = toWidgetPixels(*reported, window_->devicePixelRatioF());
    const bool changed = now != x11Frame_;
    x11Frame_ = now;
    if (placed_) {
        // Later frame changes (another theme, fullscreen) leave the window where the
        // user has it; only its outer size is news.
        if (changed && frameChanged_)
            frameChanged_();
        return;
    }
    // Checked once mapped: a window manager may report a frame other than its early
    // answer, or put the frame a border's width off (evilwm).
    if (mapped_) {
        placed_ = true;
        if (!changed && clientWhereFitted())
            return;
    } else if (!changed) {
        return;
    }
    fit();
    // Qt skips a move to where it believes the window is, and a window manager that
    // moves the window without saying so leaves it believing that: the server is told
    // as well.
    if (mapped_)
        x11::moveClient(window_->internalWinId(), fittedClient().topLeft() * window_->devicePixelRatioF());
    if (frameChanged_)
        frameChanged_();
}

bool StartPosition::clientWhereFitted() const
{
    const std::optional<QPoint> at = x11::clientPosition(window_->internalWinId());
    return !at || *at == fittedClient().topLeft() * window_->devicePixelRatioF();
}

} // namespace chenglan
