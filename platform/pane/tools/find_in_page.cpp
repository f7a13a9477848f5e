/*
 * Keeps at most one find tool window per top-level window and drives the engine's text search from
 * it. findInPage looks for an existing window among that top-level window's direct children by
 * object name, makes one only when none is found, and brings it forward with its text selected.
 * Each edit of the text or of the case box starts the search over, while the buttons and Enter
 * carry it on forward or backward. Answers arrive later, and one is shown only if the field still
 * holds the text it answers. Closing sends an empty search to the page, which ends it.
 */
#include "platform/pane/tools/find_in_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace chenglan {

namespace {
class FindWindow : public QWidget {
    Q_OBJECT

  public:
    // The parent is the view's top-level window and the flag Qt::Tool, so the window floats above
    // it and is the direct child that findInPage looks for by name.
    explicit FindWindow(QWebEngineView& view) : QWidget(view.window(), Qt::Tool), page_(view.page())
    {
        setObjectName(QStringLiteral("findWindow"));
        setWindowTitle(QStringLiteral("查找"));
        // Esc and the close button both destroy the window, so the next findInPage builds a new
        // one with an empty field.
        setAttribute(Qt::WA_DeleteOnClose);
        text_ = new QLineEdit;
        text_->setObjectName(QStringLiteral("findText"));
        text_->setPlaceholderText(QStringLiteral("在页面中查找"));
        auto* previous = button(QStringLiteral("上一个"), "findPrevious");
        auto* next = button(QStringLiteral("下一个"), "findNext");
        caseSensitive_ = new QCheckBox(QStringLiteral("区分大小写"));
        caseSensitive_->setObjectName(QStringLiteral("findCaseSensitive"));
        matches_ = new QLabel;
        matches_->setObjectName(QStringLiteral("findMatches"));
        // Sized for three-digit counts so the row keeps its width as the count grows, say from 第 1
        // 项 to 第 120 项.
        matches_->setMinimumWidth(
            matches_->fontMetrics().horizontalAdvance(QStringLiteral("第 888 项，共 888 项")));

        connect(text_, &QLineEdit::textChanged, this, &FindWindow::searchAnew);
        connect(caseSensitive_, &QCheckBox::toggled, this, &FindWindow::searchAnew);
        connect(next, &QPushButton::clicked, this, [this] { find(false); });
        connect(previous, &QPushButton::clicked, this, [this] { find(true); });

        auto* row = new QHBoxLayout(this);
        row->addWidget(text_, 1);
        for (QWidget* part : std::initializer_list<QWidget*>{previous, next, caseSensitive_, matches_})
            row->addWidget(part);
        resize(520, sizeHint().height());
        // Runs after resize so width() is already 520: on a view 1000 wide the window's left edge
        // lands at x 464 of the view, in global coordinates.
        move(view.mapToGlobal(QPoint(view.width() - width() - 16, 8))); // over the pane's top right corner
    }

    void bringBack()
    {
        show();
        raise();
        activateWindow();
        text_->setFocus();
        text_->selectAll();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            find(event->modifiers() & Qt::ShiftModifier);
        else
            QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (page_)
            page_->findText(QString()); // ends the search, clears the highlights
        QWidget::closeEvent(event);
    }

  private:
    static QPushButton* button(const QString& text, const char* name)
    {
        auto* made = new QPushButton(text);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false); // Enter in the field is the window's: next match
        return made;
    }

    // The engine takes the same text again as "the next match", with the old case
    // setting: a changed text or setting ends the old search first.
    void searchAnew()
    {
        if (!page_)
            return;
        // Empty text first, so the engine treats the next call as a fresh search rather than a
        // step to the following match.
        page_->findText(QString());
        find(false);
    }

    void find(bool backward)
    {
        const QString text = text_->text();
        // An empty field clears the count and sends nothing; an empty search is sent only by
        // searchAnew and closeEvent, to end the old one.
        if (!page_ || text.isEmpty()) {
            matches_->clear();
            return;
        }
        QWebEnginePage::FindFlags flags;
        flags.setFlag(QWebEnginePage::FindBackward, backward);
        flags.setFlag(QWebEnginePage::FindCaseSensitively, caseSensitive_->isChecked());
        // The answer may come after the window was closed and deleted, so the QPointer is checked
        // before use; the captured text is compared with the field's current text.
        page_->findText(text, flags, [self = QPointer(this), text](const QWebEngineFindTextResult& result) {
            if (self && self->text_->text() == text) // not the answer to an older search
                self->showMatches(result);
        });
    }

    void showMatches(const QWebEngineFindTextResult& result)
    {
        // activeMatch is shown as given, so the third of twelve matches reads 第 3 项，共 12 项.
        if (result.numberOfMatches() == 0)
            matches_->setText(QStringLiteral("无匹配项"));
        else
            matches_->setText(
                QStringLiteral("第 %1 项，共 %2 项").arg(result.activeMatch()).arg(result.numberOfMatches()));
    }

    // The page, not the view: while the page shows full screen the view has none.
    QPointer<QWebEnginePage> page_;
    QLineEdit* text_;
    QCheckBox* caseSensitive_;
    QLabel* matches_;
};
} // namespace

void findInPage(QWebEngineView& view)
{
    // Only direct children named findWindow count, and these are found only under the top-level
    // window the view sits in.
    auto* window =
        view.window()->findChild<FindWindow*>(QStringLiteral("findWindow"), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new FindWindow(view);
    window->bringBack();
}

} // namespace chenglan

#include "find_in_page.moc"
