#pragma once

#include <QString>
#include <QStringList>

namespace chenglan {

// What the recording server (with_recording_server.py) saw: each request as
// "GET http://host/path", in the order they came, favicons left out.
QStringList requests();
int countOf(const QString& request);

// The Accept-Language the request was sent with; a null string if it was not seen.
QString acceptLanguageOf(const QString& request);

} // namespace chenglan
