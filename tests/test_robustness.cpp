/*
 * Drives the loaded program through a long seeded run of random typing, pasting, deleting, button
 * presses, list choices and resizes. After each step it compares both edit boxes, the current
 * keyword, the pane's last address and navigation count, and which box is visible against Model,
 * which predicts them from each action alone. Other tests paste hostile text into the keyword box
 * and check that it reaches the search address unchanged in the program's text encoding. A last
 * test sweeps every byte and every GBK-range byte pair through the conversion between QString and
 * program text.
 */
#include "platform/toolkit/text_codec.h"
#include "support/expected_addresses.h"
#include "support/loaded_window.h"
#include "support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <random>

using namespace chenglan;

namespace {
// What the user should see, worked out from the behaviour alone.
struct Model {
    // The sites the run chooses from, by list and item index.
    const std::map<std::pair<std::string, int>, Text> sites = {
        {{"组合框5", 0}, expected::site(EndpointHost::KingsoftCibaSearch, "/jinshanciba.htm")},
        {{"组合框5", 3}, expected::site(EndpointHost::GoogleWebSearchHongKong, "/dictionary")},
        {{"组合框5", 8}, expected::site(EndpointHost::Dictcn)},
        {{"组合框5", 19}, expected::site(EndpointHost::Jukuu)},
        {{"组合框6", 0}, expected::site(EndpointHost::DiyiFanwen, "/")},
        {{"组合框6", 25}, expected::site(EndpointHost::RenminWenxue)},
        {{"组合框6", 31}, expected::site(EndpointHost::Xiezuo)},
    };

    // Predicted contents of 编辑框1 and 编辑框2, and the predicted current keyword.
    QString keywordBox, bigBox, keyword;
    Text address;
    // Total navigations expected, compared with the pane's own count after every step.
    long navigations = 0;
    // True while 编辑框2 is the box in use; 大搜索框 sets it and 返回 clears it.
    bool big = false;

    // Some actions cause two navigations to the same address, so times lets a single call count
    // both.
    void navigate(const Text& to, int times = 1)
    {
        address = to;
        navigations += times;
    }
    static Text live(const QString& text) { return expected::liveSearch(toText(text)); }

    // When big is set, only 编辑框2 changes, with one live-search navigation. Otherwise the text goes
    // into both boxes and the keyword, and two navigations are counted. For example, typing a into
    // an empty 编辑框1 sets all three to a and adds 2.
    void edited(const QString& now) // the user changed the focused box to `now`
    {
        if (big) {
            bigBox = now;
            navigate(live(now));
        } else {
            keywordBox = bigBox = keyword = now;
            navigate(live(now), 2);
        }
    }
    // 大搜索框 and 返回 both copy 编辑框2's text into 编辑框1 and the keyword and navigate twice to its live
    // search. Any other button navigates once, first taking the keyword from 编辑框1 when its search
    // source is Fresh.
    void pressed(const std::string& button)
    {
        if (button == "大搜索框" || button == "返回") {
            big = button == "大搜索框";
            keywordBox = keyword = bigBox;
            navigate(live(bigBox), 2);
            return;
        }
        if (expected::search(button).source == expected::Source::Fresh)
            keyword = keywordBox;
        navigate(expected::searchAddress(button, toText(keyword)));
    }
    // A chosen topic item becomes the keyword and is searched once.
    void topicChosen(const QString& item)
    {
        keyword = item;
        navigate(expected::topicSearch(toText(item)));
    }
};

// Drops a whole surrogate pair as one character: a followed by U+1F600 (size 3) loses 2 units and
// leaves a. A lone surrogate loses only itself, and empty text comes back unchanged.
QString withoutLastCharacter(const QString& text)
{
    if (text.isEmpty())
        return text;
    const qsizetype cut =
        text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate() ? 2 : 1;
    return text.left(text.size() - cut);
}
} // namespace

class TestRobustness : public QObject {
    Q_OBJECT

  private slots:
    void twentyThousandRandomActions()
    {
        // A fixed seed makes the run repeatable; every failure message names the step, the action
        // and the seed.
        const unsigned seed = 20261211;
        std::mt19937 random(seed);
        // Returns a value from 0 to n - 1.
        auto chance = [&](int n) { return int(random() % unsigned(n)); };
        const QStringList pieces = {
            QStringLiteral("a"),  QStringLiteral("Z"),      QStringLiteral(" "),         QStringLiteral("&"),
            QStringLiteral("#"),  QStringLiteral("%"),      QStringLiteral("="),         QStringLiteral("澄"),
            QStringLiteral("览"), QStringLiteral("\u3000"), QStringLiteral("\U0001F600")};
        // Joins 0 to most pieces, each picked at random.
        auto randomText = [&](int most) {
            QString text;
            for (int n = chance(most + 1); n > 0; --n)
                text += pieces[chance(int(pieces.size()))];
            return text;
        };
        std::vector<std::string> searchButtons;
        for (const expected::Search& search : expected::Searches)
            searchButtons.emplace_back(search.button);

        LoadedWindow program(RecordingPane::Keep::LastOnly); // 20,000 addresses need not pile up
        Model model;
        QWidget* window = program.form->window();
        QLineEdit* keywordBox = program.edit("编辑框1");
        QLineEdit* bigBox = program.edit("编辑框2");

        for (int step = 0; step < 20000; ++step) {
            QLineEdit* typingInto = model.big ? bigBox : keywordBox;
            const QString before = typingInto->text();
            QString action;
            // roll splits the actions: 40% type, 5% paste, 15% backspace, 3% clear, 20% press, 15%
            // choose and 2% resize.
            const int roll = chance(100);
            if (roll < 40) {
                const QString piece = pieces[chance(int(pieces.size()))];
                action = QStringLiteral("type ") + piece;
                typeText(typingInto, piece);
                model.edited(before + piece);
            } else if (roll < 45) {
                const QString pasted = randomText(40);
                action = QStringLiteral("paste ") + pasted;
                QApplication::clipboard()->setText(pasted);
                QTest::keyClick(typingInto, Qt::Key_V, Qt::ControlModifier);
                // Pasting empty text changes nothing, so the model expects no navigation.
                if (!pasted.isEmpty())
                    model.edited(before + pasted);
            } else if (roll < 60) {
                action = QStringLiteral("backspace");
                QTest::keyClick(typingInto, Qt::Key_Backspace);
                // Editing an empty box changes no text, so the model is told nothing and expects
                // no navigation.
                if (!before.isEmpty())
                    model.edited(withoutLastCharacter(before));
            } else if (roll < 63) {
                action = QStringLiteral("clear");
                QTest::keyClick(typingInto, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(typingInto, Qt::Key_Delete);
                if (!before.isEmpty())
                    model.edited(QString());
            } else if (roll < 83) {
                // When big is set, only 返回 is pressed; otherwise 大搜索框 is pressed one time in 14,
                // and else one of the first thirteen search buttons.
                std::string button = model.big         ? "返回"
                                     : chance(14) == 0 ? "大搜索框"
                                                       : searchButtons[chance(13)];
                if (program.widget(button)->size().isEmpty())
                    continue; // a window under 13 pixels wide leaves no button to press
                action = QStringLiteral("press ") + QString::fromStdString(button);
                program.click(button);
                model.pressed(button);
            } else if (roll < 98) {
                // continue also skips this step's checks.
                if (model.big)
                    continue;
                // Chosen with the Down key from the item above, as a user can.
                const bool topic = chance(2) == 0;
                std::string list;
                int index;
                if (topic) {
                    list = "组合框" + std::to_string(1 + chance(4));
                    index = chance(program.list(list)->count());
                } else {
                    auto site = model.sites.begin();
                    std::advance(site, chance(int(model.sites.size())));
                    std::tie(list, index) = site->first;
                }
                QComboBox* combo = program.list(list);
                action = QStringLiteral("choose %1 of ").arg(index) + QString::fromStdString(list);
                // Selecting the item above and pressing Down changes the list as a user's key
                // would; for index 0 the list starts at -1, with no item chosen.
                combo->setCurrentIndex(index - 1);
                QTest::keyClick(combo, Qt::Key_Down);
                // Delivers the queued calls posted to the list, so the navigation has happened
                // before the model is compared.
                QCoreApplication::sendPostedEvents(combo, QEvent::MetaCall);
                if (topic)
                    model.topicChosen(combo->itemText(index));
                else
                    model.navigate(model.sites.at({list, index}));
            } else {
                // Each side ranges from 1 to 8000, which reaches widths under 13, where u is 0.
                const QSize size(1 + chance(8000), 1 + chance(8000));
                action = QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height());
                window->setFixedSize(size);
                const int W = program.form->width(), H = program.form->height(), u = W / 13;
                QCOMPARE(program.widget("编辑框1")->geometry(), QRect(u, 0, 5 * u, 24));
                QCOMPARE(program.widget("谷歌学术")->geometry(), QRect(12 * u, 24, u, 24));
                // The checks clamp at 0 because the real widgets never get the negative sizes the
                // layout gives small windows: W = 20 makes 编辑框2 20 - 36 wide, checked as 0.
                QCOMPARE(program.widget("编辑框2")->size(), QSize(std::max(W - 36, 0), 48));
                QCOMPARE(program.widget("超文本浏览框1")->geometry(),
                         QRect(-1, 48, std::max(W - 6, 0), std::max(H - 76, 0)));
            }

            // Built for every step, so that a failed check reports which action broke the
            // agreement.
            const QByteArray where =
                QStringLiteral("step %1 (%2), seed %3").arg(step).arg(action).arg(seed).toUtf8();
            QVERIFY2(keywordBox->text() == model.keywordBox, where.constData());
            QVERIFY2(bigBox->text() == model.bigBox, where.constData());
            QVERIFY2(program.keyword.text() == toText(model.keyword), where.constData());
            QVERIFY2(program.pane->last == model.address, where.constData());
            QVERIFY2(program.pane->navigations == model.navigations, where.constData());
            // Exactly one of the two boxes is visible, and it is the one the model's mode names.
            QVERIFY2(bigBox->isVisibleTo(window) == model.big, where.constData());
            QVERIFY2(keywordBox->isVisibleTo(window) == !model.big, where.constData());
        }
    }

    void hostileInput_data()
    {
        QTest::addColumn<QString>("pasted");
        QString megabyte;
        // Grows by whole pieces until it holds at least 2^20 UTF-16 units, so the last piece may
        // go past that count.
        megabyte.reserve(1 << 20);
        while (megabyte.size() < (1 << 20))
            megabyte += QStringLiteral("澄览 ab&#%\U0001F600");
        QTest::newRow("1 MB") << megabyte;
        QTest::newRow("control characters") << QStringLiteral("a\x01\x02\t\x1b\x7f\u0085b");
        QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("after");
        QTest::newRow("right to left") << QStringLiteral("\u202Eabc\u05D0\u05D1\u202C");
        // Lone surrogates at both ends, which no UTF encoding can carry.
        QTest::newRow("unpaired surrogates")
            << QString(QChar(0xD800)) + QStringLiteral("mid") + QChar(0xDC00);
    }

    void hostileInput()
    {
        QFETCH(QString, pasted);
        LoadedWindow program(RecordingPane::Keep::LastOnly);
        QLineEdit* keywordBox = program.edit("编辑框1");
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(keywordBox, Qt::Key_V, Qt::ControlModifier);
        program.click("谷歌");
        // Whatever the box holds reaches the address, byte for byte of its program text.
        const Text held = toText(keywordBox->text());
        QCOMPARE(program.keyword.text(), held);
        // The address is built from the box's text after the paste, so the check holds for
        // whatever the box accepted.
        QCOMPARE(program.pane->last, expected::searchAddress("谷歌", held));
        QCOMPARE(toText(program.edit("编辑框2")->text()), held);
        // Text that is Unicode survives unchanged; an unpaired surrogate is no character
        // and cannot be carried.
        if (!pasted.contains(QChar(0xD800)))
            QCOMPARE(fromText(held), keywordBox->text());
    }

    void everyByteThroughTheConversion()
    {
        // Any bytes decode without harm; GBK's two-byte characters keep their bytes.
        for (int b = 0; b < 256; ++b) {
            // Any single byte must decode; only bytes below 0x80 must convert back unchanged.
            const Text one(1, char(b));
            const QString decoded = fromText(one);
            if (b < 0x80)
                QCOMPARE(toText(decoded), one);
        }
        int kept = 0, oneWay = 0;
        // Pairs with a lead from 0x81 to 0xFE and a trail from 0x40 to 0xFE, skipping 0x7F: 126 x
        // 190 = 23,940 pairs in all.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const Text pair{char(lead), char(trail)};
                const QString decoded = fromText(pair);
                // Pairs that decode to more than one unit, or to the replacement character, hold
                // no character and are not counted.
                if (decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter)
                    continue;
                const Text back = toText(decoded);
                if (back == pair) {
                    ++kept;
                } else {
                    // GB18030-2022's tables (ICU 73 and later, Debian 13) decode a few
                    // user-defined pairs one way only, to a character with bytes of its
                    // own (A3A0 to U+3000, which is A1A1); that character still survives.
                    QCOMPARE(fromText(back), decoded);
                    ++oneWay;
                }
            }
        QVERIFY(kept > 21000); // GBK holds 21,886 characters
        QVERIFY(oneWay < 100);
    }
};

QTEST_MAIN(TestRobustness)
#include "test_robustness.moc"
