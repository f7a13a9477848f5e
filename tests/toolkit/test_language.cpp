/*
 * Checks, row by row, that the locale name picks both the Chinese script and the Accept-Language
 * header. The Taiwan and Hong Kong locales give traditional Chinese and a zh-TW header, and every
 * other row gives simplified Chinese and zh-CN. A non-Chinese locale adds its own language tag and
 * bare code at lower weights after the Chinese pair.
 */
#include "platform/toolkit/language.h"

#include <QTest>

using namespace chenglan;

class TestLanguage : public QObject {
    Q_OBJECT

  private slots:
    void chineseAndAcceptLanguageFollowTheUserLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("traditional");
        QTest::addColumn<QString>("acceptLanguage");
        QTest::newRow("C") << "C" << false << "zh-CN,zh;q=0.9";
        QTest::newRow("C.UTF-8") << "C.UTF-8" << false << "zh-CN,zh;q=0.9";
        QTest::newRow("zh_CN") << "zh_CN.UTF-8" << false << "zh-CN,zh;q=0.9";
        QTest::newRow("zh_SG") << "zh_SG.UTF-8" << false << "zh-CN,zh;q=0.9";
        QTest::newRow("zh_TW") << "zh_TW.UTF-8" << true << "zh-TW,zh;q=0.9";
        QTest::newRow("zh_HK") << "zh_HK.UTF-8" << true << "zh-TW,zh;q=0.9";
        QTest::newRow("en_US") << "en_US.UTF-8" << false << "zh-CN,zh;q=0.9,en-US;q=0.8,en;q=0.7";
        QTest::newRow("de_DE") << "de_DE" << false << "zh-CN,zh;q=0.9,de-DE;q=0.8,de;q=0.7";
    }

    void chineseAndAcceptLanguageFollowTheUserLocale()
    {
        QFETCH(QString, locale);
        QFETCH(bool, traditional);
        QFETCH(QString, acceptLanguage);
        const std::string name = locale.toStdString();
        // Only Chinese::Traditional counts as true, so any other value the call returns compares
        // as simplified.
        QCOMPARE(chineseFor(name) == Chinese::Traditional, traditional);
        QCOMPARE(QString::fromStdString(acceptLanguageFor(name)), acceptLanguage);
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
