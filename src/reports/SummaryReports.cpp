#include "reports/SummaryReports.h"

#include "controls/Interaction.h"
#include "document/SummaryRows.h"
#include "mainwindow/Coinhrbr.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrinting.h"
#include "views/Graph.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws through another surface at a smaller scale about a point (the top
// left of the category graph): sizes, positions and widths all shrink
// alike, and what the graph measures it measures at its own scale.
class ScaledGraphics : public Graphics {
public:
    ScaledGraphics(Graphics &g, double scale, int x, int y) : m_g(g), m_scale(scale), m_x(x), m_y(y) { }

    void TextFont(const QString &name) override { m_g.TextFont(name); }
    void TextSize(int size) override { m_g.TextSize(std::max(1, static_cast<int>(std::lround(size * m_scale)))); }
    void Bold(bool bold) override { m_g.Bold(bold); }
    void ForeColor(int red, int green, int blue) override { m_g.ForeColor(red, green, blue); }
    void DrawString(const QString &text, int x, int y) override { m_g.DrawString(text, X(x), Y(y)); }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_g.DrawLine(X(x1), Y(y1), X(x2), Y(y2)); }
    void FillRect(int x, int y, int width, int height) override
    {
        m_g.FillRect(X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y));
    }
    double StringWidth(const QString &text) override { return m_g.StringWidth(text) / m_scale; }
    double TextAscent() override { return m_g.TextAscent() / m_scale; }
    double TextDescent() override { return m_g.TextDescent() / m_scale; }
    void NextPage() override { m_g.NextPage(); }
    QString CheckMark() override { return m_g.CheckMark(); }
    int Width() const override { return m_g.Width(); }
    int Height() const override { return m_g.Height(); }

private:
    int X(int x) const { return m_x + static_cast<int>(std::lround((x - m_x) * m_scale)); }
    int Y(int y) const { return m_y + static_cast<int>(std::lround((y - m_y) * m_scale)); }

    Graphics &m_g;
    double m_scale;
    int m_x;
    int m_y;
};

// A column of a summary's list: its cells in rows 0 to rows - 1, and on the
// totals line below them (row `rows`) the field that totals it, if any.
TableColumn ListColumn(int column, const ListTexts &list, int rows, int cell,
                       const std::optional<QString> &total = std::nullopt, const QString &heading = QString(),
                       double headingFrom = 0, std::function<void(ReportField &, int)> dress = nullptr)
{
    return {.column = column,
            .text = [&list, rows, cell, total](int r) -> std::optional<QString> {
                if (r < rows)
                    return list.cell(r, cell);
                return total;
            },
            .dress = std::move(dress),
            .heading = heading,
            .headingFrom = headingFrom};
}

}   // namespace

QString MonthName(int month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

namespace {

// What the Month Summary prints, copied on the window's thread.
struct MonthSummaryTexts {
    QString month, yearText;
    int monthsAveraged = 0;
    ListTexts list;
    int rows = 0;
    // The totals line: budget, this month, average, year.
    std::optional<QString> budgetTotal, monthTotal, averageTotal, yearTotal;
    std::vector<AverageBand> bands;
    bool averageNote = false;
};

void DrawMonthSummary(Graphics &g, const MonthSummaryTexts &t)
{
    using Row = MonthSummaryRow;
    const QString &month = t.month;
    ReportStyle style;
    style.title = QStringLiteral("Month Summary");
    style.titleXPortrait = 240;
    style.titleXLandscape = 350;
    style.footerBelowRule = 10;
    // The columns, laid once for the page from the rows and the totals.
    ReportColumns cols;
    ReportTable table;
    ReportFrame f(g, style, t.yearText, [&t, &month, &cols, &table](ReportFrame &f) {
        const int W = f.W();
        f.heading(QStringLiteral("Month: ") + month, f.pick(5, 25), 45);
        f.heading(QStringLiteral("Year: ") + t.yearText, f.pick(W - 180, f.fit(500)), 45);
        f.heading(QStringLiteral("Months: ") + QString::number(t.monthsAveraged), f.pick(W - 80, f.fit(640)), 45);
        f.headings(cols, table, 65);
    });

    const int W = f.W();
    const int rows = t.rows;
    const ListTexts &list = t.list;
    // The names, and once the columns are laid, the names as they print.
    QStringList names;
    std::vector<FittedText> printedNames;
    for (int r = 0; r < rows; ++r)
        names << list.cell(r, Row::ColName);
    // The average in green or red against the budget (on it, the colour
    // stays), black again after it; the total's stays black.
    auto colourAverage = [&t, rows](ReportField &field, int r) {
        if (r >= rows)
            return;
        const AverageBand band = size_t(r) < t.bands.size() ? t.bands[size_t(r)] : AverageBand::On;
        if (band == AverageBand::Under)
            field.colour = QColor(0, 150, 0);
        else if (band == AverageBand::Over)
            field.colour = QColor(150, 0, 0);
        field.blackAfter = true;
    };
    // Row `rows` is the totals line.
    const int name = cols.text(f.pick(15, f.fit(25)), f.pick(W - 445, f.fit(210)));
    table = {{.column = name,
              .text = [&names, &printedNames, rows](int r) -> std::optional<QString> {
                  if (r < rows)
                      return printedNames.empty() ? names[r] : printedNames[size_t(r)].text;
                  return std::nullopt;
              },
              .dress = [&printedNames, rows](ReportField &field, int r) {
                  if (r < rows && !printedNames.empty())
                      field.size = printedNames[size_t(r)].size;
              },
              .heading = QStringLiteral("Category")},
             ListColumn(cols.whole(f.pick(W - 425, f.fit(250))), list, rows, Row::ColKind, std::nullopt,
                        QStringLiteral("Kind")),
             ListColumn(cols.amount(f.pick(W - 320, f.fit(370))), list, rows, Row::ColBudget, t.budgetTotal,
                        QStringLiteral("Budget"), -40),
             ListColumn(cols.amount(f.pick(W - 220, f.fit(490))), list, rows, Row::ColMonthTotal, t.monthTotal,
                        QStringLiteral("Total - This Month"), -80),
             ListColumn(cols.amount(f.pick(W - 120, f.fit(590))), list, rows, Row::ColAverage, t.averageTotal,
                        QStringLiteral("Average - Month"), f.pick(-65, -70), colourAverage),
             ListColumn(cols.amount(f.pick(W - 20, f.fit(690))), list, rows, Row::ColYearToDate, t.yearTotal,
                        QStringLiteral("Total - Year"), -55)};
    g.TextSize(10);
    g.Bold(false);
    HoldRows(cols, g, table, RowRange(0, rows + 1));
    cols.lay(g);
    // Names that the clip would print alike (a name and the same with " 2")
    // get the room the kind marks leave, and where that is not enough they
    // print smaller (see DistinctClips).
    if (ClipsAlike(g, names, cols.width(name)))
        cols.widen(name);
    printedNames = DistinctClips(g, names, cols.width(name), 10);
    f.header();

    // The last row keeps the totals, the note and the footer on its page.
    constexpr int kClosingDepth = 40;
    f.rows(cols, table, RowRange(0, rows), kClosingDepth);

    // Rule, totals, rule, then the note and the footer on one line.
    f.startTotals(kClosingDepth - 14);
    int y = f.y();
    f.left(QStringLiteral("Net increase in funds"), f.pick(60, f.fit(180)));
    f.cells(cols, table, rows);
    f.drawFields();
    y += 7;
    g.DrawLine(0, y, W, y);
    if (t.averageNote) {
        const QString note = QStringLiteral("Note: Average does not include extra-ordinary items");
        const int footerX = f.footerX();
        // It ends before the footer, however wide the machine's face.
        const int x = std::min(f.pick(300, f.fit(500)),
                               static_cast<int>(std::floor(footerX - g.StringWidth(note) - FieldGap(g))));
        g.DrawString(note, std::max(x, 0), y + 10);
    }
    f.footer(y);
}

}   // namespace

void PrintMV_Action(Coinhrbr &w)
{
    if (w.AccountCount == 0)
        return;
    if (w.MonthMenu->listIndex() == -1) {
        Interaction::current().message(QStringLiteral("Please select a month"), &w);
        return;
    }
    MonthSummaryTexts t;
    t.month = MonthName(w.Month);
    t.yearText = ReportYearText(w);
    t.monthsAveraged = w.MonthAv;
    // Only the rows the list holds now: an emptied list prints none.
    t.rows = w.CategoryCount > 0 ? std::min(w.CatCount + 1, w.MonthLB->rowCount()) : 0;
    t.list = ListTexts(*w.MonthLB, t.rows);
    t.budgetTotal = w.BTotalField->cell(0, 0);
    t.monthTotal = w.MTotalField->cell(0, 0);
    t.averageTotal = w.YAvField->cell(0, 0);
    t.yearTotal = w.YTotalField->cell(0, 0);
    for (int r = 0; r < t.rows && r < w.MonthColourCodes.size(); ++r)
        t.bands.push_back(AverageBandOf(w.MonthColourCodes[r]));
    t.averageNote = w.AverageMod;
    PrintReport(w, QStringLiteral("Month Summary, ") + t.month + QLatin1Char(' ') + t.yearText,
                [t](Graphics &g) { DrawMonthSummary(g, t); });
}

namespace {

// What the Category Summary prints, copied on the window's thread.
struct CategorySummaryTexts {
    QString yearText, category;
    std::optional<QString> budget;   // only a budget above nothing is named
    ListTexts list;
    int rows = 0;
    // The totals line: the year's total, the unspent funds' average, the
    // accumulated funds.
    std::optional<QString> total, average, accumulated;
    GraphFigures graph;
};

void DrawCategorySummary(Graphics &g, const CategorySummaryTexts &t)
{
    using Row = CategorySummaryRow;
    ReportStyle style;
    style.title = QStringLiteral("Category Summary");
    style.titleXPortrait = 200;
    style.titleXLandscape = 350;
    style.footerBelowRule = 12;
    ReportColumns cols;
    ReportTable table;
    // A page of the graph alone names the category and the year as the
    // first page does, without the table's headings.
    bool graphPage = false;
    ReportFrame f(g, style, t.yearText, [&](ReportFrame &f) {
        f.heading(QStringLiteral("Category: ") + t.category, 5, 45);
        if (t.budget)
            f.heading(QStringLiteral("Budget: ") + *t.budget, f.pick(280, static_cast<int>(f.W() / 2.0)), 45);
        f.heading(QStringLiteral("Year: ") + t.yearText, f.pick(430, f.W() - 100), 45);
        if (!graphPage)
            f.headings(cols, table, 65);
    });

    const int W = f.W();
    const double half = W / 2.0;
    const int rows = t.rows;
    const ListTexts &list = t.list;
    // Row `rows` is the totals line.
    table = {ListColumn(cols.text(25), list, rows, Row::ColMonth, std::nullopt, QStringLiteral("Month")),
             ListColumn(cols.amount(200), list, rows, Row::ColTotal, t.total, QStringLiteral("Total"),
                        f.pick(-35, -40)),
             ListColumn(cols.amount(f.landscape() ? half + 70 : 350), list, rows, Row::ColDifference, t.average,
                        QStringLiteral("Unspent funds"), -70),
             ListColumn(cols.amount(f.pick(510, W - 40)), list, rows, Row::ColYearToDate, t.accumulated,
                        QStringLiteral("Accumulated funds"), -80)};
    g.TextSize(10);
    g.Bold(false);
    HoldRows(cols, g, table, RowRange(0, rows + 1));
    cols.lay(g);
    f.header();

    // The last month keeps the totals and the footer on its page.
    constexpr int kClosingDepth = 42;
    f.rows(cols, table, RowRange(0, rows), kClosingDepth);

    // Rule, totals, rule, footer.
    f.startTotals(kClosingDepth - 14);
    int y = f.y();
    // Each total stands after its label, in the table's column.
    const struct {
        QString label;
        int x;
        const TableColumn &column;
    } totals[] = {{QStringLiteral("Grand Total"), 100, table[1]},
                  {QStringLiteral("Average"), f.landscape() ? static_cast<int>(half - 30) : 260, table[2]},
                  {QStringLiteral("YTD Funds"), f.pick(400, W - 150), table[3]}};
    for (const auto &total : totals) {
        f.left(total.label, total.x);
        f.cell(cols, total.column, rows);
    }
    f.drawFields();
    y += 14;
    g.DrawLine(0, y - 7, W, y - 7);
    f.footer(y - 7);

    // The graph below the footer where it fits; else, down to 70 percent,
    // smaller where it fits; else whole on a page of its own, centred under
    // the title, the category and the year.
    constexpr int kGraphWidth = 500, kGraphHeight = 250;
    constexpr double kSmallestScale = 0.7;
    int graphX = f.pick(1, 100);
    int graphY = y + 20;
    double scale = 1;
    if (t.graph.valid && graphY + kGraphHeight > f.H()) {
        scale = std::floor(100.0 * (f.H() - graphY) / kGraphHeight) / 100.0;
        if (scale < kSmallestScale) {
            scale = 1;
            graphPage = true;
            f.style().lowerRuleY = 50;
            f.style().firstRowY = 55;
            f.newPage();
            graphX = std::max(1, (W - kGraphWidth) / 2);
            graphY = f.y() + std::max(0, (f.H() - f.y() - kGraphHeight) / 2);
        }
    }
    g.TextFont(QStringLiteral("Helvetica"));
    if (scale < 1) {
        ScaledGraphics small(g, scale, graphX, graphY);
        DrawGraph(t.graph, small, graphX, graphY);
    } else {
        DrawGraph(t.graph, g, graphX, graphY);
    }
}

}   // namespace

void PrintCV_Action(Coinhrbr &w)
{
    if (w.AccountCount == 0)
        return;
    const int index = w.CategoryMenu->listIndex();
    if (index == -1 || index + 1 > w.CategoryCount) {
        Interaction::current().message(QStringLiteral("Please select a category"), &w);
        return;
    }
    const Category &category = w.Categories[index + 1];
    CategorySummaryTexts t;
    t.yearText = ReportYearText(w);
    t.category = category.Description;
    if (category.Budget.Positive())
        t.budget = category.Budget.FormatValue(true);
    t.rows = std::min(std::max(w.Months, 0), w.CategoryLB->rowCount());
    t.list = ListTexts(*w.CategoryLB, t.rows);
    t.total = w.TotField->cell(0, 0);
    t.average = w.AveField->cell(0, 0);
    t.accumulated = w.YTDField->cell(0, 0);
    t.graph = GraphFiguresOf(w);
    PrintReport(w, QStringLiteral("Category Summary, ") + t.category + QStringLiteral(", ") + t.yearText,
                [t](Graphics &g) { DrawCategorySummary(g, t); });
}
