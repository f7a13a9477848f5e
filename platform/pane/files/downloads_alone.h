#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QUrl;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWidget;

namespace chenglan {

// What a page downloads without the user's input. As browsers do, a page downloads by
// itself only once: its later downloads are refused, and the user is asked once, over
// the page, whether its site may download several files. Yes holds for the site until
// the program ends; No until the user or the program starts a navigation in the page.
// Downloads from a site the page did not ask for come from a page that is gone, and
// are refused unasked.
class DownloadsAlone : public QObject {
    Q_OBJECT

  public:
    // The page's, made the first time; from the page's start, to know what it asks for.
    static DownloadsAlone& of(QWebEnginePage& page);

    // Whether the page may download this by itself now; asks the user when it may not.
    bool allowed(const QWebEngineDownloadRequest& download, QWidget& view);

  private:
    explicit DownloadsAlone(QWebEnginePage& page);

    bool askedFor(const QUrl& address) const;
    static QSet<QString>& sitesAllowed();

    QWebEnginePage& page_;
    QSet<QString> sitesAskedFor_;
    bool downloaded_ = false; // once already
    bool refused_ = false;    // the user said no
    bool asking_ = false;
};

} // namespace chenglan
