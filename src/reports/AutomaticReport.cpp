/*
 * Prints the automatics window's list as a paged report. PrintAutomaticsReport copies the rows it
 * will print and passes PrintReport a drawing of them, with the document's page set-up.
 * DrawAutomaticsReport then sets the style, lays six columns once from every row held, and draws
 * the rows under headings the frame repeats on each page. The columns must be held and laid before
 * any row is drawn, because the heading callback reads the same cols and table.
 */
#include "reports/AutomaticReport.h"

#include "controls/ListBox.h"
#include "document/AutomaticRules.h"
#include "document/CoinhrbrData.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrinting.h"

#include <algorithm>

using namespace automatics;

void PrintAutomaticsReport(const CoinhrbrData &doc, const ListBox &list, int count)
{
    // count may exceed what the list holds, so it is clamped; zero or less returns before any
    // dialog.
    const int rows = std::min(count, list.rowCount());
    if (rows <= 0)
        return;
    // The drawing works from texts copied now, not from the live list.
    const ListTexts texts(list, rows);
    const QString yearText = ReportYearText(doc);
    PrintReport(doc, QStringLiteral("Automatic Transactions Report, ") + yearText,
                [texts, yearText](Graphics &g) { DrawAutomaticsReport(g, texts, yearText); });
}

void DrawAutomaticsReport(Graphics &g, const ListTexts &list, const QString &yearText)
{
    const int rows = list.rowCount();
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
    ReportTable table;
    // cols and table are captured by reference while still empty; they are filled below, before
    // f.rows draws the first row.
    ReportFrame f(g, style, yearText, [&cols, &table](ReportFrame &f) { f.headings(cols, table, 45); });

    // The columns, laid once for the page: the description and the category
    // give way to the amounts.
    const int W = f.W();
    auto column = [&list](int column, int cell, const char *heading, double headingFrom,
                          std::function<void(ReportField &, int)> dress = nullptr) {
        return TableColumn {.column = column,
                            .text = ListCellText(list, cell),
                            .dress = std::move(dress),
                            .heading = QString::fromLatin1(heading),
                            .headingFrom = headingFrom};
    };
    // Days of one digit stand 3 points right of the others, so the digits line up.
    auto alignDigits = [](ReportField &field, int) { field.at += field.text.trimmed().size() < 2 ? 3 : 0; };
    table = {column(cols.whole(30), CellFreq, "Frequency", -20),
             column(cols.whole(92), CellDay, "Day", -2, alignDigits),
             column(cols.whole(f.pick(150, 170)), CellStart, "Start Month", -20),
             column(cols.text(f.pick(200, 230), f.pick(150, 200)), CellName, "Description", 20),
             column(cols.text(f.pick(W - 200, W - 270), f.pick(120, 180)), CellCategory, "Category", 20),
             column(cols.amount(f.pick(W - 15, W - 25)), CellAmount, "Amount", -45)};
    // The font is set before HoldRows because the columns are measured in it.
    g.TextSize(10);
    g.Bold(false);
    HoldRows(cols, g, table, RowRange(0, rows));
    cols.lay(g);

    // The last row keeps f.closingDepth() of room below it on its page.
    f.rows(cols, table, RowRange(0, rows), f.closingDepth());
    f.finish();
}
