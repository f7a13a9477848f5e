#pragma once

#include <QObject>

class QWebEnginePage;
class QWidget;

namespace chenglan {

// What the user does in a page, as far as the pane can tell. Qt says nothing of a
// user's gesture when a page asks to print, to download or to navigate, so the pane
// notes the input that reaches the page itself: a mouse button or a key pressed in a
// view that shows it, an action of its context menu. A request counts as the user's
// when input reached the page since the last request of its kind, which takes it:
// one click, one print.
class UserInput : public QObject {
    Q_OBJECT

  public:
    enum Request { Print, Download, Navigation, Requests };

    // The page's, made on first use; it goes with the page.
    static UserInput& of(QWebEnginePage& page);

    // Input in `view`, which shows the page, counts for the page.
    void watch(QWidget& view);

    // Whether the request counts as the user's.
    bool fromTheUser(Request request);

    // Before each navigation the program starts in the page.
    void programNavigates();

  signals:
    // A navigation of the whole page that the user or the program started (a search,
    // a link the user followed, a browser key): what was refused to the page before
    // may be asked for again.
    void navigationStarted();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit UserInput(QWebEnginePage& page);

    quint64 inputs_ = 0;
    quint64 taken_[Requests] = {}; // the input each kind of request took last
};

} // namespace chenglan
