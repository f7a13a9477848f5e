/*
 * Builds a page's dialog as a full-size child of its view. The child paints a translucent wash and
 * holds the question box, centred between two stretches. The box's content follows the kind: Leave
 * gets fixed text with 离开 and 留下, Alert only a 确定 button, and Prompt a line edit, while the
 * silence checkbox appears only when offered. Every button, Esc and Return go through answer(),
 * which hides the panel and calls answered at most once. An event filter on the view keeps the
 * panel the view's size.
 */
#include "platform/pane/page_dialog_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace chenglan {

namespace {
QString heading(PageDialogKind kind, const QUrl& origin)
{
    if (kind == PageDialogKind::Leave)
        return QStringLiteral("要离开此网页吗？");
    if (origin.host().isEmpty())
        return QStringLiteral("此网页显示：");
    return QStringLiteral("%1 上的网页显示：").arg(origin.host());
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(true); // Return presses the button that has the focus
    return made;
}
} // namespace

PageDialogPanel::PageDialogPanel(QWidget& view, PageDialogKind kind, const QUrl& origin,
                                 const QString& message, const QString& value, bool offerSilence)
    : QWidget(&view)
{
    setObjectName(QStringLiteral("pageDialog"));
    // Mouse events the panel does not take go no further up to the view.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(box(kind, origin, message, value, offerSilence), 0, Qt::AlignHCenter);
    centre->addStretch();

    view.installEventFilter(this); // to follow its size
    // Set once here; eventFilter keeps it matching after each resize of the view.
    setGeometry(view.rect());
    show();
    // Raised above the view's other children, so the panel sits over the page's rendering.
    raise();
}

QWidget* PageDialogPanel::box(PageDialogKind kind, const QUrl& origin, const QString& message,
                              const QString& value, bool offerSilence)
{
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    // With word wrap on the text, a long message grows the box downward, never past 440 px wide.
    box->setMaximumWidth(440);
    auto* rows = new QVBoxLayout(box);

    auto* title = new QLabel(heading(kind, origin), box);
    title->setObjectName(QStringLiteral("pageDialogHeading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    rows->addWidget(title);

    const bool leave = kind == PageDialogKind::Leave;
    // The page's words as plain text: a page gets no markup into the program's widgets.
    auto* text = new QLabel(leave ? QStringLiteral("您所做的更改可能不会保存。") : message, box);
    text->setObjectName(QStringLiteral("pageDialogText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(text);

    // edit_ stays null for every other kind, which value() and firstInput() rely on.
    if (kind == PageDialogKind::Prompt) {
        edit_ = new QLineEdit(value, box);
        edit_->setObjectName(QStringLiteral("pageDialogValue"));
        edit_->selectAll();
        rows->addWidget(edit_);
    }
    if (offerSilence) {
        silence_ = new QCheckBox(QStringLiteral("不再显示此网页的对话框"), box);
        silence_->setObjectName(QStringLiteral("pageDialogSilence"));
        rows->addWidget(silence_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    accept_ = button(leave ? QStringLiteral("离开") : QStringLiteral("确定"), "pageDialogAccept", box);
    accept_->setDefault(true);
    connect(accept_, &QPushButton::clicked, this, [this] { answer(true); });
    buttons->addWidget(accept_);
    // Alert is the one kind with a single button; Confirm, Prompt and Leave also get a reject
    // button.
    if (kind != PageDialogKind::Alert) {
        auto* reject =
            button(leave ? QStringLiteral("留下") : QStringLiteral("取消"), "pageDialogReject", box);
        connect(reject, &QPushButton::clicked, this, [this] { answer(false); });
        buttons->addWidget(reject);
    }
    rows->addLayout(buttons);
    return box;
}

QString PageDialogPanel::value() const
{
    // Empty unless the panel is a prompt.
    return edit_ ? edit_->text() : QString();
}

bool PageDialogPanel::silence() const
{
    // False when no checkbox was offered.
    return silence_ && silence_->isChecked();
}

QWidget* PageDialogPanel::firstInput() const
{
    // The prompt's field when there is one, else the accept button: the widget the focus goes to
    // when the dialog opens.
    return edit_ ? static_cast<QWidget*>(edit_) : accept_;
}

void PageDialogPanel::answer(bool accepted)
{
    // Hidden at once: its loop returns only once the code below it on the stack is
    // done. The focus goes back to the page first, or hiding would pass it along the
    // window's chain.
    if (isAncestorOf(QApplication::focusWidget()))
        parentWidget()->setFocus();
    hide();
    // std::exchange clears the hook before calling it. A later answer(), say Esc after a click or
    // a dismissal, then only hides, and the hook runs once.
    if (answered)
        std::exchange(answered, nullptr)(accepted);
}

bool PageDialogPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The view is the only object this panel filters, so watched is always the view.
    if (event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // False: the view still handles its own resize.
    return false;
}

void PageDialogPanel::paintEvent(QPaintEvent*)
{
    // Black at alpha 64 of 255, about a quarter opaque, dims the whole page; the box fills its own
    // background over it.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 64));
}

// Keys the inputs leave unused stop here: Esc must not reach the window, nor F5 or
// Ctrl+F the pane.
void PageDialogPanel::keyPressEvent(QKeyEvent* event)
{
    // Only keys no child took arrive here; a focused button with autoDefault takes Return itself.
    if (event->key() == Qt::Key_Escape)
        answer(false);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        answer(true);
    // Accepted whatever the key, so nothing goes on to the view or the window.
    event->accept();
}

} // namespace chenglan
