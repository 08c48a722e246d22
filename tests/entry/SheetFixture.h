/*
 * A test fixture that fills the window `w` with accounts and categories before opening it, plus
 * helpers that read results back. `openNew` clicks the New button and finds the sheet it opened.
 * `ledgerDescriptions` reads the ledger. `registerColumn` reads the register as the list box shows
 * it, while `freshColumn` rebuilds it with `BuildRegister`, so a test can compare what is shown
 * with what a fresh build would show.
 */
#pragma once
// The entry sheets' fixture: a July year's window with two accounts and a
// category of each kind, the register's handlers bound.

#include "appstate/App.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "document/DefinitionRules.h"
#include "document/RegisterRows.h"
#include "entry/EntryHandlers.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "support/JulyYearWindow.h"
#include "support/RecordBuilders.h"

#include <QPushButton>
#include <QStringList>

using Kind = DefinitionRules::CategoryKind;

class SheetTest : public JulyYearWindowTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(
            Uncomputed(MakeAccount(1, QStringLiteral("111-1"), "1000.00", QStringLiteral("Account 1"))));
        w->AppendAccount(
            Uncomputed(MakeAccount(2, QStringLiteral("222-2"), "50.00", QStringLiteral("Account 2"))));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Salary"), Kind::Income, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Food"), Kind::Expense, 1));
        // The only category given a second number, 2, beside its first account.
        w->AppendCategory(MakeCategory(3, QStringLiteral("Savings"), Kind::Transfer, 1, 2));
        w->AppendCategory(MakeCategory(4, QStringLiteral("Car"), Kind::Expense, 2));
        // Records are appended before the window opens, so it opens with them in place; the lambda
        // binds the entry handlers to it.
        openWindow([](Coinhrbr &c) { BindEntryHandlers(c); });
    }

    TransactionNew *openNew()
    {
        settle();   // a sheet closed before is gone
        w->NewTrans->click();
        // `findChild` gives the first match or nullptr, so callers check the result before use.
        return w->findChild<TransactionNew *>();
    }

    QStringList ledgerDescriptions() const
    {
        QStringList out;
        // Reads indexes 1 through `EntryCount` inclusive; index 0 is never read.
        for (int i = 1; i <= w->EntryCount; ++i)
            out << w->Ledger[i].Description;
        return out;
    }

    QStringList registerColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < w->TransListBox->rowCount(); ++r)
            out << w->TransListBox->cell(r, column);
        return out;
    }

    // The register as a fresh fill would show it for the current account filter.
    QStringList freshColumn(int column) const
    {
        // Built for the account menu's current list index and the app's `WideScreen` setting, the
        // same inputs the shown register depends on.
        const AccountRegister reg = BuildRegister(*w, w->AccountMenu->listIndex(), TheApp().WideScreen);
        QStringList out;
        for (const RegisterRow &row : reg.Rows)
            out << row.Cells[column];
        return out;
    }
};
