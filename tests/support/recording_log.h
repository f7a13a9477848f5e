#pragma once

#include <QString>
#include <QStringList>

namespace chenglan {

// What the recording server (with_recording_server.py) saw: each request as
// "GET http://host/path", or "GET https://host/path" where it came over TLS, and each
// attempt at TLS as "CONNECT host:443", in the order they came, favicons left out.
QStringList requests();
int countOf(const QString& request);

// An http:// address as the pane fetches it from the recording server, and shows it:
// over TLS, as https://, from every host but those named after a fault of TLS
// (recording_server.py's TLS_FAULTS: notls.test, silent-2.test, ...), which end up
// serving it over plain HTTP.
QString fetched(const QString& address);

// The Accept-Language the request was sent with; a null string if it was not seen.
QString acceptLanguageOf(const QString& request);

} // namespace chenglan
