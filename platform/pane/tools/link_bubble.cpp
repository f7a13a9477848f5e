/*
 * A hidden label, child of the view, follows the page's linkHovered signal: a non-empty link
 * becomes its display form, cut to fit, and is shown at the view's lower left, while an empty one
 * hides it. An event filter on the view places the bubble again on each resize while it is
 * visible. The view owns the bubble, so both go together, and so does the connection.
 */
#include "platform/pane/tools/link_bubble.h"

#include "platform/pane/windows/address_display.h"

#include <QEvent>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace chenglan {

namespace {
class LinkBubble : public QLabel {
  public:
    explicit LinkBubble(QWebEngineView& view) : QLabel(&view), view_(view)
    {
        setObjectName(QStringLiteral("linkBubble"));
        setAccessibleDescription(QStringLiteral("链接指向的网址"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextFormat(Qt::PlainText);
        setMargin(3);
        setFrameShape(QFrame::StyledPanel);
        // Roles of its own: the main window's controls draw on the button's colour, which
        // a child would take from them.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0xf1, 0xf3, 0xf4));
        colours.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        setPalette(colours);
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        setAutoFillBackground(true);
        hide();
        view.installEventFilter(this);
    }

    void pointTo(const QString& link)
    {
        link_ = QUrl(link);
        // link_ is updated even on hide, but a resize places the bubble only while it is visible.
        if (link.isEmpty())
            return hide();
        place();
        show();
        raise();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return QLabel::eventFilter(watched, event);
    }

  private:
    void place()
    {
        const QFontMetrics metrics = fontMetrics();
        // Width for the text: view 1200 gives max(400, 320) − 6 − 8 = 386; view 600 gives 320 − 14
        // = 306; view 200 gives 200 − 14 = 186.
        const int most = std::max(view_.width() / 3, std::min(view_.width(), 320)) - 2 * margin() - 8;
        const ShownAddress shown = fitAddress(showAddress(link_), most, [&metrics](const QString& text) {
            return metrics.horizontalAdvance(text);
        });
        setText(shown.text());
        adjustSize();
        // Never wider than the view, even if the fitted text still is.
        resize(std::min(width(), view_.width()), height());
        // Above the line that says the sandbox is off, where there is one.
        int foot = view_.height();
        if (QWidget* pane = view_.parentWidget())
            if (auto* line =
                    pane->findChild<QWidget*>(QStringLiteral("sandboxOffLine"), Qt::FindDirectChildrenOnly);
                line && line->isVisible())
                foot = std::min(foot, view_.mapFromParent(line->geometry().topLeft()).y());
        move(0, foot - height());
    }

    QWebEngineView& view_;
    QUrl link_;
};
} // namespace

void showLinkTargets(QWebEngineView& view)
{
    auto* bubble = new LinkBubble(view);
    QObject::connect(view.page(), &QWebEnginePage::linkHovered, bubble, &LinkBubble::pointTo);
}

} // namespace chenglan
