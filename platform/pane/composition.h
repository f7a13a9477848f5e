#pragma once

#include <optional>

class QByteArray;

namespace chenglan {

// How the web view puts its frames on the screen: through OpenGL where a graphics
// card draws, or in software where OpenGL itself would only be a software rasterizer.
enum class Composition { OpenGL, Software };

// Decided once: before the toolkit starts where that can be known (then, for software,
// nothing of OpenGL is loaded at all), else after it has started and before the pane
// is made. `directRendering`: what the display said of itself, where it was asked.
void decideCompositionBeforeToolkit(std::optional<bool> directRendering);
Composition viewComposition();

// The choice before the toolkit starts, if one can be made: the environment's
// QT_QUICK_BACKEND (empty when unset) wins; an X server without direct rendering
// means software whatever OpenGL would say.
std::optional<Composition> compositionBeforeToolkit(const QByteArray& quickBackend,
                                                    std::optional<bool> directRendering);

// The choice for an OpenGL renderer's name (empty where no OpenGL context could be
// made) and a QT_QUICK_BACKEND from the environment (empty when unset), which wins.
Composition compositionFor(const QByteArray& openGlRenderer, const QByteArray& quickBackend);

} // namespace chenglan
