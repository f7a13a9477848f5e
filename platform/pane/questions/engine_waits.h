#pragma once

#include <functional>

namespace chenglan {

// Some answers the engine wants before its call returns: a page's dialog, a sign-in,
// where to save a download. The pane then waits for the user in a local event loop,
// inside one of the engine's own tasks, and until that loop returns the engine runs
// no other task, for any page: loads, other pages' requests and news of a dead
// renderer all wait. Hence every such wait can be ended from outside (a search must
// not be held up by it), and no page may be destroyed under one.

// Registers a wait for as long as it lives; `end` answers its question as Cancel
// would, which ends the wait.
class EngineWait {
  public:
    explicit EngineWait(std::function<void()> end);
    ~EngineWait();
    EngineWait(const EngineWait&) = delete;
    EngineWait& operator=(const EngineWait&) = delete;
};

// Whether the engine waits for the user now.
bool engineWaits();

// Ends every wait, as Cancel would; each returns once the code above it on the stack
// has returned.
void endEngineWaits();

// Runs `then` once the engine waits for nobody (now, if it does not).
void afterEngineWaits(std::function<void()> then);

} // namespace chenglan
