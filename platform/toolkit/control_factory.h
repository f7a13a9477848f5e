#pragma once

#include "platform/toolkit/controls.h"
#include "platform/toolkit/form_definition.h"

#include <memory>

class QWidget;

namespace chenglan {

// The control of a stored definition, its widget made inside `parent`. Not for the
// browser pane, which its own factory makes.
std::unique_ptr<Control> makeControl(const ControlDefinition& definition, QWidget* parent);

// Gives a made control what every kind takes from its definition: its names, font,
// tab stop and stored place. It stays hidden until the form is loaded.
void applyDefinition(Control& control, const ControlDefinition& definition);

// A label that captions another control names it for screen readers.
void linkCaption(Control& label, Control& captioned);

} // namespace chenglan
