#include "platform/pane/navigation/new_windows.h"

#include "platform/pane/pane_view.h"
#include "platform/pane/questions/engine_waits.h"
#include "platform/pane/windows/page_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <algorithm>
#include <vector>

namespace chenglan {

namespace {
// Owns the windows opened from one pane, theirs included: whatever is still open goes
// when the pane's view goes, as nothing else deletes a window without a parent.
class OpenedWindows : public QObject {
  public:
    using QObject::QObject;
    ~OpenedWindows() override
    {
        for (const QPointer<PageWindow>& opened : std::as_const(windows))
            delete opened.data();
    }

    void add(PageWindow* opened)
    {
        std::erase(windows, nullptr);
        windows.emplace_back(opened);
        opened->installEventFilter(this);
    }

    int opened = 0; // so far: each next window a step down and right

  protected:
    // A closed window goes. Closed while the engine waits for the user (a page's dialog,
    // a sign-in), the window's page would crash the engine once the wait returns
    // (hiding alone does not): the waits are ended first, and the window closed after.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        auto* opened = static_cast<PageWindow*>(watched);
        if (engineWaits()) {
            event->ignore();
            endEngineWaits();
            afterEngineWaits([opened = QPointer(opened)] {
                if (opened)
                    opened->close();
            });
            return true;
        }
        opened->deleteLater();
        return false;
    }

  private:
    std::vector<QPointer<PageWindow>> windows;
};

// Under a tiling window manager on X (i3, or sway through XWayland, as Qt 6.4 runs in
// a Wayland session) the main window, fixed in size there, floats over the whole screen,
// and a floating window stays above every tiled one: a page window tiled under it could
// be neither seen nor reached, yet would take the keyboard. There it floats too, over
// its opener. A Wayland window of its own (Qt 6.5 and later) is tiled, as is the main
// window, and the compositor puts them side by side.
bool tiledWindowsHideUnderTheMainWindow()
{
    return QGuiApplication::platformName() == u"xcb" &&
           (qEnvironmentVariableIsSet("SWAYSOCK") || qEnvironmentVariableIsSet("I3SOCK"));
}

void openFrom(PaneView& view, OpenedWindows& owner, const std::function<void(PaneView&)>& duties)
{
    view.newWindow = [&view, &owner, duties](QWebEnginePage::WebWindowType) -> QWebEngineView* {
        auto* window = new PageWindow();
        const QScreen* screen = view.window()->screen();
        window->placeOn(screen ? *screen : *QGuiApplication::primaryScreen(), owner.opened++);
        if (tiledWindowsHideUnderTheMainWindow())
            window->floatOver(*view.window());
        owner.add(window);
        duties(window->view());
        openFrom(window->view(), owner, duties); // its own pages may open windows too
        window->show();
        return &window->view();
    };
}
} // namespace

void openNewWindowsOutside(PaneView& view, std::function<void(PaneView& opened)> duties)
{
    // For every page of the profile, the pane's and those of the windows it opens.
    view.page()->profile()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    openFrom(view, *new OpenedWindows(&view), duties);
}

} // namespace chenglan
