#include "platform/pane/windows/address_display.h"

#include <QHostAddress>
#include <QStringList>
#include <libpsl.h>
#include <memory>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

namespace chenglan {

namespace {
const QChar Ellipsis(0x2026);

// Debian's publicsuffix data where installed; libpsl's own copy otherwise.
const psl_ctx_t* publicSuffixes()
{
    static const psl_ctx_t* list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Chromium's settings: one script per label, or Latin with one other that is neither
// Cyrillic nor Greek (moderately restrictive); no invisible characters; no digits of
// two systems; only characters recommended for identifiers.
const USpoofChecker* spoofChecker()
{
    static const std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&status);
        uspoof_setChecks(
            made, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS | USPOOF_CHAR_LIMIT,
            &status);
        uspoof_setRestrictionLevel(made, USPOOF_MODERATELY_RESTRICTIVE);
        USet* allowed = uset_openEmpty();
        uset_addAll(allowed, uspoof_getRecommendedSet(&status));
        uset_addAll(allowed, uspoof_getInclusionSet(&status));
        uspoof_setAllowedChars(made, allowed, &status);
        uset_close(allowed);
        if (U_FAILURE(status)) {
            uspoof_close(made);
            return std::unique_ptr<USpoofChecker, SpoofCheckerClose>();
        }
        return std::unique_ptr<USpoofChecker, SpoofCheckerClose>(made);
    }();
    return checker.get();
}

UScriptCode scriptOfLetters(const QString& label)
{
    UScriptCode found = USCRIPT_COMMON;
    for (const char32_t c : label.toUcs4()) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(c), &status);
        if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
            continue;
        if (found != USCRIPT_COMMON && found != script)
            return USCRIPT_INVALID_CODE;
        found = script;
    }
    return found;
}

// A label wholly in Cyrillic or Greek whose look-alike skeleton is plain Latin
// (аррӏе, which reads as apple), under a top-level domain of another script.
bool imitatesLatin(const QString& label, UScriptCode topLevelScript)
{
    const UScriptCode script = scriptOfLetters(label);
    if ((script != USCRIPT_CYRILLIC && script != USCRIPT_GREEK) || script == topLevelScript)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const auto* text = reinterpret_cast<const UChar*>(label.utf16());
    UChar skeleton[256];
    const int32_t length = uspoof_getSkeleton(spoofChecker(), 0, text, int32_t(label.size()), skeleton,
                                              int32_t(std::size(skeleton)), &status);
    if (U_FAILURE(status))
        return true; // too long to tell: not shown in Unicode
    for (int32_t i = 0; i < length; ++i)
        if (skeleton[i] > 0x7f)
            return false;
    return true;
}

bool safeInUnicode(const QString& label, UScriptCode topLevelScript)
{
    const USpoofChecker* checker = spoofChecker();
    if (!checker)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t failed = uspoof_check(checker, reinterpret_cast<const UChar*>(label.utf16()),
                                        int32_t(label.size()), nullptr, &status);
    return U_SUCCESS(status) && failed == 0 && !imitatesLatin(label, topLevelScript);
}

QString unicodeLabel(const QString& asciiLabel)
{
    if (!asciiLabel.startsWith(u"xn--"))
        return asciiLabel;
    // Qt's own list of top-level domains it trusts would decide for the whole host.
    return QUrl::fromAce(asciiLabel.toLatin1(), QUrl::IgnoreIDNWhitelist);
}

// Bidi controls, invisible and white-space characters in a path can make it read as
// something else; they stay percent-encoded, as in the address itself.
QString withoutDisguise(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        const bool disguises = category == QChar::Other_Control || category == QChar::Other_Format ||
                               category == QChar::Separator_Space || category == QChar::Separator_Line ||
                               category == QChar::Separator_Paragraph;
        if (!disguises) {
            shown += QString::fromUcs4(&c, 1);
            continue;
        }
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            shown += u'%' + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return shown;
}

// Where the registrable domain starts in the ASCII host: at a label boundary, or at 0.
qsizetype registrableStart(const QString& asciiHost)
{
    if (!QHostAddress(asciiHost).isNull())
        return 0; // an IP address is one name
    const QByteArray host = asciiHost.toLatin1();
    const char* domain = psl_registrable_domain(publicSuffixes(), host.constData());
    return domain ? domain - host.constData() : 0;
}

ShownAddress showSite(const QUrl& url)
{
    ShownAddress shown;
    shown.scheme = url.scheme() + QStringLiteral("://");
    QString asciiHost = url.host(QUrl::EncodeUnicode);
    if (asciiHost.contains(u':')) { // IPv6
        shown.domain = u'[' + asciiHost + u']';
    } else {
        const qsizetype start = registrableStart(asciiHost);
        const QString unicodeHost = shownHost(asciiHost);
        // Labels map one to one between the two forms.
        const qsizetype subdomainLabels = start == 0 ? 0 : asciiHost.left(start).count(u'.');
        const QStringList labels = unicodeHost.split(u'.');
        shown.subdomains = subdomainLabels ? labels.mid(0, subdomainLabels).join(u'.') + u'.' : QString();
        shown.domain = labels.mid(subdomainLabels).join(u'.');
    }
    if (url.port() != -1)
        shown.rest = u':' + QString::number(url.port());
    const QString path = url.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    shown.rest += withoutDisguise(path == u"/" ? QString() : path);
    return shown;
}
} // namespace

QString shownHost(const QString& asciiHost)
{
    const QStringList ascii = asciiHost.split(u'.');
    const QString topLevel = unicodeLabel(ascii.last());
    const UScriptCode topLevelScript = scriptOfLetters(topLevel);
    QStringList shown;
    for (const QString& label : ascii) {
        const QString unicode = unicodeLabel(label);
        shown << (unicode != label && safeInUnicode(unicode, topLevelScript) ? unicode : label);
    }
    return shown.join(u'.');
}

ShownAddress showAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    if ((scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"ws" ||
         scheme == u"wss") &&
        !url.host().isEmpty())
        return showSite(url);
    ShownAddress shown;
    if (url.isEmpty())
        return shown;
    if (url == QUrl(QStringLiteral("about:blank")))
        shown.what = QStringLiteral("空白页");
    else if (scheme == u"data")
        shown.what = QStringLiteral("网页在网址中自带的内容（data: 网址）");
    else if (scheme == u"blob") {
        // Its site once, never read further in: blob:blob:… is no site at all.
        const QUrl origin(url.path());
        const bool site =
            (origin.scheme() == u"http" || origin.scheme() == u"https") && !origin.host().isEmpty();
        shown.what = site ? QStringLiteral("网页生成的内容，来自 %1").arg(showSite(origin).host())
                          : QStringLiteral("网页生成的内容");
    } else if (scheme == u"file")
        shown.what = QStringLiteral("本机文件 %1").arg(withoutDisguise(url.path()));
    else
        shown.what = QStringLiteral("%1: 网址").arg(withoutDisguise(scheme));
    return shown;
}

ShownAddress fitAddress(ShownAddress address, int width, const MeasureText& measure)
{
    const auto fits = [&] { return measure(address.text()) <= width; };
    if (fits())
        return address;
    if (!address.what.isEmpty()) {
        // Measured from the end: what it is comes first and stays.
        QString& what = address.what;
        while (what.size() > 1 && !fits())
            what.chop(what.size() > 64 && measure(what) > 2 * width ? what.size() / 2 : 1);
        what += Ellipsis;
        return address;
    }
    // The rest gives way first: halved while far too long (an address may be 100,000
    // characters), then a character at a time.
    QString rest = address.rest;
    while (!rest.isEmpty()) {
        address.rest = rest + Ellipsis;
        if (fits())
            return address;
        const bool farTooLong = rest.size() > 64 && measure(rest) > 2 * width;
        rest.chop(farTooLong ? rest.size() / 2 : 1);
        if (!rest.isEmpty() && rest.back().isHighSurrogate())
            rest.chop(1);
    }
    address.rest = address.rest.isEmpty() ? QString() : QString(Ellipsis);
    if (fits())
        return address;
    address.rest.clear();
    address.scheme.clear();
    // Only a host wider than the whole field is cut, and only before its registrable
    // domain, which stays whole.
    while (!address.subdomains.isEmpty() && !fits()) {
        address.subdomains.remove(0, address.subdomains.startsWith(Ellipsis) ? 2 : 1);
        if (!address.subdomains.isEmpty() && address.subdomains.front().isLowSurrogate())
            address.subdomains.remove(0, 1);
        address.subdomains.prepend(Ellipsis);
        if (address.subdomains.size() == 1)
            address.subdomains.clear();
    }
    return address;
}

} // namespace chenglan
