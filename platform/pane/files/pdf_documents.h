#pragma once

class QWebEngineSettings;

namespace chenglan {

// PDF documents open in the pane, in the engine's own viewer; the documents the
// engine cannot show (doc, ppt, xls, zip...) go to the downloads. The viewer counts as
// a plugin in the engine's settings; Qt WebEngine 6.4 has no other, and the media
// codecs stay as they are.
void showPdfsInThePane(QWebEngineSettings& settings);

} // namespace chenglan
