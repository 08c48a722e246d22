#include "reports/AutomaticReport.h"

#include "document/AutomaticRules.h"
#include "document/CoinhrbrData.h"
#include "platform/ListBox.h"
#include "reports/ReportFrame.h"

#include <algorithm>

using namespace automatics;

void PrintAutomaticsReport(const CoinhrbrData &doc, const ListBox &list, int count)
{
    const int rows = std::min(count, list.rowCount());
    if (rows <= 0)
        return;
    auto job = StartPrintJob(doc);
    if (!job)
        return;
    Graphics &g = *job;

    ReportStyle style;
    style.title = QStringLiteral("Automatic Transactions Report");
    style.titleXPortrait = 150;
    style.titleXLandscape = 300;
    style.paged = true;
    style.pageMarginPortrait = 65;
    style.pageMarginLandscape = 70;
    style.footerLetterPortrait = QStringLiteral("L:");
    style.footerBelowRule = 14;
    style.lowerRuleY = 50;
    style.firstRowY = 65;
    ReportColumns cols;
    int frequency = 0, day = 0, start = 0, name = 0, category = 0, amount = 0;
    ReportFrame f(g, style, ReportYearText(doc), [&cols, &name, &category, &amount](ReportFrame &f) {
        const int W = f.W();
        f.heading(QStringLiteral("Frequency"), 10, 45);
        f.heading(QStringLiteral("Day"), 90, 45);
        f.heading(QStringLiteral("Start Month"), f.pick(130, 150), 45);
        f.heading(QStringLiteral("Description"), f.pick(220, 250) + cols.shift(name), 45);
        f.heading(QStringLiteral("Category"), f.pick(W - 180, W - 250) + cols.shift(category), 45);
        f.heading(QStringLiteral("Amount"), f.pick(W - 60, W - 70) + cols.shift(amount), 45);
    });

    // The columns, laid once for the page: the description and the category
    // give way to the amounts.
    const int W = f.W();
    frequency = cols.whole(30);
    day = cols.whole(92);
    start = cols.whole(f.pick(150, 170));
    name = cols.text(f.pick(200, 230), f.pick(150, 200));
    category = cols.text(f.pick(W - 200, W - 270), f.pick(120, 180));
    amount = cols.amount(f.pick(W - 15, W - 25));
    auto listCell = [&list](int cell) { return ListCellText(list, cell); };
    // Days of one digit stand 3 points right of the others, so the digits line up.
    auto alignDigits = [](ReportField &field, int) { field.at += field.text.trimmed().size() < 2 ? 3 : 0; };
    const ReportTable table {{frequency, listCell(CellFreq)},  {day, listCell(CellDay), alignDigits},
                             {start, listCell(CellStart)},     {name, listCell(CellName)},
                             {category, listCell(CellCategory)}, {amount, listCell(CellAmount)}};
    g.TextSize(10);
    g.Bold(false);
    HoldRows(cols, g, table, RowRange(0, rows));
    cols.lay(g);

    f.rows(cols, table, RowRange(0, rows), f.closingDepth());
    f.finish();
    EndPrintJob(std::move(job));
}
