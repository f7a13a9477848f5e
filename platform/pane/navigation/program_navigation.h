#pragma once

#include <QDateTime>
#include <QUrl>
#include <optional>
#include <vector>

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
//
// The last of a burst of the program's navigations is the one the page ends at. Typed
// within a millisecond of each other (live search makes two navigations a key), the
// engine now and then commits the navigation before the last and drops the last, its
// request sent or not, on Qt 6.4 and 6.8 alike: the page would show the previous
// keyword's result. So a page that stops loading at an earlier address of the same
// burst, committed after the last navigation began, is taken to the last one again,
// once.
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
    void loadEnded();

    QWebEnginePage& page_;
    QUrl target_;
    std::optional<HistoryMark> mark_;
    mutable bool sawLoading_ = false;
    std::vector<QUrl> burst_; // the targets before this one, since the page last stopped loading
    bool retried_ = false;    // this target, once already
};

} // namespace chenglan
