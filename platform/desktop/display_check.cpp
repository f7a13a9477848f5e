#include "platform/desktop/display_check.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <wayland-client.h>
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

// What a display said of itself, if it answered.
struct Answer {
    bool answers = false;
    bool directRendering = false;
};

// Runs the question on a thread of its own, left waiting on a silent display: the
// program ends without it.
template <typename Question> std::optional<Answer> askWithin(Question question)
{
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answered = answer->get_future();
    std::thread([question, answer] { answer->set_value(question()); }).detach();
    if (answered.wait_for(AnswerWithin) != std::future_status::ready)
        return std::nullopt;
    return answered.get();
}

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
std::optional<Answer> askXServer(const std::string& display)
{
    return askWithin([display] {
        Answer server;
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        server.answers = xcb_connection_has_error(connection) == 0;
        if (server.answers)
            server.directRendering =
                std::any_of(std::begin(DirectRenderingExtensions), std::end(DirectRenderingExtensions),
                            [&](const char* name) { return offers(connection, name); });
        xcb_disconnect(connection);
        return server;
    });
}

// Through these a client hands the compositor buffers a graphics card drew. A compositor
// offering neither (one drawing in software, as wlroots' pixman renderer) leaves OpenGL
// to a software rasterizer.
constexpr const char* GraphicsBufferInterfaces[] = {"zwp_linux_dmabuf_v1", "wl_drm"};

void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    for (const char* name : GraphicsBufferInterfaces)
        if (std::strcmp(interface, name) == 0)
            static_cast<Answer*>(data)->directRendering = true;
}
void forgetGlobal(void*, wl_registry*, uint32_t) {}
const wl_registry_listener GlobalsListener = {noteGlobal, forgetGlobal};

// Asks the session's compositor (a name under XDG_RUNTIME_DIR, or a path of its own)
// for its globals, as Qt's platform will, within the same time as an X server.
std::optional<Answer> askCompositor(const std::string& name)
{
    return askWithin([name] {
        Answer compositor;
        if (wl_display* display = wl_display_connect(name.c_str())) {
            wl_registry* registry = wl_display_get_registry(display);
            wl_registry_add_listener(registry, &GlobalsListener, &compositor);
            compositor.answers = wl_display_roundtrip(display) >= 0;
            wl_registry_destroy(registry);
            wl_display_disconnect(display);
        }
        return compositor;
    });
}

DisplayCheck checkXServer()
{
    DisplayCheck check;
    const std::string display = environment("DISPLAY");
    if (display.empty()) {
        check.whyNot = "没有图形显示：未设置 DISPLAY（请在桌面会话中启动澄览）";
        return check;
    }
    const std::optional<Answer> server = askXServer(display);
    if (!server || !server->answers) {
        check.whyNot = "没有图形显示：DISPLAY=" + display + " 上没有 X 服务器应答";
        return check;
    }
    check.available = true;
    check.directRendering = server->directRendering;
    return check;
}
} // namespace

DisplayCheck checkDisplay(const SessionPlatform& platform)
{
    if (platform.name == "wayland") {
        const std::string wayland = environment("WAYLAND_DISPLAY");
        DisplayCheck check;
        const std::optional<Answer> compositor = wayland.empty() ? std::nullopt : askCompositor(wayland);
        check.available = compositor && compositor->answers;
        if (!check.available)
            check.whyNot = "没有图形显示：WAYLAND_DISPLAY=" + wayland + " 上没有 Wayland 合成器应答";
        else
            check.directRendering = compositor->directRendering;
        return check;
    }
    if (platform.name.empty()) { // the user's QT_QPA_PLATFORM
        const std::string named = environment("QT_QPA_PLATFORM");
        if (named.rfind("xcb", 0) != 0) {
            DisplayCheck check;
            check.available = true; // offscreen, wayland, vnc…: the platform plugin reports for itself
            return check;
        }
    }
    return checkXServer();
}

} // namespace chenglan
