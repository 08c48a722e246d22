#include "reports/ConsistencyReport.h"

#include "platform/DebugLog.h"
#include "reports/ReportFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Columns stand at fixed offsets from the page centre; a half point of an
// odd width is dropped, as every report drops fractions.
int fromCentre(const ReportFrame &f, int offset)
{
    return static_cast<int>(f.W() / 2.0 + offset);
}

}   // namespace

void DrawConsistencyReport(Graphics &g, const QList<ConsistencyScan::Row> &rows, int lines,
                           const QString &resultText)
{
    ReportStyle style;
    style.title = QStringLiteral("Consistency Check Report");
    style.titleXPortrait = style.titleXLandscape = static_cast<int>(g.Width() / 2.0 - 80);
    style.paged = true;
    style.yearAndPage = false;
    style.lowerRuleY = 0;
    style.firstRowY = 45;
    ReportFrame f(g, style, QString(), nullptr);

    const int count = std::min(lines, int(rows.size()));
    if (count <= 0)
        return;
    static constexpr int kColumns[] = {-200, -100, 0, 100, 200};
    // Blank space kept after a cell that runs into the next one's place.
    static constexpr int kCellGap = 6;
    // Below the last row: the closing rule, the result line and its rule
    // (35 points down), which stay on its page.
    static constexpr int kClosingDepth = 37;
    // Cells are printed whole, also where they run past the page edge: an
    // account number or an amount cut short would mislead. The columns are
    // laid once for each block of rows (a run of rows with a second cell: an
    // account's heading and its years, or the legend): a column whose cells
    // run into the next one's place moves that column right in every row of
    // the block, so a long account number is never printed over "Initial
    // Balance" and the heading stays over its amounts.
    g.TextSize(10);
    g.Bold(false);
    int blockStart = 0;
    while (blockStart < count) {
        int blockEnd = blockStart + 1;
        if (!rows[blockStart][1].isEmpty())
            while (blockEnd < count && !rows[blockEnd][1].isEmpty())
                ++blockEnd;
        int x[5];
        for (int c = 0; c < 5; ++c) {
            x[c] = fromCentre(f, kColumns[c]);
            for (int r = blockStart; r < blockEnd; ++r) {
                if (rows[r][c].isEmpty())
                    continue;
                // The nearest cell before it in its row, up to its ink:
                // trailing blanks leave nothing to run into.
                for (int b = c - 1; b >= 0; --b) {
                    if (rows[r][b].isEmpty())
                        continue;
                    const double clear = x[b] + InkOf(g, rows[r][b]).to + kCellGap;
                    x[c] = std::max(x[c], static_cast<int>(std::ceil(clear)));
                    break;
                }
            }
        }
        for (int r = blockStart; r < blockEnd; ++r) {
            f.beginRow(r + 1 == count ? kClosingDepth : 0);
            for (int c = 0; c < 5; ++c) {
                if (!rows[r][c].isEmpty())
                    f.left(rows[r][c], x[c]).whole = true;
            }
            f.endRow();
        }
        blockStart = blockEnd;
    }
    const int rule = f.closingRule();
    g.TextSize(10);
    g.Bold(false);
    g.DrawString(QStringLiteral("Result: ") + resultText, fromCentre(f, -200), rule + 17);
    g.DrawLine(0, rule + 28, f.W(), rule + 28);
}

void PrintConsistencyReport(const CoinhrbrData &doc, const QList<ConsistencyScan::Row> &rows, int lines,
                            const QString &resultText)
{
    AppDebug(QStringLiteral("Method:PrintCC.Action called."));
    auto job = StartPrintJob(doc);
    if (!job)
        return;
    DrawConsistencyReport(*job, rows, lines, resultText);
    EndPrintJob(std::move(job));
}
