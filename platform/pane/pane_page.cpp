#include "platform/pane/pane_page.h"

namespace chenglan {

void PanePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                        const QString& source)
{
    if (consoleMessage && consoleMessage(message))
        return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

} // namespace chenglan
