#pragma once

#include <QWidget>

class QScreen;
class QWebEnginePage;

namespace chenglan {

class PageBar;
class PaneView;

// A window a page opened: a browser window of its own, outside the main window. The bar
// along its top says where the page is and how safely it came; the page keeps the rest.
// Its title is the page's, followed by " - 澄览". Ctrl+W closes it (never the program),
// and Ctrl+L, Alt+D or F6 select its address; Esc is the page's.
class PageWindow : public QWidget {
  public:
    PageWindow();

    PaneView& view() const { return *view_; }

    // A browser-like share of `screen`, the `index`th a step down and right of the last.
    void placeOn(const QScreen& screen, int index);
    // The page asked for its content's size and place (window.open's features).
    void placeAsAsked(const QRect& content);
    // Kept over `opener`, as a window of its own that belongs to it.
    void floatOver(QWidget& opener);

  private:
    void retitle();

    PaneView* view_;
    QWebEnginePage* page_; // held: while the page shows full screen the view has none
    PageBar* bar_;
};

} // namespace chenglan
