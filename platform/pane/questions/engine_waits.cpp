#include "platform/pane/questions/engine_waits.h"

#include <QCoreApplication>
#include <QTimer>
#include <vector>

namespace chenglan {

namespace {
std::vector<std::function<void()>> ends; // one per wait on the stack, innermost last
std::vector<std::function<void()>> waiting;

void runWaiting()
{
    for (auto& then : std::exchange(waiting, {})) // taken first: one may queue another
        then();
}
} // namespace

EngineWait::EngineWait(std::function<void()> end)
{
    ends.push_back(std::move(end));
}

EngineWait::~EngineWait()
{
    ends.pop_back();
    if (ends.empty() && !waiting.empty())
        QTimer::singleShot(0, qApp, runWaiting); // once the engine's call below has returned
}

bool engineWaits()
{
    return !ends.empty();
}

void endEngineWaits()
{
    // A copy: ending one may end another, or register none.
    const auto all = ends;
    for (const auto& end : all)
        end();
}

void afterEngineWaits(std::function<void()> then)
{
    if (ends.empty())
        return then();
    waiting.push_back(std::move(then));
}

} // namespace chenglan
