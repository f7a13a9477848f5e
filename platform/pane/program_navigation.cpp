/*
 * Tracks whether a load the program started is still open. load() snapshots the history before
 * setUrl, and the load counts as uncommitted while the history still matches that snapshot.
 */
#include "platform/pane/program_navigation.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace chenglan {

HistoryMark HistoryMark::of(const QWebEnginePage& page)
{
    QWebEngineHistory* history = page.history();
    const QWebEngineHistoryItem current = history->currentItem();
    return {history->currentItemIndex(), history->count(), current.url(), current.lastVisited()};
}

void ProgramNavigation::load(const QUrl& url)
{
    target_ = url;
    mark_ = HistoryMark::of(page_);
    sawLoading_ = false;
    page_.setUrl(url);
}

bool ProgramNavigation::uncommitted() const
{
    return mark_ && HistoryMark::of(page_) == *mark_;
}

bool ProgramNavigation::open() const
{
    if (!uncommitted())
        return false;
    // Kept across calls: once loading has been seen and has stopped without a commit, the
    // navigation no longer counts as open.
    if (page_.isLoading())
        sawLoading_ = true;
    return page_.isLoading() || !sawLoading_;
}

} // namespace chenglan
