#pragma once

#include <string>

namespace chenglan {

// Every site's frames in renderers of their own, as Chromium has it on the desktop, so
// that a page cannot reach a cross-site frame's data through the renderer they would
// otherwise share. Qt WebEngine leaves it off.

// The engine's switches with site isolation among them.
std::string withSiteIsolation(const std::string& chromiumFlags);

// Before the engine starts. Through QTWEBENGINE_CHROMIUM_FLAGS, which, where a user has
// set it, the engine reads in place of every switch a program passes.
void isolateSites();

} // namespace chenglan
