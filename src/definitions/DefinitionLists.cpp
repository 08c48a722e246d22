#include "definitions/DefinitionLists.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

#include <QPointer>

using namespace DefinitionRules;

namespace {

// Create, Initialise, show window-modal; the window saves and refreshes the
// main window itself, so nothing is read back. The document window may go
// while the dialog runs (it owns the dialog then), hence the guard.
template<typename Window> void openWindow(Coinhrbr &w, const QString &titleSuffix = QString())
{
    QPointer<Window> window = new Window(&w);
    window->Initialise();
    if (!titleSuffix.isEmpty())
        SetTitle(&w, w.MyTitle + titleSuffix);
    Interaction::current().runModal(window);
    delete window.data();
}

void refillCategoryPopups(Coinhrbr &w)
{
    for (PopupMenu *menu : {w.CatTMenu, w.CategoryMenu}) {
        menu->deleteAllRows();
        for (int i = 1; i <= w.CategoryCount; ++i)
            menu->addRow(w.Categories[i].Description);
    }
}

}   // namespace

// ---------------------------------------------------------------- opening

void NewAcButton_Action(Coinhrbr &w)
{
    openWindow<AccountNew>(w);
}

void NewCatButton_Action(Coinhrbr &w)
{
    openWindow<CategoryNew>(w);
}

void EditAcButton_Action(Coinhrbr &w)
{
    const int row = w.AccountListBox->listIndex();
    if (row < 0) {
        Interaction::current().message(MsgSelectAccount, &w);
        w.GiveKeysTo(w.AccountListBox);
        return;
    }
    w.AccountIndex = row + 1;
    openWindow<AccountEdit>(w);
}

void EditCatButton_Action(Coinhrbr &w)
{
    const int row = w.CatListBox->listIndex();
    if (row < 0) {
        Interaction::current().message(MsgSelectCategory, &w);
        w.GiveKeysTo(w.CatListBox);
        return;
    }
    w.CategoryIndex = row + 1;
    openWindow<CategoryEdit>(w);
}

void AccountListBox_DoubleClick(Coinhrbr &w)
{
    const int row = w.AccountListBox->listIndex();
    // The edit window's save redisplays: keep the register where it is now.
    w.TransScrollPosition = w.TransListBox->scrollPosition();
    w.TransMenuIndex = w.AccountMenu->listIndex();
    if (row < 0)
        return;
    w.AccountIndex = row + 1;
    openWindow<AccountEdit>(w, QStringLiteral(" - Edit Account"));
}

void CatListBox_DoubleClick(Coinhrbr &w)
{
    const int row = w.CatListBox->listIndex();
    if (row < 0)
        return;
    w.CategoryIndex = row + 1;
    openWindow<CategoryEdit>(w, QStringLiteral(" - Edit Category"));
}

// ---------------------------------------------------------------- selection

void ChooseNewRow(Coinhrbr &w, ListBox *list, int row)
{
    if (row < 0 || row >= list->rowCount())
        return;
    list->setListIndex(row);
    list->scrollTo(list->model()->index(row, 0));
    if (list == w.AccountListBox)
        AccountListBox_CellClick(w, row, 0, 0, 0);
    else if (list == w.CatListBox)
        CatListBox_CellClick(w, row, 0, 0, 0);
    w.GiveKeysTo(list);
}

bool AccountListBox_CellClick(Coinhrbr &w, int, int, int, int)
{
    w.EditAcButton->setEnabled(true);
    w.DelAcButton->setEnabled(true);
    return false;
}

bool CatListBox_CellClick(Coinhrbr &w, int, int, int, int)
{
    w.EditCatButton->setEnabled(true);
    w.DelCatButton->setEnabled(true);
    return false;
}

// ---------------------------------------------------------------- reordering

bool CatListBox_DragReorderRows(Coinhrbr &w, int from, int to)
{
    AppDebug(QStringLiteral("CatListbox:DragReorder called."));
    const int position = from + 1;
    if (!MoveCategory(w, position, to + 1))
        return false;
    w.WindowModified(Changed::Data, true);
    refillCategoryPopups(w);
    w.IgnoreAccntMenuChange = true;
    w.AccountMenu->setListIndex(0);
    w.IgnoreAccntMenuChange = false;
    w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DragReorder1"));
    if (position > 2)
        w.CatListBox->setListIndex(position - 2);
    w.EditCatButton->setEnabled(false);
    w.DelCatButton->setEnabled(false);
    return false;   // moved in the document; false lets the list move its own row to match
}

bool AccountListBox_DragReorderRows(Coinhrbr &w, int from, int to)
{
    AppDebug(QStringLiteral("AccountListBox:DragReorder called."));
    // The register's filter is a popup row, i.e. a position: note the account
    // it shows now, so the redisplay shows that account at its new place.
    const int shown = w.AccountMenu->listIndex();
    const int shownKey = shown >= 1 && shown <= w.AccountCount ? w.Accounts[shown].BankNo : 0;
    if (!MoveAccount(w, from + 1, to + 1))
        return false;
    w.TransMenuIndex = shownKey == 0 ? 0 : w.GetBankIndex(shownKey);
    w.WindowModified(Changed::Data, true);
    w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DragRorder2"));
    return false;   // moved in the document; false lets the list move its own row to match
}

// ---------------------------------------------------------------- deleting

void DelAcButton_Action(Coinhrbr &w)
{
    const int position = w.AccountListBox->listIndex() + 1;
    const QString refusal = AccountDeleteRefusal(w, position);
    if (!refusal.isEmpty()) {
        Interaction::current().message(refusal, &w, MessageIcon::Caution);
        // The refusal is of the row chosen there, or of none.
        w.GiveKeysTo(w.AccountListBox);
        return;
    }
    // The filter to keep is the one the register shows now, not one saved by
    // an earlier command: the delete then keeps it on the same account.
    const int shown = w.AccountMenu->listIndex();
    w.TransMenuIndex = shown < 0 ? 0 : shown;
    DeleteAccount(w, position);
    w.WindowModified(Changed::Data, true);
    w.AccountListBox->deleteAllRows();
    w.LoadAccounts();
    if (w.AccountCount == 0) {
        w.PrintSumA->setEnabled(false);
        w.NewCatButton->setEnabled(false);
    }
    w.EditAcButton->setEnabled(false);
    w.DelAcButton->setEnabled(false);
    // The full redisplay rebuilds the account popup, the total of the initial
    // balances and the register, whose rows hold the renumbered keys.
    w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DelAccount"));
}

void DelCatButton_Action(Coinhrbr &w)
{
    const int position = w.CatListBox->listIndex() + 1;
    const QString refusal = CategoryDeleteRefusal(w, position);
    if (!refusal.isEmpty()) {
        Interaction::current().message(refusal, &w, MessageIcon::Caution);
        // The refusal is of the row chosen there, or of none.
        w.GiveKeysTo(w.CatListBox);
        return;
    }
    DeleteCategory(w, position);
    w.WindowModified(Changed::Data, true);
    if (w.CategoryCount == 0) {
        w.PrintSumB->setEnabled(false);
        w.NewTrans->setEnabled(false);
    }
    w.CatListBox->deleteAllRows();
    w.LoadCategories();
    refillCategoryPopups(w);
    w.CategoryMenu->setEnabled(w.CategoryCount > 0);
    w.CatTMenu->setEnabled(w.CategoryCount > 0);
    w.CategoryLB->deleteAllRows();
    w.CatTListBox->deleteAllRows();
    // The month summary names categories by position: its rows would now
    // point at the wrong ones (or beyond the list), so it goes too.
    w.MonthMenu->setListIndex(-1);
    w.MonthLB->deleteAllRows();
    w.EditCatButton->setEnabled(false);
    w.DelCatButton->setEnabled(false);
    // DeleteCategory asked for the summary views to be reset; the redisplay
    // does it and refreshes the register rows, whose category keys moved.
    w.DisplayAllTransactions(w.SkipTransactionDisplay, QStringLiteral("DelCategory"));
}

// ---------------------------------------------------------------- binding

void BindDefinitionHandlers(Coinhrbr &w)
{
    Coinhrbr *win = &w;
    auto &h = w.handlers;
    h.NewAcButton_Action = [win] { NewAcButton_Action(*win); };
    h.EditAcButton_Action = [win] { EditAcButton_Action(*win); };
    h.DelAcButton_Action = [win] { DelAcButton_Action(*win); };
    h.NewCatButton_Action = [win] { NewCatButton_Action(*win); };
    h.EditCatButton_Action = [win] { EditCatButton_Action(*win); };
    h.DelCatButton_Action = [win] { DelCatButton_Action(*win); };
    h.AccountListBox_CellClick = [win](int r, int c, int x, int y) {
        return AccountListBox_CellClick(*win, r, c, x, y);
    };
    h.CatListBox_CellClick = [win](int r, int c, int x, int y) {
        return CatListBox_CellClick(*win, r, c, x, y);
    };
    h.AccountListBox_DoubleClick = [win] { AccountListBox_DoubleClick(*win); };
    h.CatListBox_DoubleClick = [win] { CatListBox_DoubleClick(*win); };
    h.AccountListBox_DragReorderRows = [win](int from, int to) {
        return AccountListBox_DragReorderRows(*win, from, to);
    };
    h.CatListBox_DragReorderRows = [win](int from, int to) {
        return CatListBox_DragReorderRows(*win, from, to);
    };
}
