#pragma once

#include <QWebEnginePage>
#include <functional>

namespace chenglan {

// What a page's dialog asks.
enum class PageDialogKind {
    Alert,
    Confirm,
    Prompt,
    Leave // beforeunload: may the page be left?
};

// A page of the pane, or of a window it opened. The engine asks a page some things
// through virtual calls; each call has a hook here that one duty fills in, and an
// empty hook leaves the engine's own answer.
class PanePage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;

    // A console message from the page's scripts; true when a duty took it.
    std::function<bool(const QString& message)> consoleMessage;

    // A dialog the page raises, answered before the hook returns: accepted or not, and
    // for a prompt the text in `value` (which starts as the page's default).
    std::function<bool(PageDialogKind kind, const QUrl& origin, const QString& message, QString* value)>
        dialog;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
};

} // namespace chenglan
