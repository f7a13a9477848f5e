#include "platform/pane/navigation/tls_first.h"

#include "platform/pane/questions/pane_questions.h"

#include <QAuthenticator>
#include <QSet>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace chenglan {

namespace {
QUrl plainFormOf(QUrl secure)
{
    secure.setScheme(QStringLiteral("http"));
    return secure;
}

// Chromium's network errors that attemptFailure() tells apart from the rest of their domain.
enum NetError {
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ProxyAuthUnsupported = -115,
    ProxyAuthRequested = -127,
    ProxyConnectionFailed = -130,
    MandatoryProxyConfigurationFailed = -131,
    NameResolutionFailed = -137,
};
} // namespace

// What the pages of a profile share: the hosts found without TLS, for the rest of the
// run (the profile keeps nothing on disk), and the profile's request interceptor, which
// sends each navigation out as its page's TlsFirst expects. The profile's, not each
// page's: the first navigation of a window that a page opens goes out before the
// window's page is ready, past any interceptor of that page.
class TlsUpgrades : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

  public:
    explicit TlsUpgrades(QWebEngineProfile& profile) : QWebEngineUrlRequestInterceptor(&profile)
    {
        setObjectName(QStringLiteral("tlsUpgrades"));
        profile.setUrlRequestInterceptor(this);
    }

    static TlsUpgrades& of(QWebEngineProfile& profile)
    {
        auto* made =
            profile.findChild<TlsUpgrades*>(QStringLiteral("tlsUpgrades"), Qt::FindDirectChildrenOnly);
        return made ? *made : *new TlsUpgrades(profile);
    }

    void interceptRequest(QWebEngineUrlRequestInfo& request) override
    {
        if (request.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QUrl url = request.requestUrl();
        if (passing_.remove(url))
            return; // a fallback, sent plain below a moment ago
        const auto type = request.navigationType();
        if ((type == QWebEngineUrlRequestInfo::NavigationTypeReload ||
             type == QWebEngineUrlRequestInfo::NavigationTypeBackForward) &&
            failed.remove(url)) {
            const QUrl plain = plainFormOf(url);
            passing_.insert(plain); // even where the host is not known plain (no network then)
            request.redirect(plain);
            return;
        }
        const QUrl secure = tlsFirstAddress(url, request.requestMethod());
        if (!secure.isEmpty() && !plainHosts.contains(url.host()))
            request.redirect(secure);
    }

    QSet<QString> plainHosts;
    QSet<QUrl> failed; // attempts whose error page is in history: reloaded or gone back to, they go plain

  private:
    QSet<QUrl> passing_;
};

QUrl tlsFirstAddress(const QUrl& url, const QByteArray& method)
{
    if (url.scheme() != u"http" || (url.port() != -1 && url.port() != 80) || method != "GET")
        return {};
    QUrl secure = url;
    secure.setScheme(QStringLiteral("https"));
    secure.setPort(-1);
    return secure;
}

AttemptFailure attemptFailure(QWebEngineLoadingInfo::ErrorDomain domain, int errorCode)
{
    switch (domain) {
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return AttemptFailure::Host;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        switch (errorCode) {
        case NameNotResolved:
        case InternetDisconnected:
        case AddressUnreachable:
        case ProxyConnectionFailed:
        case MandatoryProxyConfigurationFailed:
        case NameResolutionFailed:
            return AttemptFailure::Network;
        case ProxyAuthUnsupported:
        case ProxyAuthRequested: // plain HTTP would want the same sign-in of the proxy
            return AttemptFailure::None;
        default: // refused, reset, closed, no TLS on the port, a tunnel the proxy could not open
            return AttemptFailure::Host;
        }
    default:
        return AttemptFailure::None;
    }
}

TlsFirst::TlsFirst(QWebEnginePage& page)
    : QObject(&page), page_(page), upgrades_(TlsUpgrades::of(*page.profile()))
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &TlsFirst::deadlinePassed);
    connect(&page, &QWebEnginePage::navigationRequested, this, &TlsFirst::navigationRequested);
    connect(&page, &QWebEnginePage::loadingChanged, this, &TlsFirst::loadingChanged);
    connect(&page, &QWebEnginePage::certificateError, this, &TlsFirst::certificateError);
    connect(&page, &QWebEnginePage::authenticationRequired, this, [this](const QUrl& url) { answered(url); });
    connect(page.profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) { answered(download->url()); });
}

QUrl TlsFirst::navigationStarts(const QUrl& address, const HistoryMark& before)
{
    newerNavigation();
    const QUrl secure = tlsFirstAddress(address, "GET");
    if (secure.isEmpty() || upgrades_.plainHosts.contains(address.host()))
        return address;
    attempt_ = Attempt{address, secure, before, false};
    deadline_.start(AnswerDeadlineMs);
    return secure;
}

void TlsFirst::newerNavigation()
{
    ++navigations_;
    navigation_.reset();
    endAttempt();
}

void TlsFirst::endAttempt()
{
    attempt_.reset();
    deadline_.stop();
}

void TlsFirst::navigationRequested(QWebEngineNavigationRequest& request)
{
    // Told before each request of the navigation goes out: the first, and each redirect,
    // the profile's own (to https://, or back to http:// for a fallback) included.
    if (!request.isMainFrame())
        return;
    const QUrl to = request.url();
    if (request.navigationType() != QWebEngineNavigationRequest::RedirectNavigation) {
        if (attempt_ && !attempt_->told && to.scheme() == u"https" && to.host() == attempt_->secure.host()) {
            attempt_->secure = to; // the program's attempt, its address as the engine writes it
            attempt_->told = true;
        } else if (!attempt_ || to != attempt_->secure) { // not the attempt under way, nor the same again
            newerNavigation();
        }
        navigation_ = Navigation{to, attempt_ ? attempt_->mark : HistoryMark::of(page_)};
        return;
    }
    if (!navigation_)
        return;
    const QUrl from = std::exchange(navigation_->address, to);
    if (attempt_) {
        // The attempt's host answered over TLS, with a redirect. One back to plain HTTP
        // means it wants none of TLS: tried again it would send the browser back for ever.
        if (to.scheme() == u"http" && to.host() == attempt_->secure.host())
            upgrades_.plainHosts.insert(to.host());
        endAttempt();
    } else if (to == tlsFirstAddress(from, "GET") && !upgrades_.plainHosts.contains(to.host())) {
        attempt_ = Attempt{from, to, navigation_->mark, true}; // the profile's interceptor sent it over TLS
        deadline_.start(AnswerDeadlineMs);
    }
}

void TlsFirst::answered(const QUrl& url)
{
    // A site's password question, or a download: the host answered over TLS, and the
    // user may take as long as they like over the question.
    if (attempt_ && url == attempt_->secure)
        deadline_.stop();
}

void TlsFirst::loadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (!attempt_ || loading.url() != attempt_->secure ||
        loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const Attempt ended = *attempt_;
    endAttempt();
    const AttemptFailure failure = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus
                                       ? attemptFailure(loading.errorDomain(), loading.errorCode())
                                       : AttemptFailure::None;
    if (failure == AttemptFailure::None)
        return; // shown over TLS, or ended without a page of its own (a download)
    if (failure == AttemptFailure::Host)
        upgrades_.plainHosts.insert(ended.plain.host());
    // The engine has committed its error page for the attempt. Reloaded, that entry goes
    // plain (see TlsUpgrades), and the page takes its place in history. Not from inside
    // the engine's call: it is still busy with the commit.
    upgrades_.failed.insert(ended.secure);
    QTimer::singleShot(0, this, [this, ended, now = navigations_] {
        if (navigations_ == now && page_.history()->currentItem().url() == ended.secure)
            page_.triggerAction(QWebEnginePage::Reload);
    });
}

void TlsFirst::certificateError(const QWebEngineCertificateError& error)
{
    if (!attempt_ || error.url() != attempt_->secure)
        return; // not an attempt: the engine refuses it, as any that the pane does not accept
    const Attempt ended = *attempt_;
    endAttempt();
    upgrades_.plainHosts.insert(ended.plain.host());
    // Refused once the fallback has started: the attempt, still waiting for the answer,
    // then goes without an error page and without an entry in history.
    QWebEngineCertificateError refused = error;
    refused.defer();
    QTimer::singleShot(0, this, [this, ended, refused, now = navigations_]() mutable {
        if (navigations_ == now)
            page_.setUrl(ended.plain);
        refused.rejectCertificate();
    });
}

void TlsFirst::deadlinePassed()
{
    if (!attempt_)
        return;
    // The engine may be waiting inside the program's question (a proxy's password).
    if (programAsks())
        return deadline_.start(AnswerDeadlineMs);
    if (HistoryMark::of(page_) != attempt_->mark)
        return; // committed: the host answered, however slowly
    // No longer under way, and nothing said: the engine drops a redirected navigation now
    // and then, when an older one commits meanwhile. That says nothing about the host.
    if (!page_.isLoading())
        return endAttempt();
    const Attempt ended = *attempt_;
    endAttempt();
    upgrades_.plainHosts.insert(ended.plain.host());
    page_.setUrl(ended.plain); // the attempt, still unanswered, goes with it
}

} // namespace chenglan

#include "tls_first.moc"
