/*
 * Checks the proportional layout. It divides the window width W into thirteen columns of u = W /
 * 13 pixels and returns one placement per control, in a fixed order, with the coordinates it does
 * not touch left empty. The tests gather the placements by control name and compare them with
 * worked numbers: at the form size, at widths that are and are not multiples of 13, for one pixel
 * of growth, and for windows too small to hold anything, where sizes go negative.
 */
#include "window/layout.h"

#include <QTest>
#include <map>

using namespace chenglan;

namespace {

// Keys the placements by control name, so a control placed twice would keep only its last
// geometry.
std::map<std::string_view, Geometry> layoutFor(int W, int H)
{
    std::map<std::string_view, Geometry> places;
    for (const Placement& p : proportionalLayout(W, H))
        places[p.control] = p.geometry;
    return places;
}

// An empty optional: in an expected Geometry it marks a coordinate the layout must leave as it
// was.
constexpr std::optional<int> kept;
} // namespace

class TestLayout : public QObject {
    Q_OBJECT

  private slots:
    // u is the width divided by 13 and truncated: 1077 / 13 is 82.8, giving 82; 1312 still gives
    // 100; any width under 13 gives 0.
    void unitTruncates_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("u");
        QTest::newRow("form width") << 1077 << 82;
        QTest::newRow("1920") << 1920 << 147;
        QTest::newRow("13k") << 13 * 100 << 100;
        QTest::newRow("13k+12") << 13 * 100 + 12 << 100;
        QTest::newRow("12") << 12 << 0;
        QTest::newRow("0") << 0 << 0;
    }

    void unitTruncates()
    {
        QFETCH(int, W);
        QFETCH(int, u);
        QCOMPARE(LayoutUnit(W), u);
    }

    void movesInOrder()
    {
        const char* order[] = {"编辑框1",  "返回",     "大搜索框", "组合框1",  "组合框2", "组合框3",
                               "组合框4",  "组合框5",  "组合框6",  "百度",     "谷歌",    "雅虎",
                               "网易",     "搜狐",     "SOSO搜搜", "微软",     "中搜",    "新浪",
                               "百度文库", "文档搜索", "百度国学", "谷歌学术", "编辑框2", "超文本浏览框1"};
        const auto moves = proportionalLayout(1077, 889);
        for (size_t i = 0; i < moves.size(); ++i)
            QCOMPARE(moves[i].control, std::string_view(order[i]));
    }

    void placesAtFormSize()
    {
        // With u = 82, 编辑框1 starts at u and spans 5u = 410, 返回 sits at W - 36 = 1041, and the
        // lists step by u from 7u = 574. 组合框4 takes the column before 组合框3, and 组合框6 the one
        // before 组合框5. The pane is W - 6 = 1071 wide and H - 76 = 813 tall.
        auto places = layoutFor(1077, 889); // u = 82
        QCOMPARE(places["编辑框1"], (Geometry{82, kept, 410, 24}));
        QCOMPARE(places["返回"], (Geometry{1041, kept, 32, 48}));
        QCOMPARE(places["大搜索框"], (Geometry{492, kept, 82, 24}));
        QCOMPARE(places["组合框1"], (Geometry{574, kept, 82, kept}));
        QCOMPARE(places["组合框2"], (Geometry{656, kept, 82, kept}));
        QCOMPARE(places["组合框4"], (Geometry{738, kept, 82, kept}));
        QCOMPARE(places["组合框3"], (Geometry{820, kept, 82, kept}));
        QCOMPARE(places["组合框6"], (Geometry{902, kept, 82, kept}));
        QCOMPARE(places["组合框5"], (Geometry{984, kept, 82, kept}));
        QCOMPARE(places["百度"], (Geometry{kept, 24, 82, 24}));
        QCOMPARE(places["谷歌学术"], (Geometry{984, 24, 82, 24}));
        QCOMPARE(places["编辑框2"], (Geometry{kept, kept, 1041, 48}));
        QCOMPARE(places["超文本浏览框1"], (Geometry{kept, 48, 1071, 813}));
    }

    void buttonsFillColumns_data()
    {
        QTest::addColumn<int>("W");
        QTest::newRow("1920") << 1920;
        QTest::newRow("13k") << 13 * 90;
        QTest::newRow("13k+12") << 13 * 90 + 12;
    }

    void buttonsFillColumns()
    {
        QFETCH(int, W);
        // Column c of the row at top 24 starts at c * u, so the twelve buttons here take columns 1
        // to 12, each u wide.
        const int u = W / 13;
        auto places = layoutFor(W, 700);
        const char* buttons[] = {"谷歌", "雅虎", "网易",     "搜狐",     "SOSO搜搜", "微软",
                                 "中搜", "新浪", "百度文库", "文档搜索", "百度国学", "谷歌学术"};
        for (int column = 1; column <= 12; ++column)
            QCOMPARE(places[buttons[column - 1]], (Geometry{column * u, 24, u, 24}));
        // The lists' rightmost column ends 0 to 12 pixels short of the width.
        QCOMPARE(*places["组合框5"].left + u, 13 * u);
        QVERIFY(W - 13 * u <= 12);
    }

    void sizesOfTheWholeWidthFollowEveryPixel()
    {
        // 1300 and 1301 both give u = 100, so only the sizes measured from the whole width or
        // height move, by exactly one pixel each.
        auto a = layoutFor(1300, 700);
        auto b = layoutFor(1301, 701);
        QCOMPARE(*b["返回"].left - *a["返回"].left, 1);
        QCOMPARE(*b["编辑框2"].width - *a["编辑框2"].width, 1);
        QCOMPARE(*b["超文本浏览框1"].width - *a["超文本浏览框1"].width, 1);
        QCOMPARE(*b["超文本浏览框1"].height - *a["超文本浏览框1"].height, 1);
        QCOMPARE(a["编辑框1"], b["编辑框1"]); // same u
    }

    void tinyWindowGivesNegativeSizesForTheToolkitToClamp()
    {
        // With W = 10, u is 0, so 编辑框1 collapses to width 0, 编辑框2 gets 10 - 36 = -26 and the pane
        // 20 - 76 = -56, passed on unclamped.
        auto places = layoutFor(10, 20);
        QCOMPARE(places["编辑框1"], (Geometry{0, kept, 0, 24}));
        QCOMPARE(*places["编辑框2"].width, -26);
        QCOMPARE(*places["超文本浏览框1"].height, -56);
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
