#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace chenglan {

// An address as browsers show it to people, never as a page would like it read: no
// user part (http://www.icbc.com.cn@evil.test/ is evil.test), a host in Unicode only
// where it cannot pass for another, the registrable domain apart from the rest, and
// nothing in the path that turns text around or hides in white space.
struct ShownAddress {
    QString scheme;     // "https://", "http://"; empty where `what` says what it is
    QString subdomains; // the host's labels before the registrable domain, dot included
    QString domain;     // the registrable domain (eTLD+1), or the whole host where it has none
    QString rest;       // port, path, query and fragment
    QString what;       // for an address that names no site: what it is; else empty

    QString host() const { return subdomains + domain; }
    QString text() const { return what.isEmpty() ? scheme + host() + rest : what; }
    bool operator==(const ShownAddress&) const = default;
};

ShownAddress showAddress(const QUrl& url);

// An ASCII host (IDNA's xn-- form) as people should read it: each label in Unicode
// only where ICU's spoof checker finds it safe, as Chromium decides.
QString shownHost(const QString& asciiHost);

// The address fitted into `width`, as `measure` measures text: the rest is cut first,
// with …, then the scheme; the host never, unless it alone is wider than `width`, when
// the labels before the registrable domain give way from the left.
using MeasureText = std::function<int(const QString&)>;
ShownAddress fitAddress(ShownAddress address, int width, const MeasureText& measure);

} // namespace chenglan
