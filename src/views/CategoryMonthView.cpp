/*
 * Shows the transactions of one category in one month and keeps that list in step with the ledger.
 * The two menus pick the category and the month; once both have a selection, ViewTransactions
 * builds the pass, hands it to the row source and refreshes the list box. A selected row maps back
 * to a ledger position only while SelectVersion equals LedgerVersion; otherwise the list is
 * rebuilt instead of edited. Double clicks in the month or category summaries set both menus and
 * switch panels, and Back returns to the panel recorded in OldTabPanel.
 */
#include "views/CategoryMonthView.h"

#include "appstate/App.h"
#include "controls/Title.h"
#include "document/CategoryMonthRows.h"
#include "entry/TransactionEdit.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

#include <QClipboard>
#include <QGuiApplication>

// ---- The list ----------------------------------------------------------------

void CatTMenu_Change(Coinhrbr &w)
{
    // Both menus must have a selection, so changing one while the other has none leaves the list
    // as it was.
    if (w.CatTMenu->listIndex() >= 0 && w.CatMMenu->listIndex() >= 0)
        ViewTransactions(w);
}

void CatMMenu_Change(Coinhrbr &w)
{
    // Runs the same check, so the two menus can be chosen in either order.
    CatTMenu_Change(w);
}

void ViewTransactions(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Method:ViewTransactions called."));
    const App &app = TheApp();
    CategoryMonthPass list =
        BuildCategoryMonthPass(w, w.CatTMenu->listIndex(), w.CatMMenu->listIndex(), app.WideScreen);
    StoreCategoryMonthState(w, list);
    const bool none = list.Places.isEmpty();
    ListBox *lb = w.CatTListBox;
    lb->deleteAllRows();
    // A wide screen shows three amount columns (3 to 5) and a narrow one two (4 and 5), each
    // aligned on its decimal point at app.Offset.
    const QList<int> amountColumns = app.WideScreen ? QList<int> {3, 4, 5} : QList<int> {4, 5};
    for (int c : amountColumns) {
        lb->setColumnAlignment(c, ListBox::Align::Decimal);
        lb->setColumnAlignmentOffset(c, app.Offset);
    }
    // The rows' texts are made as they are drawn.
    w.CatTRows->setList(std::move(list), app.WideScreen);
    // The first call attaches the source; later calls only reload from it, because setList has
    // already replaced its rows.
    if (lb->source() != w.CatTRows.get())
        lb->setSource(w.CatTRows.get());
    else
        lb->resetFromSource();
    // A fresh list has no selected row, so Edit waits for a cell click; Print needs at least one
    // row.
    w.EditCM->setEnabled(false);
    w.PrintCM->setEnabled(!none);
}

void CategoryMonthView_LedgerChanged(Coinhrbr &w)
{
    if (w.CatTMenu->listIndex() >= 0 && w.CatMMenu->listIndex() >= 0) {
        ViewTransactions(w);
        return;
    }
    // With no full choice the list is emptied, and SelectVersion is set to LedgerVersion so the
    // empty list counts as current.
    w.CatTListBox->deleteAllRows();
    w.SelectDisplay = 0;
    w.SelectVersion = w.LedgerVersion;
    w.EditCM->setEnabled(false);
    w.PrintCM->setEnabled(false);
}

bool CatTListBox_CellClick(Coinhrbr &w, int, int, int, int)
{
    w.EditCM->setEnabled(true);
    return false;
}

namespace {

// The ledger position of the selected row, or 0 when no row is selected or
// the list no longer matches the ledger (then it is brought up to date).
int SelectedEntry(Coinhrbr &w)
{
    const int row = w.CatTListBox->listIndex();
    if (row < 0)
        return 0;
    // Positions run from 1 to EntryCount; anything outside that range, or a list built for an
    // older ledger version, cannot be edited.
    const int position = w.CatTRows->LedgerIndexAt(row);
    if (w.SelectVersion != w.LedgerVersion || position < 1 || position > w.EntryCount) {
        AppDebug(QStringLiteral("Category/Month View: the list was older than the ledger; rebuilt."));
        // Rebuilding and returning 0 makes both callers do nothing rather than open the wrong
        // entry.
        CategoryMonthView_LedgerChanged(w);
        return 0;
    }
    return position;
}

}   // namespace

void CatTListBox_DoubleClick(Coinhrbr &w)
{
    const int position = SelectedEntry(w);
    if (position == 0)
        return;
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Edit Transaction"));
    OpenTransactionEdit(w, position);
}

void EditCM_Action(Coinhrbr &w)
{
    const int position = SelectedEntry(w);
    if (position == 0)
        return;
    OpenTransactionEdit(w, position);
    SetTitle(&w, QStringLiteral("Coinharbor - Edit Transaction"));
}

// ---- Drill-down and Back -------------------------------------------------------

void MonthLB_DoubleClick(Coinhrbr &w)
{
    const int row = w.MonthLB->listIndex();
    if (row < 0)
        return;
    bool ok = false;
    // Column 7 holds the category's position from 1, and the category menu counts from 0: position
    // 3 selects index 2.
    const int position = w.MonthLB->cell(row, 7).toInt(&ok);
    // A row that names no category of the list (it was built before the
    // categories changed) leads nowhere.
    if (!ok || position < 1 || position > w.CategoryCount)
        return;
    // The month menu here sits one above the month summary's menu, so month index 0 selects index
    // 1.
    w.CatMMenu->setListIndex(w.MonthMenu->listIndex() + 1);
    w.CatTMenu->setListIndex(position - 1);
    w.JumpFromPanel = true;
    // Panel 1 shows this list; OldTabPanel 2 lets Back return to the month summary.
    w.ViewTabPanel->setValue(1);
    w.OldTabPanel = 2;
    w.BackButton->setEnabled(true);
    // The list the summary stood in went with its page: the keys go to the
    // rows the drill-down shows.
    w.GiveKeysTo(w.CatTListBox);
}

void CategoryLB_DoubleClick(Coinhrbr &w)
{
    // A category-summary row r selects month index r + 1, and the category menu index carries over
    // unchanged.
    w.CatMMenu->setListIndex(w.CategoryLB->listIndex() + 1);
    w.CatTMenu->setListIndex(w.CategoryMenu->listIndex());
    w.JumpFromPanel = true;
    w.ViewTabPanel->setValue(1);
    w.OldTabPanel = 3;
    w.BackButton->setEnabled(true);
    w.GiveKeysTo(w.CatTListBox);
}

void BackButton_Action(Coinhrbr &w)
{
    // Returns to the panel the drill-down recorded: 2 for the month summary, 3 for the category
    // summary.
    w.ViewTabPanel->setValue(w.OldTabPanel);
    w.BackButton->setEnabled(false);
    w.JumpFromPanel = false;
    // Back in the list the drill-down came from.
    if (w.OldTabPanel == 2)
        w.GiveKeysTo(w.MonthLB);
    else if (w.OldTabPanel == 3)
        w.GiveKeysTo(w.CategoryLB);
}

// ---- Copying the totals ----------------------------------------------------------

namespace {
void copyShown(const ListBox *field)
{
    // Copies the text as the field shows it, with its formatting.
    QGuiApplication::clipboard()->setText(field->text());
}
}   // namespace

void BTotalField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.BTotalField);
}
void MTotalField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.MTotalField);
}
void YTotalField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.YTotalField);
}
void TotField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.TotField);
}
void AveField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.AveField);
}
void YTDField_DoubleClick(Coinhrbr &w)
{
    copyShown(w.YTDField);
}

// ---- Binding ---------------------------------------------------------------------

void BindCategoryMonthHandlers(Coinhrbr &w)
{
    // Each handler keeps this pointer, so the window must outlive its handlers.
    Coinhrbr *win = &w;
    auto &h = w.handlers;
    h.CatTMenu_Change = [win] { CatTMenu_Change(*win); };
    h.CatMMenu_Change = [win] { CatMMenu_Change(*win); };
    h.CatTListBox_CellClick = [win](int r, int c, int x, int y) {
        return CatTListBox_CellClick(*win, r, c, x, y);
    };
    h.CatTListBox_DoubleClick = [win] { CatTListBox_DoubleClick(*win); };
    h.EditCM_Action = [win] { EditCM_Action(*win); };
    h.LedgerChanged = [win] { CategoryMonthView_LedgerChanged(*win); };
    h.MonthLB_DoubleClick = [win] { MonthLB_DoubleClick(*win); };
    h.CategoryLB_DoubleClick = [win] { CategoryLB_DoubleClick(*win); };
    h.BackButton_Action = [win] { BackButton_Action(*win); };
    h.BTotalField_DoubleClick = [win] { BTotalField_DoubleClick(*win); };
    h.MTotalField_DoubleClick = [win] { MTotalField_DoubleClick(*win); };
    h.YTotalField_DoubleClick = [win] { YTotalField_DoubleClick(*win); };
    h.TotField_DoubleClick = [win] { TotField_DoubleClick(*win); };
    h.AveField_DoubleClick = [win] { AveField_DoubleClick(*win); };
    h.YTDField_DoubleClick = [win] { YTDField_DoubleClick(*win); };
}
