#include "platform/toolkit/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace chenglan {

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (!calls_.mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    calls_.closing();
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    calls_.resized();
}

// Where Qt learns the frame itself (not on X11), it does so around showing and moving
// the window: the outer size may change with it.
void FormWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    calls_.frameMayHaveChanged();
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    calls_.frameMayHaveChanged();
}

void FormWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimising and restoring count as size changes, although X keeps the size.
    if (event->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if ((old ^ windowState()) & Qt::WindowMinimized)
            calls_.minimisedOrRestored();
    }
}

// Esc anywhere in the window asks to close it, as the close button does. Keys the
// controls leave unhandled arrive here.
void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !focusDecidesEscape()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FormWindow::focusDecidesEscape() const
{
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (w->property(EscapeHandledInside).toBool())
            return true;
    return false;
}

} // namespace chenglan
