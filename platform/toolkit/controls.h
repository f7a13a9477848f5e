#pragma once

#include "platform/toolkit/geometry.h"
#include "platform/toolkit/text.h"

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace chenglan {

// An event handler: takes nothing, returns nothing.
using Handler = std::function<void()>;

// A control as the program sees it; the widget underneath is the toolkit's.
class Control {
  public:
    explicit Control(QWidget* widget) : widget_(widget) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Places the control; negative sizes reach the widget as zero, and if nothing
    // changes nothing happens.
    void move(const Geometry& geometry);
    // Shows or hides the control; raises no event.
    void setVisible(bool visible);
    void setFocus();

    // The toolkit's widget, for the platform layer and the tests.
    QWidget* widget() const { return widget_; }

  private:
    QWidget* widget_;
};

class EditBox : public Control {
  public:
    explicit EditBox(QLineEdit* edit);

    Text text() const;
    // Replaces the text, then raises textChanged once before returning, even when
    // the text is the same.
    void setText(const Text& text);

    // The user changed the text, or the program wrote it.
    Handler textChanged;

  private:
    QLineEdit* edit_;
};

class Button : public Control {
  public:
    explicit Button(QPushButton* button);

    Handler clicked;
};

class ComboBox : public Control {
  public:
    explicit ComboBox(QComboBox* combo);

    // Adds items in order and keeps the heading in the edit field, with no selection.
    void addItems(const std::vector<Text>& items);

    int currentSelection() const;
    // The item's text; empty for an index outside the list.
    Text itemText(int index) const;

    // The user accepted a list item. Arrives through the event queue, after the
    // running handler, and never for typing into the edit field.
    Handler listItemSelected;

  private:
    QComboBox* combo_;
};

} // namespace chenglan
