#include "support/expected_addresses.h"

#include <QtGlobal>

namespace chenglan::expected {

using enum Source;
using enum EndpointHost;

const std::array<Search, 13> Searches = {{
#define EXPECTED_SEARCH(button, source, host, pattern) {button, source, host, pattern},
#include "support/expected_searches.def"
#undef EXPECTED_SEARCH
}};

const Search& search(std::string_view button)
{
    for (const Search& row : Searches)
        if (row.button == button)
            return row;
    // An unknown button ends the test run instead of returning a row.
    qFatal("no expected search for that button");
}

namespace {
Text replaced(std::string_view pattern, std::string_view marker, std::string_view by)
{
    Text out;
    // Each pass appends the text before the marker and then the replacement, and drops both from
    // the view; e.g. "/s?wd={kw}" with "x" appends "/s?wd=" and "x", leaves an empty rest, and
    // yields "/s?wd=x".
    for (size_t at; (at = pattern.find(marker)) != pattern.npos; pattern.remove_prefix(at + marker.size()))
        out.append(pattern.substr(0, at)).append(by);
    return out.append(pattern);
}
} // namespace

Text searchAddress(std::string_view button, std::string_view keyword)
{
    const Search& row = search(button);
    const Text host(hostOf(row.host));
    // The host first: a keyword may hold "{host}" itself.
    return "http://" + host + replaced(replaced(row.pattern, "{host}", host), "{kw}", keyword);
}

Text liveSearch(std::string_view keyword)
{
    return searchAddress("百度", keyword);
}

Text topicSearch(std::string_view topic)
{
    return site(BaiduWebSearch, "/s?wd=").append(topic);
}

Text site(EndpointHost host, std::string_view path)
{
    return Text("http://").append(hostOf(host)).append(path);
}

} // namespace chenglan::expected
