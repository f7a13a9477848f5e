#include "platform/pane/navigation/user_input.h"

#include <QAction>
#include <QChildEvent>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWidget>

namespace chenglan {

UserInput& UserInput::of(QWebEnginePage& page)
{
    if (auto* known = page.findChild<UserInput*>(QStringLiteral("userInput"), Qt::FindDirectChildrenOnly))
        return *known;
    return *new UserInput(page);
}

UserInput::UserInput(QWebEnginePage& page) : QObject(&page)
{
    setObjectName(QStringLiteral("userInput"));
    // The context menu's save entries: its click reaches the menu, not the page.
    for (const auto action : {QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk,
                              QWebEnginePage::DownloadMediaToDisk, QWebEnginePage::SavePage})
        connect(page.action(action), &QAction::triggered, this, [this] { ++inputs_; });
    connect(&page, &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
        if (request.isMainFrame() && fromTheUser(Navigation))
            emit navigationStarted();
    });
}

void UserInput::watch(QWidget& view)
{
    // The engine's widget that takes the input (the view's focus proxy) comes and goes
    // with the page's renderer: every child of the view is watched as it comes.
    view.installEventFilter(this);
    for (QObject* child : view.children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

bool UserInput::fromTheUser(Request request)
{
    const bool since = inputs_ > taken_[request];
    taken_[request] = inputs_;
    return since;
}

void UserInput::programNavigates()
{
    emit navigationStarted();
}

bool UserInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin: {
        // Only what reaches the page: the panels over it are the program's.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->parentWidget() && widget->parentWidget()->focusProxy() == widget)
            ++inputs_;
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace chenglan
