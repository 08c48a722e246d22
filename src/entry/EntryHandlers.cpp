#include "entry/EntryHandlers.h"

#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "document/EntryRules.h"
#include "document/RegisterRows.h"
#include "entry/BalanceW.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleAnnouncement.h"

#include <QPointer>

#include <algorithm>

using namespace entry;

namespace {

void keepRegisterPlace(Coinhrbr &w)
{
    w.TransScrollPosition = w.TransListBox->scrollPosition();
    const int menuRow = w.AccountMenu->listIndex();
    w.TransMenuIndex = menuRow < 0 ? 0 : menuRow;
}

}   // namespace

void NewTrans_Action(Coinhrbr &w)
{
    OpenTransactionNew(w);
}

void TransListBox_DoubleClick(Coinhrbr &w)
{
    keepRegisterPlace(w);
    const int row = w.TransListBox->listIndex();
    if (row < 0)
        return;
    TransactionEdit *sheet = OpenTransactionEdit(w, w.TransRows->LedgerIndexAt(row));
    Q_UNUSED(sheet);
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Edit Transaction"));
}

void EditTrans_Action(Coinhrbr &w)
{
    const int row = w.TransListBox->listIndex();
    if (row < 0) {
        Interaction::current().message(QStringLiteral("Please select a transaction"), &w);
        return;
    }
    keepRegisterPlace(w);
    OpenTransactionEdit(w, w.TransRows->LedgerIndexAt(row));
}

void DeleteTrans_Action(Coinhrbr &w)
{
    const int row = w.TransListBox->listIndex();
    if (row < 0) {
        Interaction::current().message(QStringLiteral("Please select a transaction"), &w);
        return;
    }
    AppDebug(QStringLiteral("Deleting transaction"));
    if (NeedsBalanceWarning(w)) {
        SetTitle(&w, QStringLiteral("Coinharbor - Balance Warning"));
        const bool go = AskBalanceWarning(w, QStringLiteral("Deleting "));
        SetTitle(&w, w.MyTitle);
        if (!go)
            return;
    }
    // The rows on screen stay where they stand: only those below the deleted
    // one move up.
    w.TransScrollPosition = w.TransListBox->scrollPosition();
    const int menuRow = w.AccountMenu->listIndex();
    w.TransMenuIndex = menuRow < 0 ? 0 : menuRow;
    const int p = w.TransRows->LedgerIndexAt(row);
    // A row whose index names no entry deletes nothing rather than another one.
    if (p < 1 || p > w.EntryCount) {
        w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DeleteTrans"));
        return;
    }
    const Transaction gone = w.Ledger[p];
    // The list reads its rows from the places: the place goes first.
    if (row < w.RegisterPlaces.size())
        w.RegisterPlaces.removeAt(row);
    w.TransListBox->removeRow(row);
    w.WindowModified(Changed::Data, true);
    w.RemoveLedgerEntry(p);
    if (w.BackButton)
        w.BackButton->setEnabled(false);
    w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DeleteTrans"));
    // The row that took the deleted one's place is chosen (the one above at
    // the end), so the next Delete goes on from there.
    if (!w.SkipTransactionDisplay)
        ChooseRegisterRow(w, std::min(row, w.TransListBox->rowCount() - 1));
    const int chosen = w.TransRows->LedgerIndexAt(w.TransListBox->listIndex());
    accessible::AnnounceAfterChange(&w, DeletedTold(w, gone, chosen >= 1 && chosen <= w.EntryCount ? &w.Ledger[chosen] : nullptr));
}

bool TransListBox_DragReorderRows(Coinhrbr &w, int from, int to)
{
    return DragRegisterRow(w, from, to);
}

void TransListBox_CellAction(Coinhrbr &w, int row, int column)
{
    const int p = w.TransRows->LedgerIndexAt(row);
    if (p < 1 || p > w.EntryCount)
        return;
    w.Ledger[p].OKTick = w.TransListBox->cellCheck(row, column);
    // Through WindowModified, so the window shows the unsaved change.
    w.WindowModified(Changed::Data, true);
}

bool TransListBox_CellClick(Coinhrbr &w, int, int, int, int)
{
    // A click on a tick box ticks the entry without selecting its row: Edit
    // and Delete wait for a selected row.
    if (w.TransListBox->listIndex() < 0)
        return false;
    w.EditTrans->setEnabled(true);
    w.DeleteTrans->setEnabled(true);
    return false;
}

void ChooseRegisterRow(Coinhrbr &w, int row)
{
    ListBox &list = *w.TransListBox;
    if (row < 0 || row >= list.rowCount())
        return;
    list.setListIndex(row);
    list.scrollTo(list.model()->index(row, 0));
    TransListBox_CellClick(w, row, 0, 0, 0);
}

void ChooseRegisterEntry(Coinhrbr &w, int ledgerPosition)
{
    // The rows stand in ledger order.
    const int rows = w.TransListBox->rowCount();
    int low = 0, high = rows;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (w.TransRows->LedgerIndexAt(mid) < ledgerPosition)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < rows && w.TransRows->LedgerIndexAt(low) == ledgerPosition)
        ChooseRegisterRow(w, low);
}

void BindEntryHandlers(Coinhrbr &w)
{
    Coinhrbr *win = &w;
    // The window owns the handlers; a guarded pointer keeps a handler that
    // outlives its window from touching it.
    QPointer<Coinhrbr> guard(win);
    auto &h = w.handlers;
    h.NewTrans_Action = [guard] {
        if (guard)
            NewTrans_Action(*guard);
    };
    h.EditTrans_Action = [guard] {
        if (guard)
            EditTrans_Action(*guard);
    };
    h.DeleteTrans_Action = [guard] {
        if (guard)
            DeleteTrans_Action(*guard);
    };
    h.TransListBox_DragReorderRows = [guard](int from, int to) {
        return guard ? TransListBox_DragReorderRows(*guard, from, to) : true;
    };
    h.TransListBox_CellAction = [guard](int row, int column) {
        if (guard)
            TransListBox_CellAction(*guard, row, column);
    };
    h.TransListBox_CellClick = [guard](int row, int column, int x, int y) {
        return guard ? TransListBox_CellClick(*guard, row, column, x, y) : false;
    };
    h.TransListBox_DoubleClick = [guard] {
        if (guard)
            TransListBox_DoubleClick(*guard);
    };
}
