/*
 * Runs the application-wide installs once, then registers a binder that Coinhrbr runs on each new
 * main window to wire every subsystem's handlers to it.
 */
#include "app/Composition.h"

#include "app/Openers.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "automatics/AutomaticsHandlers.h"
#include "controls/CarryWait.h"
#include "definitions/DefinitionLists.h"
#include "entry/EntryHandlers.h"
#include "help/HelpHandlers.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/CommandEnablingPass.h"
#include "mainwindow/OpenDataFiles.h"
#include "qifwindow/QifImport.h"
#include "reports/ReportCommands.h"
#include "views/Graph.h"
#include "views/SummaryViews.h"
#include "years/FileCommands.h"
#include "years/TextExchange.h"

void InstallBindings()
{
    InstallAppShell();
    InstallOpenDataFileCheck();
    InstallWindowCarrier();
    InstallDueAutomatics();
    // The Save As question is one function for the whole program, not a per-window binding, so it
    // is set here with the other one-time installs.
    SetSaveAsOverQuestion(SaveOverChangedDataFileQuestion);
    // Each window gets the same calls in this order; the lambda captures nothing, so no state
    // passes from one window to the next through it.
    Coinhrbr::SetBinder([](Coinhrbr &w) {
        BindCommandEnabling(w);
        BindEntryHandlers(w);
        BindAutomaticsHandlers(w);
        BindQifHandlers(w);
        BindDefinitionHandlers(w);
        BindViewHandlers(w);
        BindYearHandlers(w);
        BindTextExchangeHandlers(w);
        BindHelpHandlers(w);
        BindGraphHandlers(w);
        BindReportHandlers(w);
        BindAppShell(w);
        KeepRecoveryCopies(w);
    });
}
