#pragma once

class QWebEngineView;

namespace chenglan {

// A link under the pointer shows where it goes in a small bubble along the view's
// lower-left corner, over the page, as browsers do: the address as people should read
// it (no user part, a host that cannot pass for another), cut in its path. It goes when
// the pointer leaves the link, lets the mouse through, stays above the sandbox line and
// is a label a screen reader reads.
void showLinkTargets(QWebEngineView& view);

} // namespace chenglan
