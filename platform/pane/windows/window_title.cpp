/*
 * Makes a page window's title from the page's title, squeezed onto one line. Without one, the host
 * is used; then the `what` of an address that names no site; then 新窗口. That part is wrapped in
 * first-strong isolate marks, followed by the program's name.
 */
#include "platform/pane/windows/window_title.h"

#include "platform/pane/windows/address_display.h"

namespace chenglan {

namespace {
constexpr qsizetype LongestTitle = 160; // characters of the page's own

bool turnsTextAround(char32_t c)
{
    // These are the embedding and override controls U+202A–U+202E and the isolates U+2066–U+2069;
    // dropping them leaves the title none of its own.
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString oneLine(const QString& title)
{
    QString line;
    bool space = false;
    // A megabyte of title is read no further than a title bar could show.
    for (const char32_t c : title.left(4 * LongestTitle).toUcs4()) {
        if (turnsTextAround(c))
            continue;
        const bool white = QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
        if (white) {
            // A run of white space or controls becomes one space, and only between words: none
            // leads, and none trails, since a pending space is written only before the next
            // character.
            space = !line.isEmpty();
            continue;
        }
        if (space)
            line += u' ';
        space = false;
        line += QString::fromUcs4(&c, 1);
        // The loop stops once 160 UTF-16 units are reached and ends the title with ….
        if (line.size() >= LongestTitle) {
            if (line.back().isHighSurrogate())
                line.chop(1);
            return line + QChar(0x2026);
        }
    }
    return line;
}
} // namespace

QString pageWindowTitle(const QString& pageTitle, const ShownAddress& address)
{
    QString part = oneLine(pageTitle);
    if (part.isEmpty())
        part = address.host();
    if (part.isEmpty())
        part = oneLine(address.what);
    if (part.isEmpty())
        part = QStringLiteral("新窗口");
    // U+2068 and U+2069 isolate the page's part, so its direction cannot reorder " - 澄览".
    return QChar(0x2068) + part + QChar(0x2069) + QStringLiteral(" - 澄览");
}

} // namespace chenglan
