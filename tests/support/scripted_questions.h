#pragma once

#include "platform/pane/questions/pane_questions.h"

#include <QList>
#include <QStringList>

namespace chenglan {

// Answers the pane's questions in place of its dialogs while alive, and records what
// each was asked. It reaches them in the engine module the program loads, through the
// module's entry point for tests (a static of the module is not the test's). Unless a
// test says otherwise, every question is answered No, or Cancel.
class ScriptedPaneQuestions {
  public:
    ScriptedPaneQuestions();
    ~ScriptedPaneQuestions();
    ScriptedPaneQuestions(const ScriptedPaneQuestions&) = delete;
    ScriptedPaneQuestions& operator=(const ScriptedPaneQuestions&) = delete;

    std::function<QString(const QString& proposedPath)> saveAs = [](const QString&) { return QString(); };
    std::function<bool(const Question&)> yesNo = [](const Question&) { return false; };
    std::function<std::optional<Credentials>(const Question&)> credentials = [](const Question&) {
        return std::optional<Credentials>();
    };
    std::function<bool(QPrinter&)> print = [](QPrinter&) { return false; };

    QStringList proposedSaves;
    QList<Question> yesNoAsked, credentialsAsked, told;
    QStringList foldersOpened;
    int printDialogs = 0;
};

} // namespace chenglan
