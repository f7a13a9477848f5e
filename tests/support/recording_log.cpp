#include "support/recording_log.h"

#include <QFile>

namespace chenglan {

namespace {
QList<QByteArray> linesOf(const char* variable)
{
    QFile log(qEnvironmentVariable(variable));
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

QString acceptLanguageOf(const QString& request)
{
    for (const QByteArray& line : linesOf("RECORDING_HEADERS")) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && QString::fromUtf8(fields[0]) == request)
            return QString::fromUtf8(fields[1]);
    }
    return {};
}

} // namespace chenglan
