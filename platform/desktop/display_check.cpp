#include "platform/desktop/display_check.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iterator>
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

struct XServer {
    bool answers = false;
    bool directRendering = false;
};

// Extensions through which a program draws on the graphics card itself. An X server
// without any (Xvfb, Xvnc, xrdp's) leaves OpenGL to a software rasterizer.
constexpr const char* DirectRenderingExtensions[] = {"DRI3", "DRI2", "NV-GLX"};

bool offers(xcb_connection_t* connection, const char* extension)
{
    const auto cookie = xcb_query_extension(connection, uint16_t(std::strlen(extension)), extension);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

// Asks the X server itself, as Qt's platform will: through libxcb, which also finds
// abstract sockets and forwarded displays.
std::optional<XServer> askXServer(const std::string& display)
{
    auto answer = std::make_shared<std::promise<XServer>>();
    std::future<XServer> answered = answer->get_future();
    std::thread([display, answer] {
        XServer server;
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        server.answers = xcb_connection_has_error(connection) == 0;
        if (server.answers)
            server.directRendering =
                std::any_of(std::begin(DirectRenderingExtensions), std::end(DirectRenderingExtensions),
                            [&](const char* name) { return offers(connection, name); });
        xcb_disconnect(connection);
        answer->set_value(server);
    }).detach(); // left waiting on a silent server; the program ends without it
    if (answered.wait_for(AnswerWithin) != std::future_status::ready)
        return std::nullopt;
    return answered.get();
}
} // namespace

DisplayCheck checkDisplay()
{
    DisplayCheck check;
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) {
        check.available = true; // offscreen, wayland, vnc…: the platform plugin reports for itself
        return check;
    }
    const std::string display = environment("DISPLAY");
    if (display.empty()) {
        // Wayland without its X server: the window cannot choose its place there
        check.available = platform.empty() && !environment("WAYLAND_DISPLAY").empty();
        if (!check.available)
            check.whyNot = "没有图形显示：未设置 DISPLAY（请在桌面会话中启动澄览）";
        return check;
    }
    const std::optional<XServer> server = askXServer(display);
    if (!server || !server->answers) {
        check.whyNot = "没有图形显示：DISPLAY=" + display + " 上没有 X 服务器应答";
        return check;
    }
    check.available = true;
    check.directRendering = server->directRendering;
    return check;
}

} // namespace chenglan
