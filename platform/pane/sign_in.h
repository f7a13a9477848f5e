#pragma once

class QWebEnginePage;
class QWidget;

namespace chenglan {

// A site or a proxy asking for a user name and password gets them from a dialog that
// names the site (or proxy) and the realm; 取消 shows the server's own page. The engine
// keeps what was entered in memory, for the session only: the profile is off the
// record, and nothing is written anywhere.
void signInWhenAsked(QWebEnginePage& page, QWidget& dialogParent);

} // namespace chenglan
