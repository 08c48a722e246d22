/*
 * Binds a document window's print commands to the report functions, and keeps the page set-up
 * chosen in the dialog on that window so later print jobs use it.
 */
#include "reports/ReportCommands.h"

#include "controls/Interaction.h"
#include "controls/Printing.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/AccountReport.h"
#include "reports/RegisterReports.h"
#include "reports/SummaryReports.h"

bool MenuFilePrinterSettings_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FilePrinterSettings called."));
    PrinterSetup setup;
    // A stored set-up string is loaded only after one has been confirmed; otherwise the dialog
    // opens from the default set-up.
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
    w.AddMenuHandler(QStringLiteral("FilePrinterSettings"), [&w] { return MenuFilePrinterSettings_Action(w); });
    // Each handler holds a pointer to the window, so the window must outlive its handlers.
    Coinhrbr *win = &w;
    auto &h = w.handlers;
    h.PrintMV_Action = [win] { PrintMV_Action(*win); };
    h.PrintCV_Action = [win] { PrintCV_Action(*win); };
    h.PrintTrans_Action = [win] { PrintTrans_Action(*win); };
    h.PrintCM_Action = [win] { PrintCM_Action(*win); };
    // Both summary commands run the same AccountSummary report.
    h.PrintSumA_Action = [win] { AccountSummary(*win); };
    h.PrintSumB_Action = [win] { AccountSummary(*win); };
}
