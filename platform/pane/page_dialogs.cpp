#include "platform/pane/page_dialogs.h"

#include "platform/pane/page_dialog_panel.h"
#include "platform/pane/pane_questions.h"
#include "platform/pane/program_navigation.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <vector>

namespace chenglan {

namespace {
// Page dialog loops on the stack; never more than one, as the engine runs none of its
// tasks, and so raises no other dialog, while one is open.
int openDialogs = 0;
QPointer<PageDialogPanel> openPanel;
std::vector<std::function<void()>> waiting;

void runWaiting()
{
    for (auto& then : std::exchange(waiting, {})) // taken first: one may queue another
        then();
}
} // namespace

PageDialogs::PageDialogs(QWidget& view, PanePage& page, const ProgramNavigation* navigation)
    : QObject(&page), view_(view), page_(page), navigation_(navigation)
{
    page.dialog = [this](PageDialogKind kind, const QUrl& origin, const QString& message, QString* value) {
        return ask(kind, origin, message, value);
    };
    view_.installEventFilter(this);
}

void PageDialogs::navigationStarts()
{
    dismissPageDialogs(); // whichever page asks: until it is answered the engine does nothing else
    raised_ = 0;
    silenced_ = false;
}

bool pageDialogOpen()
{
    return openDialogs > 0;
}

void dismissPageDialogs()
{
    if (openPanel)
        openPanel->answer(false);
}

bool PageDialogs::eventFilter(QObject*, QEvent* event)
{
    // Hidden by the program (its window closed), not by the window system (minimised).
    if (event->type() == QEvent::Hide && !event->spontaneous() && open_)
        open_->answer(false);
    return false;
}

bool PageDialogs::dropped() const
{
    return silenced_ || openDialogs > 0 || programAsks() || !view_.isVisible() ||
           QWebEngineView::forPage(&page_) != &view_ || (navigation_ && navigation_->open());
}

bool PageDialogs::ask(PageDialogKind kind, const QUrl& origin, const QString& message, QString* value)
{
    if (dropped())
        return kind == PageDialogKind::Leave; // nobody is there to keep the page

    auto* panel = new PageDialogPanel(view_, kind, origin, message, *value, ++raised_ > 1);
    open_ = openPanel = panel;
    // The focus moves into the dialog only from the page: typing elsewhere goes on.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == &view_ || view_.isAncestorOf(focus))
        panel->firstInput()->setFocus();

    bool accepted = false;
    QEventLoop loop;
    panel->answered = [&](bool answer) {
        accepted = answer;
        loop.quit();
    };
    connect(panel, &QObject::destroyed, &loop, &QEventLoop::quit);
    ++openDialogs;
    loop.exec();
    --openDialogs;

    if (open_) {
        if (accepted)
            *value = panel->value();
        silenced_ = silenced_ || panel->silence();
        delete panel;
    }
    if (!waiting.empty())
        QTimer::singleShot(0, qApp, runWaiting); // once the engine's call below has returned
    return accepted;
}

void afterPageDialogs(std::function<void()> then)
{
    if (openDialogs == 0)
        return then();
    waiting.push_back(std::move(then));
}

} // namespace chenglan
