#include "platform/toolkit/control_factory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace chenglan {

namespace {
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont fontFor(const Look& look)
{
    QFont font = QApplication::font();
    if (look.songTiPixels > 0) {
        // 宋体 where installed, else a CJK serif, else any CJK face, at the same height.
        font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                          QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
        font.setPixelSize(look.songTiPixels);
        font.setWeight(QFont::Normal);
    }
    return font;
}

// List rows one pixel taller than the font's own row.
class TallerRows : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 1);
    }
};

// Drop-down lists are 160 pixels tall in all, field and list together.
constexpr int DropDownHeight = 160;
constexpr int ListFrame = 2; // the dropped-down list's one-pixel frame, above and below

// As many whole rows as fit under the field. A row's height is the style's margins
// around the font plus the extra pixel, so it is measured on a row rather than guessed.
int visibleRows(QComboBox* combo)
{
    combo->addItem(QStringLiteral("国"));
    const int row = combo->view()->sizeHintForRow(0);
    combo->clear();
    const int list = DropDownHeight - combo->sizeHint().height() - ListFrame;
    return std::max(1, list / std::max(1, row));
}

} // namespace

std::unique_ptr<Control> makeControl(const ControlDefinition& def, QWidget* parent)
{
    switch (def.kind) {
    case ControlKind::HyperLinker: {
        // Inert: a patch of the button-face colour, no caption, no target.
        auto* patch = new QWidget(parent);
        patch->setCursor(Qt::PointingHandCursor);
        patch->setBackgroundRole(QPalette::Button);
        patch->setAutoFillBackground(true);
        return std::make_unique<Control>(patch);
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setItemDelegate(new TallerRows(combo));
        combo->setFont(fontFor(def.look));
        combo->setMaxVisibleItems(visibleRows(combo));
        combo->setEditText(utf8(def.text));
        return std::make_unique<ComboBox>(combo);
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(utf8(def.text), parent);
        button->setAutoDefault(false);
        return std::make_unique<Button>(button);
    }
    case ControlKind::EditBox: {
        auto* edit = new QLineEdit(utf8(def.text), parent);
        if (def.look.plainBorder)
            edit->setStyleSheet(
                QStringLiteral("QLineEdit { border: 1px solid black; background: white; color: black; }"));
        return std::make_unique<EditBox>(edit);
    }
    case ControlKind::Label: {
        auto* label = new QLabel(utf8(def.text), parent);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(false);
        return std::make_unique<Control>(label);
    }
    case ControlKind::HtmlViewer:
        break;
    }
    return nullptr;
}

void applyDefinition(Control& control, const ControlDefinition& def)
{
    QWidget* widget = control.widget();
    widget->setObjectName(utf8(def.name));
    if (!def.spoken.name.empty())
        widget->setAccessibleName(utf8(def.spoken.name));
    widget->setFont(fontFor(def.look));
    const bool tabStop = def.kind != ControlKind::Label && def.kind != ControlKind::HyperLinker;
    if (!tabStop)
        widget->setFocusPolicy(Qt::NoFocus);
    // A drop-down's closed field keeps the toolkit's height for its font.
    const int height = def.kind == ControlKind::ComboBox ? widget->sizeHint().height() : def.height;
    widget->setGeometry(def.left, def.top, def.width, height);
    widget->hide();
}

void linkCaption(Control& label, Control& captioned)
{
    if (auto* caption = qobject_cast<QLabel*>(label.widget()))
        caption->setBuddy(captioned.widget());
}

} // namespace chenglan
