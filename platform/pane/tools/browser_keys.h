#pragma once

#include <QKeyCombination>
#include <functional>

class QWebEngineView;

namespace chenglan {

enum class BrowserKey { None, Back, Forward, Reload, Find, Print, ZoomIn, ZoomOut, ZoomReset };

// What a key does in the pane: Alt+Left/Right, F5 and Ctrl+R, Ctrl+F, Ctrl+P,
// Ctrl+plus/minus/0 (the main keyboard's or the keypad's).
BrowserKey browserKeyFor(QKeyCombination key);

// The zoom factor one step in or out from `current`, on the engine's own scale (the one
// Ctrl+wheel, which the engine handles itself, moves along).
qreal zoomStep(qreal current, bool in);

// The page sees every key first; the keys it leaves unused come back to the view's
// parent, and those that are browser keys are handed to `act` there. So the keys work
// only while the pane has the focus, a page that takes one for itself keeps it, and
// Esc, which the engine never hands back, stays the page's. (The mouse's back and
// forward buttons and Ctrl+wheel the engine handles by itself.)
void actOnBrowserKeys(QWebEngineView& view, std::function<void(BrowserKey)> act);

} // namespace chenglan
