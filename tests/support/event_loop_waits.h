#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace chenglan {

constexpr int Slow = 30000; // the engine starts slowly on a small machine

// Waits in a real event loop until `done` is true or the time is up; true if done.
// QTest's waits sleep 10 ms between rounds of events, and each of the engine's steps
// is an event: under them a navigation takes a second or more, and a well renderer
// may answer late enough to look hung.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = Slow);

// Lets the event loop run for a while, to prove an absence (a slow machine can only
// pass such a check wrongly, never fail it).
void letTimePass(int ms);

// Steps run one after another from a timer, each polled until it returns true. A page's
// dialog runs an event loop of its own, and the test's waits sit below it on the
// stack: only timers go on inside it. After the deadline the rescue runs on every tick
// (it should answer whatever dialog is open) until the waits below get control back.
class Play {
  public:
    using Step = std::pair<const char*, std::function<bool()>>;

    // True when every step came true in time.
    bool run(const std::vector<Step>& steps, const std::function<void()>& rescue, int timeoutMs = Slow);

    QString failed; // the step that never came true
};

} // namespace chenglan
