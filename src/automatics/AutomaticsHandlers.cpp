/*
 * Binds the two Transactions menu commands to a document window, and registers the window that
 * opens when a save starts a new month. Each menu handler logs its call, opens an automatics
 * window on the same document and reports the command as handled.
 */
#include "automatics/AutomaticsHandlers.h"

#include "automatics/AutomaticW.h"
#include "entry/DueAutomatics.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

bool MenuTransactionsAutomatic_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:TransactionsAutomatic called."));
    OpenAutomaticsList(w);
    return true;
}

bool MenuTransactionsFavorites_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:TransactionsFavorites called."));
    OpenAutomaticsAsItIs(w);
    return true;
}

void BindAutomaticsHandlers(Coinhrbr &w)
{
    // The handlers live in the window's own table: the reference cannot
    // outlive the window.
    w.AddMenuHandler(QStringLiteral("TransactionsAutomatic"),
                     [&w] { return MenuTransactionsAutomatic_Action(w); });
    w.AddMenuHandler(QStringLiteral("TransactionsFavorites"),
                     [&w] { return MenuTransactionsFavorites_Action(w); });
}

void InstallDueAutomatics()
{
    // The opener's result tells the caller whether a window was shown, so false means nothing was
    // due.
    SetDueAutomaticsOpener([](Coinhrbr &doc) { return OpenDueAutomaticsWindow(doc); });
}
