#pragma once

#include "platform/toolkit/text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace chenglan {

// The window toolkit, started once before the first window and ended after the last,
// on the platform named (Qt's "xcb", "wayland"; empty: Qt's own choice). From its start
// a failed allocation is a fatal error.
class Toolkit {
  public:
    Toolkit(int argc, char** argv, const std::string& platform = {});
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

  private:
    std::string platform_;
    std::vector<char*> arguments_; // the toolkit keeps referring to them, and so to platform_
    int argumentCount_;
    std::unique_ptr<QApplication> application_;
};

// The name of the program's .desktop entry, which the desktop finds its name and icon
// by: Wayland's app id, X11's window class.
inline constexpr char DesktopFileName[] = "chenglan";

// The routine runMessageLoop runs once after the loop has ended.
void setExitRoutine(std::function<void()> routine);

// Runs until the last window is gone, then the exit routine; returns 0.
int runMessageLoop();

// A fatal toolkit error: the error box with the reason, then the process ends with
// code -1, without the exit routine.
[[noreturn]] void fatalError(const Text& reason);

} // namespace chenglan
