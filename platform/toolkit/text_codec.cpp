/*
 * Converts between Qt's Unicode strings and the program's GB18030 bytes, with the UTF-8 helpers
 * built on the same pair; each thread keeps one encoder and one decoder, opened on first use and
 * reused by every later call.
 */
#include "platform/toolkit/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace chenglan {

namespace {
// Converters are costly to open, and every keystroke crosses here several times.
QStringEncoder& encoder()
{
    // Stateless: no half-converted sequence carries over from one call into the next.
    thread_local QStringEncoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    return gb18030;
}

QStringDecoder& decoder()
{
    thread_local QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    return gb18030;
}
} // namespace

Text toText(QStringView unicode)
{
    const QByteArray bytes = encoder().encode(unicode);
    return Text(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString fromText(std::string_view text)
{
    return decoder().decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

Text textFromUtf8(std::string_view utf8)
{
    return toText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string utf8FromText(std::string_view text)
{
    return fromText(text).toStdString();
}

} // namespace chenglan
