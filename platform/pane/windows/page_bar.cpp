/*
 * Builds the toolbar above a page window and keeps it in step with the page. Back and forward
 * follow the enabled state of the page's own actions. One button triggers Reload or Stop according
 * to the loading_ flag, which loadStarted and loadFinished set. The address field follows
 * urlChanged, and a SecurityWatch on the page feeds showSecurity. The open button is enabled only
 * for http and https addresses; it hands the field's URL to the default browser, and any failure
 * is reported through tell on the view.
 */
#include "platform/pane/windows/page_bar.h"

#include "platform/pane/questions/pane_questions.h"
#include "platform/pane/tools/default_browser.h"
#include "platform/pane/windows/address_field.h"
#include "platform/pane/windows/security_state.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineView>

namespace chenglan {

namespace {
// The button takes focus by Tab only, not by click, so clicking it leaves keyboard focus where it
// was.
QToolButton* button(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* made = new QToolButton(parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setText(text);
    made->setToolTip(tip);
    made->setAccessibleName(text);
    made->setAutoRaise(true);
    made->setFocusPolicy(Qt::TabFocus);
    return made;
}

// A padlock, drawn: no icon theme is sure to have one.
QPixmap padlock(int size, const QColor& colour)
{
    QPixmap drawn(size, size);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size / 8.0));
    // The shackle is the upper half of an ellipse over the middle 44% of the width; angles are in
    // sixteenths of a degree, so 180 * 16 is 180°.
    painter.drawArc(QRectF(size * 0.28, size * 0.1, size * 0.44, size * 0.5), 0, 180 * 16);
    // The shackle's legs run from the arc's mid-height down to the body's top at 45%.
    painter.drawLine(QPointF(size * 0.28, size * 0.35), QPointF(size * 0.28, size * 0.45));
    painter.drawLine(QPointF(size * 0.72, size * 0.35), QPointF(size * 0.72, size * 0.45));
    // The body fills 64% of the width, from 45% to 90% of the height; for example, at size 16 that
    // is x 2.88 to 13.12 and y 7.2 to 14.4, drawn with a 2-pixel pen.
    painter.fillRect(QRectF(size * 0.18, size * 0.45, size * 0.64, size * 0.45), colour);
    return drawn;
}
} // namespace

PageBar::PageBar(QWebEngineView& view, QWidget* parent) : QWidget(parent), view_(view), page_(*view.page())
{
    setObjectName(QStringLiteral("pageBar"));
    setAccessibleName(QStringLiteral("网页窗口工具栏"));
    setAutoFillBackground(true);
    QToolButton* back =
        button("pageBack", QStringLiteral("后退"), QStringLiteral("后退（Alt+向左键）"), this);
    QToolButton* forward =
        button("pageForward", QStringLiteral("前进"), QStringLiteral("前进（Alt+向右键）"), this);
    reload_ = button("pageReload", QStringLiteral("重新加载"), QStringLiteral("重新加载此网页（F5）"), this);
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    address_ = new AddressField(this);
    securityIcon_ = new QLabel(this);
    securityIcon_->setAccessibleName(QStringLiteral("连接安全状态"));
    securityIcon_->setToolTip(QStringLiteral("与此网站的连接是否加密"));
    security_ = new QLabel(this);
    security_->setObjectName(QStringLiteral("pageSecurity"));
    security_->setToolTip(QStringLiteral("与此网站的连接是否加密"));
    open_ = button("openInBrowser", QStringLiteral("在浏览器中打开"),
                   QStringLiteral("在默认浏览器中打开此网页，以便收藏、保持登录或在标签页中阅读"), this);
    open_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    // The casts give the initializer list a single element type.
    for (QWidget* part :
         {static_cast<QWidget*>(back), static_cast<QWidget*>(forward), static_cast<QWidget*>(reload_)})
        row->addWidget(part);
    row->addSpacing(4);
    // Stretch 1 gives the address all spare width; the other parts keep their size hints.
    row->addWidget(address_, 1);
    row->addWidget(securityIcon_);
    row->addWidget(security_);
    row->addSpacing(4);
    row->addWidget(open_);

    // The page's own actions know when there is somewhere to go.
    QAction* canGoBack = page_.action(QWebEnginePage::Back);
    QAction* canGoForward = page_.action(QWebEnginePage::Forward);
    // Either action's change updates both buttons.
    const auto follow = [back, forward, canGoBack, canGoForward] {
        back->setEnabled(canGoBack->isEnabled());
        forward->setEnabled(canGoForward->isEnabled());
    };
    connect(canGoBack, &QAction::changed, this, follow);
    connect(canGoForward, &QAction::changed, this, follow);
    // changed fires only on later changes, so the buttons are set once now.
    follow();
    connect(back, &QToolButton::clicked, this, [this] { page_.triggerAction(QWebEnginePage::Back); });
    connect(forward, &QToolButton::clicked, this, [this] { page_.triggerAction(QWebEnginePage::Forward); });
    // One button stops a load in progress and reloads otherwise.
    connect(reload_, &QToolButton::clicked, this,
            [this] { page_.triggerAction(loading_ ? QWebEnginePage::Stop : QWebEnginePage::Reload); });
    connect(&page_, &QWebEnginePage::loadStarted, this, [this] { showLoading(true); });
    connect(&page_, &QWebEnginePage::loadFinished, this, [this] { showLoading(false); });
    // The bar starts in the not-loading state until loadStarted says otherwise.
    showLoading(false);

    // The address and its security as they commit, never a navigation's still under way.
    connect(&page_, &QWebEnginePage::urlChanged, address_, &AddressField::setAddress);
    // The current address is set before any urlChanged arrives.
    address_->setAddress(page_.url());
    // The watch's constructor makes the page its QObject parent, so the page owns it.
    auto* security = new SecurityWatch(page_);
    connect(security, &SecurityWatch::changed, this, &PageBar::showSecurity);
    // The watch already emitted changed in its constructor, before this connection existed, so its
    // first state is read from now().
    showSecurity(security->now());

    connect(open_, &QToolButton::clicked, this, &PageBar::openInBrowser);
}

void PageBar::selectAddress()
{
    address_->selectAll();
}

void PageBar::showLoading(bool loading)
{
    loading_ = loading;
    reload_->setIcon(style()->standardIcon(loading ? QStyle::SP_BrowserStop : QStyle::SP_BrowserReload));
    reload_->setText(loading ? QStringLiteral("停止") : QStringLiteral("重新加载"));
    // The accessible name follows the text, so assistive tools hear 停止 or 重新加载 as the button shows
    // it.
    reload_->setAccessibleName(reload_->text());
    reload_->setToolTip(loading ? QStringLiteral("停止加载此网页") : QStringLiteral("重新加载此网页（F5）"));
}

void PageBar::showSecurity(const Security& security)
{
    // The icon is as tall as a line of the bar's text.
    const int size = fontMetrics().height();
    switch (security.kind) {
    case Security::Secure:
        securityIcon_->setPixmap(padlock(size, QColor(0x1e, 0x7e, 0x34)));
        break;
    case Security::NotSecure:
    case Security::CertificateError:
        securityIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        break;
    case Security::NoSite:
        // No site: no icon and, below, no room taken for one.
        securityIcon_->clear();
        break;
    }
    securityIcon_->setVisible(security.kind != Security::NoSite);
    security_->setText(security.words);
    security_->setVisible(!security.words.isEmpty());
    // The address field's urlChanged slot was connected before the watch, and so runs first; the
    // URL read here is therefore the one that just committed.
    const QString scheme = address_->url().scheme();
    open_->setEnabled(scheme == u"http" || scheme == u"https");
}

void PageBar::openInBrowser()
{
    // A failure is reported on the view under 无法在浏览器中打开, with the reason the opener gives.
    openInDefaultBrowser(address_->url(), this, [this](const QString& why) {
        tell(view_, {QStringLiteral("无法在浏览器中打开"), why});
    });
}

} // namespace chenglan
