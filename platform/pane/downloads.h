#pragma once

class QWebEngineProfile;

namespace chenglan {

// Every download of the profile (an attachment, a document the engine cannot show,
// the context menu's 保存链接 and 保存图片) asks where to save it, proposing the
// server's file name in the user's download folder, and shows its progress in a
// window of its own (download_window.h). The data goes to "<name>.download" and takes
// its final name only once complete; a cancelled or failed download leaves nothing
// behind, and an existing file is replaced only when the user says so. Downloads still
// running when the program quits are cancelled the same way. Safe to call for every
// view: the profile gets the duty once.
void saveDownloadsWhereAsked(QWebEngineProfile& profile);

} // namespace chenglan
