/*
 * Shows a page's alert, confirm, prompt and leave question as a QuestionPanel over its view,
 * through the dialog hook the constructor installs on the PanePage. ask first checks dropped(),
 * which refuses a dialog while the program already asks, while the engine already waits, when the
 * view is hidden or not the page's own, or while a program navigation is open. Otherwise ask runs
 * a local event loop under an EngineWait until the panel answers or is destroyed. navigationStarts
 * resets the count and the silence that ask keeps for each navigation.
 */
#include "platform/pane/questions/page_dialogs.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/questions/engine_waits.h"
#include "platform/pane/questions/pane_questions.h"
#include "platform/pane/questions/question_panel.h"

#include <QEvent>
#include <QEventLoop>
#include <QWebEngineView>

namespace chenglan {

namespace {
QString heading(PageDialogKind kind, const QUrl& origin)
{
    if (kind == PageDialogKind::Leave)
        return QStringLiteral("要离开此网页吗？");
    // An origin with no host, such as a local file, gets a heading without a site name.
    if (origin.host().isEmpty())
        return QStringLiteral("此网页显示：");
    return QStringLiteral("%1 上的网页显示：").arg(origin.host());
}

PanelContent contentOf(PageDialogKind kind, const QUrl& origin, const QString& message, const QString& value,
                       bool offerSilence)
{
    const bool leave = kind == PageDialogKind::Leave;
    PanelContent content{.name = "pageDialog",
                         .heading = heading(kind, origin),
                         .text = leave ? QStringLiteral("您所做的更改可能不会保存。") : message};
    if (kind == PageDialogKind::Prompt)
        content.fields.push_back({"pageDialogValue", QString(), value});
    if (offerSilence) {
        content.optionName = "pageDialogSilence";
        content.option = QStringLiteral("不再显示此网页的对话框");
    }
    content.accept = leave ? QStringLiteral("离开") : QStringLiteral("确定");
    // An alert has only the accept button, so Esc, closing and an ended wait all answer it false.
    if (kind != PageDialogKind::Alert)
        content.reject = leave ? QStringLiteral("留下") : QStringLiteral("取消");
    return content;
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
    raised_ = 0;
    silenced_ = false;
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
    return silenced_ || engineWaits() || programAsks() || !view_.isVisible() ||
           QWebEngineView::forPage(&page_) != &view_ || (navigation_ && navigation_->open());
}

bool PageDialogs::ask(PageDialogKind kind, const QUrl& origin, const QString& message, QString* value)
{
    if (dropped())
        return kind == PageDialogKind::Leave; // nobody is there to keep the page

    // The pre-increment counts every dialog shown since the last navigationStarts; from the second
    // one (raised_ becomes 2) the check box to silence the page is offered.
    auto* panel = new QuestionPanel(view_, contentOf(kind, origin, message, *value, ++raised_ > 1));
    open_ = panel;
    bool accepted = false;
    QEventLoop loop;
    panel->answered = [&](bool answer) {
        accepted = answer;
        loop.quit();
    };
    // If something else deletes the panel, the loop still ends; open_, a QPointer, then reads
    // null, and nothing below touches the panel.
    connect(panel, &QObject::destroyed, &loop, &QEventLoop::quit);
    {
        // The end function checks its own QPointer copy, so endEngineWaits finds a deleted panel
        // harmlessly, and otherwise answers it false, which quits the loop as Esc would.
        const EngineWait wait([panel = open_] {
            if (panel)
                panel->answer(false);
        });
        loop.exec();
    }
    if (open_) {
        if (accepted)
            *value = panel->values().value(0);
        // Once the box is checked, silenced_ stays true until navigationStarts, so later dialogs
        // are dropped as Cancel.
        silenced_ = silenced_ || panel->optionChecked();
        delete panel;
    }
    return accepted;
}

} // namespace chenglan
