// A new ledger entry is the same whichever way it is made: typed into the
// entry sheet, booked by the automatics window's Submit, or read by the
// transactions import. A category a hand-edited or old file can hold, with
// both the expense and the transfer flag, books an expense there; a transfer
// category books a transfer.

#include "automatics/AutomaticW.h"
#include "automatics/AutomaticsHandlers.h"
#include "controls/ListBox.h"
#include "document/AutomaticRules.h"
#include "entry/DueAutomatics.h"
#include "entry/EntryHandlers.h"
#include "entry/TransactionNew.h"
#include "textio/TextImport.h"

#include "support/EntrySheetDriving.h"
#include "support/JulyYearWindow.h"
#include "support/Printers.h"
#include "support/RecordBuilders.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class NewEntryPaths : public JulyYearWindowTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("111"), "1000.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("222"), "0.00"));
        w->AppendCategory(FlaggedCategory(1, QStringLiteral("Both"), true, true, 1, 2));
        w->AppendCategory(FlaggedCategory(2, QStringLiteral("Move"), false, true, 1, 2));
        openWindow([](Coinhrbr &c) {
            BindEntryHandlers(c);
            BindAutomaticsHandlers(c);
            InstallDueAutomatics();
        });
    }

    const Transaction *entry(const QString &description) const
    {
        for (int i = 1; i <= w->EntryCount; ++i)
            if (w->Ledger[i].Description == description)
                return &w->Ledger[i];
        return nullptr;
    }
};

TEST_F(NewEntryPaths, EveryPathTakesTheCategorysKindAndAccounts)
{
    // The entry sheet: the first entries of July, no automatics yet.
    w->NewTrans->click();
    auto *sheet = w->findChild<TransactionNew *>();
    ASSERT_NE(sheet, nullptr);
    EnterEntry(sheet, "2", "7", "sheet Both", 0, "5");
    EnterEntry(sheet, "2", "7", "sheet Move", 1, "5");
    sheet->close();
    settle();

    // The automatics window: both rows ticked and submitted into July.
    w->AppendAutomatic(Auto("auto Both", 3, "M", 1, "5.00", 0));
    w->AppendAutomatic(Auto("auto Move", 3, "M", 1, "5.00", 1));
    AutomaticW *list = OpenAutomaticsList(*w);
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->AutomaticLB->rowCount(); ++row)
        list->AutomaticLB->setCellCheck(row, automatics::CellCheck, true);
    list->SubmitPB->click();
    settle();

    // The transactions import.
    const textio::ImportResult read = textio::ImportTransactions(
        *w, u"4\t7\t2006\tBoth\timport Both\t5.00\n4\t7\t2006\tMove\timport Move\t5.00\n",
        [](CoinhrbrData &, bool) { return textio::ImportAnswer::Cancel; });
    EXPECT_EQ(read.taken, 2);
    EXPECT_TRUE(script.unexpected.isEmpty());

    const struct {
        const char *description;
        int kind;
        bool expense, transfer;
    } cases[] = {{"sheet Both", 0, true, false},  {"auto Both", 0, true, false},
                 {"import Both", 0, true, false}, {"sheet Move", 1, false, true},
                 {"auto Move", 1, false, true},   {"import Move", 1, false, true}};
    ASSERT_EQ(w->EntryCount, int(std::size(cases)));
    for (const auto &c : cases) {
        const Transaction *t = entry(QString::fromLatin1(c.description));
        ASSERT_NE(t, nullptr) << c.description;
        EXPECT_EQ(t->Kind, c.kind) << c.description;
        EXPECT_EQ(t->Expense, c.expense) << c.description;
        EXPECT_EQ(t->Transfer, c.transfer) << c.description;
        EXPECT_EQ(t->AccountNo, 1) << c.description;
        EXPECT_EQ(t->ToAccount, 2) << c.description;
        EXPECT_EQ(t->Year, 2006) << c.description;
        EXPECT_EQ(t->Amount.SaveValue(), QStringLiteral("5.00")) << c.description;
        EXPECT_FALSE(t->OKTick) << c.description;
        EXPECT_FALSE(t->Omit) << c.description;
    }

    // Each "Both" entry is an expense of account 1 and leaves account 2 alone;
    // each transfer moves its 5.00 from 1 to 2.
    w->CalculateBalances();
    EXPECT_EQ(w->Accounts[1].Final.SaveValue(), QStringLiteral("970.00"));
    EXPECT_EQ(w->Accounts[2].Final.SaveValue(), QStringLiteral("15.00"));
}

}   // namespace
