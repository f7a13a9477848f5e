#pragma once

#include <optional>
#include <string>

namespace chenglan {

// The wall between a page from the web and the user's files: the engine runs pages in
// renderer processes of their own, each in user, PID and network namespaces of its own
// and behind a seccomp filter. Where the system forbids new user namespaces (Ubuntu's
// AppArmor rule for programs without a profile, a kernel setting, a container), the
// engine goes on without that layer and says nothing; so the program finds out first.
struct RendererSandbox {
    enum class State {
        On,          // the renderers get their namespaces and their seccomp filter
        TurnedOff,   // by the user, knowingly, through the engine's own switches
        Unavailable, // the system forbids it: the pane shows no page
        RootRefused, // run as root with the sandbox on, which the engine refuses
    };
    // Why the system forbids the namespaces, where it does.
    enum class Block { None, AppArmor, UnprivilegedUsernsClone, MaxUserNamespaces, Unknown };

    State state = State::On;
    Block block = Block::None;
    int error = 0; // what the system answered the attempt (errno), where Unavailable
};

// Tries, in a child process, what the engine does for each renderer: a new user
// namespace with the user mapped into it, and new PID and network namespaces inside.
// Cheap (a fork of a process that is still small): done at start, before the toolkit.
RendererSandbox checkRendererSandbox();

// The one line said before exiting where the program will not start.
std::string whyNotStarting(const RendererSandbox& sandbox);

// The rules, apart from the system.

// Whether the engine's own switches turn the sandbox off, in part or whole: the
// variable QTWEBENGINE_DISABLE_SANDBOX (set at all, whatever its value, as the engine
// reads it; null when unset), or a switch among QTWEBENGINE_CHROMIUM_FLAGS.
bool sandboxTurnedOff(const char* disableSandbox, const std::string& chromiumFlags);

// What the system's settings say about a refused namespace; nullopt where a setting is
// not there (the kernel has no such switch).
struct NamespaceSettings {
    std::optional<long> apparmorRestrictsUserns; // kernel.apparmor_restrict_unprivileged_userns
    std::optional<long> unprivilegedUsernsClone; // kernel.unprivileged_userns_clone (Debian's kernels)
    std::optional<long> maxUserNamespaces;       // user.max_user_namespaces
};
RendererSandbox::Block blockOf(const NamespaceSettings& settings);

RendererSandbox sandboxFor(bool root, bool turnedOff, int namespaceError, const NamespaceSettings& settings);

} // namespace chenglan
