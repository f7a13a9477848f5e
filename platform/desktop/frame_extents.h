#pragma once

#include <QMargins>
#include <QPoint>
#include <qwindowdefs.h>

#include <chrono>
#include <optional>

class QByteArray;

namespace chenglan::x11 {

// The window manager's frame around a top-level window (EWMH's _NET_FRAME_EXTENTS), in
// the X server's pixels, over Qt's own X connection. Where Qt does not run on X11 every
// answer is "unknown".

bool running();

// The frame the window manager will put around the window: as already set, or asked of
// it before the window is mapped (_NET_REQUEST_FRAME_EXTENTS) and awaited at most `wait`.
// Unknown where no EWMH window manager runs or it did not answer in time.
std::optional<QMargins> askFrame(WId window, std::chrono::milliseconds wait);

// As set on the window now; unknown while unset.
std::optional<QMargins> frame(WId window);

// Where the client area's top-left corner is on the screen, as the server has it.
std::optional<QPoint> clientPosition(WId window);

// Moves the client area to `at` with a request straight to the server.
void moveClient(WId window, QPoint at);

// What an X event seen by a native event filter tells about the window's frame.
enum class FrameEvent { None, Mapped, FrameSet };
FrameEvent frameEvent(const QByteArray& eventType, const void* message, WId window);

} // namespace chenglan::x11
