#include "platform/pane/pane_page.h"

#include <QCoreApplication>

namespace chenglan {

void PanePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                        const QString& source)
{
    if (consoleMessage && consoleMessage(message))
        return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

void PanePage::javaScriptAlert(const QUrl& origin, const QString& message)
{
    if (!dialog)
        return QWebEnginePage::javaScriptAlert(origin, message);
    QString unused;
    dialog(PageDialogKind::Alert, origin, message, &unused);
}

bool PanePage::javaScriptConfirm(const QUrl& origin, const QString& message)
{
    if (!dialog)
        return QWebEnginePage::javaScriptConfirm(origin, message);
    // The engine asks about beforeunload through here too, with this text of its own
    // (translated once Qt's translations are loaded). A page's confirm() in the same
    // words is taken for one: harmless, it gets the same answer either way.
    const QString leaving = QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
    QString unused;
    return dialog(message == leaving ? PageDialogKind::Leave : PageDialogKind::Confirm, origin, message,
                  &unused);
}

bool PanePage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                                QString* result)
{
    if (!dialog)
        return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    *result = defaultValue;
    return dialog(PageDialogKind::Prompt, origin, message, result);
}

} // namespace chenglan
