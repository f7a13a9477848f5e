#include "platform/pane/tools/full_screen.h"

#include "platform/pane/navigation/user_input.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace chenglan {

namespace {
// The screen-filling window. The page goes back to the pane when it goes.
class FullScreenWindow : public QWidget {
  public:
    explicit FullScreenWindow(QWebEngineView& pane) : pane_(&pane), view_(new QWebEngineView(this))
    {
        setObjectName(QStringLiteral("fullScreenWindow"));
        setAttribute(Qt::WA_QuitOnClose, false);
        setAttribute(Qt::WA_DeleteOnClose);
        // Named after its page, as a browser's full-screen window is: never "澄览", which
        // names the main window alone.
        setWindowTitle(pane.title().isEmpty() ? pane.url().host() : pane.title());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        // A window shortcut takes the key before the page sees it.
        auto* leave = new QAction(this);
        leave->setShortcut(Qt::Key_Escape);
        connect(leave, &QAction::triggered, this, &FullScreenWindow::askToLeave);
        addAction(leave);

        UserInput::of(*pane.page()).watch(*view_);
        view_->setPage(pane.page()); // the same page, still running
        // All of the pane's screen, set here too: without a window manager nobody else
        // applies the full-screen state.
        setGeometry(pane.window()->screen()->geometry());
        showFullScreen();
        activateWindow();
        view_->setFocus();
    }

    ~FullScreenWindow() override { givePageBack(); }

    void givePageBack()
    {
        if (pane_ && view_->page()) {
            pane_->setPage(view_->page());
            pane_->setFocus();
        }
        pane_ = nullptr;
    }

    void forgetPane() { pane_ = nullptr; }
    void askToLeave() { view_->triggerPageAction(QWebEnginePage::ExitFullScreen); }

  protected:
    // The window manager's close button, Alt+F4 or the program quitting: the page leaves
    // full screen and goes back to the pane at once. (Refusing the close would also
    // refuse the program's quit, which closes every window first.)
    void closeEvent(QCloseEvent* event) override
    {
        askToLeave();
        givePageBack();
        event->accept();
    }

  private:
    QPointer<QWebEngineView> pane_;
    QWebEngineView* view_;
};

// The page's: found through it, and gone with it.
class FullScreen : public QObject {
    Q_OBJECT

  public:
    explicit FullScreen(QWebEngineView& pane) : QObject(pane.page()), pane_(&pane)
    {
        setObjectName(QStringLiteral("fullScreen"));
        QWebEnginePage* page = pane.page();
        page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        connect(page, &QWebEnginePage::fullScreenRequested, this, &FullScreen::requested);
    }

    // While the page is being destroyed: it must not go anywhere.
    ~FullScreen() override
    {
        if (window_) {
            window_->forgetPane();
            delete window_;
        }
    }

    void leave()
    {
        if (window_) {
            window_->askToLeave();
            delete window_;
        }
    }

  private:
    void requested(QWebEngineFullScreenRequest request)
    {
        request.accept();
        if (request.toggleOn() && !window_ && pane_)
            window_ = new FullScreenWindow(*pane_);
        else if (!request.toggleOn())
            delete window_;
    }

    QPointer<QWebEngineView> pane_;
    QPointer<FullScreenWindow> window_;
};
} // namespace

void showFullScreenInAWindowOfItsOwn(QWebEngineView& view)
{
    new FullScreen(view);
}

void leaveFullScreen(QWebEnginePage& page)
{
    if (auto* fullScreen =
            page.findChild<FullScreen*>(QStringLiteral("fullScreen"), Qt::FindDirectChildrenOnly))
        fullScreen->leave();
}

} // namespace chenglan

#include "full_screen.moc"
