/*
 * Answers a page's site and proxy sign-in requests with a dialog, asking anew each time. answer
 * fills the authenticator, or nulls it on cancel.
 */
#include "platform/pane/sign_in.h"

#include "platform/pane/pane_questions.h"

#include <QAuthenticator>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

namespace chenglan {

namespace {
void answer(QAuthenticator* authenticator, const std::optional<Credentials>& given)
{
    if (!given) {
        *authenticator = QAuthenticator(); // null: the engine shows the 401 or 407 page
        return;
    }
    authenticator->setUser(given->user);
    authenticator->setPassword(given->password);
}

QString realmLine(const QAuthenticator& authenticator)
{
    return authenticator.realm().isEmpty() ? QString()
                                           : QStringLiteral("\n领域：%1").arg(authenticator.realm());
}

QString siteOf(const QUrl& address)
{
    // QUrl::port() returns -1 when none was given, so only an explicit port is shown, for example
    // "host:8443".
    return address.port() > 0 ? QStringLiteral("%1:%2").arg(address.host()).arg(address.port())
                              : address.host();
}
} // namespace

void signInWhenAsked(QWebEnginePage& page, QWidget& dialogParent)
{
    // A guarded pointer, so the lambdas see null instead of a dangling widget if the parent goes
    // first.
    const QPointer<QWidget> parent(&dialogParent);
    // The page is the context, so the connection ends with the page.
    QObject::connect(&page, &QWebEnginePage::authenticationRequired, &page,
                     [parent](const QUrl& address, QAuthenticator* authenticator) {
                         const QString site = siteOf(address);
                         const Question question{QStringLiteral("登录 - %1").arg(site),
                                                 QStringLiteral("网站 %1 要求输入用户名和密码。").arg(site) +
                                                     realmLine(*authenticator)};
                         // An empty optional from askCredentials becomes the null authenticator,
                         // which refuses the request.
                         answer(authenticator, askCredentials(parent, question));
                     });
    QObject::connect(&page, &QWebEnginePage::proxyAuthenticationRequired, &page,
                     [parent](const QUrl&, QAuthenticator* authenticator, const QString& proxy) {
                         const Question question{
                             QStringLiteral("代理服务器登录 - %1").arg(proxy),
                             QStringLiteral("代理服务器 %1 要求输入用户名和密码。").arg(proxy) +
                                 realmLine(*authenticator)};
                         answer(authenticator, askCredentials(parent, question));
                     });
}

} // namespace chenglan
