#pragma once

#include "platform/toolkit/text.h"
#include "search/endpoint_host.h"

#include <array>
#include <string_view>

namespace chenglan::expected {

enum class Source { Fresh, Stored };

// One row of expected_searches.def.
struct Search {
    std::string_view button;
    Source source;
    EndpointHost host;
    std::string_view pattern;
};

extern const std::array<Search, 13> Searches;

const Search& search(std::string_view button);

// What a search button sends for a keyword; the live search sends 百度's address.
Text searchAddress(std::string_view button, std::string_view keyword);
Text liveSearch(std::string_view keyword);
// What a topic list sends for its item.
Text topicSearch(std::string_view topic);
// What a site directory's entry opens.
Text site(EndpointHost host, std::string_view path = {});

} // namespace chenglan::expected
