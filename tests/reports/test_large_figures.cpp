// Years whose totals pass 100,000,000, 1,000,000,000 and 10,000,000,000 with
// every entry within what may be typed: each figure the windows show and the
// printed reports draw (balances, running balances, month and year totals,
// averages, budget differences, net figures) is compared with sums the test
// makes itself in whole cents and writes out with its own grouping.

#include "ReportFixture.h"

#include "automatics/AutomaticW.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"
#include "document/CategoryMonthRows.h"
#include "document/SummaryRows.h"
#include "reports/AccountReport.h"
#include "reports/ConsistencyReport.h"
#include "reports/RegisterReports.h"
#include "reports/SummaryReports.h"

#include <QSet>

#include <cstdint>
#include <vector>

namespace {

// The display text of an amount in cents as the system's US format writes
// it: "$", "," between every three digits, negatives in parentheses.
QString Shown(int64_t cents)
{
    const bool negative = cents < 0;
    const uint64_t m = negative ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    QString units = QString::number(m / 100);
    for (qsizetype at = units.size() - 3; at > 0; at -= 3)
        units.insert(at, QLatin1Char(','));
    const QString text = QStringLiteral("$%1.%2").arg(units).arg(m % 100, 2, 10, QLatin1Char('0'));
    return negative ? QStringLiteral("(%1)").arg(text) : text;
}

// The nearest cent of a quotient, halves away from zero.
int64_t Quotient(int64_t cents, int64_t n)
{
    const int64_t m = cents < 0 ? -cents : cents;
    const int64_t q = (2 * m + n) / (2 * n);
    return cents < 0 ? -q : q;
}

int64_t Cents(const char *storage)
{
    const QString t = QString::fromLatin1(storage);
    const bool negative = t.startsWith(QLatin1Char('-'));
    const QStringList parts = t.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    const int64_t c = parts[0].toLongLong() * 100 + parts[1].toLongLong();
    return negative ? -c : c;
}

// Every text a print job drew.
QSet<QString> Drawn(const RecordingGraphics &g)
{
    QSet<QString> out;
    for (const QString &op : g.ops)
        if (op.startsWith(QStringLiteral("string ")))
            out.insert(op.section(QLatin1Char(' '), 3));
    return out;
}

// One year of the table: each of its twelve months holds `incomes` entries
// of `income` and `expenses` of `expense` on the first account, and one
// transfer of `transfer` to the second.
struct Scale {
    const char *name;
    int64_t passes;   // the year's totals pass this many whole units
    int incomes;
    const char *income;
    int expenses;
    const char *expense;
    const char *transfer;
};

const Scale kScales[] = {
    {"past a hundred million", 100000000, 1, "20000000.37", 1, "60000000.00", "1000000.05"},
    {"past a billion", 1000000000, 1, "99999999.99", 2, "60000000.01", "99999999.99"},
    {"past ten billion", 10000000000, 9, "99999999.99", 3, "99999999.98", "12345678.91"},
};

const char kOperatingStart[] = "-90000000.00";
const char kReserveStart[] = "99999999.99";
const char kSalesBudget[] = "99999999.99";
const char kStockBudget[] = "60000000.00";

class LargeFiguresTest : public ReportTest {
protected:
    // Sales (income, budget), Stock (expense, budget), Sweep (a transfer
    // from the first account to the second).
    void loadYear(const Scale &s)
    {
        w->Year = 2006;
        w->StartMonth = 7;
        w->ClearAllEntries();
        w->AppendAccount(Uncomputed(MakeAccount(1, QStringLiteral("100"), kOperatingStart, QStringLiteral("Operating"))));
        w->AppendAccount(Uncomputed(MakeAccount(2, QStringLiteral("200"), kReserveStart, QStringLiteral("Reserve"))));
        category(1, "Sales", false, false, kSalesBudget);
        category(2, "Stock", true, false, kStockBudget);
        category(3, "Sweep", false, true, "-1.00");
        for (int fiscal = 1; fiscal <= 12; ++fiscal) {
            const int month = CoinhrbrData::CalendarMonthOf(fiscal, 7);
            for (int k = 0; k < s.incomes; ++k)
                entry(month, 1 + k, 1, s.income, "Takings");
            for (int k = 0; k < s.expenses; ++k)
                entry(month, 11 + k, 2, s.expense, "Purchase");
            entry(month, 20, 3, s.transfer, "To reserve");
        }
        finishLoad();
        w->AppendAutomatic(Auto("Takings (regular)", 1, "M", 1, s.income, 0));
        w->AppendAutomatic(Auto("Purchase (regular)", 11, "M", 1, "-99999999.99", 1));
    }

    UsFormat format;
};

TEST_F(LargeFiguresTest, EveryFigureOfAYearPastEachSizeIsTheExactSumInFull)
{
    for (const Scale &s : kScales) {
        SCOPED_TRACE(s.name);
        loadYear(s);
        const int64_t income = s.incomes * Cents(s.income), expense = s.expenses * Cents(s.expense),
                      transfer = Cents(s.transfer);   // each month's
        // The year's totals pass the size named.
        ASSERT_GT(12 * income, s.passes * 100);

        // ---- Account register of each account: every running balance and
        // both ends, summed here entry by entry in the register's order.
        const int64_t starts[] = {0, Cents(kOperatingStart), Cents(kReserveStart)};
        int64_t finals[3] = {0, 0, 0};
        for (int account = 1; account <= 2; ++account) {
            SCOPED_TRACE(account);
            w->AccountMenu->setListIndex(account);
            EXPECT_EQ(w->InitialField->cell(0, 0), Shown(starts[account]));
            int64_t balance = starts[account];
            int row = 0;
            for (int i = 1; i <= w->EntryCount; ++i) {
                const Transaction &t = w->Ledger[i];
                const int64_t amount = t.Amount.totalCents();
                if (t.Transfer && account == 2)
                    balance += amount;
                else if (t.Transfer || t.Expense)
                    balance -= account == 1 ? amount : 0;
                else
                    balance += account == 1 ? amount : 0;
                if (account == 2 && !t.Transfer)
                    continue;
                ASSERT_LE(row, w->TransDisplay);
                EXPECT_EQ(w->TransListBox->cell(row, 6), Shown(balance)) << "row " << row;
                EXPECT_EQ(w->TransListBox->cell(row, 12), Money::fromCents(balance).SaveValue()) << "row " << row;
                ++row;
            }
            EXPECT_EQ(row, w->TransDisplay + 1);
            EXPECT_EQ(w->FinalField->cell(0, 0), Shown(balance));
            finals[account] = balance;
        }
        EXPECT_EQ(finals[1], starts[1] + 12 * (income - expense - transfer));
        EXPECT_EQ(finals[2], starts[2] + 12 * transfer);
        w->CalculateBalances();
        EXPECT_EQ(w->Accounts[1].Final.totalCents(), finals[1]);
        EXPECT_EQ(w->Accounts[2].Final.totalCents(), finals[2]);

        // ---- Month summary of every month: the month, year-to-date and
        // average of each row and the four net figures.
        const int64_t salesBudget = Cents(kSalesBudget), stockBudget = Cents(kStockBudget);
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(testing::Message() << "month " << k);
            w->MonthMenu->setListIndex(k - 1);
            ASSERT_EQ(w->MonthLB->rowCount(), 2);
            const struct {
                int64_t month, budget;
            } rows[] = {{income, salesBudget}, {expense, stockBudget}};
            for (int r = 0; r < 2; ++r) {
                EXPECT_EQ(w->MonthLB->cell(r, MonthSummaryRow::ColBudget), Shown(rows[r].budget));
                EXPECT_EQ(w->MonthLB->cell(r, MonthSummaryRow::ColMonthTotal), Shown(rows[r].month));
                EXPECT_EQ(w->MonthLB->cell(r, MonthSummaryRow::ColYearToDate), Shown(k * rows[r].month));
                EXPECT_EQ(w->MonthLB->cell(r, MonthSummaryRow::ColAverage), Shown(Quotient(k * rows[r].month, k)));
            }
            EXPECT_EQ(w->BTotalField->cell(0, 0), Shown(salesBudget - stockBudget));
            EXPECT_EQ(w->MTotalField->cell(0, 0), Shown(income - expense));
            EXPECT_EQ(w->YTotalField->cell(0, 0), Shown(k * (income - expense)));
            EXPECT_EQ(w->YAvField->cell(0, 0), Shown(Quotient(k * income, k) - Quotient(k * expense, k)));
        }

        // ---- Category summary of each category: every month's total, the
        // budget difference and its running sum, and the year's fields.
        const struct {
            int64_t month, budget;   // budget -1: none
        } categories[] = {{income, salesBudget}, {expense, stockBudget}, {transfer, -1}};
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "category " << c + 1);
            w->CategoryMenu->setListIndex(c);
            ASSERT_EQ(w->CategoryLB->rowCount(), 12);
            int64_t accumulated = 0;
            for (int r = 0; r < 12; ++r) {
                EXPECT_EQ(w->CategoryLB->cell(r, CategorySummaryRow::ColTotal), Shown(categories[c].month));
                if (categories[c].budget < 0)
                    continue;
                const int64_t difference = categories[c].budget - categories[c].month;
                accumulated += difference;
                EXPECT_EQ(w->CategoryLB->cell(r, CategorySummaryRow::ColDifference), Shown(difference));
                EXPECT_EQ(w->CategoryLB->cell(r, CategorySummaryRow::ColYearToDate), Shown(accumulated));
            }
            EXPECT_EQ(w->TotField->cell(0, 0), Shown(12 * categories[c].month));
            EXPECT_EQ(w->AveField->cell(0, 0), Shown(Quotient(12 * categories[c].month, 12)));
            if (categories[c].budget >= 0) {
                EXPECT_EQ(w->YTDField->cell(0, 0), Shown(accumulated));
            }

            // The category's entries of the whole year, with their running total.
            w->CatTMenu->setListIndex(c);
            w->CatMMenu->setListIndex(0);
            const int perMonth = c == 0 ? s.incomes : c == 1 ? s.expenses : 1;
            const int64_t each = categories[c].month / perMonth;
            ASSERT_EQ(w->CatTListBox->rowCount(), 12 * perMonth);
            for (int r = 0; r < 12 * perMonth; ++r)
                EXPECT_EQ(w->CatTListBox->cell(r, CategoryMonthRow::ColTotal), Shown((r + 1) * each)) << "row " << r;
        }

        // ---- The consistency check of the year and the next one, which
        // starts from the balances carried forward: the two figures of each
        // year of each account, and no break between the years.
        xmlDataDocument file;
        file.saveYear(*w, 2006, 7, false);
        file.saveYear(*w, 2006, 7, true);
        xmlDataDocument reread;
        ASSERT_TRUE(reread.openXMLText(file.getOutputBytes()));
        ConsistencyScan scan(reread, 2006, 2007);
        scan.RunToEnd();
        EXPECT_FALSE(scan.Inconsistent());
        QList<ConsistencyScan::Row> years;
        for (const ConsistencyScan::Row &row : scan.Rows())
            if (row[0] == QLatin1String("                     Year "))
                years << row;
        ASSERT_EQ(years.size(), 4);
        for (int account = 1; account <= 2; ++account) {
            const ConsistencyScan::Row &first = years[2 * (account - 1)], &next = years[2 * (account - 1) + 1];
            EXPECT_EQ(first[2], Shown(starts[account]));
            EXPECT_EQ(first[3], Shown(finals[account]));
            EXPECT_EQ(next[2], Shown(finals[account]));
            EXPECT_EQ(next[3], Shown(finals[account]));   // the new year has no entries
        }

        // ---- Every printed report, portrait and landscape, draws the
        // figures in full (a column too narrow would cut them short).
        w->AccountMenu->setListIndex(1);
        w->MonthMenu->setListIndex(11);
        w->CategoryMenu->setListIndex(0);
        w->CatTMenu->setListIndex(0);
        w->CatMMenu->setListIndex(0);
        AutomaticW *automatics = OpenAutomaticsList(*w);
        ASSERT_TRUE(automatics);
        for (const int W : {576, 734}) {
            SCOPED_TRACE(W);
            RecordingGraphics &month = job(W);
            PrintMV_Action(*w);
            QSet<QString> drawn = Drawn(month);
            for (const int64_t figure : {12 * income, 12 * expense, income, expense, 12 * (income - expense),
                                         income - expense, salesBudget - stockBudget})
                EXPECT_TRUE(drawn.contains(Shown(figure))) << "month summary: " << Shown(figure).toStdString();

            RecordingGraphics &summary = job(W);
            PrintCV_Action(*w);
            drawn = Drawn(summary);
            int64_t accumulated = 0;
            for (int r = 0; r < 12; ++r) {
                accumulated += salesBudget - income;
                EXPECT_TRUE(drawn.contains(Shown(accumulated))) << "category summary: " << Shown(accumulated).toStdString();
            }
            for (const int64_t figure : {income, salesBudget - income, 12 * income})
                EXPECT_TRUE(drawn.contains(Shown(figure))) << "category summary: " << Shown(figure).toStdString();

            RecordingGraphics &register_ = job(W);
            PrintTransactions(*w, 0);
            drawn = Drawn(register_);
            for (int r = 0; r <= w->TransDisplay; ++r)
                EXPECT_TRUE(drawn.contains(w->TransListBox->cell(r, 6)))
                    << "register: " << w->TransListBox->cell(r, 6).toStdString();
            EXPECT_TRUE(drawn.contains(Shown(finals[1]))) << "register: " << Shown(finals[1]).toStdString();

            RecordingGraphics &categoryMonth = job(W);
            PrintCM_Action(*w);
            drawn = Drawn(categoryMonth);
            for (int r = 1; r <= 12 * s.incomes; ++r)
                EXPECT_TRUE(drawn.contains(Shown(r * (income / s.incomes))))
                    << "category/month: " << Shown(r * (income / s.incomes)).toStdString();

            RecordingGraphics &accounts = job(W);
            AccountSummary(*w);
            drawn = Drawn(accounts);
            for (const int64_t figure : {starts[1], starts[2], salesBudget, stockBudget})
                EXPECT_TRUE(drawn.contains(Shown(figure))) << "accounts: " << Shown(figure).toStdString();

            RecordingGraphics &consistency = job(W);
            PrintConsistencyReport(*w, scan.Rows(), scan.Lines(), scan.ResultText());
            drawn = Drawn(consistency);
            for (const int64_t figure : {starts[1], starts[2], finals[1], finals[2]})
                EXPECT_TRUE(drawn.contains(Shown(figure))) << "consistency: " << Shown(figure).toStdString();

            RecordingGraphics &automaticList = job(W);
            automatics->PrintPB_Action();
            drawn = Drawn(automaticList);
            for (const int64_t figure : {Cents(s.income), Cents("-99999999.99")})
                EXPECT_TRUE(drawn.contains(Shown(figure))) << "automatics: " << Shown(figure).toStdString();
        }
        automatics->ClosePB_Action();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    }
}

}   // namespace
