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
    // Below the last row: the closing rule, the result line and its rule
    // (35 points down), which stay on its page.
    static constexpr int kClosingDepth = 37;
    // The columns are laid once for each block of rows (a run of rows with a
    // second cell: an account's heading and its years, or the legend), so a
    // heading stays over its amounts: a column whose cells would run into
    // the next one's place moves that column right in every row of the
    // block, as far as the page allows. Amounts and headings print whole;
    // nothing passes the page's right edge: where the page is too narrow,
    // the account number gives way with "...", and so does a note too long
    // for the page. An account's heading and its years stay on one page.
    g.TextSize(10);
    g.Bold(false);
    // Blank space kept after a cell that runs into the next one's place.
    const double gap = FieldGap(g);
    int blockStart = 0;
    while (blockStart < count) {
        int blockEnd = blockStart + 1;
        if (!rows[blockStart][1].isEmpty())
            while (blockEnd < count && !rows[blockEnd][1].isEmpty())
                ++blockEnd;
        int x[5];
        double inkFrom[5], inkTo[5];
        bool inked[5] = {false, false, false, false, false};
        for (int c = 0; c < 5; ++c) {
            x[c] = fromCentre(f, kColumns[c]);
            for (int r = blockStart; r < blockEnd; ++r) {
                if (rows[r][c].isEmpty())
                    continue;
                const TextInk ink = InkOf(g, rows[r][c]);
                if (ink.any) {
                    inkFrom[c] = inked[c] ? std::min(inkFrom[c], ink.from) : ink.from;
                    inkTo[c] = inked[c] ? std::max(inkTo[c], ink.to) : ink.to;
                    inked[c] = true;
                }
                // The nearest cell before it in its row, up to its ink:
                // trailing blanks leave nothing to run into.
                for (int b = c - 1; b >= 0; --b) {
                    if (rows[r][b].isEmpty())
                        continue;
                    const double clear = x[b] + InkOf(g, rows[r][b]).to + gap;
                    x[c] = std::max(x[c], static_cast<int>(std::ceil(clear)));
                    break;
                }
            }
        }
        // From the right edge back: a column moved right comes back as far
        // as it must to stay on the page, never left of its place.
        double limit = f.W();
        for (int c = 4; c >= 2; --c) {
            if (!inked[c])
                continue;
            const int place = fromCentre(f, kColumns[c]);
            x[c] = std::max(place, std::min(x[c], static_cast<int>(std::floor(limit - inkTo[c]))));
            limit = x[c] + inkFrom[c] - gap;
        }
        f.keepTogether(blockEnd - blockStart, blockEnd == count ? kClosingDepth : 0);
        for (int r = blockStart; r < blockEnd; ++r) {
            f.beginRow(r + 1 == count ? kClosingDepth : 0);
            for (int c = 0; c < 5; ++c) {
                if (rows[r][c].isEmpty())
                    continue;
                // The account number gives way to the columns after it, and
                // a note to the page's edge; amounts and headings print whole.
                if (c == 1)
                    f.left(rows[r][c], x[c], std::max(0, static_cast<int>(std::floor(limit - x[c]))));
                else if (c == 4)
                    f.left(rows[r][c], x[c], std::max(0, f.W() - x[c]));
                else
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
