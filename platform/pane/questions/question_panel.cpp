/*
 * Builds a dimmed overlay that covers a view, with a centred box holding a heading, plain text,
 * optional line edits, an optional check box and one or two buttons, all named after the content.
 * The panel follows the view's size through an event filter. It takes the focus only when the
 * focus was on the view, inside it, or nowhere. A button, Return, Esc, closing, or a caller's own
 * call all end it through answer, which hides the panel and calls answered once. values and
 * optionChecked stay readable after that, until the panel is deleted.
 */
#include "platform/pane/questions/question_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace chenglan {

namespace {
QString partName(const char* panel, const char* part)
{
    // The panel "pageDialog" and the part "Accept" give "pageDialogAccept".
    return QString::fromLatin1(panel) + QLatin1String(part);
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setAutoDefault(true); // Return presses the button that has the focus
    return made;
}
} // namespace

QuestionPanel::QuestionPanel(QWidget& view, const PanelContent& content)
    : QWidget(&view), acceptIsDefault_(content.acceptIsDefault)
{
    setObjectName(QString::fromLatin1(content.name));
    // Clicks on the dimmed area stop at the panel and do not reach the page below it.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(box(content), 0, Qt::AlignHCenter);
    centre->addStretch();

    view.installEventFilter(this); // to follow its size
    // The panel covers the whole view from the start; later resizes reach it through eventFilter.
    setGeometry(view.rect());
    show();
    raise();
    QWidget* focus = QApplication::focusWidget();
    // The focus moves only if nobody, the view, or a widget inside the view held it. It goes to
    // the first field, or to the default button if there are no fields.
    if (!focus || focus == &view || view.isAncestorOf(focus))
        firstInput()->setFocus();
}

QWidget* QuestionPanel::box(const PanelContent& content)
{
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    // The box is at most 440 pixels wide, however wide the view is.
    box->setMaximumWidth(440);
    auto* rows = new QVBoxLayout(box);

    auto* title = new QLabel(content.heading, box);
    title->setObjectName(partName(content.name, "Heading"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    rows->addWidget(title);

    // Plain text: a page, or a server's realm, gets no markup into the program's widgets.
    auto* text = new QLabel(content.text, box);
    text->setObjectName(partName(content.name, "Text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(text);

    auto* fields = new QFormLayout;
    for (const PanelField& field : content.fields) {
        auto* edit = new QLineEdit(field.value, box);
        edit->setObjectName(QString::fromLatin1(field.name));
        edit->setEchoMode(field.secret ? QLineEdit::Password : QLineEdit::Normal);
        // With the initial value selected, typing replaces a prompt's default at once.
        edit->selectAll();
        // An empty label gives a field that spans the whole row.
        if (field.label.isEmpty())
            fields->addRow(edit);
        else
            fields->addRow(field.label, edit);
        edits_.push_back(edit);
    }
    rows->addLayout(fields);
    if (content.optionName) {
        option_ = new QCheckBox(content.option, box);
        option_->setObjectName(QString::fromLatin1(content.optionName));
        rows->addWidget(option_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* accept = button(content.accept, partName(content.name, "Accept"), box);
    connect(accept, &QPushButton::clicked, this, [this] { answer(true); });
    buttons->addWidget(accept);
    default_ = accept;
    if (!content.reject.isEmpty()) {
        auto* reject = button(content.reject, partName(content.name, "Reject"), box);
        connect(reject, &QPushButton::clicked, this, [this] { answer(false); });
        buttons->addWidget(reject);
        // With acceptIsDefault false, the reject button becomes the default; without a reject
        // button, the accept button stays the default whatever the flag says.
        if (!acceptIsDefault_)
            default_ = reject;
    }
    default_->setDefault(true);
    rows->addLayout(buttons);
    return box;
}

QStringList QuestionPanel::values() const
{
    QStringList values;
    for (const QLineEdit* edit : edits_)
        values << edit->text();
    return values;
}

bool QuestionPanel::optionChecked() const
{
    return option_ && option_->isChecked();
}

QWidget* QuestionPanel::firstInput() const
{
    // With no fields, the focus goes to the default button, so the panel's keys still reach it.
    return edits_.empty() ? static_cast<QWidget*>(default_) : edits_.front();
}

void QuestionPanel::answer(bool accepted)
{
    // Hidden at once: whoever waits for the answer may return only once the code below
    // it on the stack is done. The focus goes back to the page first, or hiding would
    // pass it along the window's chain.
    if (isAncestorOf(QApplication::focusWidget()))
        parentWidget()->setFocus();
    hide();
    // exchange clears answered before calling it, so a second answer, such as closeEvent after a
    // click, finds it empty and calls nothing.
    if (answered)
        std::exchange(answered, nullptr)(accepted);
}

bool QuestionPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
}

void QuestionPanel::paintEvent(QPaintEvent*)
{
    // An alpha of 64 out of 255 darkens the page by about a quarter while it still shows through.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 64));
}

// Keys the inputs leave unused stop here: Esc must not reach the window, nor F5 or
// Ctrl+F the pane.
void QuestionPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        answer(false);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        answer(acceptIsDefault_);
    // Every key that reaches the panel is accepted, whether used or not, so none of them travels
    // on to the panel's parents.
    event->accept();
}

void QuestionPanel::closeEvent(QCloseEvent* event)
{
    // Closing goes through answer first, so it counts as Cancel before the default close handling
    // runs.
    answer(false);
    QWidget::closeEvent(event);
}

} // namespace chenglan
