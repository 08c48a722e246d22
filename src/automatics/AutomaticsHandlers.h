#pragma once
// The automatic transactions' commands on a document window, and the window a
// save opens when it starts a new month.

class Coinhrbr;

bool MenuTransactionsAutomatic_Action(Coinhrbr &w);
bool MenuTransactionsFavorites_Action(Coinhrbr &w);

// Binds the two commands to the window.
void BindAutomaticsHandlers(Coinhrbr &w);
// Makes the entry and edit sheets (and the QIF review) open the due
// automatics when a save starts a new month.
void InstallDueAutomatics();
