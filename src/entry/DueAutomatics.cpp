#include "entry/DueAutomatics.h"

#include "mainwindow/Coinhrbr.h"

#include <QPointer>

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
    if (!opener())
        return false;
    // While the list shows, the month counts as opened and its automatics
    // are not booked yet: a copy of the books made now must book them.
    const QPointer<Coinhrbr> window(&doc);
    doc.DueAutomaticsShown = true;
    const bool shown = opener()(doc);
    if (window)
        window->DueAutomaticsShown = false;
    return shown;
}
