#pragma once

#include "platform/pane/navigation/program_navigation.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <optional>

class QWebEngineCertificateError;
class QWebEngineNavigationRequest;
class QWebEnginePage;

namespace chenglan {

class TlsUpgrades;

// A page's navigations to http:// addresses try TLS first: the request goes out as
// https:// to the same host, on port 443, with the same path and query byte for byte.
// Where TLS fails (refused, reset, no TLS on the port, a certificate that does not
// verify, no answer within AnswerDeadlineMs, the host sending the browser back to
// plain HTTP) the same address is fetched over plain HTTP, and the host stays plain
// for the rest of the run, in every page. A certificate that does not verify is never
// accepted: it means plain HTTP, as a refusal does.
//
// Only main-frame GET navigations to port 80 are tried: a form's POST goes as the page
// says, since its fallback would send the form twice; an address with a port of its
// own names a service that TLS on port 443 says nothing about.
//
// The fallback takes the attempt's place in history: it replaces the engine's error
// page for a failed attempt, or, for an attempt given up before anything committed,
// leaves no trace of it. A navigation started meanwhile wins over a fallback to come.
class TlsFirst : public QObject {
  public:
    explicit TlsFirst(QWebEnginePage& page);

    // Before each navigation the program starts in the page: the address to navigate to,
    // over TLS first. The program's navigations go to https:// straight away, not through
    // a redirect of http://, which the engine loses now and then when it races an older
    // navigation's commit (as live search makes it do). A fallback still to come belongs
    // to an older navigation. (The engine tells of the others a moment later.)
    QUrl navigationStarts(const QUrl& address, const HistoryMark& before);

    // How long an attempt may go without an answer committed: a host that drops what
    // comes to its port 443 never answers, and the user waits meanwhile.
    static constexpr int AnswerDeadlineMs = 3000;

  private:
    struct Navigation {
        QUrl address; // as last redirected
        HistoryMark mark;
    };
    struct Attempt {
        QUrl plain;
        QUrl secure;      // as the engine writes it, once it has told of the attempt
        HistoryMark mark; // the history before it
        bool told;
    };

    void newerNavigation();
    void navigationRequested(QWebEngineNavigationRequest& request);
    void answered(const QUrl& url);
    void loadingChanged(const QWebEngineLoadingInfo& loading);
    void certificateError(const QWebEngineCertificateError& error);
    void deadlinePassed();
    void endAttempt();

    QWebEnginePage& page_;
    TlsUpgrades& upgrades_; // the profile's, for every page
    std::optional<Navigation> navigation_;
    std::optional<Attempt> attempt_;
    quint64 navigations_ = 0;
    QTimer deadline_;
};

// The rules, apart from the engine.

// The address a navigation to `url` with `method` tries first, or an empty address where
// it goes as it is.
QUrl tlsFirstAddress(const QUrl& url, const QByteArray& method);

// What a failed attempt says about its host: nothing, since it is no failure of TLS (a
// newer navigation, a download, the server's own error page); that nothing got through
// (no network, no proxy, no name), so plain HTTP this time only; or that the host does
// not speak TLS, so plain HTTP for the rest of the run.
enum class AttemptFailure { None, Network, Host };
AttemptFailure attemptFailure(QWebEngineLoadingInfo::ErrorDomain domain, int errorCode);

} // namespace chenglan
