#pragma once

#include <functional>

namespace chenglan {

class PaneView;

// A page's new windows open as top-level windows of their own, outside the main
// window, and only on the user's action: a page that opens windows by itself gets
// none (Chromium's own rule once JavascriptCanOpenWindows is off; one click opens one
// window). Each closes when its page asks; none keeps the program alive, and those
// still open go with `view`. `duties` gives each new window's view and page what a
// page has wherever it shows, before it loads anything.
void openNewWindowsOutside(PaneView& view, std::function<void(PaneView& opened)> duties);

} // namespace chenglan
