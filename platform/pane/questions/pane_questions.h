#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;
class QPrinter;
class QWidget;

namespace chenglan {

// A question to the user: its heading and its text.
struct Question {
    QString title;
    QString text;
};

struct Credentials {
    QString user;
    QString password;
};

// How a question ended: Yes (or 登录, 保存, 打印), No (or 取消), or answered by nobody:
// dismissed by a search, its view hidden or gone, or dropped before it was shown.
enum class Reply { Yes, No, Dismissed };

// The questions the pane's duties put to the user about a page, asked in the page's
// view: as a panel over the page (yes or no, a message, a sign-in), or, for where to
// save and how to print, in Qt's own dialog, a window of its own beside the program's
// that is modal to nothing. So the window's controls, its lists and its exit question
// stay free while a question is open. The program has one question open at a time:
// others wait their turn, in the order asked. A question for a view that is hidden is
// dismissed at once.

// Questions the engine waits for, its call returning only with the answer. They wait
// for the user in a local event loop (engine_waits.h).
QString askSaveAsNow(QWidget& view, const QString& proposedPath); // empty: not saved
Reply askYesNoNow(QWidget& view, const Question& question);       // No is the default
Reply askCredentialsNow(QWidget& view, const Question& question, Credentials& given);

// Questions answered later: `answered` runs once with the reply, unless `context` is
// gone by then (the question goes with it).
void askYesNo(QWidget& view, const Question& question, QObject* context, std::function<void(Reply)> answered);
void askPrint(QWidget& view, QPrinter& printer, QObject* context, std::function<void(Reply)> answered);
void tell(QWidget& view, const Question& message);

// A search leaves the page in `view`: its questions, open or waiting, and every one the
// engine waits for (whichever page asked: the engine would hold the search up), end as
// dismissed.
void dismissQuestions(QWidget& view);

// Whether the program asks the user something now: one of the questions above, open or
// waiting, or a modal window of the program's own (the exit question).
bool programAsks();

void openFolder(const QString& folder); // in the desktop's file manager

// Stand-ins for tests: while a member is set, it answers in place of its dialog or
// panel, when the question's turn comes. The program itself never sets them; a test
// reaches them through the module's entry point of this name, as the program reaches
// the view's.
struct ScriptedQuestions {
    std::function<QString(const QString& proposedPath)> saveAs;
    std::function<bool(const Question&)> yesNo;
    std::function<std::optional<Credentials>(const Question&)> credentials;
    std::function<bool(QPrinter&)> print;
    std::function<void(const Question&)> tell;
    std::function<void(const QString& folder)> openFolder;
};
void scriptQuestions(ScriptedQuestions answers);
using ScriptQuestions = void (*)(const ScriptedQuestions& answers);
inline constexpr char ScriptQuestionsSymbol[] = "chenglan_script_questions";

} // namespace chenglan
