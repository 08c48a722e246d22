/*
 * Holds the test hook for interrupted calls in one function-local SharedHook that setting replaces
 * and asking reads.
 */
#include "platform/Uninterrupted.h"

#include "platform/SharedHook.h"

#include <utility>

namespace {

SharedHook<std::function<bool(const char *)>> &hook()
{
    static SharedHook<std::function<bool(const char *)>> installed;
    return installed;
}

}   // namespace

void SetInterruptionHook(std::function<bool(const char *call)> installed)
{
    hook().set(std::move(installed));
}

bool InterruptedByTest(const char *call)
{
    const auto installed = hook().get();
    // An empty function interrupts nothing.
    return *installed && (*installed)(call);
}
