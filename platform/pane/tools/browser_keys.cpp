/*
 * Turns key presses in the pane into browser actions, and steps zoom along a fixed list of
 * factors. actOnBrowserKeys puts a KeyCatcher on the view's parent. The catcher maps each key
 * press through browserKeyFor and hands recognised keys to the callback. zoomStep stands apart,
 * for the caller's ZoomIn and ZoomOut.
 */
#include "platform/pane/tools/browser_keys.h"

#include <QKeyEvent>
#include <QWebEngineView>
#include <algorithm>
#include <iterator>

namespace chenglan {

namespace {
// Chromium's preset zoom factors.
constexpr qreal ZoomFactors[] = {0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                 1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};

class KeyCatcher : public QObject {
  public:
    KeyCatcher(QWebEngineView& view, std::function<void(BrowserKey)> act)
        : QObject(&view), act_(std::move(act))
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const BrowserKey key = browserKeyFor(static_cast<QKeyEvent*>(event)->keyCombination());
        if (key == BrowserKey::None)
            return false;
        act_(key);
        return true;
    }

  private:
    std::function<void(BrowserKey)> act_;
};

BrowserKey withControl(Qt::Key key)
{
    switch (key) {
    case Qt::Key_R:
        return BrowserKey::Reload;
    case Qt::Key_F:
        return BrowserKey::Find;
    case Qt::Key_P:
        return BrowserKey::Print;
    case Qt::Key_0:
        return BrowserKey::ZoomReset;
    default:
        return BrowserKey::None;
    }
}
} // namespace

BrowserKey browserKeyFor(QKeyCombination combination)
{
    // The keypad does not matter, nor Shift for the zoom keys: Ctrl+Shift+= is "+" on
    // many keyboards.
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = combination.key();
    if (mods == Qt::AltModifier)
        return key == Qt::Key_Left    ? BrowserKey::Back
               : key == Qt::Key_Right ? BrowserKey::Forward
                                      : BrowserKey::None;
    if (mods == Qt::NoModifier)
        return key == Qt::Key_F5 ? BrowserKey::Reload : BrowserKey::None;
    // Past this point only Ctrl or Ctrl+Shift remain, so Ctrl+Alt+R gives None.
    if (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier))
        return BrowserKey::None;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        return BrowserKey::ZoomIn;
    if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
        return BrowserKey::ZoomOut;
    // Only plain Ctrl reaches the letters and 0, so Ctrl+Shift+R gives None.
    return mods == Qt::ControlModifier ? withControl(key) : BrowserKey::None;
}

qreal zoomStep(qreal current, bool in)
{
    // A little slack: the engine reports factors such as 1.1 as 1.0999999.
    constexpr qreal slack = 0.001;
    if (in) {
        // With current 1.0999999, 1.1 is not above 1.1009999, so a step in gives 1.25. A step out
        // looks for the first factor below 1.0989999 and gives 1.0.
        const auto next = std::find_if(std::begin(ZoomFactors), std::end(ZoomFactors),
                                       [current](qreal f) { return f > current + slack; });
        // At the ends it stays put: stepping in from 5.0 returns 5.0, and stepping out from 0.25
        // returns 0.25.
        return next == std::end(ZoomFactors) ? ZoomFactors[std::size(ZoomFactors) - 1] : *next;
    }
    const auto previous = std::find_if(std::rbegin(ZoomFactors), std::rend(ZoomFactors),
                                       [current](qreal f) { return f < current - slack; });
    return previous == std::rend(ZoomFactors) ? ZoomFactors[0] : *previous;
}

void actOnBrowserKeys(QWebEngineView& view, std::function<void(BrowserKey)> act)
{
    // The engine hands unused keys to the parent only; owned by the view, the catcher
    // goes with it.
    if (QWidget* parent = view.parentWidget())
        parent->installEventFilter(new KeyCatcher(view, std::move(act)));
}

} // namespace chenglan
