#pragma once

#include <QWidget>
#include <functional>

namespace chenglan {

// A control with this property set to true decides about Esc itself while it (or a
// widget inside it) has the focus; the window then leaves the key alone.
inline constexpr char EscapeHandledInside[] = "escapeHandledInside";

// The top-level window of a form: turns what happens to the window into calls.
class FormWindow : public QWidget {
  public:
    struct Calls {
        std::function<bool()> mayClose;            // every close request; false keeps the window
        std::function<void()> closing;             // the close goes ahead
        std::function<void()> resized;             // the client area changed size
        std::function<void()> frameMayHaveChanged; // shown or moved: the frame may be known now
        std::function<void()> minimisedOrRestored;
    };

    explicit FormWindow(Calls calls) : calls_(std::move(calls)) {}

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool focusDecidesEscape() const;

    Calls calls_;
};

} // namespace chenglan
