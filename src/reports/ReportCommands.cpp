#include "reports/ReportCommands.h"

#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/Printing.h"

bool _FilePrinterSettings_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FilePrinterSettings called."));
    PrinterSetup setup;
    if (w.PrinterSetup)
        setup.SetSetupString(w.PrinterSettings);
    if (Interaction::current().pageSetup(setup, &w)) {
        w.PrinterSettings = setup.SetupString();
        w.PrinterSetup = true;
    }
    return false;
}

void BindReportHandlers(Coinhrbr &w)
{
    w.AddMenuHandler(QStringLiteral("FilePrinterSettings"), [&w] { return _FilePrinterSettings_Action(w); });
}
