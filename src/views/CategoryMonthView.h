#pragma once
// The "Category/Month View" page (the entries of one category in one month,
// with the category's running total, opened in the edit sheet from there),
// the drill-down into it from the two summary pages, Back, and the copying of
// the summaries' total fields to the clipboard.

class Coinhrbr;

// The Change handlers of CatTMenu and CatMMenu: the list is rebuilt once both
// have a selection.
void CatTMenu_Change(Coinhrbr &w);
void CatMMenu_Change(Coinhrbr &w);
// Rebuilds CatTListBox from the two popups (rows from
// document/CategoryMonthRows.h).
void ViewTransactions(Coinhrbr &w);
// After the records changed: the list is rebuilt while both popups have a
// selection, and emptied otherwise (SelectDisplay 0, Edit and Print off), so
// it never keeps positions of a ledger that is gone.
void CategoryMonthView_LedgerChanged(Coinhrbr &w);
bool CatTListBox_CellClick(Coinhrbr &w, int row, int column, int x, int y);
// Open the edit sheet on the selected row's entry. A list built on a ledger
// that has changed since is rebuilt instead, and no sheet opens.
void CatTListBox_DoubleClick(Coinhrbr &w);
void EditCM_Action(Coinhrbr &w);

// Drill-down from the month summary and the category summary, and back.
void MonthLB_DoubleClick(Coinhrbr &w);
void CategoryLB_DoubleClick(Coinhrbr &w);
void BackButton_Action(Coinhrbr &w);

// Each puts the text its field shows (the selected row's cell) on the clipboard.
void BTotalField_DoubleClick(Coinhrbr &w);
void MTotalField_DoubleClick(Coinhrbr &w);
void YTotalField_DoubleClick(Coinhrbr &w);
void TotField_DoubleClick(Coinhrbr &w);
void AveField_DoubleClick(Coinhrbr &w);
void YTDField_DoubleClick(Coinhrbr &w);

// Connects the handlers above to the window.
void BindCategoryMonthHandlers(Coinhrbr &w);
