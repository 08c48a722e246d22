#include "document/CategoryMonthRows.h"
#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "document/SummaryRows.h"

#include "core/CCNumberFormat.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A year that starts in October 2006: its fourth month is the January of 2007.
class CategoryMonthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetDateLocale(QLocale(QStringLiteral("en_GB")));
        doc.Year = 2006;
        doc.StartMonth = 10;
        category(1, "Food", true, false);
        category(2, "Salary", false, false);
        category(3, "Savings", false, true);
        entry(10, 5, 1, "25.50", "Market", 1);
        entry(10, 9, 3, "200.00", "To saver", 1);
        entry(11, 2, 1, "-4.50", "Refund", 2);
        entry(11, 2, 1, "10.00", "Baker", 1);
        entry(1, 7, 1, "33.00", "New year", 1);
        entry(1, 8, 2, "900.00", "Pay", 1);
        entry(1, 9, 3, "-50.00", "From saver", 2);
    }

    void category(int catNo, const char *name, bool expense, bool transfer)
    {
        doc.AppendCategory(FlaggedCategory(catNo, QString::fromUtf8(name), expense, transfer));
    }
    // On `account`; a transfer goes to the other one.
    void entry(int month, int day, int catNo, const char *amount, const char *description, int account)
    {
        Transaction t = EntryOf(doc, catNo, month, day, QString::fromUtf8(description), amount);
        t.AccountNo = account;
        t.ToAccount = t.Transfer ? 3 - account : 0;
        AddLoaded(doc, t);
    }

    CoinhrbrData doc;

private:
    NumberFormatScope m_format {CCNumberFormat::fromSymbols(".", ",", "$", 16)};
};

struct ListCase {
    const char *name;
    int category, month;
    bool wide;
    // per row: ledger position, cell 3, cell 4, cell 5 (running total)
    std::vector<std::vector<const char *>> rows;
};

class CategoryMonthTable : public CategoryMonthTest, public ::testing::WithParamInterface<ListCase> { };

TEST_P(CategoryMonthTable, RowsAndRunningTotal)
{
    const ListCase &c = GetParam();
    const CategoryMonthList list = BuildCategoryMonthList(doc, c.category, c.month, c.wide);
    ASSERT_TRUE(list.Chosen);
    ASSERT_EQ(list.Rows.size(), qsizetype(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << c.name << " row " << r);
        const CategoryMonthRow &row = list.Rows[qsizetype(r)];
        const auto &e = c.rows[r];
        EXPECT_EQ(row.Cells[7], QString::fromLatin1(e[0]));
        EXPECT_EQ(row.LedgerIndex, row.Cells[7].toInt());
        EXPECT_EQ(row.Cells[3], QString::fromUtf8(e[1]));
        EXPECT_EQ(row.Cells[4], QString::fromUtf8(e[2]));
        EXPECT_EQ(row.Cells[5], QString::fromUtf8(e[3]));
        const Transaction &t = doc.Ledger[row.LedgerIndex];
        EXPECT_EQ(row.Cells[0], doc.SetDate(t.Day, t.Month, t.Year));
        EXPECT_EQ(row.Cells[1], t.Description);
        EXPECT_EQ(row.Cells[2], doc.Categories[c.category + 1].Description);
        EXPECT_EQ(row.Cells[6], QString::number(t.Kind));
        EXPECT_TRUE(row.Cells[8].isEmpty());
        EXPECT_EQ(row.Cells[9], QString::number(t.AccountNo));
        EXPECT_EQ(row.Cells[10], QString::number(t.Month));
    }
    const QString last = c.rows.empty() ? QStringLiteral("$0.00") : QString::fromUtf8(c.rows.back()[3]);
    EXPECT_EQ(list.Total.FormatValue(true), last);

    StoreCategoryMonthState(doc, list);
    EXPECT_EQ(doc.SelectDisplay, int(c.rows.size()));
    EXPECT_EQ(doc.Balance.FormatValue(true), last);
    EXPECT_EQ(doc.SelectVersion, doc.LedgerVersion);
}

INSTANTIATE_TEST_SUITE_P(
    OctoberYear, CategoryMonthTable,
    ::testing::Values(
        // Every month of the year, in ledger order; two entries of one date keep it.
        ListCase {"allMonthsNarrow",
                  0,
                  0,
                  false,
                  {{"1", "   Exp", "$25.50", "$25.50"},
                   {"3", "   Exp", "($4.50)", "$21.00"},
                   {"4", "   Exp", "$10.00", "$31.00"},
                   {"5", "   Exp", "$33.00", "$64.00"}}},
        // A refund moves to Credit as a figure without parentheses.
        ListCase {"novemberWide", 0, 2, true, {{"3", "", "$4.50", "($4.50)"}, {"4", "$10.00", "", "$5.50"}}},
        // The fourth month of an October year is January.
        ListCase {"januaryIncomeWide", 1, 4, true, {{"6", "", "$900.00", "$900.00"}}},
        ListCase {"transferNarrow",
                  2,
                  0,
                  false,
                  {{"2", "   Xfr", "$200.00", "$200.00"}, {"7", "   Xfr", "($50.00)", "$150.00"}}},
        // Both columns in the wide layout: what leaves also enters, so the
        // running total stays 0.00 on every row.
        ListCase {"transferWide",
                  2,
                  0,
                  true,
                  {{"2", "$200.00", "$200.00", "$0.00"}, {"7", "$50.00", "$50.00", "$0.00"}}},
        ListCase {"monthWithoutEntries", 1, 2, false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CategoryMonthTest, NothingChosenBuildsNothingAndTheTotalsAgreeWithTheCategorySummary)
{
    for (auto [category, month] : {std::pair {-1, 0}, {0, -1}, {3, 0}, {0, 13}}) {
        const CategoryMonthList list = BuildCategoryMonthList(doc, category, month, false);
        EXPECT_FALSE(list.Chosen) << category << " " << month;
        EXPECT_TRUE(list.Rows.isEmpty());
    }
    // Each month's last running total is the category summary's month total,
    // in either layout; only a transfer category's total in the wide layout
    // stays 0.00, however much moved.
    for (int category = 0; category < 3; ++category) {
        const CategorySummary summary = BuildCategorySummary(doc, category);
        const bool transfer = doc.Categories[category + 1].Transfer;
        for (int month = 1; month <= doc.Months; ++month)
            for (bool wide : {false, true}) {
                const CategoryMonthList list = BuildCategoryMonthList(doc, category, month, wide);
                const QString expected =
                    wide && transfer ? QStringLiteral("0.00") : summary.Rows[month - 1].Total.SaveValue();
                EXPECT_EQ(list.Total.SaveValue(), expected) << category << " " << month << " " << wide;
            }
    }
}

// Both lists of entries ask their source which entry a row shows, and an
// entry's cells read the same in the Category/Month View as in the register
// of all accounts, whatever column each list gives them.
TEST_F(CategoryMonthTest, EachRowsEntryComesFromTheSourceAndItsCellsMatchTheRegister)
{
    const EntryField shared[] = {EntryField::Date,           EntryField::Description, EntryField::Category,
                                 EntryField::KindOrDebit,    EntryField::AmountOrCredit, EntryField::Kind,
                                 EntryField::AccountNo,      EntryField::Month,       EntryField::LedgerIndex};
    CategoryMonthSource source(doc);
    RegisterSource registerRows(doc);
    for (bool wide : {false, true}) {
        StoreRegisterState(doc, BuildRegisterPass(doc, 0));
        registerRows.setFill(0, wide);
        for (int category = 0; category < 3; ++category) {
            SCOPED_TRACE(testing::Message() << "category " << category << (wide ? " wide" : " narrow"));
            const CategoryMonthList list = BuildCategoryMonthList(doc, category, 0, wide);
            source.setList(BuildCategoryMonthPass(doc, category, 0, wide), wide);
            ASSERT_EQ(source.rowCount(), list.Rows.size());
            ASSERT_FALSE(list.Rows.isEmpty());
            for (int r = 0; r < source.rowCount(); ++r) {
                const int entry = source.LedgerIndexAt(r);
                EXPECT_EQ(entry, list.Rows[r].LedgerIndex) << "row " << r;
                // The register of all accounts shows every entry at its ledger position.
                const int registerRow = entry - 1;
                ASSERT_EQ(registerRows.LedgerIndexAt(registerRow), entry);
                for (EntryField field : shared)
                    EXPECT_EQ(source.cell(r, ColumnOf(kCategoryMonthColumns, field)),
                              registerRows.cell(registerRow, ColumnOf(kRegisterColumns, field)))
                        << "row " << r << " field " << int(field);
            }
            for (int outside : {-1, source.rowCount()})
                EXPECT_EQ(source.LedgerIndexAt(outside), 0);
        }
    }
    EXPECT_EQ(registerRows.LedgerIndexAt(doc.EntryCount), 0);
}

TEST(LedgerVersion, EveryChangeOfTheRecordsMovesItOn)
{
    CoinhrbrData doc;
    quint64 seen = doc.LedgerVersion;
    auto moved = [&] {
        const bool m = doc.LedgerVersion != seen;
        seen = doc.LedgerVersion;
        return m;
    };
    doc.WindowModified(Changed::Data, true);
    EXPECT_TRUE(moved());
    doc.WindowModified(Changed::All, true);
    EXPECT_TRUE(moved());
    doc.ClearAllRecords();
    EXPECT_TRUE(moved());
    // Saving clears the flags and writing the file changes no record.
    doc.WindowModified(Changed::All, false);
    doc.WindowModified(Changed::XML, true);
    EXPECT_FALSE(moved());
}

}   // namespace
