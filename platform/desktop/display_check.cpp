#include "platform/desktop/display_check.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace chenglan {

namespace {
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A server that accepts the connection and then says nothing (one still starting, say)
// would hold the program forever, and Qt's own attempt ends in an abort.
constexpr auto AnswerWithin = std::chrono::seconds(3);

// Asks the X server itself, as Qt's platform will: through libxcb, which also finds
// abstract sockets and forwarded displays.
bool xServerAnswers(const std::string& display)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    std::thread([display, answer] {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool ok = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        answer->set_value(ok);
    }).detach(); // left waiting on a silent server; the program ends without it
    return answered.wait_for(AnswerWithin) == std::future_status::ready && answered.get();
}
} // namespace

bool displayAvailable(std::string& whyNot)
{
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0)
        return true; // offscreen, wayland, vnc…: the platform plugin reports for itself
    const std::string display = environment("DISPLAY");
    if (display.empty()) {
        if (platform.empty() && !environment("WAYLAND_DISPLAY").empty())
            return true; // Wayland without its X server: the window cannot choose its place there
        whyNot = "没有图形显示：未设置 DISPLAY（请在桌面会话中启动澄览）";
        return false;
    }
    if (!xServerAnswers(display)) {
        whyNot = "没有图形显示：DISPLAY=" + display + " 上没有 X 服务器应答";
        return false;
    }
    return true;
}

} // namespace chenglan
