#include "app/main_window_loader.h"
#include "platform/desktop/display_check.h"
#include "platform/pane/web_pane.h"
#include "platform/toolkit/toolkit.h"
#include "search/address.h"
#include "search/current_keyword.h"

#include <cstdio>

using namespace chenglan;

int main(int argc, char** argv)
{
    const DisplayCheck display = checkDisplay();
    if (!display.available) {
        std::fprintf(stderr, "chenglan: %s\n", display.whyNot.c_str());
        return 1;
    }
    prepareWebEngine(display.directRendering);
    Toolkit toolkit(argc, argv);

    CurrentKeyword keyword;
    setExitRoutine([&keyword] { keyword.release(); });

    const auto window = loadMainWindow(keyword, webPaneStartingAt(startAddress()));
    return runMessageLoop();
}
