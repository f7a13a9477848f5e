#pragma once

#include <functional>

namespace chenglan {

class PanePage;

// The engine never hands an Escape back to the widgets. This tells, in a way the
// page's own scripts cannot fake, when a page left a real Esc unused.
void handOverUnusedEscape(PanePage& page, std::function<void()> escapeUnused);

} // namespace chenglan
