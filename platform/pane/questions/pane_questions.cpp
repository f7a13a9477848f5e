/*
 * Builds the program's questions for a page as Show functions. When run with its Asked, each
 * either finishes at once from a scripted test answer, or returns the widget that will finish it:
 * a QuestionPanel over the view or a non-modal Qt dialog. The functions ending in Now hand their
 * Show to askNow and read the Answer it returns; askYesNo, askPrint and tell hand theirs to
 * askLater with a callback. One static set holds the scripted answers, and scriptQuestions
 * replaces it whole.
 */
#include "platform/pane/questions/pane_questions.h"

#include "platform/pane/questions/question_panel.h"
#include "platform/pane/questions/question_queue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QUrl>
#include <optional>

namespace chenglan {

namespace {
ScriptedQuestions& scripted()
{
    // A function-local static, built on first use and shared by every question.
    static ScriptedQuestions answers;
    return answers;
}

QWidget* panel(Asked& asked, const PanelContent& content)
{
    auto* panel = new QuestionPanel(*asked.view(), content);
    // If the Asked is gone before the panel answers, the QPointer reads null and the answer is
    // dropped. values() holds the field texts in order, and is empty for a panel with no fields.
    panel->answered = [asked = QPointer(&asked), panel](bool accepted) {
        if (asked)
            asked->finish({accepted ? Reply::Yes : Reply::No, panel->values()});
    };
    return panel;
}

PanelContent questionPanel(const Question& question)
{
    return {.name = "paneQuestion", .heading = question.title, .text = question.text};
}

// Qt's own dialog, in a window of its own beside the view's, modal to nothing.
QWidget* dialog(Asked& asked, QDialog* dialog)
{
    dialog->setWindowModality(Qt::NonModal);
    // asked is the connection's context, so the connection ends with it. Only a file dialog
    // reports the paths chosen; any other dialog reports an empty list.
    QObject::connect(dialog, &QDialog::finished, &asked, [asked = QPointer(&asked), dialog](int result) {
        const bool accepted = result == QDialog::Accepted;
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (asked)
            asked->finish(
                {accepted ? Reply::Yes : Reply::No, files ? files->selectedFiles() : QStringList()});
    });
    dialog->show();
    return dialog;
}

Reply replyOf(bool yes)
{
    return yes ? Reply::Yes : Reply::No;
}

Asked::Show yesOrNo(const Question& question)
{
    return [question](Asked& asked) -> QWidget* {
        if (scripted().yesNo) {
            asked.finish({replyOf(scripted().yesNo(question))});
            return nullptr;
        }
        PanelContent content = questionPanel(question);
        content.accept = QStringLiteral("是");
        content.reject = QStringLiteral("否");
        // The reject button becomes the default, so Return answers No.
        content.acceptIsDefault = false;
        return panel(asked, content);
    };
}
} // namespace

QString askSaveAsNow(QWidget& view, const QString& proposedPath)
{
    const Answer answer = askNow(view, [proposedPath](Asked& asked) -> QWidget* {
        if (scripted().saveAs) {
            const QString path = scripted().saveAs(proposedPath);
            // An empty scripted path counts as No, as a cancelled dialog would: "" gives Reply::No
            // with values {""}.
            asked.finish({replyOf(!path.isEmpty()), {path}});
            return nullptr;
        }
        auto* files = new QFileDialog(asked.view()->window(), QStringLiteral("另存为"));
        files->setObjectName(QStringLiteral("saveAs"));
        files->setAcceptMode(QFileDialog::AcceptSave);
        // The duty asks about an existing file itself, in the same words whichever
        // dialog the desktop provides.
        files->setOption(QFileDialog::DontConfirmOverwrite);
        const QFileInfo proposed(proposedPath);
        // For "/tmp/a.pdf" the dialog opens in "/tmp" with "a.pdf" selected.
        files->setDirectory(proposed.absolutePath());
        files->selectFile(proposed.fileName());
        return dialog(asked, files);
    });
    // Any reply but Yes, Dismissed included, gives an empty string, which means not saved.
    return answer.reply == Reply::Yes ? answer.values.value(0) : QString();
}

Reply askYesNoNow(QWidget& view, const Question& question)
{
    return askNow(view, yesOrNo(question)).reply;
}

Reply askCredentialsNow(QWidget& view, const Question& question, Credentials& given)
{
    const Answer answer = askNow(view, [question](Asked& asked) -> QWidget* {
        if (scripted().credentials) {
            const std::optional<Credentials> scriptedAnswer = scripted().credentials(question);
            // A scripted nullopt becomes No with no values; a given one fills user, then password,
            // the order of the panel's fields.
            asked.finish({replyOf(scriptedAnswer.has_value()),
                          scriptedAnswer ? QStringList{scriptedAnswer->user, scriptedAnswer->password}
                                         : QStringList()});
            return nullptr;
        }
        PanelContent content = questionPanel(question);
        content.fields = {{"user", QStringLiteral("用户名："), QString()},
                          {"password", QStringLiteral("密码："), QString(), true}};
        content.accept = QStringLiteral("登录");
        content.reject = QStringLiteral("取消");
        return panel(asked, content);
    });
    if (answer.reply == Reply::Yes)
        given = {answer.values.value(0), answer.values.value(1)};
    return answer.reply;
}

void askYesNo(QWidget& view, const Question& question, QObject* context, std::function<void(Reply)> answered)
{
    askLater(view, context, yesOrNo(question), std::move(answered));
}

void askPrint(QWidget& view, QPrinter& printer, QObject* context, std::function<void(Reply)> answered)
{
    askLater(
        view, context,
        [&printer](Asked& asked) -> QWidget* {
            if (scripted().print) {
                asked.finish({replyOf(scripted().print(printer))});
                return nullptr;
            }
            auto* print = new QPrintDialog(&printer, asked.view()->window());
            print->setObjectName(QStringLiteral("print"));
            print->setWindowTitle(QStringLiteral("打印"));
            return dialog(asked, print);
        },
        std::move(answered));
}

void tell(QWidget& view, const Question& message)
{
    // There is no context and the callback does nothing: the message is only shown, and nothing
    // waits on its reply.
    askLater(
        view, nullptr,
        [message](Asked& asked) -> QWidget* {
            if (scripted().tell) {
                scripted().tell(message);
                asked.finish({Reply::Yes});
                return nullptr;
            }
            PanelContent content = questionPanel(message);
            content.accept = QStringLiteral("确定");
            return panel(asked, content);
        },
        [](Reply) {});
}

void dismissQuestions(QWidget& view)
{
    // Questions of other views are dismissed too when the engine waits on them, since such a wait
    // holds up every page.
    dismissWhere([&view](const Asked& asked) { return asked.view() == &view || asked.engineWaits(); });
}

bool programAsks()
{
    // activeModalWidget covers only modal windows; the Qt dialogs above are made non-modal, so
    // they do not count through it.
    return questionsAsked() || QApplication::activeModalWidget();
}

void openFolder(const QString& folder)
{
    if (scripted().openFolder)
        return scripted().openFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void scriptQuestions(ScriptedQuestions answers)
{
    scripted() = std::move(answers);
}

} // namespace chenglan
