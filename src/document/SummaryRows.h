#pragma once
// The two summary views of a loaded year as plain rows computed from the
// document: the month summary (every income and expense category in one month
// of the accounting year) and the category summary (one category month by
// month). Every figure is a Money; the texts are what the lists and fields
// show. The windows only write them into their controls, and the bench tool
// prints the same rows, so what is shown and what is checked cannot differ.

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CoinhrbrData;
struct Transaction;

// What an entry adds to its category's total: its amount as stored, whatever
// the kind of the category, so a row never shows a sign that depends on the
// kind. The two summaries and the category-in-month list's running total all
// count by it.
void AddToCategoryTotal(Money &total, const Transaction &t);

namespace SummaryText {
// What a total field of either summary shows while no summary is built: zero
// in the user's own number format ("$0.00" in the program's own), so it never
// stands in another currency beside the figures of the lists.
QString NoTotal();
}   // namespace SummaryText

// ---- Month summary -----------------------------------------------------------

// One row of MonthLB. Cells 0..7 hold exactly the texts the list gets:
//   0 Description   1 kind mark ("   Exp" / "   Inc")
//   2 budget (full amount text) or " " without a budget
//   3 month total   4 year-to-date total   5 colour code (see ColourCode)
//   6 average       7 position of the category in Categories (1-based)
struct MonthSummaryRow {
    enum { CellCount = 8 };
    enum Column {
        ColName = 0,
        ColKind = 1,
        ColBudget = 2,
        ColMonthTotal = 3,
        ColYearToDate = 4,
        ColColourCode = 5,
        ColAverage = 6,
        ColPosition = 7
    };
    int CategoryPosition = 0;
    bool Expense = false;
    bool HasBudget = false;
    Money Budget;
    Money MonthTotal;
    Money YearToDate;   // entries of fiscal months 1..k, Omit entries included
    Money Average;      // the same without Omit entries, divided by k to the cent
    double ColourCode = 0;
    std::array<QString, CellCount> Cells;
};

struct MonthSummary {
    int Month = 0;             // the chosen calendar month M (set even when nothing is built)
    int MonthAv = 0;           // k: the months the year-to-date figures cover
    bool Chosen = false;       // a month of the year was chosen
    bool Built = false;        // chosen, and the document has categories
    bool AverageMod = false;   // an Omit entry in the range was left out of an average
    QList<MonthSummaryRow> Rows;
    // Net figures over the rows: income added, expenses subtracted.
    Money NetBudget, NetMonth, NetYearToDate, NetAverage;

    int LastRow() const { return int(Rows.size()) - 1; }   // CatCount (-1 when no row)
    // BTotalField, MTotalField, YTotalField, YAvField: the net figures once
    // built, else none (0.00), and their texts in full form.
    std::array<Money, 4> TotalFigures() const;
    std::array<QString, 4> TotalTexts() const;
};

// The colour code the printed month summary colours an average by:
// whole units of the average * 100 / whole units of the budget (cents of both
// dropped). A budget below one whole unit would divide by zero; it counts as
// one unit instead, and an average below one unit against it gives 100 (on
// budget), so the code is always a finite number.
double ColourCode(const Money &average, const Money &budget);
// Where a colour code stands against the budget: below 91 under it (printed
// green), above 110 over it (red), from 91 to 110 on it (the colour stays).
enum class AverageBand { Under, On, Over };
AverageBand AverageBandOf(double code);
// The code as the hidden cell keeps it: the shortest text that reads back to
// the same number.
QString ColourCodeText(double code);

// The summary for row `monthIndex` of MonthMenu (0 the first month of the
// accounting year; -1 or beyond the 12 months: none chosen). Pure: reads the
// document only.
MonthSummary BuildMonthSummary(const CoinhrbrData &doc, int monthIndex);

// What a run leaves in the document: Month, MonthAv, AverageMod and
// MonthColourCodes (the rows' colour codes, none when nothing was built)
// always; CatCount only when the summary was built.
void StoreMonthSummaryState(CoinhrbrData &doc, const MonthSummary &summary);

// ---- Category summary ------------------------------------------------------------

// One row of CategoryLB, one per month of the year reached: cells 0..3 hold the
// month's short name, its total, and with a budget the budget difference and
// the running year-to-date difference (" " without a budget).
struct CategorySummaryRow {
    enum Column { ColMonth = 0, ColTotal = 1, ColDifference = 2, ColYearToDate = 3 };
    int CalendarMonth = 0;
    Money Total;
    Money Difference;   // budget - total (with a budget)
    Money YearToDate;   // running sum of the differences (with a budget)
    std::array<QString, 4> Cells;
};

struct CategorySummary {
    bool Built = false;         // false: an empty ledger or no category chosen
    int CategoryPosition = 0;   // position in Categories
    bool HasBudget = false;     // Budget.Positive()
    bool Expense = false;
    qint64 BudgetDollars = -1;   // whole units of the budget; -1 without one
    // With a budget: BudgetText's text and the headings of CategoryLB's
    // columns 2 and 3; empty without one (the headings stay as they were).
    QString BudgetText;
    QString DifferenceHeading;
    QString YearToDateHeading;
    QList<CategorySummaryRow> Rows;
    Money YearTotal;    // sum of the month totals of the rows
    Money Average;      // YearTotal / rows, to the nearest cent
    Money YearToDate;   // the last row's year-to-date difference
    // The three year fields: TotField, AveField, YTDField.
    QString TotText, AveText, YTDText;
};

// The summary for row `categoryIndex` of CategoryMenu (row r stands for the
// category at position r + 1; -1 or beyond the categories: none chosen).
// Pure: reads the document only.
CategorySummary BuildCategorySummary(const CoinhrbrData &doc, int categoryIndex);

// The graph fields a built summary leaves in the document: BudgetDollars,
// GraphData (storage texts of the month totals) and GraphAxis (month names),
// both from index 1 with element 0 empty, GraphColumns, GraphValid := true,
// GraphTotal and GraphAverage (the year total and the average as numbers),
// GraphCategory and GraphBudget (the category's name and budget).
// Nothing changes for a summary that was not built.
void StoreCategorySummaryState(CoinhrbrData &doc, const CategorySummary &summary);
// The graph fields as no summary has left them: GraphValid false (the graph
// draws its background only), no columns, no data, totals 0.
void ForgetCategorySummary(CoinhrbrData &doc);
