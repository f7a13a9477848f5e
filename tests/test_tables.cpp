/*
 * Checks the static search tables and address composition without a GUI: search engine rows, the
 * site directories behind two lists, the topic lists and the CurrentKeyword holder. The global
 * operator new and delete replacements keep a live-block count, so one test can prove how many
 * heap texts the keyword keeps. entryNamed and row look entries up by name and abort the run when
 * nothing matches.
 */
#include "platform/toolkit/text_codec.h"
#include "search/address.h"
#include "search/current_keyword.h"
#include "search/search_engine_table.h"
#include "search/site_directories.h"
#include "search/topic_lists.h"
#include "support/expected_addresses.h"

#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

// Live heap blocks of this process, to see how many texts the keyword keeps alive.
static std::atomic<long> liveBlocks{0};
// A zero-size request is raised to one byte so that each successful call returns a distinct
// non-null block. A failed allocation throws bad_alloc without counting.
void* operator new(std::size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++liveBlocks;
    return block;
}
// Deleting null changes nothing, which keeps the counter matched to allocations.
void operator delete(void* block) noexcept
{
    if (block) {
        --liveBlocks;
        std::free(block);
    }
}
// The sized form forwards to the unsized one, so each block is uncounted exactly once.
void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

using namespace chenglan;

// Registers EndpointHost so that it can be a QTest data column.
Q_DECLARE_METATYPE(chenglan::EndpointHost)

namespace {
// Scans both directories in order and returns the first entry with that name.
const SiteEntry& entryNamed(std::string_view name)
{
    for (const SiteDirectory& directory : SiteDirectories)
        for (const SiteEntry& entry : directory.entries)
            if (entry.name == name)
                return entry;
    qFatal("no entry");
}

const SearchEngine& row(std::string_view button)
{
    for (const SearchEngine& engine : SearchEngineTable)
        if (engine.button == button)
            return engine;
    qFatal("no row");
}
} // namespace

class TestTables : public QObject {
    Q_OBJECT

  private slots:
    void eachServiceHasOneHostEverywhere()
    {
        // Baidu video search: start page, live search and the 百度 button.
        QCOMPARE(startAddress(), expected::site(EndpointHost::BaiduVideoSearch));
        QCOMPARE(row("百度").host, EndpointHost::BaiduVideoSearch);
        QCOMPARE(liveSearchEngine().button, std::string_view("百度"));
        // Baidu web search: 文档搜索 and the topic lists (checked through their address).
        QCOMPARE(row("文档搜索").host, EndpointHost::BaiduWebSearch);
        // Google web search, Hong Kong: 谷歌 and the dictionary entry.
        QCOMPARE(entryNamed("谷歌字典").host, row("谷歌").host);
    }

    // Every site host must be non-empty and carry no path or port. Every site except 谷歌字典, which
    // shares 谷歌's host, must have a host unique among sites and unused by any search row.
    void everyOtherSiteHasAHostOfItsOwn()
    {
        std::set<std::string_view> searchHosts;
        for (const SearchEngine& engine : SearchEngineTable)
            searchHosts.insert(hostOf(engine.host));
        std::set<std::string_view> siteHosts;
        int sites = 0;
        for (const SiteDirectory& directory : SiteDirectories)
            for (const SiteEntry& entry : directory.entries) {
                const std::string_view host = hostOf(entry.host);
                QVERIFY2(!host.empty() && host.find('/') == host.npos && host.find(':') == host.npos,
                         host.data());
                if (entry.name == "谷歌字典")
                    continue;
                ++sites;
                QVERIFY2(siteHosts.insert(host).second, host.data());
                QVERIFY2(!searchHosts.count(host), host.data());
            }
        // 20 entries in 组合框5 plus 32 in 组合框6, minus the skipped 谷歌字典, gives 51.
        QCOMPARE(sites, 51);
    }

    void directoriesMatchTheirLists()
    {
        QCOMPARE(SiteDirectories[0].control, std::string_view("组合框5"));
        QCOMPARE(SiteDirectories[0].entries.size(), size_t(20));
        QCOMPARE(SiteDirectories[1].control, std::string_view("组合框6"));
        QCOMPARE(SiteDirectories[1].entries.size(), size_t(32));
        int endingInSlash = 0;
        for (const SiteDirectory& directory : SiteDirectories)
            for (const SiteEntry& entry : directory.entries) {
                // Comparing pointers means a duplicate name earlier in the directory would be
                // returned instead of this entry, and the check would fail.
                QCOMPARE(findSite(directory, textFromUtf8(entry.name)), &entry);
                // The bool adds 0 or 1, so exactly one site address may end in a slash.
                endingInSlash += siteAddress(entry).ends_with('/');
            }
        QCOMPARE(endingInSlash, 1);
        QCOMPARE(siteAddress(entryNamed("第一范文网")), expected::site(EndpointHost::DiyiFanwen, "/"));
    }

    void siteAddresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EndpointHost>("host");
        QTest::addColumn<QString>("path");
        auto row = [](const char* name, EndpointHost host, const char* path) {
            QTest::newRow(name) << QString::fromUtf8(name) << host << QString::fromUtf8(path);
        };
        using enum EndpointHost;
        row("海词", Dictcn, "");
        row("谷歌字典", GoogleWebSearchHongKong, "/dictionary");
        row("金山词霸搜索", KingsoftCibaSearch, "/jinshanciba.htm");
        row("在线成语词典二", IdiomDictionaryOnlineTwo, "/cy");
        row("译典通", DrEye, "/index_gb.html");
        row("洪恩在线", HongenOnline, "/dict");
        row("写作网", Xiezuo, "");
        row("人民文学杂志社", RenminWenxue, "");
    }

    void siteAddresses()
    {
        QFETCH(QString, name);
        QFETCH(EndpointHost, host);
        QFETCH(QString, path);
        QCOMPARE(siteAddress(entryNamed(name.toStdString())), expected::site(host, path.toStdString()));
    }

    // Only an exact item text matches: near misses such as a trailing space, a prefix or empty
    // text find no site.
    void onlyListItemsOpenSites()
    {
        for (const char* text : {"在线词典", "写作网站", "", "海词 ", "海"})
            QVERIFY2(!findSite(SiteDirectories[0], textFromUtf8(text)) &&
                         !findSite(SiteDirectories[1], textFromUtf8(text)),
                     text);
    }

    void topicLists()
    {
        // Expected item counts for the four topic lists, in table order.
        const size_t counts[] = {12, 24, 6, 18};
        for (size_t i = 0; i < TopicLists.size(); ++i) {
            const TopicList& list = TopicLists[i];
            QCOMPARE(list.items.size(), counts[i]);
            std::set<std::string_view> distinct(list.items.begin(), list.items.end());
            QCOMPARE(distinct.size(), list.items.size());
        }
        QCOMPARE(TopicLists[2].items[0], std::string_view("自由撰稿"));
        QCOMPARE(TopicLists[0].items[2], std::string_view("时事评论"));
        // Items 5 and 17 of 组合框2 end with an ideographic space, which is GBK's A1 A1.
        for (size_t index : {4, 16}) {
            const Text item = textFromUtf8(TopicLists[1].items[index]);
            QVERIFY(item.ends_with("\xA1\xA1"));
            // Converted back, the item is five UTF-16 units: four characters plus the space.
            QCOMPARE(fromText(item).size(), 5);
        }
    }

    void searchRowsCompose()
    {
        QCOMPARE(SearchEngineTable.size(), expected::Searches.size());
        for (const expected::Search& want : expected::Searches) {
            const SearchEngine& engine = row(want.button);
            // Each row must match the expected table in keyword source and host, and must compose
            // the same address for a plain, an empty and a spaced keyword containing CJK
            // characters, "&" and "#".
            QCOMPARE(engine.source == KeywordSource::Fresh, want.source == expected::Source::Fresh);
            QCOMPARE(engine.host, want.host);
            for (const Text& keyword : {Text("kw"), Text(), textFromUtf8("澄 览&#")})
                QCOMPARE(searchAddress(engine, keyword), expected::searchAddress(want.button, keyword));
        }
    }

    void keywordsGoInByteForByte()
    {
        // The length constructor keeps the embedded NUL byte, so the keyword must pass through
        // composeAddress byte for byte, including the NUL.
        const Text keyword = Text("a b&c#d%e=\0f", 12) + textFromUtf8("\u3000\U0001F600");
        const Text address = composeAddress(EndpointHost::BaiduWebSearch, "/s?wd=", keyword);
        QCOMPARE(address, expected::topicSearch(keyword));
        // An empty keyword leaves just host and path.
        QCOMPARE(composeAddress(EndpointHost::BaiduVideoSearch, "/v?word=", ""), expected::liveSearch(""));
    }

    // After the first replace, 5000 further replaces must leave the live-block count unchanged and
    // release must drop exactly one block. The texts are 100 to 149 bytes, long enough not to fit
    // a short-string buffer.
    void keywordKeepsExactlyOneTextAlive()
    {
        CurrentKeyword keyword;
        keyword.replace(Text(100, 'k'));
        const long before = liveBlocks.load();
        for (int i = 0; i < 5000; ++i)
            keyword.replace(Text(100 + i % 50, char('a' + i % 26)));
        QCOMPARE(liveBlocks.load(), before);
        // For the last pass, i = 4999, so the length is 100 + 49 = 149 and the letter is 'a' + 7 =
        // 'h'.
        QCOMPARE(keyword.text(), Text(100 + 4999 % 50, char('a' + 4999 % 26)));
        keyword.release();
        QCOMPARE(liveBlocks.load(), before - 1);
        QVERIFY(keyword.text().empty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since no widgets are created.
QTEST_GUILESS_MAIN(TestTables)
#include "test_tables.moc"
