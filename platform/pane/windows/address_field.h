#pragma once

#include "platform/pane/windows/address_display.h"

#include <QLabel>
#include <QUrl>

namespace chenglan {

// The address of the page a window shows, as browsers show it: the registrable domain
// standing out and the rest subdued, cut in its path where it is long. Read-only, but
// it can be selected and copied; what is copied is the whole address, never the cut
// one.
class AddressField : public QLabel {
  public:
    explicit AddressField(QWidget* parent = nullptr);

    void setAddress(const QUrl& url);
    QUrl url() const { return url_; }
    void selectAll();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void fit();
    void copyAddress() const;

    QUrl url_;
    ShownAddress shown_;
    QString fittedText_;
};

} // namespace chenglan
