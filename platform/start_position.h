#pragma once

#include <QMargins>

class QWidget;

namespace chenglan {

// Where a fixed-frame window is first shown: at the screen's origin with the screen's
// whole size as its outer size, frame included, and not in the maximised state.
class StartPosition {
  public:
    explicit StartPosition(QWidget* window) : window_(window) {}

    // Fits the window with what is known of its frame and shows it.
    void show();
    // From the window's show and move events: once the frame is known, fits again.
    void frameMayHaveChanged();

  private:
    void fitToScreen();
    QMargins frameMargins() const;

    QWidget* window_;
    bool fitPending_ = false; // the first show still waits for the frame's size
};

} // namespace chenglan
