#pragma once

namespace chenglan {

class PaneView;

// A page's new windows open as top-level windows of their own, outside the main
// window; none of them keeps the program alive once the main window is gone.
void openNewWindowsOutside(PaneView& view);

} // namespace chenglan
