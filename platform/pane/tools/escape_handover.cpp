#include "platform/pane/tools/escape_handover.h"

#include "platform/pane/pane_page.h"

#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace chenglan {

namespace {
// Runs in a world of its own, so the page can neither see the token nor remove the
// listener; only a trusted (real) key counts.
QString escapeWatcher(const QString& token)
{
    return QStringLiteral(R"((function () {
  addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || !e.isTrusted) return;
    setTimeout(function () { if (!e.defaultPrevented) console.log('%1'); }, 0);
  }, true);
})();)")
        .arg(token);
}
} // namespace

void handOverUnusedEscape(PanePage& page, std::function<void()> escapeUnused)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWebEngineScript watcher;
    watcher.setName(QStringLiteral("escape-watcher"));
    watcher.setSourceCode(escapeWatcher(token));
    watcher.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watcher.setWorldId(QWebEngineScript::ApplicationWorld);
    watcher.setRunsOnSubFrames(true);
    page.scripts().insert(watcher);

    page.consoleMessage = [token, escapeUnused = std::move(escapeUnused)](const QString& message) {
        if (message != token)
            return false;
        escapeUnused();
        return true;
    };
}

} // namespace chenglan
