/*
 * Starts the program in a fixed order: sandbox check, platform choice, display check, web engine
 * preparation, then the toolkit. The keyword and its exit routine come next, then the main window,
 * then the message loop. A refused sandbox or a missing display prints its reason to stderr and
 * returns 1 before the toolkit exists.
 */
#include "app/main_window_loader.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/session_platform.h"
#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/pane/web_pane.h"
#include "platform/toolkit/toolkit.h"
#include "search/address.h"
#include "search/current_keyword.h"

#include <cstdio>

using namespace chenglan;

int main(int argc, char** argv)
{
    // First, while the process is small and has no threads: the check forks.
    const RendererSandbox sandbox = checkRendererSandbox();
    if (sandbox.state == RendererSandbox::State::RootRefused) {
        std::fprintf(stderr, "chenglan: %s\n", whyNotStarting(sandbox).c_str());
        return 1;
    }
    const SessionPlatform platform = choosePlatform();
    const DisplayCheck display = checkDisplay(platform);
    if (!display.available) {
        std::fprintf(stderr, "chenglan: %s\n", display.whyNot.c_str());
        return 1;
    }
    prepareWebEngine(display.directRendering);
    Toolkit toolkit(argc, argv, platform.name);

    CurrentKeyword keyword;
    // The keyword is declared before the window, so it outlives the window's handlers that refer
    // to it; the exit routine releases it.
    setExitRoutine([&keyword] { keyword.release(); });

    // Held in a named variable so the window stays alive until runMessageLoop returns.
    const auto window = loadMainWindow(keyword, webPaneStartingAt(startAddress(), sandbox));
    return runMessageLoop();
}
