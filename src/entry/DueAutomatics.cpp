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
    // are not booked yet: a copy of the books made now must book them. The
    // window's copies follow as the list opens and as it goes, whether its
    // automatics were booked or not.
    const QPointer<Coinhrbr> window(&doc);
    const auto copiesFollow = [&window] {
        if (window && window->handlers.ChangesMarked)
            window->handlers.ChangesMarked();
    };
    doc.DueAutomaticsShown = true;
    copiesFollow();
    const bool shown = opener()(doc);
    if (window)
        window->DueAutomaticsShown = false;
    copiesFollow();
    return shown;
}
