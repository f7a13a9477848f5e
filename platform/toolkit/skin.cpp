/*
 * Turns a skin number into one application-wide style sheet: skinFrameColour picks the frame
 * colour, and setSkinStyle either clears the sheet or fills every %1 of a fixed sheet with that
 * colour. Each call replaces the previous skin whole.
 */
#include "platform/toolkit/skin.h"

#include <QApplication>
#include <QColor>

namespace chenglan {

std::optional<std::uint32_t> skinFrameColour(int style)
{
    switch (style) {
    case 1:
        return 0x7B9EBD;
    case 2:
        return 0xA4B97F;
    case 3:
        return 0xC6C5D7;
    default:
        return std::nullopt;
    }
}

void setSkinStyle(int style)
{
    const std::optional<std::uint32_t> frame = skinFrameColour(style);
    // Any number other than 1, 2 or 3, zero and negatives included, lands here; the empty sheet
    // drops whatever skin was set before.
    if (!frame) {
        qApp->setStyleSheet(QString());
        return;
    }
    // One application style sheet reaches every widget, present and future, and the
    // message box's buttons too.
    const QString colour = QColor(QRgb(*frame)).name();
    // Every %1 in the sheet is the same marker, so arg fills them all with the one colour.
    qApp->setStyleSheet(
        QStringLiteral(
            "QPushButton { border: 1px solid %1; border-radius: 2px; background: palette(button); padding: "
            "1px 4px; }"
            "QPushButton:hover { background: palette(light); }"
            "QPushButton:pressed { background: palette(midlight); }"
            "QPushButton:focus { border: 2px solid %1; }"
            "QLineEdit, QComboBox, QAbstractSpinBox { border: 1px solid %1; background: white; color: black; "
            "}"
            "QComboBox QAbstractItemView { border: 1px solid %1; }"
            "QGroupBox { border: 1px solid %1; margin-top: 1ex; }"
            "QCheckBox::indicator, QRadioButton::indicator { border: 1px solid %1; background: white; }"
            "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: %1; }")
            .arg(colour));
}

} // namespace chenglan
