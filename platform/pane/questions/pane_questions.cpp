#include "platform/pane/questions/pane_questions.h"

#include "platform/pane/questions/engine_waits.h"
#include "platform/pane/questions/question_panel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QUrl>
#include <deque>
#include <optional>
#include <vector>

namespace chenglan {

namespace {
ScriptedQuestions& scripted()
{
    static ScriptedQuestions answers;
    return answers;
}

struct Answer {
    Reply reply = Reply::Dismissed;
    QStringList values = {}; // what was entered: a user and password, or the file chosen
};

// One question, waiting its turn or open.
class Asked : public QObject {
  public:
    // Shows the question in its view, or answers it from a script; returns what shows it.
    using Show = std::function<QWidget*(Asked& asked)>;

    Asked(QWidget& view, QObject* context, bool engineWaits, Show show,
          std::function<void(const Answer&)> answered);
    ~Asked() override;

    QWidget* view() const { return view_; }
    bool engineWaits() const { return engineWaits_; }

    void open();
    void finish(const Answer& answer);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> view_;
    QPointer<QObject> context_;
    const bool hasContext_;
    const bool engineWaits_;
    Show show_;
    std::function<void(const Answer&)> answered_;
    QPointer<QWidget> shown_;
    bool open_ = false;
    bool finished_ = false;
    bool viewGone_ = false;
};

std::deque<Asked*> questions; // in the order asked; the first is open
int holding = 0;              // while questions are dismissed together, none opens

void openNext()
{
    if (holding == 0 && !questions.empty())
        questions.front()->open();
}

void enqueue(Asked* asked)
{
    questions.push_back(asked);
    if (!asked->view()->isVisible())
        return asked->finish({});
    openNext();
}

void dismissWhere(const std::function<bool(const Asked&)>& which)
{
    ++holding;
    std::vector<QPointer<Asked>> ending;
    for (Asked* asked : questions)
        if (which(*asked))
            ending.emplace_back(asked);
    for (const QPointer<Asked>& asked : ending)
        if (asked)
            asked->finish({});
    --holding;
    openNext();
}

Asked::Asked(QWidget& view, QObject* context, bool engineWaits, Show show,
             std::function<void(const Answer&)> answered)
    : view_(&view), context_(context), hasContext_(context), engineWaits_(engineWaits),
      show_(std::move(show)), answered_(std::move(answered))
{
    view.installEventFilter(this);
    connect(&view, &QObject::destroyed, this, [this] {
        viewGone_ = true; // and its panel with it
        finish({});
    });
    if (context)
        connect(context, &QObject::destroyed, this, [this] { finish({}); });
}

Asked::~Asked()
{
    std::erase(questions, this);
}

void Asked::open()
{
    if (open_)
        return;
    open_ = true;
    if (!view_ || !view_->isVisible())
        return finish({});
    QWidget* shown = show_(*this);
    if (!finished_) // a script may have answered already
        shown_ = shown;
}

void Asked::finish(const Answer& answer)
{
    if (finished_)
        return;
    finished_ = true;
    std::erase(questions, this);
    if (view_)
        view_->removeEventFilter(this);
    if (shown_ && !(viewGone_ && !shown_->isWindow())) {
        shown_->close(); // answers nothing more: this one is finished
        shown_->deleteLater();
    }
    if (!hasContext_ || context_)
        std::exchange(answered_, nullptr)(answer);
    deleteLater();
    openNext();
}

bool Asked::eventFilter(QObject*, QEvent* event)
{
    // Hidden by the program (its window closed), not by the window system (minimised).
    if (event->type() == QEvent::Hide && !event->spontaneous())
        finish({});
    return false;
}

// Asks, and returns once answered: meanwhile the engine waits, and so does the user's
// search, which therefore ends the wait.
Answer askNow(QWidget& view, Asked::Show show)
{
    std::optional<Answer> got;
    QEventLoop loop;
    const QPointer<Asked> asked = new Asked(view, nullptr, true, std::move(show), [&](const Answer& answer) {
        got = answer;
        loop.quit();
    });
    const EngineWait wait([asked] {
        if (asked)
            asked->finish({});
    });
    enqueue(asked);
    if (!got)
        loop.exec();
    if (!got && asked) // the program quit every event loop, this one among them
        asked->finish({});
    return got.value_or(Answer{});
}

void askLater(QWidget& view, QObject* context, Asked::Show show, std::function<void(Reply)> answered)
{
    enqueue(new Asked(view, context, false, std::move(show),
                      [answered = std::move(answered)](const Answer& answer) { answered(answer.reply); }));
}

QWidget* panel(Asked& asked, const PanelContent& content)
{
    auto* panel = new QuestionPanel(*asked.view(), content);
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
        files->setDirectory(proposed.absolutePath());
        files->selectFile(proposed.fileName());
        return dialog(asked, files);
    });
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
    dismissWhere([&view](const Asked& asked) { return asked.view() == &view || asked.engineWaits(); });
}

bool programAsks()
{
    return !questions.empty() || QApplication::activeModalWidget();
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
