#include "platform/pane/windows/page_window.h"

#include "platform/pane/pane_page.h"
#include "platform/pane/pane_view.h"
#include "platform/pane/windows/address_display.h"
#include "platform/pane/windows/page_bar.h"
#include "platform/pane/windows/window_placement.h"
#include "platform/pane/windows/window_title.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace chenglan {

namespace {
// Keys that are the window's, not the page's: a window shortcut takes the key before
// the page sees it, so no page can keep the user in it or away from its address.
void onKeys(QWidget& window, std::initializer_list<QKeySequence> keys, std::function<void()> act)
{
    for (const QKeySequence& key : keys)
        QObject::connect(new QShortcut(key, &window), &QShortcut::activated, &window, act);
}
} // namespace

PageWindow::PageWindow() : view_(new PaneView(this))
{
    setObjectName(QStringLiteral("pageWindow"));
    setAttribute(Qt::WA_QuitOnClose, false); // only the main window keeps the program running
    page_ = new PanePage(view_);
    view_->setPage(page_);
    bar_ = new PageBar(*view_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(view_, 1);
    setFocusProxy(view_);

    onKeys(*this, {QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { close(); });
    onKeys(*this,
           {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)},
           [this] { bar_->selectAddress(); });

    connect(page_, &QWebEnginePage::titleChanged, this, &PageWindow::retitle);
    connect(page_, &QWebEnginePage::urlChanged, this, &PageWindow::retitle);
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page_, &QWebEnginePage::geometryChangeRequested, this, &PageWindow::placeAsAsked);
    retitle();
}

void PageWindow::placeOn(const QScreen& screen, int index)
{
    // On Wayland the compositor places windows; the size still counts.
    setGeometry(defaultPlace(screen.availableGeometry(), index));
}

void PageWindow::placeAsAsked(const QRect& content)
{
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    setGeometry(askedPlace(content, bar_->sizeHint().height(), on->availableGeometry()));
}

void PageWindow::floatOver(QWidget& opener)
{
    // A dialog's type is what sway floats (it reads no WM_TRANSIENT_FOR); i3 floats
    // either. The buttons stay a window's.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    winId(); // the native window, to be told whose it is before it is shown
    if (QWindow* own = windowHandle(); own && opener.windowHandle())
        own->setTransientParent(opener.windowHandle());
}

void PageWindow::retitle()
{
    const QUrl url = page_->url();
    QString title = page_->title();
    // The engine names a page without a title after its address: the host says it better.
    const QString bare = url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo).mid(2);
    if (title == url.toString() || title == bare || title + u'/' == bare || title == url.toDisplayString())
        title.clear();
    setWindowTitle(pageWindowTitle(title, showAddress(url)));
}

} // namespace chenglan
