#pragma once

class QWebEngineView;

namespace chenglan {

// The print dialog for the view's page. A printer gets the page through the engine's
// renderer; "打印到文件(PDF)", which works with no printer installed, gets a PDF made by
// the engine directly, its text as text. One job at a time; a failure is told.
void printPage(QWebEngineView& view);

// window.print() in the view's pages opens the same dialog.
void printWhenPagesAsk(QWebEngineView& view);

} // namespace chenglan
