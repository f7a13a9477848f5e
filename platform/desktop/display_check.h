#pragma once

#include <string>

namespace chenglan {

// Whether a window can be shown at all; otherwise why not, in one line. Asked before
// the toolkit starts, since Qt aborts with a trace when it finds no display.
bool displayAvailable(std::string& whyNot);

} // namespace chenglan
