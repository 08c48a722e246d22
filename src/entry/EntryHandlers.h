#pragma once
// The main window's handlers for entering and editing transactions: the New,
// Edit and Delete buttons and the events of the account register. Each takes
// the window it works on; BindEntryHandlers connects them all to a window.

class Coinhrbr;

void NewTrans_Action(Coinhrbr &w);
void EditTrans_Action(Coinhrbr &w);
void DeleteTrans_Action(Coinhrbr &w);
// from: the dragged row; to: the row it occupies after the move. True keeps
// the row in place.
bool TransListBox_DragReorderRows(Coinhrbr &w, int from, int to);
void TransListBox_CellAction(Coinhrbr &w, int row, int column);
bool TransListBox_CellClick(Coinhrbr &w, int row, int column, int x, int y);
void TransListBox_DoubleClick(Coinhrbr &w);

// Chooses a register row as a click on it does (Edit and Delete become
// usable) and brings it into view; a row the register does not hold chooses
// nothing.
void ChooseRegisterRow(Coinhrbr &w, int row);
// Chooses the row that shows the entry at a ledger position, when the
// register's account shows it.
void ChooseRegisterEntry(Coinhrbr &w, int ledgerPosition);

// Connects the handlers above to the window's controls.
void BindEntryHandlers(Coinhrbr &w);
