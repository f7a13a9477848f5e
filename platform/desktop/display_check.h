#pragma once

#include "platform/desktop/session_platform.h"

#include <optional>
#include <string>

namespace chenglan {

// What the display says of itself, asked before the toolkit starts: Qt aborts with a
// trace when it finds no display.
struct DisplayCheck {
    bool available = false;
    std::string whyNot; // where not available, in one line
    // Whether programs may draw through a graphics card themselves on this display: the
    // X server offers DRI3, DRI2 or NVIDIA's GLX, the Wayland compositor takes buffers
    // from the card (dmabuf or wl_drm); unknown where the user named another platform.
    std::optional<bool> directRendering;
};
// Asks the display the platform chosen will use: the X server, the Wayland compositor,
// or for a platform the user named, the X server where that is xcb.
DisplayCheck checkDisplay(const SessionPlatform& platform);

} // namespace chenglan
