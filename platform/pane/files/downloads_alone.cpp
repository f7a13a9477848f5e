#include "platform/pane/files/downloads_alone.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/navigation/user_input.h"
#include "platform/pane/questions/pane_questions.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>

namespace chenglan {

DownloadsAlone& DownloadsAlone::of(QWebEnginePage& page)
{
    if (auto* known =
            page.findChild<DownloadsAlone*>(QStringLiteral("downloadsAlone"), Qt::FindDirectChildrenOnly))
        return *known;
    return *new DownloadsAlone(page);
}

bool DownloadsAlone::allowed(const QWebEngineDownloadRequest& download, QWidget& view)
{
    if (!askedFor(download.url()))
        return false;
    const QString site = siteOf(page_.url());
    if (sitesAllowed().contains(site) || !std::exchange(downloaded_, true))
        return true;
    if (!refused_ && !asking_) {
        asking_ = true;
        askYesNo(view,
                 {QStringLiteral("此网页想下载多个文件"),
                  QStringLiteral("网站 %1 想自动下载多个文件。\n是否允许？").arg(site)},
                 this, [this, site](Reply reply) {
                     asking_ = false;
                     if (reply == Reply::Yes)
                         sitesAllowed().insert(site);
                     refused_ = reply == Reply::No;
                 });
    }
    return false;
}

DownloadsAlone::DownloadsAlone(QWebEnginePage& page) : QObject(&page), page_(page)
{
    setObjectName(QStringLiteral("downloadsAlone"));
    // In this order: the navigation that starts afresh is the first one asked for.
    connect(&UserInput::of(page), &UserInput::navigationStarted, this, [this] {
        sitesAskedFor_.clear();
        downloaded_ = refused_ = false;
    });
    connect(&page, &QWebEnginePage::navigationRequested, this,
            [this](QWebEngineNavigationRequest& request) { sitesAskedFor_.insert(siteOf(request.url())); });
}

// Whether the page asked for the address: on its own site, or a site it navigated to
// (a frame, a redirect) since the user or the program last started a navigation in
// it, or data its scripts made. A download from elsewhere was started by a page that
// is gone (one the pane left, a window closed), and comes late.
bool DownloadsAlone::askedFor(const QUrl& address) const
{
    const QString scheme = address.scheme();
    return scheme == u"blob" || scheme == u"data" || siteOf(address) == siteOf(page_.url()) ||
           sitesAskedFor_.contains(siteOf(address));
}

QSet<QString>& DownloadsAlone::sitesAllowed()
{
    static QSet<QString> sites;
    return sites;
}

} // namespace chenglan
