#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chenglan {

// A line to fill in: its object name, the label before it (none if empty), what it
// holds at first, and whether it hides what is typed.
struct PanelField {
    const char* name;
    QString label;
    QString value;
    bool secret = false;
};

// What a panel asks. Its heading, text and buttons are named after the panel
// ("<name>Heading", "<name>Text", "<name>Accept", "<name>Reject").
struct PanelContent {
    const char* name;
    QString heading;
    QString text; // shown as plain text, whoever wrote it
    std::vector<PanelField> fields = {};
    const char* optionName = nullptr; // a check box, if named
    QString option = {};
    QString accept = {};
    QString reject = {}; // empty: there is only the accept button
    bool acceptIsDefault = true;
};

// A question as a panel over a view: the page shows through, dimmed, and the question
// sits in the middle. It is a child of the view, so nothing else of the window is held
// up, and the keys its inputs leave unused (Esc among them) end here and go no further.
// It takes the focus only from the page: someone typing elsewhere goes on typing.
class QuestionPanel : public QWidget {
    Q_OBJECT

  public:
    QuestionPanel(QWidget& view, const PanelContent& content);

    // Called once, with the answer; closing the panel answers it as Cancel.
    std::function<void(bool accepted)> answered;

    QStringList values() const; // of the fields, in order
    bool optionChecked() const;

    void answer(bool accepted);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* box(const PanelContent& content);
    QWidget* firstInput() const;

    std::vector<QLineEdit*> edits_;
    QCheckBox* option_ = nullptr;
    QPushButton* default_ = nullptr;
    bool acceptIsDefault_;
};

} // namespace chenglan
