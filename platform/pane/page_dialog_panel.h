#pragma once

#include "platform/pane/pane_page.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chenglan {

// A page's dialog as a panel over its view: the page shows through, dimmed, and the
// question sits in the middle. It is a child of the view, so nothing else of the
// window is held up, and the keys the inputs leave unused (Esc among them) end here
// and go no further.
class PageDialogPanel : public QWidget {
  public:
    PageDialogPanel(QWidget& view, PageDialogKind kind, const QUrl& origin, const QString& message,
                    const QString& value, bool offerSilence);

    // Called once, with the answer.
    std::function<void(bool accepted)> answered;

    QString value() const;
    bool silence() const;
    QWidget* firstInput() const;

    void answer(bool accepted);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* box(PageDialogKind kind, const QUrl& origin, const QString& message, const QString& value,
                 bool offerSilence);

    QLineEdit* edit_ = nullptr;
    QCheckBox* silence_ = nullptr;
    QPushButton* accept_ = nullptr;
};

} // namespace chenglan
