/*
 * Decides which Chinese the program uses from a locale name and builds an Accept-Language header
 * from it. localeOf feeds both chineseFor and acceptLanguageFor; speakChinese reads the system
 * locale, makes the matching Chinese locale the default and installs Qt's translation catalogues.
 */
#include "platform/toolkit/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace chenglan {

namespace {
QLocale localeOf(std::string_view name)
{
    // Everything from the first dot on is dropped: "zh_TW.UTF-8" becomes "zh_TW".
    return QLocale(QString::fromLatin1(name.data(), qsizetype(name.size())).section(u'.', 0, 0));
}
} // namespace

Chinese chineseFor(std::string_view userLocale)
{
    const QLocale user = localeOf(userLocale);
    // Any language other than Chinese gets Simplified.
    if (user.language() != QLocale::Chinese)
        return Chinese::Simplified;
    const bool traditional = user.script() == QLocale::TraditionalHanScript ||
                             user.territory() == QLocale::Taiwan || user.territory() == QLocale::HongKong ||
                             user.territory() == QLocale::Macao;
    return traditional ? Chinese::Traditional : Chinese::Simplified;
}

std::string acceptLanguageFor(std::string_view userLocale)
{
    std::string header = chineseFor(userLocale) == Chinese::Traditional ? "zh-TW,zh;q=0.9" : "zh-CN,zh;q=0.9";
    const QLocale user = localeOf(userLocale);
    // For "en_US.UTF-8" the result is "zh-CN,zh;q=0.9,en-US;q=0.8,en;q=0.7"; for a bare "de" it is
    // "zh-CN,zh;q=0.9,de;q=0.8". The C locale adds nothing.
    if (user.language() != QLocale::Chinese && user.language() != QLocale::C) {
        const std::string tag = user.name().replace(u'_', u'-').toStdString(); // "en-US"
        const std::string language = tag.substr(0, tag.find('-'));
        if (tag != language)
            header += "," + tag + ";q=0.8";
        header += "," + language + (tag != language ? ";q=0.7" : ";q=0.8");
    }
    return header;
}

std::string userLocale()
{
    return QLocale::system().name().toStdString();
}

void speakChinese()
{
    const bool traditional = chineseFor(userLocale()) == Chinese::Traditional;
    const QLocale chinese(QLocale::Chinese, traditional ? QLocale::Taiwan : QLocale::China);
    // The web engine takes its language from the default locale when it starts.
    QLocale::setDefault(chinese);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto install = [&translations](const char* catalogue, const QLocale& locale) {
        // Each translator is owned by the application object and lives as long as it; one whose
        // catalogue was not found is deleted at once.
        auto* translator = new QTranslator(QCoreApplication::instance());
        const bool found =
            translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), translations);
        if (found)
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
        return found;
    };
    install("qt", chinese);
    // The web engine's own texts come in Simplified only; they read better than English.
    if (!install("qtwebengine", chinese))
        install("qtwebengine", QLocale(QLocale::Chinese, QLocale::China));
}

} // namespace chenglan
