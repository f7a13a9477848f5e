#pragma once

#include <QRect>

namespace chenglan {

// Where a page window goes (its client area, the window manager's frame aside).

// A page that asked for a size and place (window.open's width, height, left, top) for
// its content gets them, within the screen's available area: at least 100×100, as
// HTML says, and the bar above the content.
QRect askedPlace(const QRect& content, int barHeight, const QRect& available);

// Otherwise a browser-like share of the screen, the `index`th window a step down and to
// the right of the one before, back to the first step where the next would leave the
// screen.
QRect defaultPlace(const QRect& available, int index);

} // namespace chenglan
