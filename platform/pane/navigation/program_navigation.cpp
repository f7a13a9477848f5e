#include "platform/pane/navigation/program_navigation.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <algorithm>

namespace chenglan {

HistoryMark HistoryMark::of(const QWebEnginePage& page)
{
    QWebEngineHistory* history = page.history();
    const QWebEngineHistoryItem current = history->currentItem();
    return {history->currentItemIndex(), history->count(), current.url(), current.lastVisited()};
}

ProgramNavigation::ProgramNavigation(QWebEnginePage& page) : page_(page)
{
    // Looking at isLoading() alone can miss a short load: one that ended at once as a
    // download, which would then count as just started, and open, for ever.
    QObject::connect(&page, &QWebEnginePage::loadStarted, &page, [this] { sawLoading_ = true; });
    // Once the engine has told of the load's end everywhere it does.
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [this] {
        QMetaObject::invokeMethod(
            &page_, [this] { loadEnded(); }, Qt::QueuedConnection);
    });
}

void ProgramNavigation::load(const QUrl& url, const HistoryMark& before)
{
    if (url != target_) {
        if (!target_.isEmpty())
            burst_.push_back(target_);
        retried_ = false;
    }
    target_ = url;
    mark_ = before;
    sawLoading_ = false;
    page_.setUrl(url);
}

void ProgramNavigation::loadEnded()
{
    if (page_.isLoading() || burst_.empty())
        return;
    // Something committed since this navigation began, and it is an earlier one of the
    // burst. (A navigation that ended as a download commits nothing: it stays ended.)
    const QUrl shown = page_.history()->currentItem().url();
    const bool dropped =
        !uncommitted() && shown != target_ && std::find(burst_.begin(), burst_.end(), shown) != burst_.end();
    burst_.clear();
    if (dropped && !std::exchange(retried_, true))
        load(target_, HistoryMark::of(page_));
}

bool ProgramNavigation::uncommitted() const
{
    return mark_ && HistoryMark::of(page_) == *mark_;
}

bool ProgramNavigation::open() const
{
    if (!uncommitted())
        return false;
    if (page_.isLoading())
        sawLoading_ = true;
    return page_.isLoading() || !sawLoading_;
}

QString siteOf(const QUrl& address)
{
    return address.port() > 0 ? QStringLiteral("%1:%2").arg(address.host()).arg(address.port())
                              : address.host();
}

bool ProgramNavigation::leftBehind(const QUrl& address) const
{
    const QString site = siteOf(address);
    if (open())
        return site != siteOf(target_);
    return mark_ && page_.isLoading() && site == siteOf(mark_->url) && site != siteOf(target_);
}

} // namespace chenglan
