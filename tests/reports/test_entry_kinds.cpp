// An entry means one thing wherever it is read: the register's label and
// running balance in either layout, the other account's register, the final
// balances the file keeps (which the consistency check reads), the month
// summary and the printed Transaction Report. An old or hand-edited file can
// hold an entry that carries both the expense and the transfer flag, as the
// category it was booked to does: it is an expense of its account, exactly
// as an entry of a plain expense category, and no transfer.

#include "ReportFixture.h"

#include "reports/RegisterReports.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    const char *name;
    bool expense, transfer;   // the category's flags, and so its entry's
    // The entry's row in the register of account 111: the narrow layout's
    // kind mark, the wide layout's Debit and Credit.
    const char *mark, *debit, *credit;
    const char *balance111;   // every reader's final balance of account 111
    bool rowIn222;            // the entry shows in account 222's register
    const char *balance222;
    const char *balanceAll;
    bool inMonthSummary;   // the category has a row of its own there
    const char *netMonth;
};

// 100.00 booked in July from account 111 (1,000.00) with account 222
// (1,000.00) as the category's other account.
const KindCase kKinds[] = {
    {"expense", true, false, "   Exp", "$100.00", "", "$900.00", false, "$1,000.00", "$1,900.00", true,
     "($100.00)"},
    {"both flags", true, true, "   Exp", "$100.00", "", "$900.00", false, "$1,000.00", "$1,900.00", true,
     "($100.00)"},
    {"transfer", false, true, "   Xfr", "$100.00", "", "$900.00", true, "$1,100.00", "$2,000.00", false,
     "$0.00"},
    {"income", false, false, "   Inc", "", "$100.00", "$1,100.00", false, "$1,000.00", "$2,100.00", true,
     "$100.00"},
};

class EntryKinds : public ReportTest {
protected:
    void book(const KindCase &k)
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        for (int bank = 1; bank <= 2; ++bank)
            w->AppendAccount(Uncomputed(
                MakeAccount(bank, QString::number(bank * 111), "1000.00", QStringLiteral("Account"))));
        w->AppendCategory(FlaggedCategory(1, QStringLiteral("Savings"), k.expense, k.transfer, 1, 2));
        // As the file holds it: its flags and accounts, whatever a new
        // entry of the category would get.
        Transaction t = EntryOf(*w, 1, 7, 3, QStringLiteral("Saved"), "100.00");
        t.Expense = k.expense;
        t.Transfer = k.transfer;
        t.AccountNo = 1;
        t.ToAccount = 2;
        AddLoaded(*w, t);
        finishLoad();
    }

    // The texts the Transaction Report of the register shown prints on the
    // line of its first row.
    QStringList printedFirstRow()
    {
        RecordingGraphics &g = job(734);
        PrintTransactions(*w, 0);
        QStringList texts;
        int y = 0;
        for (const QString &op : g.ops) {
            const QStringList parts = op.split(u' ');
            if (parts.size() < 4 || parts[0] != QLatin1String("string"))
                continue;
            if (parts[3] == QLatin1String("Saved"))
                y = parts[2].toInt();
        }
        for (const QString &op : g.ops) {
            const QStringList parts = op.split(u' ');
            if (parts.size() >= 4 && parts[0] == QLatin1String("string") && parts[2].toInt() == y && y > 0)
                texts << op.section(u' ', 3).trimmed();
        }
        return texts;
    }

    void checkEveryReader(bool wide)
    {
        for (const KindCase &k : kKinds) {
            SCOPED_TRACE(k.name);
            book(k);
            const int ledger = 1;

            // Account 111's register: the label, the balance, the printed row.
            w->AccountMenu->setListIndex(1);
            ASSERT_EQ(w->TransDisplay, 0);
            const QString first = wide ? QString::fromUtf8(k.debit) : QString::fromUtf8(k.mark);
            const QString second = wide ? QString::fromUtf8(k.credit) : QStringLiteral("$100.00");
            EXPECT_EQ(w->TransListBox->cell(0, 4), first);
            EXPECT_EQ(w->TransListBox->cell(0, 5), second);
            EXPECT_EQ(w->TransListBox->cell(0, 6), QString::fromUtf8(k.balance111));
            EXPECT_EQ(w->FinalField->cell(0, 0), QString::fromUtf8(k.balance111));
            const QStringList printed = printedFirstRow();
            for (const QString &cell : {first, second, QString::fromUtf8(k.balance111)}) {
                if (!cell.isEmpty()) {
                    EXPECT_TRUE(printed.contains(cell.trimmed())) << cell.toStdString() << " not printed in: "
                                                                  << printed.join(u'|').toStdString();
                }
            }

            // Account 222's register, and all accounts.
            w->AccountMenu->setListIndex(2);
            EXPECT_EQ(w->TransDisplay, k.rowIn222 ? 0 : -1);
            EXPECT_EQ(w->FinalField->cell(0, 0), QString::fromUtf8(k.balance222));
            w->AccountMenu->setListIndex(0);
            EXPECT_EQ(w->FinalField->cell(0, 0), QString::fromUtf8(k.balanceAll));

            // The final balances the file keeps and the consistency check
            // reads.
            w->CalculateBalances();
            EXPECT_EQ(w->Accounts[1].Final.FormatValue(true), QString::fromUtf8(k.balance111));
            EXPECT_EQ(w->Accounts[2].Final.FormatValue(true), QString::fromUtf8(k.balance222));

            // The month summary of July.
            w->MonthMenu->setListIndex(0);
            ASSERT_EQ(w->MonthLB->rowCount(), k.inMonthSummary ? 1 : 0);
            if (k.inMonthSummary) {
                EXPECT_EQ(w->MonthLB->cell(0, 1), QString::fromUtf8(k.mark));
                EXPECT_EQ(w->MonthLB->cell(0, 3), QStringLiteral("$100.00"));
            }
            EXPECT_EQ(w->MTotalField->cell(0, 0), QString::fromUtf8(k.netMonth));
            EXPECT_EQ(w->Ledger[ledger].Expense, k.expense) << "the file's flags are kept as they are";
            EXPECT_EQ(w->Ledger[ledger].Transfer, k.transfer);
        }
    }
};

class EntryKindsWide : public EntryKinds {
protected:
    bool Wide() const override { return true; }
};

TEST_F(EntryKinds, EachKindReadsAlikeInTheRegisterBalancesSummaryAndReportNarrow)
{
    checkEveryReader(false);
}

TEST_F(EntryKindsWide, EachKindReadsAlikeInTheRegisterBalancesSummaryAndReportWide)
{
    checkEveryReader(true);
}

}   // namespace
