/*
 * Test waits that keep the Qt event loop running: waitUntil polls a condition every 5 ms in a
 * local loop until it holds or a single-shot timer quits the loop, and Play::run advances through
 * polled steps from a 20 ms timer while waitUntil waits for it to finish.
 */
#include "support/event_loop_waits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace chenglan {

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Re-checked rather than assumed false, since the loop may have quit on the deadline just as
    // the condition came true.
    return done();
}

void letTimePass(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool Play::run(const std::vector<Step>& steps, const std::function<void()>& rescue, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    size_t next = 0;
    bool done = false;
    failed.clear();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (done)
            return rescue();
        if (clock.elapsed() > timeoutMs) {
            // next is below steps.size() here, because reaching the end sets done, and once done
            // is set this branch is never reached.
            failed = QString::fromUtf8(steps[next].first);
            done = true;
            return rescue();
        }
        while (next < steps.size() && steps[next].second())
            ++next;
        done = next == steps.size();
    });
    tick.start(20);
    const bool unwound = waitUntil([&] { return done; }, 10 * timeoutMs);
    return unwound && failed.isEmpty();
}

} // namespace chenglan
