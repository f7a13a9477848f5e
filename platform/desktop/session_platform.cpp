#include "platform/desktop/session_platform.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <cstdlib>

namespace chenglan {

namespace {
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

SessionPlatform platformFor(const std::string& qpaPlatform, const std::string& waylandDisplay,
                            const std::string& display, int qtMajor, int qtMinor)
{
    if (!qpaPlatform.empty())
        return {};
    if (waylandDisplay.empty())
        return {"xcb"};
    const bool fractionalScaling = qtMajor > 6 || (qtMajor == 6 && qtMinor >= 5);
    return {fractionalScaling || display.empty() ? "wayland" : "xcb"};
}

SessionPlatform choosePlatform()
{
    // The Qt the program runs with, which may be newer than the one it was built with.
    const QVersionNumber qt = QLibraryInfo::version();
    return platformFor(environment("QT_QPA_PLATFORM"), environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
                       qt.majorVersion(), qt.minorVersion());
}

} // namespace chenglan
