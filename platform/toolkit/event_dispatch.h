#pragma once

#include "platform/toolkit/controls.h"

class QWidget;

namespace chenglan {

// Runs one of the program's handlers for a control's event.
//
// Focus moves that handlers ask for take effect once the outermost handler has
// returned, and only the last of them: a handler that moves the focus away and back
// leaves the toolkit's focus alone, since every real move commits the composition an
// input method may have in progress in the box being typed into.
void fire(const Handler& handler);
void requestFocus(QWidget* widget);

} // namespace chenglan
