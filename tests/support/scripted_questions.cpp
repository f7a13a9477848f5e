/*
 * Scripts the web engine module's questions for a test: the constructor builds callbacks that
 * record each question and then pass it to the object's own answer members, and installs them
 * through a function resolved from the module; the destructor installs an empty set.
 */
#include "support/scripted_questions.h"

#include <QLibrary>

namespace chenglan {

namespace {
void script(const ScriptedQuestions& answers)
{
    // The module the program loads in a build with the tests (see web_pane.cpp).
    QLibrary module(QStringLiteral(CHENGLAN_BUILD_MODULE_DIR "/chenglan_webview"));
    const auto install = reinterpret_cast<ScriptQuestions>(module.resolve(ScriptQuestionsSymbol));
    if (!install)
        qFatal("the engine module has no %s: %s", ScriptQuestionsSymbol, qPrintable(module.errorString()));
    install(answers);
}
} // namespace

ScriptedPaneQuestions::ScriptedPaneQuestions()
{
    ScriptedQuestions answers;
    answers.saveAs = [this](const QString& proposed) {
        proposedSaves << proposed;
        return saveAs(proposed);
    };
    answers.yesNo = [this](const Question& question) {
        yesNoAsked << question;
        return yesNo(question);
    };
    answers.credentials = [this](const Question& question) {
        credentialsAsked << question;
        return credentials(question);
    };
    answers.print = [this](QPrinter& printer) {
        ++printDialogs;
        return print(printer);
    };
    answers.tell = [this](const Question& message) { told << message; };
    answers.openFolder = [this](const QString& folder) { foldersOpened << folder; };
    script(answers);
}

ScriptedPaneQuestions::~ScriptedPaneQuestions()
{
    // An empty ScriptedQuestions replaces the callbacks, which capture this object.
    script({});
}

} // namespace chenglan
