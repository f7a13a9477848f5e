#pragma once

class QWebEnginePage;
class QWebEngineView;

namespace chenglan {

// A page's element.requestFullscreen() is granted: the page moves, still running, to a
// view that fills the screen in a window of its own. Esc, the page's own
// exitFullscreen(), a close request for that window, or leaveFullScreen() bring it
// back to `view`, whose place and size never change. The Esc that leaves full screen
// never reaches the page, so it cannot count as an Esc the page left unused.
void showFullScreenInAWindowOfItsOwn(QWebEngineView& view);

// Brings the page back at once, before the pane does something else with it. While the
// page is away the pane's view has none, and asking the view for it (page(), url(),
// setUrl()...) would make a new, empty one: hence the page, not the view, here.
void leaveFullScreen(QWebEnginePage& page);

} // namespace chenglan
