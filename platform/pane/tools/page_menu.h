#pragma once

namespace chenglan {

class PaneView;

// The context menu of a page, and of a link in it, gains 在浏览器中打开 (the link's or the
// page's address handed to the desktop's default browser) and 复制网址.
void offerAddressesInTheMenu(PaneView& view);

} // namespace chenglan
