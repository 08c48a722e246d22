/*
 * Checks the month and category summaries built from a document's accounting year.
 * BuildMonthSummary takes a month index counted from the start month and returns one row per
 * non-transfer category, holding its budget, month total, year-to-date total, colour code, average
 * and key, plus four net figures. BuildCategorySummary takes a category position and returns one
 * row per month of the year, holding the total, the difference from budget and a running
 * year-to-date difference. The Store…State functions copy the built figures back into the
 * document; the category one also fills the graph fields. ColourCode is checked on its own against
 * whole-unit ratios.
 */
#include "document/CoinhrbrData.h"
#include "document/SummaryRows.h"

#include "core/CCNumberFormat.h"
#include "support/NumberFormatScope.h"
#include "support/RecordBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An accounting year that starts in July 2006 and whose entries reach
// November, its fifth month; "$" amounts whatever the machine's settings.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A July start makes the fiscal month k equal to the month minus 6 from July to December,
        // so August is 2 and the following January is 7.
        doc.Year = 2006;
        doc.StartMonth = 7;
    }

    // On account 1; a transfer goes to account 2, as its entries do.
    void AddCategory(int catNo, const QString &name, bool expense, bool transfer, const char *budget)
    {
        // Transfer categories move money from account 1 to account 2; the other categories use
        // account 1 alone.
        doc.AppendCategory(FlaggedCategory(catNo, name, expense, transfer, 1, transfer ? 2 : 0, budget));
    }
    // Entries go in date order, as the program keeps them; Months follows the
    // latest entry, as loading a year sets it.
    void AddEntry(int month, int day, int catNo, const char *amount, bool omit = false)
    {
        Transaction t = EntryOf(doc, catNo, month, day, QString(), amount);
        // An Omit entry counts in the month summary's totals but not in its averages.
        t.Omit = omit;
        AddLoaded(doc, t);
    }

    void Categories()
    {
        // Month summary rows keep this order with Move left out, and each row's last cell is its
        // catNo.
        AddCategory(1, "Food", true, false, "100.00");
        AddCategory(2, "Salary", false, false, "500.00");
        AddCategory(3, "Gifts", true, false, "-1.00");     // no budget
        AddCategory(4, "Move", false, true, "-1.00");      // transfer
        AddCategory(5, "Misc", true, false, "0.00");       // zero budget
        AddCategory(6, "Refunds", false, false, "0.50");   // a budget below one unit
    }

    // Every kind of category, an Omit entry in October, a negative total.
    void Year()
    {
        Categories();
        // Figures per category: Food has 80 in July, 150 in August and an Omit 50.60 in October.
        // Salary has 450, 500 and 520. Gifts has 25 and −40. Misc has 64.95. Move's 200 is a
        // transfer.
        AddEntry(7, 1, 2, "450.00");
        AddEntry(7, 3, 1, "80.00");
        AddEntry(7, 9, 4, "200.00");
        AddEntry(8, 2, 1, "120.00");
        AddEntry(8, 2, 1, "30.00");
        AddEntry(8, 20, 3, "25.00");
        AddEntry(9, 1, 2, "500.00");
        AddEntry(9, 15, 5, "64.95");
        AddEntry(10, 4, 1, "50.60", true);
        AddEntry(11, 1, 2, "520.00");
        AddEntry(11, 6, 3, "-40.00");
    }

    CoinhrbrData doc;

private:
    NumberFormatScope m_format {CCNumberFormat::fromSymbols(".", ",", "$", 16)};
};

// Turns UTF-8 literals into QString so expected rows can be compared with the built cells.
std::vector<QString> texts(std::initializer_list<const char *> cells)
{
    std::vector<QString> out;
    for (const char *c : cells)
        out.push_back(QString::fromUtf8(c));
    return out;
}

template<size_t N> std::vector<QString> cellsOf(const std::array<QString, N> &cells)
{
    // Copies a fixed-size cell array into a vector so it compares with the expected rows and
    // prints when it fails.
    return std::vector<QString>(cells.begin(), cells.end());
}

// ---- Month summary ----------------------------------------------------------------

struct MonthCase {
    const char *name;
    // Months counted from the start month, so 0 is July.
    int index;
    int month;
    // The expected fiscal month number, which divides the averages.
    int k;
    std::vector<std::vector<QString>> rows;   // cells 0..7
    std::vector<QString> nets;                // BTotal, MTotal, YTotal, YAv
    // Expected AverageMod, which is set in these cases once an Omit entry falls inside months 1 to
    // k.
    bool averageMod;
};

class MonthSummaryTable : public SummaryTest, public ::testing::WithParamInterface<MonthCase> { };

TEST_P(MonthSummaryTable, RowsNetsAndFields)
{
    Year();
    // The latest entry is in November, the fifth month from July.
    ASSERT_EQ(doc.Months, 5);
    const MonthCase &c = GetParam();
    const MonthSummary s = BuildMonthSummary(doc, c.index);
    EXPECT_EQ(s.Month, c.month);
    EXPECT_EQ(s.MonthAv, c.k);
    ASSERT_TRUE(s.Built);
    ASSERT_EQ(s.Rows.size(), qsizetype(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << c.name << " row " << r);
        EXPECT_EQ(cellsOf(s.Rows[qsizetype(r)].Cells), c.rows[r]);
    }
    const auto totals = s.TotalTexts();
    EXPECT_EQ(std::vector<QString>(totals.begin(), totals.end()), c.nets);
    EXPECT_EQ(s.AverageMod, c.averageMod);

    // Copies Month, MonthAv and AverageMod, and sets CatCount to the index of the last row.
    StoreMonthSummaryState(doc, s);
    EXPECT_EQ(doc.Month, c.month);
    EXPECT_EQ(doc.MonthAv, c.k);
    EXPECT_EQ(doc.CatCount, int(c.rows.size()) - 1);
    EXPECT_EQ(doc.AverageMod, c.averageMod);
}

// August: Food's year-to-date is 80 + 150 = 230, its average is 230/2 = 115.00, and its code
// against a 100 budget is 115. BTotal is income budgets less expense budgets: 500 + 0.50 − 100 − 0
// = 400.50. MTotal is 0 − 150 − 25 = −175. YTotal is 450 − 230 − 25 = 195, and YAv is 195/2 =
// 97.50. October: Food's average is (280.60 − 50.60)/4 = 57.50 and YAv is (579.45 + 50.60)/4 =
// 157.51. Gifts averages 6.25 against no budget, giving the code −600.
INSTANTIATE_TEST_SUITE_P(
    JulyYear, MonthSummaryTable,
    ::testing::Values(
        // August: the October Omit entry lies beyond the range and changes nothing.
        MonthCase {"August",
                   1,
                   8,
                   2,
                   {texts({"Food", "   Exp", "$100.00", "$150.00", "$230.00", "115", "$115.00", "1"}),
                    texts({"Salary", "   Inc", "$500.00", "$0.00", "$450.00", "45", "$225.00", "2"}),
                    texts({"Gifts", "   Exp", " ", "$25.00", "$25.00", "-1200", "$12.50", "3"}),
                    texts({"Misc", "   Exp", "$0.00", "$0.00", "$0.00", "100", "$0.00", "5"}),
                    texts({"Refunds", "   Inc", "$0.50", "$0.00", "$0.00", "100", "$0.00", "6"})},
                   texts({"$400.50", "($175.00)", "$195.00", "$97.50"}),
                   false},
        // October: the Omit entry counts in both totals, not in the average.
        MonthCase {"October",
                   3,
                   10,
                   4,
                   {texts({"Food", "   Exp", "$100.00", "$50.60", "$280.60", "57", "$57.50", "1"}),
                    texts({"Salary", "   Inc", "$500.00", "$0.00", "$950.00", "47.4", "$237.50", "2"}),
                    texts({"Gifts", "   Exp", " ", "$0.00", "$25.00", "-600", "$6.25", "3"}),
                    texts({"Misc", "   Exp", "$0.00", "$0.00", "$64.95", "1600", "$16.24", "5"}),
                    texts({"Refunds", "   Inc", "$0.50", "$0.00", "$0.00", "100", "$0.00", "6"})},
                   texts({"$400.50", "($50.60)", "$579.45", "$157.51"}),
                   true},
        // November, the last month reached: a negative month and year-to-date total.
        MonthCase {"November",
                   4,
                   11,
                   5,
                   {texts({"Food", "   Exp", "$100.00", "$0.00", "$280.60", "46", "$46.00", "1"}),
                    texts({"Salary", "   Inc", "$500.00", "$520.00", "$1,470.00", "58.8", "$294.00", "2"}),
                    texts({"Gifts", "   Exp", " ", "($40.00)", "($15.00)", "300", "($3.00)", "3"}),
                    texts({"Misc", "   Exp", "$0.00", "$0.00", "$64.95", "1200", "$12.99", "5"}),
                    texts({"Refunds", "   Inc", "$0.50", "$0.00", "$0.00", "100", "$0.00", "6"})},
                   texts({"$400.50", "$560.00", "$1,139.45", "$238.01"}),
                   true},
        // January of the next calendar year: fiscal month 7.
        MonthCase {"January",
                   6,
                   1,
                   7,
                   {texts({"Food", "   Exp", "$100.00", "$0.00", "$280.60", "32", "$32.86", "1"}),
                    texts({"Salary", "   Inc", "$500.00", "$0.00", "$1,470.00", "42", "$210.00", "2"}),
                    texts({"Gifts", "   Exp", " ", "$0.00", "($15.00)", "200", "($2.14)", "3"}),
                    texts({"Misc", "   Exp", "$0.00", "$0.00", "$64.95", "900", "$9.28", "5"}),
                    texts({"Refunds", "   Inc", "$0.50", "$0.00", "$0.00", "100", "$0.00", "6"})},
                   texts({"$400.50", "$0.00", "$1,139.45", "$170.00"}),
                   true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SummaryTest, MonthSummaryWithoutChoiceOrCategoriesBuildsNothing)
{
    Year();
    // A marker value that storing must leave alone when nothing is built.
    doc.CatCount = 42;
    // Neither −1 nor 12 counts as a chosen month, and all four totals then read $0.00.
    for (int index : {-1, 12}) {
        const MonthSummary s = BuildMonthSummary(doc, index);
        EXPECT_FALSE(s.Chosen) << index;
        EXPECT_FALSE(s.Built) << index;
        EXPECT_TRUE(s.Rows.isEmpty()) << index;
        for (const QString &t : s.TotalTexts())
            EXPECT_EQ(t, QStringLiteral("$0.00"));
        StoreMonthSummaryState(doc, s);
        EXPECT_EQ(doc.CatCount, 42) << "kept while nothing is built";
    }
    // -1 still names a month: July start, so M is 6 and k is 0.
    StoreMonthSummaryState(doc, BuildMonthSummary(doc, -1));
    EXPECT_EQ(doc.Month, 6);
    EXPECT_EQ(doc.MonthAv, 0);

    CoinhrbrData empty;
    empty.StartMonth = 7;
    // A document without categories or entries: the month is chosen, giving 7 + 2 = 9 and k = 3,
    // but nothing is built.
    const MonthSummary none = BuildMonthSummary(empty, 2);
    EXPECT_TRUE(none.Chosen);
    EXPECT_FALSE(none.Built);
    EXPECT_EQ(none.Month, 9);
    EXPECT_EQ(none.MonthAv, 3);
}

TEST_F(SummaryTest, YearOfTransfersOnly)
{
    Categories();
    AddEntry(7, 9, 4, "200.00");
    // A July and a September transfer, so Months reaches 3 and index 2 below is September.
    AddEntry(9, 9, 4, "75.25");
    // Income and expense categories keep their rows with zero figures; only
    // the budgets reach the net figures.
    const MonthSummary s = BuildMonthSummary(doc, 2);
    ASSERT_TRUE(s.Built);
    EXPECT_EQ(s.Rows.size(), 5);
    for (const MonthSummaryRow &row : s.Rows) {
        EXPECT_EQ(row.MonthTotal.totalCents(), 0) << row.Cells[0].toStdString();
        EXPECT_EQ(row.YearToDate.totalCents(), 0) << row.Cells[0].toStdString();
    }
    const auto totals = s.TotalTexts();
    // BTotal stays 400.50 because the budgets alone feed the net figures.
    EXPECT_EQ(std::vector<QString>(totals.begin(), totals.end()),
              texts({"$400.50", "$0.00", "$0.00", "$0.00"}));

    // A document whose only category is a transfer: built, without a row.
    CoinhrbrData transfers;
    transfers.StartMonth = 7;
    transfers.AppendCategory(FlaggedCategory(1, QString(), false, true));
    const MonthSummary bare = BuildMonthSummary(transfers, 0);
    EXPECT_TRUE(bare.Built);
    EXPECT_EQ(bare.LastRow(), -1);
    EXPECT_EQ(bare.TotalTexts()[1], QStringLiteral("$0.00"));

    // The transfer category's own summary sums its transfers.
    const CategorySummary c = BuildCategorySummary(doc, 3);
    ASSERT_TRUE(c.Built);
    EXPECT_EQ(c.TotText, QStringLiteral("$275.25"));
    EXPECT_EQ(c.AveText, QStringLiteral("$91.75"));
    EXPECT_EQ(c.YTDText, QStringLiteral("$0.00"));
    EXPECT_FALSE(c.HasBudget);
}

struct ColourCase {
    const char *average;
    const char *budget;
    // The expected colour code for that average and budget.
    double code;
};

TEST(ColourCodeTest, WholeUnitsAndFiniteForBudgetsBelowOneUnit)
{
    // The code is the whole units of the average times 100 over the whole units of the budget:
    // 45/50 gives 90, 30/33 gives 90.909…, and 110.99/100 gives 110. A −1 budget gives −4500 for
    // 45.67. A budget below one unit acts as 1, so 12.00 over 0.00 gives 1200 and −3.00 over 0.75
    // gives −300. When both are below one unit, the code is 100.
    const ColourCase cases[] = {
        {"45.67", "50.00", 90},    {"30.00", "33.00", 3000.0 / 33.0},
        {"45.67", "-1.00", -4500}, {"0.00", "-1.00", 0},
        {"0.00", "0.00", 100},     {"0.99", "0.50", 100},   // both below one unit: on budget
        {"12.00", "0.00", 1200},   {"-3.00", "0.75", -300},
        {"110.99", "100.00", 110}, {"111.00", "100.00", 111},
    };
    for (const ColourCase &c : cases) {
        const double code = ColourCode(Money::fromText(QString::fromLatin1(c.average)),
                                       Money::fromText(QString::fromLatin1(c.budget)));
        SCOPED_TRACE(testing::Message() << c.average << " / " << c.budget);
        EXPECT_TRUE(std::isfinite(code));
        EXPECT_DOUBLE_EQ(code, c.code);
        // The hidden cell's text reads back to the very same number.
        EXPECT_EQ(ColourCodeText(code).toDouble(), code);
    }
}

// ---- Category summary ----------------------------------------------------------------

struct CategoryCase {
    const char *name;
    // Category position in the document, with transfers counted: 2 is Gifts and 5 is Refunds.
    int index;
    std::vector<std::vector<QString>> rows;   // cells 0..3
    const char *tot, *ave, *ytd;
    // Whole units of the budget, or −1 without a budget.
    int budgetDollars;
    const char *budgetText;
    const char *heading2, *heading3;
};

class CategorySummaryTable : public SummaryTest, public ::testing::WithParamInterface<CategoryCase> { };

TEST_P(CategorySummaryTable, RowsFieldsAndGraph)
{
    Year();
    const CategoryCase &c = GetParam();
    const CategorySummary s = BuildCategorySummary(doc, c.index);
    ASSERT_TRUE(s.Built);
    ASSERT_EQ(s.Rows.size(), qsizetype(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << c.name << " row " << r);
        EXPECT_EQ(cellsOf(s.Rows[qsizetype(r)].Cells), c.rows[r]);
    }
    EXPECT_EQ(s.TotText, QString::fromUtf8(c.tot));
    EXPECT_EQ(s.AveText, QString::fromUtf8(c.ave));
    EXPECT_EQ(s.YTDText, QString::fromUtf8(c.ytd));
    EXPECT_EQ(s.BudgetDollars, c.budgetDollars);
    EXPECT_EQ(s.BudgetText, QString::fromUtf8(c.budgetText));
    EXPECT_EQ(s.DifferenceHeading, QString::fromUtf8(c.heading2));
    EXPECT_EQ(s.YearToDateHeading, QString::fromUtf8(c.heading3));

    // Writes BudgetDollars and fills the graph. GraphColumns is Months, and GraphData and
    // GraphAxis hold one more slot than there are columns because they are read from 1.
    StoreCategorySummaryState(doc, s);
    EXPECT_EQ(doc.BudgetDollars, c.budgetDollars);
    EXPECT_TRUE(doc.GraphValid);
    EXPECT_EQ(doc.GraphColumns, 5);
    ASSERT_EQ(doc.GraphData.size(), 6);
    ASSERT_EQ(doc.GraphAxis.size(), 6);
    double sum = 0;
    for (int n = 1; n <= doc.GraphColumns; ++n) {
        EXPECT_EQ(doc.GraphData[n], s.Rows[n - 1].Total.SaveValue());
        EXPECT_EQ(doc.GraphAxis[n], s.Rows[n - 1].Cells[0]);
        sum += doc.GraphData[n].toDouble();
    }
    // GraphTotal sums the row totals, and GraphAverage divides that sum by the column count.
    EXPECT_NEAR(doc.GraphTotal, sum, 1e-9);
    EXPECT_NEAR(doc.GraphAverage, sum / 5, 1e-9);
}

const std::vector<QString> kNoBudget = texts({" ", " "});

// For an expense, the difference is budget less spending: 100 − 80 = 20 in July and 100 − 150 =
// −50 in August. The year-to-date column adds these up, 20 − 50 = −30. The average 280.60/5 =
// 56.12 includes the October Omit entry. For income, the difference is budget less income: 500 −
// 450 = 50. Without a budget the difference cells are " ", BudgetDollars is −1 and the texts are
// empty. A 0.50 budget gives BudgetDollars 0 while its text keeps $0.50.
INSTANTIATE_TEST_SUITE_P(
    JulyYear, CategorySummaryTable,
    ::testing::Values(
        // The exact total (not rounded to whole units) and the average to the cent.
        CategoryCase {"expenseWithOmit",
                      0,
                      {texts({"   Jul", "$80.00", "$20.00", "$20.00"}),
                       texts({"   Aug", "$150.00", "($50.00)", "($30.00)"}),
                       texts({"   Sep", "$0.00", "$100.00", "$70.00"}),
                       texts({"   Oct", "$50.60", "$49.40", "$119.40"}),
                       texts({"   Nov", "$0.00", "$100.00", "$219.40"})},
                      "$280.60",
                      "$56.12",
                      "$219.40",
                      100,
                      "$100.00 expenditure per month",
                      "Unspent budget",
                      "Year-to-date unspent"},
        CategoryCase {"income",
                      1,
                      {texts({"   Jul", "$450.00", "$50.00", "$50.00"}),
                       texts({"   Aug", "$0.00", "$500.00", "$550.00"}),
                       texts({"   Sep", "$500.00", "$0.00", "$550.00"}),
                       texts({"   Oct", "$0.00", "$500.00", "$1,050.00"}),
                       texts({"   Nov", "$520.00", "($20.00)", "$1,030.00"})},
                      "$1,470.00",
                      "$294.00",
                      "$1,030.00",
                      500,
                      "$500.00 income per month",
                      "Unrealised budget",
                      "Year-to-date shortfall"},
        CategoryCase {"noBudgetNegativeTotal",
                      2,
                      {texts({"   Jul", "$0.00", " ", " "}), texts({"   Aug", "$25.00", " ", " "}),
                       texts({"   Sep", "$0.00", " ", " "}), texts({"   Oct", "$0.00", " ", " "}),
                       texts({"   Nov", "($40.00)", " ", " "})},
                      "($15.00)",
                      "($3.00)",
                      "$0.00",
                      -1,
                      "",
                      "",
                      ""},
        // Average 64.95 / 5 = 12.99 stays 12.99.
        CategoryCase {"zeroBudget",
                      4,
                      {texts({"   Jul", "$0.00", "$0.00", "$0.00"}),
                       texts({"   Aug", "$0.00", "$0.00", "$0.00"}),
                       texts({"   Sep", "$64.95", "($64.95)", "($64.95)"}),
                       texts({"   Oct", "$0.00", "$0.00", "($64.95)"}),
                       texts({"   Nov", "$0.00", "$0.00", "($64.95)"})},
                      "$64.95",
                      "$12.99",
                      "($64.95)",
                      0,
                      "$0.00 expenditure per month",
                      "Unspent budget",
                      "Year-to-date unspent"},
        CategoryCase {
            "budgetBelowOneUnitNoEntries",
            5,
            {texts({"   Jul", "$0.00", "$0.50", "$0.50"}), texts({"   Aug", "$0.00", "$0.50", "$1.00"}),
             texts({"   Sep", "$0.00", "$0.50", "$1.50"}), texts({"   Oct", "$0.00", "$0.50", "$2.00"}),
             texts({"   Nov", "$0.00", "$0.50", "$2.50"})},
            "$0.00",
            "$0.00",
            "$2.50",
            0,
            "$0.50 income per month",
            "Unrealised budget",
            "Year-to-date shortfall"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SummaryTest, CategorySummaryWorkedExample)
{
    Categories();
    AddEntry(7, 3, 1, "80.00");
    AddEntry(8, 2, 1, "120.00");
    AddEntry(8, 2, 1, "30.00");
    // Salary in September makes Months 3, which gives Food a third, empty row.
    AddEntry(9, 30, 2, "1.00");   // the year reaches September
    const CategorySummary s = BuildCategorySummary(doc, 0);
    ASSERT_EQ(s.Rows.size(), 3);
    EXPECT_EQ(cellsOf(s.Rows[1].Cells), texts({"   Aug", "$150.00", "($50.00)", "($30.00)"}));
    EXPECT_EQ(s.TotText, QStringLiteral("$230.00"));
    // 230/3 = 76.666… shows as $76.67.
    EXPECT_EQ(s.AveText, QStringLiteral("$76.67"));
    // 3 × 100 − 230 = 70 is left unspent.
    EXPECT_EQ(s.YTDText, QStringLiteral("$70.00"));
    StoreCategorySummaryState(doc, s);
    // mid(1) drops slot 0, since the graph slots count from 1.
    EXPECT_EQ(doc.GraphData.mid(1), QStringList({"80.00", "150.00", "0.00"}));
    EXPECT_EQ(doc.GraphAxis.mid(1), QStringList({"   Jul", "   Aug", "   Sep"}));
    EXPECT_DOUBLE_EQ(doc.GraphTotal, 230.0);
    EXPECT_EQ(doc.BudgetDollars, 100);
}

TEST_F(SummaryTest, CategorySummaryWithoutChoiceOrEntriesLeavesTheGraphFields)
{
    Categories();
    // An empty ledger builds nothing, whatever is chosen.
    EXPECT_FALSE(BuildCategorySummary(doc, 0).Built);
    AddEntry(7, 3, 1, "80.00");
    // Markers that storing must leave alone when nothing is built.
    doc.GraphValid = false;
    doc.BudgetDollars = 7;
    // 6 is one past the last of the six categories.
    for (int index : {-1, 6}) {
        const CategorySummary s = BuildCategorySummary(doc, index);
        EXPECT_FALSE(s.Built) << index;
        StoreCategorySummaryState(doc, s);
    }
    EXPECT_FALSE(doc.GraphValid);
    EXPECT_EQ(doc.BudgetDollars, 7);
}

struct MonthNamesCase {
    int startMonth, months;
    std::vector<QString> names;
    std::vector<QString> totals;
};

TEST_F(SummaryTest, RowsFollowTheAccountingYearAcrossTheCalendarYear)
{
    Categories();
    AddEntry(7, 3, 1, "80.00");
    // Added after the July entry; each layout still places it by its calendar month.
    AddEntry(1, 5, 1, "33.00");
    const MonthNamesCase cases[] = {
        // A November start: the January row holds the January entries.
        {11, 4, texts({"   Nov", "   Dec", "   Jan", "   Feb"}),
         texts({"$0.00", "$0.00", "$33.00", "$0.00"})},
        {12, 12,
         texts({"   Dec", "   Jan", "   Feb", "   Mar", "   Apr", "   May", "   Jun", "   Jul", "   Aug",
                "   Sep", "   Oct", "   Nov"}),
         texts({"$0.00", "$33.00", "$0.00", "$0.00", "$0.00", "$0.00", "$0.00", "$80.00", "$0.00", "$0.00",
                "$0.00", "$0.00"})},
        {1, 2, texts({"   Jan", "   Feb"}), texts({"$33.00", "$0.00"})},
    };
    for (const MonthNamesCase &c : cases) {
        doc.StartMonth = c.startMonth;
        // Set directly over what the entries left, so each case fixes its own row count.
        doc.Months = c.months;
        const CategorySummary s = BuildCategorySummary(doc, 0);
        std::vector<QString> names, totals;
        for (const CategorySummaryRow &row : s.Rows) {
            names.push_back(row.Cells[0]);
            totals.push_back(row.Cells[1]);
        }
        // With a December start and twelve months, the rows run from December to November, and
        // July lands in the eighth row.
        EXPECT_EQ(names, c.names) << c.startMonth;
        EXPECT_EQ(totals, c.totals) << c.startMonth;
    }
}

}   // namespace
