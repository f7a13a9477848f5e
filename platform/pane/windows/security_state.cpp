#include "platform/pane/windows/security_state.h"

#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace chenglan {

SecurityWatch::SecurityWatch(QWebEnginePage& page) : QObject(&page)
{
    connect(&page, &QWebEnginePage::urlChanged, this, &SecurityWatch::committed);
    connect(&page, &QWebEnginePage::certificateError, this, &SecurityWatch::certificateRefused);
    committed(page.url());
}

void SecurityWatch::committed(const QUrl& url)
{
    Security security;
    if (url.scheme() == u"https" && url == refusedUrl_)
        security = {Security::CertificateError, refusedWords_};
    else if (url.scheme() == u"https" || url.scheme() == u"wss")
        security = {Security::Secure, QStringLiteral("安全")};
    else if (!url.host().isEmpty())
        security = {Security::NotSecure, QStringLiteral("不安全")};
    if (url != refusedUrl_)
        refusedUrl_.clear();
    now_ = security;
    emit changed(now_);
}

void SecurityWatch::certificateRefused(const QWebEngineCertificateError& error)
{
    // Whoever else answers the engine (TLS first falls back on its own attempts), a
    // certificate is never accepted: what commits at this address now is the error page.
    refusedUrl_ = error.url();
    refusedWords_ = error.description().isEmpty() ? QStringLiteral("证书无效") : error.description();
    // The error page may commit before this is known.
    QTimer::singleShot(0, this, [this, page = static_cast<QWebEnginePage*>(parent())] {
        if (page->url() == refusedUrl_)
            committed(page->url());
    });
}

} // namespace chenglan
