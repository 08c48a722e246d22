#include "entry/DueAutomatics.h"

namespace {
DueAutomaticsOpener &opener()
{
    static DueAutomaticsOpener o;
    return o;
}
}   // namespace

void SetDueAutomaticsOpener(DueAutomaticsOpener o)
{
    opener() = std::move(o);
}

bool HasDueAutomaticsOpener()
{
    return static_cast<bool>(opener());
}

bool OpenDueAutomatics(Coinhrbr &doc)
{
    return opener() ? opener()(doc) : false;
}
