#pragma once

#include <QWebEnginePage>
#include <functional>

namespace chenglan {

// A page of the pane, or of a window it opened. The engine asks a page some things
// through virtual calls; each call has a hook here that one duty fills in, and an
// empty hook leaves the engine's own answer.
class PanePage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;

    // A console message from the page's scripts; true when a duty took it.
    std::function<bool(const QString& message)> consoleMessage;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

} // namespace chenglan
