/*
 * Shows a page's address in a selectable rich-text label. setAddress stores the URL and its
 * ShownAddress, and fit, run again on every resize, cuts that to the label's width and colours it:
 * the registrable domain in the window's text colour, the rest half-way to the background. The cut
 * text is kept in fittedText_, so that Ctrl+C on a full selection, or the context menu, copies the
 * whole URL and not the visible text.
 */
#include "platform/pane/windows/address_field.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace chenglan {

namespace {
// setAddress cuts the accessible name's address text at this many UTF-16 units and ends it with ….
constexpr qsizetype LongestAccessibleAddress = 2048;

// An empty part gives no span at all, so fit can join the address's parts without leaving empty
// tags.
QString span(const QString& text, const QColor& colour)
{
    return text.isEmpty() ? QString()
                          : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                .arg(colour.name(), text.toHtmlEscaped());
}
} // namespace

AddressField::AddressField(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("pageAddress"));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(80); // the window may be narrow; the address then gives way in its path
    setToolTip(QStringLiteral("此网页的网址（Ctrl+L 选中，可复制）"));
    setAccessibleDescription(QStringLiteral("网址"));
}

void AddressField::setAddress(const QUrl& url)
{
    url_ = url;
    shown_ = showAddress(url);
    // The accessible name carries the whole shown address, not the one fitted to the width.
    QString whole = shown_.text();
    if (whole.size() > LongestAccessibleAddress)
        whole = whole.left(LongestAccessibleAddress) + QChar(0x2026);
    setAccessibleName(QStringLiteral("网址 ") + whole);
    // Runs last, since fit reads shown_.
    fit();
}

void AddressField::selectAll()
{
    setFocus(Qt::ShortcutFocusReason);
    // Spans exactly fittedText_, which is what keyPressEvent compares a selection with before
    // copying the full URL.
    setSelection(0, int(fittedText_.size()));
}

void AddressField::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void AddressField::keyPressEvent(QKeyEvent* event)
{
    // The whole of it selected: the whole address, not the cut one.
    if (event->matches(QKeySequence::Copy) && selectedText() == fittedText_ && !url_.isEmpty())
        return copyAddress();
    QLabel::keyPressEvent(event);
}

void AddressField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("复制网址"), this, &AddressField::copyAddress);
    copy->setEnabled(!url_.isEmpty());
    menu.addAction(QStringLiteral("全选"), this, &AddressField::selectAll);
    menu.exec(event->globalPos());
}

void AddressField::fit()
{
    const QFontMetrics metrics = fontMetrics();
    // Room for the text is the contents width less both margins and one average character; for
    // example, 300 wide with margin 0 and an average of 7 leaves 293.
    const int room = contentsRect().width() - 2 * margin() - metrics.averageCharWidth();
    const ShownAddress fitted =
        fitAddress(shown_, room, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    fittedText_ = fitted.text();
    const QColor strong = palette().color(QPalette::WindowText);
    // Half-way to the background: the palette's placeholder colour is the text's with an
    // alpha that rich text's colour names drop.
    const QColor background = palette().color(QPalette::Window);
    // Channel by channel between text and background; for example, black on white gives grey (0.5,
    // 0.5, 0.5).
    const QColor subdued =
        QColor::fromRgbF((strong.redF() + background.redF()) / 2, (strong.greenF() + background.greenF()) / 2,
                         (strong.blueF() + background.blueF()) / 2);
    // An address that names no site shows only its `what`, subdued.
    const QString html = fitted.what.isEmpty() ? span(fitted.scheme + fitted.subdomains, subdued) +
                                                     span(fitted.domain, strong) + span(fitted.rest, subdued)
                                               : span(fitted.what, subdued);
    // white-space:pre keeps the fitted text on one line, with its spaces, as it was measured.
    setText(QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(html));
}

void AddressField::copyAddress() const
{
    // The stored URL goes to the clipboard fully percent-encoded, never in the cut or Unicode form
    // the label shows.
    QGuiApplication::clipboard()->setText(url_.toString(QUrl::FullyEncoded));
}

} // namespace chenglan
