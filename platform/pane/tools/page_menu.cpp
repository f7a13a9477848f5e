/*
 * Replaces the view's context-menu handler with one that builds the engine's standard menu and,
 * only for an http or https address, adds a separator, 在浏览器中打开 and 复制网址.
 */
#include "platform/pane/tools/page_menu.h"

#include "platform/pane/pane_view.h"
#include "platform/pane/questions/pane_questions.h"
#include "platform/pane/tools/default_browser.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>

namespace chenglan {

void offerAddressesInTheMenu(PaneView& view)
{
    view.contextMenu = [&view](QContextMenuEvent* event) {
        QMenu* menu = view.createStandardContextMenu(); // deletes itself once closed
        const QWebEngineContextMenuRequest* request = view.lastContextMenuRequest();
        // The link under the pointer wins when valid; otherwise the page's own address is used.
        const QUrl url = request && request->linkUrl().isValid() ? request->linkUrl() : view.page()->url();
        if (url.scheme() == u"http" || url.scheme() == u"https") {
            menu->addSeparator();
            menu->addAction(QStringLiteral("在浏览器中打开"), &view, [&view, url] {
                // A failure is told on the view; the view is the context, so a report that comes
                // after the view is gone is dropped.
                openInDefaultBrowser(url, &view, [&view](const QString& why) {
                    tell(view, {QStringLiteral("无法在浏览器中打开"), why});
                });
            });
            menu->addAction(QStringLiteral("复制网址"), &view, [url] {
                QGuiApplication::clipboard()->setText(url.toString(QUrl::FullyEncoded));
            });
        }
        menu->popup(event->globalPos());
    };
}

} // namespace chenglan
