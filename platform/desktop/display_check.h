#pragma once

#include <optional>
#include <string>

namespace chenglan {

// What the display says of itself, asked before the toolkit starts: Qt aborts with a
// trace when it finds no display.
struct DisplayCheck {
    bool available = false;
    std::string whyNot; // where not available, in one line
    // Whether programs may draw through a graphics card themselves on this X server
    // (it offers DRI3, DRI2 or NVIDIA's GLX); unknown where the display is not X.
    std::optional<bool> directRendering;
};
DisplayCheck checkDisplay();

} // namespace chenglan
