#pragma once

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace chenglan {

class ProgramNavigation;

// Every download of the profile (an attachment, a document the engine cannot show,
// the context menu's 保存链接 and 保存图片) asks where to save it, proposing the
// server's file name in the user's download folder, and shows its progress in a
// window of its own (download_window.h). The data goes to "<name>.download" and takes
// its final name only once complete; a cancelled or failed download leaves nothing
// behind, and an existing file is replaced only when the user says so. Downloads still
// running when the program quits are cancelled the same way.
//
// A page downloads by itself only once (downloads_alone.h). The downloads of a page
// that is gone are refused unasked: while the program's navigation is open, those of the
// page it leaves, and later, those from a site the page shown now did not ask for. A
// download already saving goes on meanwhile.
//
// Called for every view with its page: the profile gets the duty once, and the view
// is where its page's downloads are asked about.
void saveDownloadsWhereAsked(QWebEngineProfile& profile, QWebEngineView& view, QWebEnginePage& page,
                             const ProgramNavigation& navigation);

} // namespace chenglan
