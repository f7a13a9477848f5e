#include "platform/pane/sandbox/renderer_sandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace chenglan {

namespace {
std::optional<long> readSetting(const char* path)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return std::nullopt;
    long value = 0;
    const bool read = std::fscanf(file, "%ld", &value) == 1;
    std::fclose(file);
    return read ? std::optional(value) : std::nullopt;
}

// Only system calls: the child of a process that may have threads can do no more.
bool writeAll(const char* path, const char* text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = write(fd, text, static_cast<size_t>(length)) == length;
    close(fd);
    return written;
}

// The errno of the first step that failed; 0 where every step went through.
int tryRendererNamespaces()
{
    char uidMap[32], gidMap[32];
    std::snprintf(uidMap, sizeof uidMap, "0 %u 1\n", unsigned(getuid()));
    std::snprintf(gidMap, sizeof gidMap, "0 %u 1\n", unsigned(getgid()));
    const pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0) {
        if (unshare(CLONE_NEWUSER) != 0)
            _exit(errno);
        // The kernel refuses a gid map before setgroups is denied; older kernels lack it.
        writeAll("/proc/self/setgroups", "deny");
        if (!writeAll("/proc/self/uid_map", uidMap) || !writeAll("/proc/self/gid_map", gidMap))
            _exit(errno ? errno : EPERM);
        // Needs the capability the new user namespace gives: Ubuntu's AppArmor rule lets
        // a program without a profile make the namespace, then takes that away.
        if (unshare(CLONE_NEWPID | CLONE_NEWNET) != 0)
            _exit(errno);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return errno;
    return WIFEXITED(status) ? WEXITSTATUS(status) : EINVAL;
}

// A switch as Chromium reads it: one or two dashes, then its name, then maybe =value.
std::string switchName(const std::string& word)
{
    if (word.size() < 2 || word[0] != '-')
        return {};
    const std::string name = word.substr(word[1] == '-' ? 2 : 1);
    return name.substr(0, name.find('='));
}
} // namespace

bool sandboxTurnedOff(const char* disableSandbox, const std::string& chromiumFlags)
{
    if (disableSandbox)
        return true;
    std::istringstream words(chromiumFlags);
    for (std::string word; words >> word;) {
        const std::string name = switchName(word);
        if (name == "no-sandbox" || name == "disable-namespace-sandbox" ||
            name == "disable-seccomp-filter-sandbox")
            return true;
    }
    return false;
}

RendererSandbox::Block blockOf(const NamespaceSettings& settings)
{
    using Block = RendererSandbox::Block;
    if (settings.apparmorRestrictsUserns.value_or(0) != 0)
        return Block::AppArmor;
    if (settings.unprivilegedUsernsClone == 0)
        return Block::UnprivilegedUsernsClone;
    if (settings.maxUserNamespaces == 0)
        return Block::MaxUserNamespaces;
    return Block::Unknown;
}

RendererSandbox sandboxFor(bool root, bool turnedOff, int namespaceError, const NamespaceSettings& settings)
{
    using State = RendererSandbox::State;
    if (turnedOff)
        return {State::TurnedOff};
    if (root)
        return {State::RootRefused};
    if (namespaceError != 0)
        return {State::Unavailable, blockOf(settings), namespaceError};
    return {State::On};
}

RendererSandbox checkRendererSandbox()
{
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const bool turnedOff = sandboxTurnedOff(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), flags ? flags : "");
    const bool root = geteuid() == 0;
    const int error = turnedOff || root ? 0 : tryRendererNamespaces();
    NamespaceSettings settings;
    if (error != 0)
        settings = {readSetting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns"),
                    readSetting("/proc/sys/kernel/unprivileged_userns_clone"),
                    readSetting("/proc/sys/user/max_user_namespaces")};
    return sandboxFor(root, turnedOff, error, settings);
}

std::string whyNotStarting(const RendererSandbox& sandbox)
{
    if (sandbox.state != RendererSandbox::State::RootRefused)
        return {};
    return "澄览不以 root 身份运行：网页组件的沙箱在 root 身份下无法开启，请以普通用户身份启动。";
}

} // namespace chenglan
