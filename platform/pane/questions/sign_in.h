#pragma once

class QWebEnginePage;

namespace chenglan {

class ProgramNavigation;

// A site or a proxy asking for a user name and password gets them from a panel over the
// page that names the site (or proxy) and the realm; 取消 shows the server's own page.
// The engine keeps what was entered in memory, for the session only: the profile is
// off the record, and nothing is written anywhere. A page that keeps meeting the
// request cannot hold the program with it:
//  - the requests that met a realm while its question was open get the answer given
//    there, each once (a request refused a second time is asked about again);
//  - a realm cancelled is not asked about again until the user or the program starts
//    a navigation in the page;
//  - while a navigation the program started is open, the requests of what it leaves
//    are refused unasked.
void signInWhenAsked(QWebEnginePage& page, const ProgramNavigation& navigation);

} // namespace chenglan
