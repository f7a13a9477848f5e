#pragma once

class QWebEnginePage;
class QWebEngineView;

namespace chenglan {

class ProgramNavigation;

// The print dialog for the view's page. A printer gets the page through the engine's
// renderer; "打印到文件(PDF)", which works with no printer installed, gets a PDF made by
// the engine directly, its text as text. One job at a time; a failure is told.
void printPage(QWebEngineView& view);

// window.print() in the view's page opens the same dialog, as browsers do once for
// each input of the user's that reached the page (user_input.h): a page printing by
// itself gets the dialog the first time only, until the user or the program starts a
// navigation in it. While a navigation the program started is open, the page it
// leaves prints nothing.
void printWhenPagesAsk(QWebEngineView& view, QWebEnginePage& page, const ProgramNavigation& navigation);

} // namespace chenglan
