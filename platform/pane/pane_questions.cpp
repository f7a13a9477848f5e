/*
 * Routes every question the pane puts to the user through a scripted-or-real switch. Each ask
 * function calls the matching member of one process-wide ScriptedQuestions when it is set.
 * Otherwise it runs a modal Qt dialog over the given widget's window. asking() wraps each call so
 * that questionsOpen counts it for as long as it runs, and programAsks() reads that count together
 * with Qt's active modal widget. openFolder is not counted.
 */
#include "platform/pane/pane_questions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace chenglan {

namespace {
// A function-local static, built on first use, so it exists before a test scripts it.
ScriptedQuestions& scripted()
{
    static ScriptedQuestions answers;
    return answers;
}

// Above zero while any ask function is inside its call; nested questions add up.
int questionsOpen = 0;

// Counts the question as open while it is asked, scripted or not.
template <typename Ask> auto asking(Ask ask)
{
    // The destructor lowers the count however ask() leaves, by return or by exception.
    struct Open {
        Open() { ++questionsOpen; }
        ~Open() { --questionsOpen; }
    } open;
    return ask();
}

QWidget* windowOf(QWidget* parent)
{
    // A null parent gives a dialog with no owner window.
    return parent ? parent->window() : nullptr;
}

std::optional<Credentials> credentialsDialog(QWidget* parent, const Question& question)
{
    QDialog dialog(windowOf(parent));
    dialog.setWindowTitle(question.title);
    // Made without a parent: the layout set on the dialog below adopts these widgets, so they go
    // with the dialog when this function returns.
    auto* text = new QLabel(question.text);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText); // the realm comes from the server
    auto* user = new QLineEdit;
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), user);
    fields->addRow(QStringLiteral("密码："), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Cancel, Esc or closing the window gives nullopt; only 登录 returns the typed fields, even
    // empty ones.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{user->text(), password->text()};
}
} // namespace

QString askSaveAs(QWidget* parent, const QString& proposedPath)
{
    return asking([&] {
        if (scripted().saveAs)
            return scripted().saveAs(proposedPath);
        // The duty asks about an existing file itself, in the same words whichever
        // dialog the desktop provides.
        return QFileDialog::getSaveFileName(windowOf(parent), QStringLiteral("另存为"), proposedPath,
                                            QString(), nullptr, QFileDialog::DontConfirmOverwrite);
    });
}

bool askYesNo(QWidget* parent, const Question& question)
{
    return asking([&] {
        if (scripted().yesNo)
            return scripted().yesNo(question);
        QMessageBox box(QMessageBox::Question, question.title, question.text,
                        QMessageBox::Yes | QMessageBox::No, windowOf(parent));
        // Return and Esc both land on No; Yes needs a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    });
}

std::optional<Credentials> askCredentials(QWidget* parent, const Question& question)
{
    return asking([&] {
        if (scripted().credentials)
            return scripted().credentials(question);
        return credentialsDialog(parent, question);
    });
}

// The dialog writes the user's choices into printer itself; only whether it was accepted is
// returned.
bool askPrint(QWidget* parent, QPrinter& printer)
{
    return asking([&] {
        if (scripted().print)
            return scripted().print(printer);
        QPrintDialog dialog(&printer, windowOf(parent));
        dialog.setWindowTitle(QStringLiteral("打印"));
        return dialog.exec() == QDialog::Accepted;
    });
}

void tell(QWidget* parent, const Question& message)
{
    asking([&] {
        // Returning a void call keeps the lambda's return type void on both paths.
        if (scripted().tell)
            return scripted().tell(message);
        QMessageBox box(QMessageBox::Information, message.title, message.text, QMessageBox::Ok,
                        windowOf(parent));
        box.exec();
    });
}

void openFolder(const QString& folder)
{
    // Not wrapped in asking(): opening a folder does not count as a question.
    if (scripted().openFolder)
        return scripted().openFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool programAsks()
{
    // Any modal widget counts, including ones not raised through these functions.
    return questionsOpen > 0 || QApplication::activeModalWidget();
}

void scriptQuestions(ScriptedQuestions answers)
{
    // Replaces all members at once; a default-built ScriptedQuestions brings back every real
    // dialog.
    scripted() = std::move(answers);
}

} // namespace chenglan
