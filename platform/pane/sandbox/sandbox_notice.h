#pragma once

#include "platform/pane/sandbox/renderer_sandbox.h"

#include <QString>

class QWidget;

namespace chenglan {

// What the pane says of the renderers' sandbox, in the pane itself, so that the window
// around it is the same in every case.

// Where the system forbids the sandbox: a page of the program's own in the pane's
// place, saying that no web page is shown, why, and what fixes it.
QWidget* makeSandboxNotice(QWidget* pane, const RendererSandbox& sandbox);

// Where the user turned the sandbox off: a line along the pane's foot for the whole run,
// over the page (the window's layout stays as it is).
QWidget* makeSandboxOffLine(QWidget* pane);
inline constexpr int SandboxOffLineHeight = 22;

// The notice's words, as rich text.
QString sandboxNoticeText(const RendererSandbox& sandbox);

} // namespace chenglan
