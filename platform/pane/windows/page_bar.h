#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QWebEnginePage;
class QWebEngineView;

namespace chenglan {

class AddressField;
struct Security;

// The bar along the top of a page window, drawn by the program where no page can paint:
// back, forward, reload (stop while loading), the page's address, its security state,
// and 在浏览器中打开, which hands the address to the desktop's default browser.
class PageBar : public QWidget {
  public:
    PageBar(QWebEngineView& view, QWidget* parent);

    // Ctrl+L, Alt+D and F6.
    void selectAddress();

  private:
    void showLoading(bool loading);
    void showSecurity(const Security& security);
    void openInBrowser();

    QWebEngineView& view_;
    QWebEnginePage& page_; // held: while the page shows full screen the view has none
    QToolButton* reload_;
    AddressField* address_;
    QLabel* securityIcon_;
    QLabel* security_;
    QToolButton* open_;
    bool loading_ = false;
};

} // namespace chenglan
