/*
 * Makes sure the engine's switches contain --site-per-process exactly once, and writes them back
 * to the variable the engine reads.
 */
#include "platform/pane/sandbox/site_isolation.h"

#include <cstdlib>
#include <sstream>

namespace chenglan {

namespace {
constexpr char SitePerProcess[] = "--site-per-process";
}

std::string withSiteIsolation(const std::string& chromiumFlags)
{
    std::istringstream words(chromiumFlags);
    for (std::string word; words >> word;)
        if (word == SitePerProcess)
            return chromiumFlags;
    // A blank string becomes the switch alone; otherwise "--foo" becomes "--foo
    // --site-per-process".
    return chromiumFlags.find_first_not_of(" \t\n") == std::string::npos
               ? std::string(SitePerProcess)
               : chromiumFlags + ' ' + SitePerProcess;
}

void isolateSites()
{
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", withSiteIsolation(flags ? flags : "").c_str(), 1);
}

} // namespace chenglan
