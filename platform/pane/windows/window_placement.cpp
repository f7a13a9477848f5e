/*
 * Computes a page window's client rectangle within a screen's available area, either from what the
 * page asked for or as a cascading default.
 */
#include "platform/pane/windows/window_placement.h"

#include <algorithm>

namespace chenglan {

namespace {
constexpr int SmallestContent = 100;
constexpr int Step = 32;
} // namespace

QRect askedPlace(const QRect& content, int barHeight, const QRect& available)
{
    // The width is kept between 100 and the available width; the max covers screens narrower than
    // 100. For example, 3000 asked on 1920 available gives 1920.
    const int width =
        std::clamp(content.width(), SmallestContent, std::max(SmallestContent, available.width()));
    // The height includes the bar, and the at-least-100 minimum applies to the content below it.
    const int height = std::clamp(content.height() + barHeight, SmallestContent + barHeight,
                                  std::max(SmallestContent + barHeight, available.height()));
    // The window is pulled left until its right edge stays on screen; right() + 1 is used because
    // QRect::right is the last pixel.
    const int x =
        std::clamp(content.x(), available.left(), std::max(available.left(), available.right() + 1 - width));
    const int y =
        std::clamp(content.y(), available.top(), std::max(available.top(), available.bottom() + 1 - height));
    return {x, y, width, height};
}

QRect defaultPlace(const QRect& available, int index)
{
    const int width = available.width() * 3 / 4;
    const int height = available.height() * 17 / 20;
    const QPoint first = available.topLeft() + QPoint(available.width() / 10, available.height() / 20);
    const int room =
        std::min(available.right() + 1 - (first.x() + width), available.bottom() + 1 - (first.y() + height));
    // This counts the cascade positions that fit; for example, 100 pixels of room gives 100 / 32 +
    // 1 = 4 positions, at offsets 0, 32, 64 and 96.
    const int steps = std::max(1, room / Step + 1);
    // A negative index counts as 0, and indices wrap around the positions.
    const int step = std::max(0, index) % steps;
    return {first + QPoint(step * Step, step * Step), QSize(width, height)};
}

} // namespace chenglan
