#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineCertificateError;
class QWebEnginePage;

namespace chenglan {

// How safe the connection to the page a window shows is, in words for people.
struct Security {
    enum Kind { NoSite, Secure, NotSecure, CertificateError };
    Kind kind = NoSite;
    QString words; // 安全, 不安全, the engine's own words for a certificate's fault, or none
};

// Follows the page: HTTPS with a certificate the engine accepted is 安全; plain HTTP,
// hosts where TLS first fell back among them, 不安全; a certificate the engine refused,
// whose error page the window then shows, in the engine's words. Known once a
// navigation commits, never before, as the address.
class SecurityWatch : public QObject {
    Q_OBJECT

  public:
    explicit SecurityWatch(QWebEnginePage& page);
    Security now() const { return now_; }

  signals:
    void changed(const Security& security);

  private:
    void committed(const QUrl& url);
    void certificateRefused(const QWebEngineCertificateError& error);

    Security now_;
    QUrl refusedUrl_;
    QString refusedWords_;
};

} // namespace chenglan
