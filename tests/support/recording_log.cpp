/*
 * Reads the recording server's logs, whose paths come from environment variables: requests lists
 * the logged lines, countOf counts exact matches, fetched gives the address a fetch is expected to
 * show, and acceptLanguageOf looks up a header logged for a request.
 */
#include "support/recording_log.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

namespace chenglan {

namespace {
QList<QByteArray> linesOf(const char* variable)
{
    QFile log(qEnvironmentVariable(variable));
    // An unset variable or an unreadable file reads as no lines.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return log.readAll().split('\n');
}
} // namespace

QStringList requests()
{
    QStringList lines;
    for (const QByteArray& line : linesOf("RECORDING_LOG"))
        if (!line.isEmpty() && !line.endsWith("/favicon.ico"))
            lines << QString::fromUtf8(line);
    return lines;
}

int countOf(const QString& request)
{
    return int(requests().count(request));
}

QString fetched(const QString& address)
{
    static const QStringList faults = {QStringLiteral("notls"),     QStringLiteral("reset"),
                                       QStringLiteral("cleartext"), QStringLiteral("silent"),
                                       QStringLiteral("untrusted"), QStringLiteral("wrongname"),
                                       QStringLiteral("toplain")};
    Q_ASSERT(address.startsWith(u"http://"));
    const QString label = QUrl(address).host().section(u'.', 0, 0);
    if (std::any_of(faults.cbegin(), faults.cend(),
                    [&](const QString& fault) { return label.startsWith(fault); }))
        return address;
    return QStringLiteral("https://") + address.mid(7);
}

QString acceptLanguageOf(const QString& request)
{
    for (const QByteArray& line : linesOf("RECORDING_HEADERS")) {
        const QList<QByteArray> fields = line.split('\t');
        // Each line is a request and a value separated by a tab; the first matching line wins, and
        // a line without exactly two fields is skipped.
        if (fields.size() == 2 && QString::fromUtf8(fields[0]) == request)
            return QString::fromUtf8(fields[1]);
    }
    return {};
}

} // namespace chenglan
