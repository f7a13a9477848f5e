#pragma once

#include "platform/toolkit/text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace chenglan {

// The window toolkit, started once before the first window and ended after the last.
// From its start a failed allocation is a fatal error.
class Toolkit {
  public:
    Toolkit(int argc, char** argv);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

  private:
    std::vector<char*> arguments_; // the toolkit keeps referring to them
    int argumentCount_;
    std::unique_ptr<QApplication> application_;
};

// The routine runMessageLoop runs once after the loop has ended.
void setExitRoutine(std::function<void()> routine);

// Runs until the last window is gone, then the exit routine; returns 0.
int runMessageLoop();

// A fatal toolkit error: the error box with the reason, then the process ends with
// code -1, without the exit routine.
[[noreturn]] void fatalError(const Text& reason);

} // namespace chenglan
