/*
 * Starts Qt with an optional platform option spliced into the arguments, then sets the desktop
 * name, the language and an out-of-memory handler. runMessageLoop runs the loop and then the
 * stored exit routine, while fatalError shows a stop box and ends the process at once.
 */
#include "platform/toolkit/toolkit.h"

#include "platform/toolkit/language.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/text_codec.h"

#include <QApplication>
#include <algorithm>
#include <new>

namespace chenglan {

namespace {
std::function<void()>& exitRoutine()
{
    static std::function<void()> routine;
    return routine;
}

// Qt's own option, ahead of the program's arguments, where a platform is chosen.
std::vector<char*> withPlatform(int argc, char** argv, std::string& platform)
{
    std::vector<char*> arguments(argv, argv + argc);
    static char option[] = "-platform";
    // Inserted after the program's name: {"prog", "-x"} with "wayland" becomes {"prog",
    // "-platform", "wayland", "-x"}; with argc 0 the option goes first. The pointer refers into
    // the member string, so it stays valid only while that string lives unchanged.
    if (!platform.empty())
        arguments.insert(arguments.begin() + std::min(argc, 1), {option, platform.data()});
    // A terminating null, as argv has; argumentCount_ leaves it out.
    arguments.push_back(nullptr);
    return arguments;
}
} // namespace

// Members start in declaration order: platform_ before arguments_, which points into it, and
// argumentCount_ before QApplication, which keeps a reference to that count.
Toolkit::Toolkit(int argc, char** argv, const std::string& platform)
    : platform_(platform), arguments_(withPlatform(argc, argv, platform_)),
      argumentCount_(int(arguments_.size()) - 1),
      application_(std::make_unique<QApplication>(argumentCount_, arguments_.data()))
{
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopFileName)); // before the first window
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
    // An empty routine is skipped; exec's own result is dropped and 0 is returned.
    if (exitRoutine())
        exitRoutine()();
    return 0;
}

void fatalError(const Text& reason)
{
    // Flag 0x10 is the stop icon with the single OK button.
    messageBox(textFromUtf8("运行时出错!\r\n\r\n") + textFromUtf8("错误信息：") + reason, 0x10,
               textFromUtf8("错误"));
    // _Exit runs no atexit handlers and no destructors, so neither the exit routine nor Toolkit's
    // destructor runs.
    std::_Exit(-1);
}

} // namespace chenglan
