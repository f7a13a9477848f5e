#include "platform/toolkit/event_dispatch.h"

#include <QPointer>
#include <QWidget>

namespace chenglan {

namespace {
int running = 0;           // handlers running, nested ones included
QPointer<QWidget> focusTo; // the last focus a running handler asked for
} // namespace

void fire(const Handler& handler)
{
    if (!handler)
        return;
    ++running;
    handler();
    if (--running == 0 && focusTo)
        std::exchange(focusTo, nullptr)->setFocus(Qt::OtherFocusReason); // nothing if it has it already
}

void requestFocus(QWidget* widget)
{
    if (running > 0)
        focusTo = widget;
    else
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace chenglan
