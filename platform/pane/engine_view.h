#pragma once

#include <QUrl>

class QWidget;

namespace chenglan {

// The web engine's view as the pane sees it. The engine lives in a module of its own
// (chenglan_webview), loaded once the window is on screen: linked into the program,
// its libraries alone would hold up the first sight of the window.
class EngineView {
  public:
    virtual ~EngineView() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
};

// What the program decides for the engine.
struct EngineSettings {
    int fontPixels;             // the pages' default text size
    const char* acceptLanguage; // the languages pages are asked in, best first
    bool softwareComposition;   // Qt Quick draws the view in software, not through OpenGL
};

// The module's one entry point: a view inside `parent`, with its browser duties.
using MakeEngineView = EngineView* (*)(QWidget* parent, const EngineSettings& settings);
inline constexpr char MakeEngineViewSymbol[] = "chenglan_make_engine_view";

} // namespace chenglan
