/*
 * Answers a page's site and proxy sign-in requests through a blocking question over the page, and
 * remembers each outcome per sender and realm until a navigation starts. Both signals lead into
 * asked. It refuses a cancelled realm, reuses given credentials once per request address, or else
 * asks and records the reply. SignIn is parented to the page, so it lives exactly as long as the
 * page does.
 */
#include "platform/pane/questions/sign_in.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/navigation/user_input.h"
#include "platform/pane/questions/pane_questions.h"

#include <QAuthenticator>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace chenglan {

namespace {
QString realmLine(const QAuthenticator& authenticator)
{
    return authenticator.realm().isEmpty() ? QString()
                                           : QStringLiteral("\n领域：%1").arg(authenticator.realm());
}

// The page's.
class SignIn : public QObject {
  public:
    SignIn(QWebEnginePage& page, const ProgramNavigation& navigation)
        : QObject(&page), page_(page), navigation_(navigation)
    {
        connect(&page, &QWebEnginePage::authenticationRequired, this,
                [this](const QUrl& address, QAuthenticator* authenticator) {
                    const QString site = siteOf(address);
                    asked(address, site, authenticator,
                          {QStringLiteral("登录 - %1").arg(site),
                           QStringLiteral("网站 %1 要求输入用户名和密码。").arg(site) +
                               realmLine(*authenticator)});
                });
        connect(&page, &QWebEnginePage::proxyAuthenticationRequired, this,
                [this](const QUrl& address, QAuthenticator* authenticator, const QString& proxy) {
                    asked(address, proxy, authenticator,
                          {QStringLiteral("代理服务器登录 - %1").arg(proxy),
                           QStringLiteral("代理服务器 %1 要求输入用户名和密码。").arg(proxy) +
                               realmLine(*authenticator)});
                });
        // After a navigation, a cancelled realm is asked about again, and stored credentials are
        // no longer reused.
        connect(&UserInput::of(page), &UserInput::navigationStarted, this, [this] { realms_.clear(); });
    }

  private:
    // given is set after Yes, givenTo lists the addresses already sent those credentials, and
    // cancelled is set after any other reply except Dismissed.
    struct Realm {
        std::optional<Credentials> given;
        QSet<QUrl> givenTo; // the requests that had them
        bool cancelled = false;
    };

    // The engine wants the answer before this returns.
    void asked(const QUrl& address, const QString& who, QAuthenticator* authenticator,
               const Question& question)
    {
        // For example "host:8080\nAdmins": the same realm name from different sites or proxies
        // stays separate.
        const QString key = who + u'\n' + authenticator->realm();
        // operator[] inserts an empty Realm when the key is missing, which passes both tests and
        // leads on to asking.
        if (Realm& realm = realms_[key]; realm.cancelled) {
            return refuse(authenticator);
        } else if (realm.given && !realm.givenTo.contains(address)) {
            realm.givenTo.insert(address);
            return signIn(authenticator, *realm.given);
        }
        QWidget* view = QWebEngineView::forPage(&page_);
        // Refused unasked when there is no view to put the panel over, or when a navigation the
        // program started leaves this address behind.
        if (!view || navigation_.leftBehind(address))
            return refuse(authenticator);
        Credentials given;
        // Blocks until answered, and fills given only if the user entered something.
        const Reply reply = askCredentialsNow(*view, question, given);
        if (reply == Reply::Dismissed) // by a search, which starts afresh
            return refuse(authenticator);
        // Looked up again: the wait runs events, so navigationStarted may have cleared realms_
        // meanwhile. A Dismissed reply leaves the record untouched.
        realms_[key] = reply == Reply::Yes ? Realm{given, {address}} : Realm{{}, {}, true};
        if (reply == Reply::Yes)
            signIn(authenticator, given);
        else
            refuse(authenticator);
    }

    static void signIn(QAuthenticator* authenticator, const Credentials& given)
    {
        authenticator->setUser(given.user);
        authenticator->setPassword(given.password);
    }

    static void refuse(QAuthenticator* authenticator)
    {
        *authenticator = QAuthenticator(); // null: the engine shows the 401 or 407 page
    }

    QWebEnginePage& page_;
    const ProgramNavigation& navigation_;
    QHash<QString, Realm> realms_;
};
} // namespace

void signInWhenAsked(QWebEnginePage& page, const ProgramNavigation& navigation)
{
    // Owned by the page, so nothing else keeps or deletes it.
    new SignIn(page, navigation);
}

} // namespace chenglan
