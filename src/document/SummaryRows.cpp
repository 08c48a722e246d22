/*
 * Builds the month and category summaries from the document's 1-based Categories and Ledger, then
 * copies their results into the document's state fields. BuildMonthSummary totals the ledger by
 * category key in one pass and then emits a row for each category that is not a transfer.
 * BuildCategorySummary totals one category by calendar month and lays the rows out in
 * accounting-year order. The Build functions only read the document. The Store functions write to
 * it, and ForgetCategorySummary resets the graph fields.
 */
#include "document/SummaryRows.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"

#include "core/Records.h"

#include <QHash>
#include <QLocale>

namespace {

// Element 0 is unused, so size - 1 is the last usable index. The minimum guards against a count
// larger than the list holds: a count of 10 with 8 elements gives 7, and an empty list gives -1,
// so loops run zero times.
int categoriesHeld(const CoinhrbrData &doc)
{
    return std::min<int>(doc.CategoryCount, int(doc.Categories.size()) - 1);
}

int entriesHeld(const CoinhrbrData &doc)
{
    return std::min<int>(doc.EntryCount, int(doc.Ledger.size()) - 1);
}

bool isMonth(int month)
{
    return month >= 1 && month <= 12;
}

}   // namespace

QString SummaryText::NoTotal()
{
    return Money().FormatValue(true);
}

void AddToCategoryTotal(Money &total, const Transaction &t)
{
    total.Add(t.Amount);
}

// ---- Month summary -----------------------------------------------------------

std::array<Money, 4> MonthSummary::TotalFigures() const
{
    // An unbuilt summary gives four default Money values, which are zero.
    if (!Built)
        return {};
    return {NetBudget, NetMonth, NetYearToDate, NetAverage};
}

std::array<QString, 4> MonthSummary::TotalTexts() const
{
    const std::array<Money, 4> figures = TotalFigures();
    std::array<QString, 4> texts;
    for (size_t f = 0; f < figures.size(); ++f)
        texts[f] = figures[f].FormatValue(true);
    return texts;
}

double ColourCode(const Money &average, const Money &budget)
{
    // Cents are dropped before dividing. With an average of 45.60 and a budget of 50.00, the code
    // is 45 * 100 / 50 = 90. With a budget of 0.75, the budget counts as 0 units, so an average of
    // 3.20 gives 300.
    const double averageUnits = double(average.DollarsOnly());
    const double budgetUnits = double(budget.DollarsOnly());
    if (budgetUnits == 0)
        return averageUnits == 0 ? 100.0 : averageUnits * 100.0;
    return averageUnits * 100.0 / budgetUnits;
}

AverageBand AverageBandOf(double code)
{
    // For example, 90.5 is Under, 110.0 is On and 110.5 is Over.
    if (code < 91)
        return AverageBand::Under;
    if (code > 110)
        return AverageBand::Over;
    return AverageBand::On;
}

QString ColourCodeText(double code)
{
    return QString::number(code, 'g', QLocale::FloatingPointShortest);
}

MonthSummary BuildMonthSummary(const CoinhrbrData &doc, int monthIndex)
{
    MonthSummary s;
    // Month and MonthAv are set before the Chosen check, so StoreMonthSummaryState records them
    // even for an unchosen month; index -1 gives MonthAv 0.
    s.Month = CoinhrbrData::CalendarMonthOf(monthIndex + 1, doc.StartMonth);
    s.MonthAv = monthIndex + 1;
    s.Chosen = monthIndex >= 0 && monthIndex < 12;
    const int categories = categoriesHeld(doc);
    if (!s.Chosen || categories <= 0)
        return s;
    s.Built = true;
    // k is at least 1 here, because Chosen requires monthIndex >= 0; dividing by it is therefore
    // never by zero.
    const int k = s.MonthAv;

    // One pass over the ledger, the figures gathered by category key; every
    // category with that key then reads them.
    struct Figures {
        Money month, yearToDate, averageSum;
        bool omitted = false;
    };
    // Categories that share a CatNo share one Figures entry; entries whose key matches no category
    // are skipped.
    QHash<int, Figures> byKey;
    byKey.reserve(categories);
    for (int i = 1; i <= categories; ++i)
        byKey.insert(doc.Categories[i].CatNo, Figures());
    const int entries = entriesHeld(doc);
    for (int j = 1; j <= entries; ++j) {
        const Transaction &t = doc.Ledger[j];
        const auto it = byKey.find(CategoryKeyOf(t.Kind));
        if (it == byKey.end())
            continue;
        Figures &f = it.value();
        // The month total compares calendar months directly, while the year-to-date range uses
        // fiscal months 1 to k and ignores month numbers outside 1 to 12.
        if (t.Month == s.Month)
            AddToCategoryTotal(f.month, t);
        if (isMonth(t.Month) && CoinhrbrData::FiscalMonthOf(t.Month, doc.StartMonth) <= k) {
            AddToCategoryTotal(f.yearToDate, t);
            // An Omit entry still counts in the year-to-date total but not in the average, and it
            // marks the summary as having a modified average.
            if (t.Omit)
                f.omitted = true;
            else
                AddToCategoryTotal(f.averageSum, t);
        }
    }

    const QString blank = QStringLiteral(" ");
    for (int i = 1; i <= categories; ++i) {
        const Category &c = doc.Categories[i];
        // A category that carries the expense flag beside the transfer flag
        // books expenses, and is listed with them: its entries leave their
        // account and enter no other.
        if (KindOf(c) == CategoryKind::Transfer)
            continue;
        // The key was inserted in the first loop, so this lookup never adds an entry.
        const Figures &f = byKey[c.CatNo];
        MonthSummaryRow &row = s.Rows.emplace_back();
        row.CategoryPosition = i;
        row.Expense = c.Expense;
        row.HasBudget = c.Budget.Positive();
        row.Budget = c.Budget;
        row.MonthTotal = f.month;
        row.YearToDate = f.yearToDate;
        row.Average = f.averageSum;
        // For example, with k = 3 an average sum of 300.00 gives 100.00.
        row.Average.Divide(k);
        row.ColourCode = ColourCode(row.Average, c.Budget);
        s.AverageMod = s.AverageMod || f.omitted;

        auto net = [&c](Money &total, const Money &amount) {
            if (c.Expense)
                total.Subtract(amount);
            else
                total.Add(amount);
        };
        // Budgets that are not positive stay out of the net budget but do not stop the category's
        // other figures from counting.
        if (row.HasBudget)
            net(s.NetBudget, c.Budget);
        net(s.NetMonth, row.MonthTotal);
        net(s.NetYearToDate, row.YearToDate);
        net(s.NetAverage, row.Average);

        auto &cell = row.Cells;
        cell[0] = c.Description;
        cell[1] = KindMark(KindOf(c));
        cell[2] = row.HasBudget ? c.Budget.FormatValue(true) : blank;
        cell[3] = row.MonthTotal.FormatValue(true);
        cell[4] = row.YearToDate.FormatValue(true);
        cell[5] = ColourCodeText(row.ColourCode);
        cell[6] = row.Average.FormatValue(true);
        // Transfers are skipped, so these positions can jump, and they point back into Categories
        // rather than into Rows.
        cell[7] = QString::number(i);
    }
    return s;
}

void StoreMonthSummaryState(CoinhrbrData &doc, const MonthSummary &summary)
{
    // These three fields are stored whether or not the summary was built.
    doc.Month = summary.Month;
    doc.MonthAv = summary.MonthAv;
    doc.AverageMod = summary.AverageMod;
    doc.MonthColourCodes.clear();
    if (summary.Built)
        for (const MonthSummaryRow &row : summary.Rows)
            doc.MonthColourCodes.append(row.ColourCode);
    // LastRow is the row count minus one, for example 4 for five rows.
    if (summary.Built)
        doc.CatCount = summary.LastRow();
}

// ---- Category summary ------------------------------------------------------------

CategorySummary BuildCategorySummary(const CoinhrbrData &doc, int categoryIndex)
{
    CategorySummary s;
    const int categories = categoriesHeld(doc);
    // An empty ledger gives no summary even for a valid category, and BudgetDollars then keeps its
    // default of -1.
    if (entriesHeld(doc) <= 0 || categoryIndex < 0 || categoryIndex >= categories)
        return s;
    s.Built = true;
    s.CategoryPosition = categoryIndex + 1;
    const Category &c = doc.Categories[s.CategoryPosition];
    s.Expense = c.Expense;
    s.HasBudget = c.Budget.Positive();
    s.BudgetDollars = c.Budget.DollarsOnly();
    if (s.HasBudget) {
        const QString budget = c.Budget.FormatValue(true);
        if (c.Expense) {
            s.BudgetText = budget + QStringLiteral(" expenditure per month");
            s.DifferenceHeading = QStringLiteral("Unspent budget");
            s.YearToDateHeading = QStringLiteral("Year-to-date unspent");
        } else {
            s.BudgetText = budget + QStringLiteral(" income per month");
            s.DifferenceHeading = QStringLiteral("Unrealised budget");
            s.YearToDateHeading = QStringLiteral("Year-to-date shortfall");
        }
    }

    // Index 0 stays unused, so a calendar month indexes the array directly.
    std::array<Money, 13> monthTotals;   // by calendar month 1..12
    // Entries are matched by kind equality with the category's entry kind, not by CatNo as in the
    // month summary.
    const int kind = EntryKindOf(c);
    const int entries = entriesHeld(doc);
    for (int j = 1; j <= entries; ++j) {
        const Transaction &t = doc.Ledger[j];
        if (t.Kind == kind && isMonth(t.Month))
            AddToCategoryTotal(monthTotals[t.Month], t);
    }

    const QString blank = QStringLiteral(" ");
    // A month count outside 0 to 12 is clamped, so the rows never exceed the array's twelve
    // months.
    const int months = std::clamp(doc.Months, 0, 12);
    for (int fiscal = 1; fiscal <= months; ++fiscal) {
        CategorySummaryRow &row = s.Rows.emplace_back();
        row.CalendarMonth = CoinhrbrData::CalendarMonthOf(fiscal, doc.StartMonth);
        row.Total = monthTotals[row.CalendarMonth];
        s.YearTotal.Add(row.Total);
        row.Cells[0] = ViewText::ShortMonthName(row.CalendarMonth);
        row.Cells[1] = row.Total.FormatValue(true);
        if (s.HasBudget) {
            // The difference is the budget minus the month's total, and the year-to-date figure is
            // their running sum. With a budget of 100 and totals of 80 then 130, the differences
            // are 20 and -30, and the year-to-date figures are 20 and -10.
            row.Difference = c.Budget;
            row.Difference.Subtract(row.Total);
            s.YearToDate.Add(row.Difference);
            row.YearToDate = s.YearToDate;
            row.Cells[2] = row.Difference.FormatValue(true);
            row.Cells[3] = row.YearToDate.FormatValue(true);
        } else {
            row.Cells[2] = blank;
            row.Cells[3] = blank;
        }
    }
    s.Average = s.YearTotal;
    s.Average.Divide(int(s.Rows.size()));   // no rows: Divide(0) keeps 0.00
    s.TotText = s.YearTotal.FormatValue(true);
    s.AveText = s.Average.FormatValue(true);
    s.YTDText = s.YearToDate.FormatValue(true);
    return s;
}

void StoreCategorySummaryState(CoinhrbrData &doc, const CategorySummary &summary)
{
    if (!summary.Built)
        return;
    doc.BudgetDollars = summary.BudgetDollars;
    // Element 0 stays empty, so the graph reads columns from index 1.
    doc.GraphData = QStringList {QString()};
    doc.GraphAxis = QStringList {QString()};
    for (const CategorySummaryRow &row : summary.Rows) {
        doc.GraphData.append(row.Total.SaveValue());
        doc.GraphAxis.append(row.Cells[0]);
    }
    doc.GraphColumns = int(summary.Rows.size());
    doc.GraphValid = true;
    // The year total is converted from cents to a number of units, for example 12345 cents gives
    // 123.45.
    doc.GraphTotal = double(summary.YearTotal.totalCents()) / 100.0;
    // With zero columns the average is 0 rather than a division by zero.
    doc.GraphAverage = doc.GraphColumns > 0 ? doc.GraphTotal / doc.GraphColumns : 0.0;
    const Category &c = doc.Categories[summary.CategoryPosition];
    doc.GraphCategory = c.Description;
    doc.GraphBudget = c.Budget;
}

void ForgetCategorySummary(CoinhrbrData &doc)
{
    // These are the same fields StoreCategorySummaryState writes, set to their empty values with
    // GraphValid false.
    doc.BudgetDollars = 0;
    doc.GraphData = QStringList {QString()};
    doc.GraphAxis = QStringList {QString()};
    doc.GraphColumns = 0;
    doc.GraphValid = false;
    doc.GraphTotal = 0.0;
    doc.GraphAverage = 0.0;
    doc.GraphCategory.clear();
    doc.GraphBudget = Money();
}
