#include "platform/toolkit/controls.h"

#include "platform/toolkit/event_dispatch.h"
#include "platform/toolkit/text_codec.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace chenglan {

namespace {
// Return and Enter in a list's edit field would pick a matching item; only choosing
// from the list counts as a selection, and Enter moves no focus either.
class SwallowReturn : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The wheel over a closed list would step through its items and pick each one; only
// the user's choice from the list counts. Over the dropped-down list the wheel
// scrolls it as usual: that list is a window of its own.
class NoWheelPicks : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void Control::move(const Geometry& geometry)
{
    const QRect now = widget_->geometry();
    auto size = [](std::optional<int> wanted, int current) {
        if (!wanted || *wanted == -1)
            return current;
        return std::max(*wanted, 0);
    };
    const QRect target(geometry.left.value_or(now.x()), geometry.top.value_or(now.y()),
                       size(geometry.width, now.width()), size(geometry.height, now.height()));
    if (target != now)
        widget_->setGeometry(target);
}

void Control::setVisible(bool visible)
{
    widget_->setVisible(visible);
}

void Control::setFocus()
{
    requestFocus(widget_);
}

EditBox::EditBox(QLineEdit* edit) : Control(edit), edit_(edit)
{
    // User edits only: the program's writes come through setText, which blocks this.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { fire(textChanged); });
}

Text EditBox::text() const
{
    return toText(edit_->text());
}

void EditBox::setText(const Text& text)
{
    {
        const QSignalBlocker quiet(edit_);
        edit_->setText(fromText(text));
    }
    fire(textChanged);
}

Button::Button(QPushButton* button) : Control(button)
{
    QObject::connect(button, &QPushButton::clicked, button, [this] { fire(clicked); });
}

ComboBox::ComboBox(QComboBox* combo) : Control(combo), combo_(combo)
{
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    if (combo_->lineEdit())
        combo_->lineEdit()->installEventFilter(new SwallowReturn(combo_));
    combo_->installEventFilter(new NoWheelPicks(combo_)); // the field's wheel events come up here too
    // activated comes from the user alone (a pick from the list, or Up/Down on the
    // closed box), never from the program's own setCurrentIndex.
    QObject::connect(
        combo_, &QComboBox::activated, combo_, [this] { fire(listItemSelected); }, Qt::QueuedConnection);
}

void ComboBox::addItems(const std::vector<Text>& items)
{
    const QString heading = combo_->currentText();
    const QSignalBlocker quiet(combo_);
    for (const Text& item : items)
        combo_->addItem(fromText(item));
    combo_->setCurrentIndex(-1);
    combo_->setEditText(heading);
}

int ComboBox::currentSelection() const
{
    return combo_->currentIndex();
}

Text ComboBox::itemText(int index) const
{
    if (index < 0 || index >= combo_->count())
        return {};
    return toText(combo_->itemText(index));
}

} // namespace chenglan
