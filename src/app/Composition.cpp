#include "app/Composition.h"

#include "app/Openers.h"
#include "entry/EntryHandlers.h"
#include "mainwindow/Coinhrbr.h"

void InstallBindings()
{
    InstallAppShell();
    Coinhrbr::SetBinder([](Coinhrbr &w) {
        BindEntryHandlers(w);
        BindAppShell(w);
    });
}
