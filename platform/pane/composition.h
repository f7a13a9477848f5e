#pragma once

class QByteArray;

namespace chenglan {

// How the web view puts its frames on the screen: through OpenGL where a graphics
// card draws, or in software where OpenGL itself would only be a software rasterizer.
enum class Composition { OpenGL, Software };

// Decided once, after the toolkit has started and before the pane is made.
Composition viewComposition();

// The choice for an OpenGL renderer's name (empty where no OpenGL context could be
// made) and a QT_QUICK_BACKEND from the environment (empty when unset), which wins.
Composition compositionFor(const QByteArray& openGlRenderer, const QByteArray& quickBackend);

} // namespace chenglan
