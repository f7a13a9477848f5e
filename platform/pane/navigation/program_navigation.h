#pragma once

#include <QDateTime>
#include <QUrl>
#include <optional>

class QWebEnginePage;

namespace chenglan {

// The site of an address, as the pane tells pages apart: its host, and its port where it
// names one.
QString siteOf(const QUrl& address);

// Where a page's history stands. The engine signals nothing when a navigation commits
// (urlChanged and loadStarted come at once, loadFinished only after the whole load),
// but the current history entry changes then: a new entry, or for the address already
// shown, the same entry with a new visit time.
struct HistoryMark {
    int index;
    int count;
    QUrl url;
    QDateTime visited;

    static HistoryMark of(const QWebEnginePage& page);
    bool operator==(const HistoryMark&) const = default;
};

// The navigation the program started last in a page, and whether it is still open:
// neither committed nor ended.
class ProgramNavigation {
  public:
    explicit ProgramNavigation(QWebEnginePage& page);

    // `before`: the page's history as the navigation starts.
    void load(const QUrl& url, const HistoryMark& before);
    const QUrl& target() const { return target_; }

    // Not committed yet, and still loading (or just started: the page tells it is
    // loading only a moment after the navigation begins).
    bool open() const;
    // Not committed yet, whether or not it is still loading.
    bool uncommitted() const;
    // Whether a request for `address` comes from the page it leaves rather than from the
    // navigation itself. While it is open: an address on another site than its target's
    // (before it commits, the new page asks for nothing else). Once committed and while
    // the new page loads: an address on the left page's site, not the target's. The
    // engine ends the left page in its own process a moment after the commit, and until
    // then that page's requests still come, asking over the new one.
    bool leftBehind(const QUrl& address) const;

  private:
    QWebEnginePage& page_;
    QUrl target_;
    std::optional<HistoryMark> mark_;
    mutable bool sawLoading_ = false;
};

} // namespace chenglan
