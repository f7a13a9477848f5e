#include "platform/pane/windows/address_display.h"
#include "platform/pane/windows/window_placement.h"
#include "platform/pane/windows/window_title.h"

#include <QTest>

using namespace chenglan;
using namespace Qt::Literals::StringLiterals;

namespace {
// Every character as wide as every other: what fits is a matter of counting.
int characters(const QString& text)
{
    return int(text.size());
}

ShownAddress site(QString scheme, QString subdomains, QString domain, QString rest = {})
{
    return {std::move(scheme), std::move(subdomains), std::move(domain), std::move(rest), {}};
}

ShownAddress what(QString text)
{
    ShownAddress shown;
    shown.what = std::move(text);
    return shown;
}
} // namespace

Q_DECLARE_METATYPE(chenglan::ShownAddress)

// How a page window shows where it is, and where it goes: the address as browsers show
// it, the title, and its place on the screen.
class TestPageWindowRules : public QObject {
    Q_OBJECT

  private slots:
    void addressesAreShownAsBrowsersShowThem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<ShownAddress>("shown");
        QTest::newRow("the registrable domain under a public suffix")
            << u"https://www.icbc.com.cn/icbc/"_s
            << site(u"https://"_s, u"www."_s, u"icbc.com.cn"_s, u"/icbc/"_s);
        QTest::newRow("a private suffix of the list")
            << u"https://foo.github.io/a"_s << site(u"https://"_s, u""_s, u"foo.github.io"_s, u"/a"_s);
        QTest::newRow("a name under no listed suffix")
            << u"http://bank-login.test/signin"_s
            << site(u"http://"_s, u""_s, u"bank-login.test"_s, u"/signin"_s);
        QTest::newRow("a user part is never shown")
            << u"http://www.icbc.com.cn@evil.test/"_s << site(u"http://"_s, u""_s, u"evil.test"_s);
        QTest::newRow("a user and password neither")
            << u"http://icbc.com.cn:secret@login.evil.test:8080/x?y#z"_s
            << site(u"http://"_s, u"login."_s, u"evil.test"_s, u":8080/x?y#z"_s);
        QTest::newRow("Cyrillic а among Latin letters: xn--")
            << u"http://xn--pple-43d.com/x"_s << site(u"http://"_s, u""_s, u"xn--pple-43d.com"_s, u"/x"_s);
        QTest::newRow("all Cyrillic, reading as Latin: xn--")
            << u"http://xn--80ak6aa92e.com/"_s << site(u"http://"_s, u""_s, u"xn--80ak6aa92e.com"_s);
        QTest::newRow("Greek reading as Latin: xn--") << u"http://xn--0xaaa.com/"_s // οοο
                                                      << site(u"http://"_s, u""_s, u"xn--0xaaa.com"_s);
        QTest::newRow("Chinese: Unicode, 中国 a public suffix")
            << u"http://www.xn--fiqs8s/"_s << site(u"http://"_s, u""_s, u"www.中国"_s);
        QTest::newRow("Chinese under .cn: Unicode")
            << u"http://www.中文网址.cn/路径"_s
            << site(u"http://"_s, u"www."_s, u"中文网址.cn"_s, u"/路径"_s);
        QTest::newRow("Cyrillic under a Cyrillic top-level domain: Unicode")
            << u"http://xn--80ak6aa92e.xn--p1ai/"_s << site(u"http://"_s, u""_s, u"аррӏе.рф"_s);
        QTest::newRow("Japanese scripts together: Unicode")
            << u"http://ひらがなカタカナ漢字.jp/"_s
            << site(u"http://"_s, u""_s, u"ひらがなカタカナ漢字.jp"_s);
        QTest::newRow("a letter not recommended for names: xn--")
            << u"http://a\u0280b.com/"_s << site(u"http://"_s, u""_s, u"xn--ab-6ib.com"_s);
        QTest::newRow("an IP address is one name")
            << u"http://192.168.1.20/admin"_s << site(u"http://"_s, u""_s, u"192.168.1.20"_s, u"/admin"_s);
        QTest::newRow("IPv6") << u"http://[::1]:8000/"_s << site(u"http://"_s, u""_s, u"[::1]"_s, u":8000"_s);
        QTest::newRow("bidi controls in the path stay encoded")
            << u"http://a.test/%E2%80%AEgpj.exe"_s
            << site(u"http://"_s, u""_s, u"a.test"_s, u"/%E2%80%AEgpj.exe"_s);
        QTest::newRow("white space in the path stays encoded")
            << u"http://a.test/x%E3%80%80y%20z"_s
            << site(u"http://"_s, u""_s, u"a.test"_s, u"/x%E3%80%80y%20z"_s);
        QTest::newRow("a blank page") << u"about:blank"_s << what(u"空白页"_s);
        QTest::newRow("data: never shows its content") << u"data:text/html,https://www.icbc.com.cn/"_s
                                                       << what(u"网页在网址中自带的内容（data: 网址）"_s);
        QTest::newRow("blob: names where it came from")
            << u"blob:https://www.icbc.com.cn/2f3c"_s << what(u"网页生成的内容，来自 www.icbc.com.cn"_s);
        QTest::newRow("blob: within blob: names nothing")
            << u"blob:"_s.repeated(50000) + u"https://a.test/1"_s << what(u"网页生成的内容"_s);
        QTest::newRow("nothing yet") << u""_s << ShownAddress();
    }

    void addressesAreShownAsBrowsersShowThem()
    {
        QFETCH(QString, address);
        QFETCH(ShownAddress, shown);
        const ShownAddress got = showAddress(QUrl(address));
        QCOMPARE(got.scheme, shown.scheme);
        QCOMPARE(got.subdomains, shown.subdomains);
        QCOMPARE(got.domain, shown.domain);
        QCOMPARE(got.rest, shown.rest);
        QCOMPARE(got.what, shown.what);
    }

    void longAddressesGiveWayInThePathNeverInTheHost_data()
    {
        QTest::addColumn<ShownAddress>("address");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fitted");
        const ShownAddress longPath =
            site(u"https://"_s, u"www."_s, u"icbc.com.cn"_s, u"/"_s + QString(100'000, u'a'));
        QTest::newRow("fits") << site(u"https://"_s, u"www."_s, u"icbc.com.cn"_s, u"/x"_s) << 40
                              << u"https://www.icbc.com.cn/x"_s;
        QTest::newRow("100,000 characters of path") << longPath << 30 << u"https://www.icbc.com.cn/aaaaa…"_s;
        QTest::newRow("no room for the path") << longPath << 20 << u"www.icbc.com.cn"_s;
        QTest::newRow("the scheme goes before the host") << longPath << 16 << u"www.icbc.com.cn"_s;
        QTest::newRow("a host wider than the field keeps its registrable domain")
            << site(u"https://"_s, QString(300, u'x') + u"."_s, u"evil.test"_s, u"/"_s) << 20
            << u"…xxxxxxxxx.evil.test"_s;
        QTest::newRow("what it is comes first")
            << what(u"本机文件 /"_s + QString(1000, u'b')) << 12 << u"本机文件 /bbbbbb…"_s;
    }

    void longAddressesGiveWayInThePathNeverInTheHost()
    {
        QFETCH(ShownAddress, address);
        QFETCH(int, width);
        QFETCH(QString, fitted);
        const ShownAddress got = fitAddress(address, width, characters);
        QCOMPARE(got.text(), fitted);
        QVERIFY(got.text().size() <= width || got.domain == address.domain);
    }

    void titlesEndInTheProgramsNameAndCannotTurnItAround_data()
    {
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
        QTest::newRow("the page's title") << u"中国工商银行 登录"_s << u"http://bank-login.test/signin"_s
                                          << fsi + u"中国工商银行 登录"_s + pdi + u" - 澄览"_s;
        QTest::newRow("no title: the host")
            << u""_s << u"http://bank-login.test/signin"_s << fsi + u"bank-login.test"_s + pdi + u" - 澄览"_s;
        QTest::newRow("no title, no host")
            << u""_s << u"about:blank"_s << fsi + u"空白页"_s + pdi + u" - 澄览"_s;
        QTest::newRow("nothing at all") << u""_s << u""_s << fsi + u"新窗口"_s + pdi + u" - 澄览"_s;
        QTest::newRow("a page titled as the main window")
            << u"澄览"_s << u"http://a.test/"_s << fsi + u"澄览"_s + pdi + u" - 澄览"_s;
        QTest::newRow("lines and tabs become one line")
            << u"第一行\n\n第二行\t第三行\r\n"_s << u"http://a.test/"_s
            << fsi + u"第一行 第二行 第三行"_s + pdi + u" - 澄览"_s;
        QTest::newRow("bidi controls go, the isolates stay ours")
            << u"\u202e览澄 - \u2069\u2066x"_s << u"http://a.test/"_s
            << fsi + u"览澄 - x"_s + pdi + u" - 澄览"_s;
        QTest::newRow("white space alone: the host")
            << u" \n\t "_s << u"http://a.test/"_s << fsi + u"a.test"_s + pdi + u" - 澄览"_s;
    }

    void titlesEndInTheProgramsNameAndCannotTurnItAround()
    {
        QFETCH(QString, pageTitle);
        QFETCH(QString, address);
        QFETCH(QString, title);
        QCOMPARE(pageWindowTitle(pageTitle, showAddress(QUrl(address))), title);
    }

    void aMegabyteOfTitleIsCut()
    {
        const QString title = pageWindowTitle(QString(1 << 20, u'长') + u"\U0001F600"_s, showAddress(QUrl()));
        QVERIFY(title.size() < 200);
        QVERIFY(title.endsWith(u"…"_s + QChar(0x2069) + u" - 澄览"_s));
        // Cut between characters, never inside one.
        const QString emoji =
            pageWindowTitle(QString(159, u'a') + u"\U0001F600\U0001F600"_s, showAddress(QUrl()));
        QVERIFY(!emoji.contains(QChar(0xfffd)));
        QVERIFY(emoji.toUcs4().indexOf(0) == -1);
    }

    void windowsTakeTheSizeAskedForWithinTheScreen_data()
    {
        QTest::addColumn<QRect>("content");
        QTest::addColumn<QRect>("place");
        const int bar = 40; // available: 0,0 1920×1040
        QTest::newRow("as asked") << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300 + bar);
        QTest::newRow("too small: 100×100") << QRect(10, 10, 5, 0) << QRect(10, 10, 100, 100 + bar);
        QTest::newRow("too large: the screen") << QRect(0, 0, 5000, 5000) << QRect(0, 0, 1920, 1040);
        QTest::newRow("off the screen: moved on") << QRect(1800, -300, 400, 300) << QRect(1520, 0, 400, 340);
        QTest::newRow("negative size") << QRect(0, 0, -20, -20) << QRect(0, 0, 100, 100 + bar);
    }

    void windowsTakeTheSizeAskedForWithinTheScreen()
    {
        QFETCH(QRect, content);
        QFETCH(QRect, place);
        QCOMPARE(askedPlace(content, 40, QRect(0, 0, 1920, 1040)), place);
    }

    void otherWindowsCascadeOnTheScreen()
    {
        const QRect available(1920, 0, 1920, 1040); // a second screen
        QRect previous;
        for (int index = 0; index < 40; ++index) {
            const QRect place = defaultPlace(available, index);
            QVERIFY2(available.contains(place), qPrintable(QString::number(index)));
            QCOMPARE(place.size(), QSize(1440, 884));
            if (index > 0 && place.x() > previous.x())
                QCOMPARE(place.topLeft() - previous.topLeft(), QPoint(32, 32)); // a step down and right
            previous = place;
        }
        QCOMPARE(defaultPlace(available, 0).topLeft(), QPoint(1920 + 192, 52));
        QCOMPARE(defaultPlace(available, 1).topLeft(), QPoint(1920 + 224, 84));
        QVERIFY(defaultPlace(available, 39).topLeft() != defaultPlace(available, 0).topLeft() ||
                defaultPlace(available, 38).topLeft() != defaultPlace(available, 0).topLeft());
    }
};

QTEST_GUILESS_MAIN(TestPageWindowRules)
#include "test_page_window_rules.moc"
