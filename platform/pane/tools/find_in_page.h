#pragma once

class QWebEngineView;

namespace chenglan {

// Opens (or brings back) the find window of the view's page: a small tool window of its
// own, not a control of the main window, with a text field, 上一个, 下一个, 区分大小写 and
// the number of matches. Typing searches as it goes, Enter finds the next match and
// Shift+Enter the previous one; Esc or closing the window ends the search and clears
// its highlights.
void findInPage(QWebEngineView& view);

} // namespace chenglan
