#pragma once

#include <string>

namespace chenglan {

// Which of Qt's platforms the window runs on, chosen once, before the toolkit starts.
//
// In a Wayland session the program is a Wayland client of its own, drawn at the
// output's scale, fractional ones included (Qt 6.5 and later). Qt 6.4 has neither
// fractional scaling nor the input method protocol that GNOME's input methods speak,
// so there it goes through the session's X server (XWayland) where there is one, where
// input methods work as they do under X11. A platform the user names in
// QT_QPA_PLATFORM always wins; an X11 session stays X11.
struct SessionPlatform {
    std::string name; // for Qt's -platform: "xcb" or "wayland"; empty: left to QT_QPA_PLATFORM
};

// What the environment and Qt's version (major, minor) say.
SessionPlatform platformFor(const std::string& qpaPlatform, const std::string& waylandDisplay,
                            const std::string& display, int qtMajor, int qtMinor);

// For this process: its environment and the Qt it runs with.
SessionPlatform choosePlatform();

} // namespace chenglan
