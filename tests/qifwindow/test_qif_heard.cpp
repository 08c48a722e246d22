// What a screen reader's user hears of each record the review window offers:
// the record's every line (type, date, kind, payee, memo, other lines, split
// lines and what the entry does to the accounts) as the window opens on it,
// and each line again by Tab, heard as its value under its caption.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/StatementAccountW.h"

#include "controls/PopupMenu.h"
#include "mainwindow/Coinhrbr.h"
#include "support/Accessible.h"
#include "support/Heard.h"
#include "support/RecordBuilders.h"
#include "support/StatementReview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Kind = DefinitionRules::CategoryKind;

class StatementHeardTest : public StatementReviewTest {
protected:
    void SetUp() override
    {
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "1000.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "500.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("To Savings"), Kind::Transfer, 1, 2));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }

    // What the window tells of its record as it opens, and how the keys
    // reach the record's lines.
    struct Heard {
        QString record;
        QStringList lines;   // each line Tab reaches after the buttons: its caption, then its name
    };
    static Heard heard(ImportQIFTransaction *r)
    {
        Heard h;
        h.record = AccessibleName(r->StaticText4);
        // The round from the day field, where the window opens: the record's
        // lines come after the buttons.
        const QList<QWidget *> stops = TabStops(r, r->DayField);
        for (QWidget *stop : stops.mid(stops.indexOf(r->SaveButton) + 1))
            if (auto *value = qobject_cast<QLabel *>(stop))
                h.lines << AccessibleLabel(value) + QLatin1Char(' ') + AccessibleName(value);
        return h;
    }
};

// Three records, a transfer among them, each skipped once it was heard.
TEST_F(StatementHeardTest, EachRecordIsHeardWholeAsItComesAndLineByLineByTab)
{
    QList<Heard> records;
    // The statement holds a transfer: its account is named before the first record.
    script.dialogScripts.push_back([](QDialog *d) {
        auto *q = qobject_cast<StatementAccountW *>(d);
        EXPECT_NE(q, nullptr);
        if (!q)
            return 0;
        q->AccountMenu->setListIndex(0);
        q->OKButton->click();
        return 1;
    });
    // 1: a withdrawal with its memo and a cheque number.
    onReview([&](ImportQIFTransaction *r) {
        records << heard(r);
        r->SkipPB->click();
    });
    // 2: a transfer; once its category is chosen, the record tells what it
    // does to both accounts.
    onReview([&](ImportQIFTransaction *r) {
        r->NTCatMenu->setListIndex(1);
        records << heard(r);
        r->SkipPB->click();
    });
    // 3: a deposit split over two categories.
    onReview([&](ImportQIFTransaction *r) {
        records << heard(r);
        r->SkipPB->click();
    });
    importStatement("!Type:Bank\n"
                    "D03/08/2006\nT-25.00\nPSupermarket\nMWeekly shop\nN1001\nLGroceries\n^\n"
                    "D05/08/2006\nT-200.00\nPTo savings\nL[Savings]\n^\n"
                    "D25/08/2006\nT300.00\nPRefund\nSGroceries\nEfruit\n$100.00\nSTo Savings\n$200.00\n^\n");
    ASSERT_EQ(records.size(), 3);

    EXPECT_EQ(records[0].record, QStringLiteral("QIF Record: Type: Bank. Date: 03/08/2006. Kind: Groceries. "
                                                "Description: Supermarket. Memo: Weekly shop. Other: N1001"));
    EXPECT_EQ(records[0].lines, (QStringList {"Type: Bank", "Date: 03/08/2006", "Kind: Groceries",
                                              "Description: Supermarket", "Memo: Weekly shop", "Other: N1001"}));

    EXPECT_EQ(records[1].record, QStringLiteral("QIF Record: Type: Bank. Date: 05/08/2006. Kind: [Savings]. "
                                                "Description: To savings. "
                                                "Accounts: Checking -200.00; Savings +200.00"));
    EXPECT_EQ(records[1].lines,
              (QStringList {"Type: Bank", "Date: 05/08/2006", "Kind: [Savings]", "Description: To savings",
                            "Accounts: Checking -200.00; Savings +200.00"}));

    EXPECT_EQ(records[2].record, QStringLiteral("QIF Record: Type: Bank. Date: 25/08/2006. Description: Refund. "
                                                "Splits: Groceries fruit -100.00; To Savings -200.00"));
    EXPECT_EQ(records[2].lines, (QStringList {"Type: Bank", "Date: 25/08/2006", "Description: Refund"}));
}

}   // namespace
