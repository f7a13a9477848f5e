#pragma once

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace chenglan {

// A question to the user: the title of its window and its text.
struct Question {
    QString title;
    QString text;
};

struct Credentials {
    QString user;
    QString password;
};

// Every question the pane's duties put to the user goes through one of these. Each
// shows its dialog, modal to `parent`'s window, unless a test has scripted an answer.
QString askSaveAs(QWidget* parent, const QString& proposedPath); // empty: cancelled
bool askYesNo(QWidget* parent, const Question& question);        // No is the default
std::optional<Credentials> askCredentials(QWidget* parent, const Question& question);
bool askPrint(QWidget* parent, QPrinter& printer); // the print dialog; false: cancelled
void tell(QWidget* parent, const Question& message);
void openFolder(const QString& folder); // in the desktop's file manager

// Whether the program is asking the user something right now: one of the questions
// above, or a modal window of the program's own (the exit question). The engine may
// be waiting inside such a question for its answer.
bool programAsks();

// Stand-ins for tests: while a member is set, it answers in place of its dialog and
// no dialog is shown. The program itself never sets them; a test reaches them through
// the module's entry point of this name, as the program reaches the view's.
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
