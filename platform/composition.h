#pragma once

namespace chenglan {

// How the web view puts its frames on the screen: through OpenGL where a graphics
// card draws, or in software where OpenGL itself would only be a software rasterizer.
enum class Composition { OpenGL, Software };

// Decided once, after the toolkit has started and before the pane is made.
Composition viewComposition();

} // namespace chenglan
