#include "platform/toolkit/toolkit.h"

#include "platform/toolkit/language.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/text_codec.h"

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <thread>
#include <xcb/xcb.h>

namespace chenglan {

namespace {
std::function<void()>& exitRoutine()
{
    static std::function<void()> routine;
    return routine;
}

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

namespace {
// In a Wayland session the window could not put itself at the screen's origin; through
// the session's X server (XWayland) it can.
std::vector<char*> withPlatform(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    static char option[] = "-platform", xcb[] = "xcb";
    if (environment("QT_QPA_PLATFORM").empty() && !environment("WAYLAND_DISPLAY").empty() &&
        !environment("DISPLAY").empty())
        arguments.insert(arguments.begin() + std::min(argc, 1), {option, xcb});
    arguments.push_back(nullptr);
    return arguments;
}
} // namespace

Toolkit::Toolkit(int argc, char** argv)
    : arguments_(withPlatform(argc, argv)), argumentCount_(int(arguments_.size()) - 1),
      application_(std::make_unique<QApplication>(argumentCount_, arguments_.data()))
{
    speakChinese();
    std::set_new_handler([] {
        std::set_new_handler(nullptr); // the box itself may allocate; fail plainly then
        fatalError(textFromUtf8("内存不足"));
    });
}

Toolkit::~Toolkit() = default;

void setExitRoutine(std::function<void()> routine)
{
    exitRoutine() = std::move(routine);
}

int runMessageLoop()
{
    QApplication::exec();
    if (exitRoutine())
        exitRoutine()();
    return 0;
}

void fatalError(const Text& reason)
{
    messageBox(textFromUtf8("运行时出错!\r\n\r\n") + textFromUtf8("错误信息：") + reason, 0x10,
               textFromUtf8("错误"));
    std::_Exit(-1);
}

} // namespace chenglan
