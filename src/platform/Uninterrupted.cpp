#include "platform/Uninterrupted.h"

#include <utility>

namespace {

std::function<bool(const char *)> &hook()
{
    static std::function<bool(const char *)> installed;
    return installed;
}

}   // namespace

void SetInterruptionHook(std::function<bool(const char *call)> installed)
{
    hook() = std::move(installed);
}

bool InterruptedByTest(const char *call)
{
    return hook() && hook()(call);
}
