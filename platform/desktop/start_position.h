#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace chenglan {

// Where a fixed-frame window is first shown: its outer frame, the window manager's frame
// and title bar included, is the screen's rectangle when it is first mapped, and it is
// not in the maximised state.
//
// On X11 the frame is asked of the window manager before the map, so the client area
// has its final size and place, and the layout its final outer size, before anything is
// seen. A window manager that answers late reports the frame when it maps the window;
// the window is then fitted again at once. Elsewhere Qt knows the frame itself. On
// Wayland, where no window places itself, the window asks to be maximised instead.
class StartPosition : public QObject, public QAbstractNativeEventFilter {
  public:
    // frameChanged: the frame differs from the one the window was fitted for (the window
    // has been fitted again if it was not yet placed): the outer size may have changed.
    StartPosition(QWidget* window, std::function<void()> frameChanged);
    ~StartPosition() override;

    // Before the first show(), once everything that shapes the native window is in place
    // (flags, children that need OpenGL): creates it, learns the frame, and gives the
    // window its final size and place.
    void prepare();

    // The client area and the frame around it; unlike QWidget::frameGeometry(), right
    // before the window is mapped too.
    QSize outerSize() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void askToBeMaximised();
    QMargins frame() const;
    QRect fittedClient() const; // the client area for the screen and the frame as known
    void fit();
    void frameReported();
    bool clientWhereFitted() const;

    QPointer<QWidget> window_;
    std::function<void()> frameChanged_;
    bool x11_ = false;
    QMargins x11Frame_;     // in the widget's (device-independent) pixels
    bool watching_ = false; // installed as a native event filter
    bool mapped_ = false;
    bool placed_ = false; // mapped with the frame reported and checked: the first placement is done
};

} // namespace chenglan
