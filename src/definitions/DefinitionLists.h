#pragma once
// The main window's handlers for its two definition lists (the Accounts and
// Categories tabs): row clicks, double-clicks, the New, Edit and Delete
// buttons, and drag reordering. Each takes the window it acts on.
//
// BindDefinitionHandlers connects all of them to the window's controls; the
// composition layer calls it once per main window.

class Coinhrbr;
class ListBox;

// Opening the four windows (window-modal, through Interaction::runModal).
void NewAcButton_Action(Coinhrbr &w);
void EditAcButton_Action(Coinhrbr &w);
void NewCatButton_Action(Coinhrbr &w);
void EditCatButton_Action(Coinhrbr &w);
void AccountListBox_DoubleClick(Coinhrbr &w);
void CatListBox_DoubleClick(Coinhrbr &w);

// A row just saved by New Account or New Category: chosen in its list as a
// click chooses it (Edit and Delete usable), and the keys go to the list once
// the window that saved it has closed.
void ChooseNewRow(Coinhrbr &w, ListBox *list, int row);

// A click on a row enables the list's Edit and Delete buttons; returns false.
bool AccountListBox_CellClick(Coinhrbr &w, int row, int column, int x, int y);
bool CatListBox_CellClick(Coinhrbr &w, int row, int column, int x, int y);

// A row dragged from `from` to land at `to` (list rows, as they are after the
// move): moves the record in its array, keys untouched. Returns false, so the
// list moves its row.
bool AccountListBox_DragReorderRows(Coinhrbr &w, int from, int to);
bool CatListBox_DragReorderRows(Coinhrbr &w, int from, int to);

// Deleting the selected account or category, or telling why not.
void DelAcButton_Action(Coinhrbr &w);
void DelCatButton_Action(Coinhrbr &w);

void BindDefinitionHandlers(Coinhrbr &w);
