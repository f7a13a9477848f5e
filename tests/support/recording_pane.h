#pragma once

#include "platform/pane/html_viewer.h"

#include <QWidget>
#include <utility>
#include <vector>

namespace chenglan {

// A pane that records the addresses written to it instead of loading them: every one
// in order, or, for runs of thousands, only the last one and how many there were.
class RecordingPane : public HtmlViewer {
  public:
    enum class Keep { Every, LastOnly };

    explicit RecordingPane(QWidget* parent, Keep keep = Keep::Every)
        : HtmlViewer(new QWidget(parent)), keep_(keep)
    {
        widget()->setFocusPolicy(Qt::StrongFocus); // as the web view's
    }

    void setUrl(const Text& address) override
    {
        ++navigations;
        last.assign(address); // reuses its buffer: a long run does not grow the pane
        if (keep_ == Keep::Every)
            urls.push_back(address);
    }

    std::vector<Text> takeUrls() { return std::exchange(urls, {}); }

    std::vector<Text> urls;
    Text last;
    long long navigations = 0;

  private:
    Keep keep_;
};

} // namespace chenglan
