#include "reports/ConsistencyReport.h"

#include "platform/DebugLog.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrinting.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
    // The columns of the accounts' blocks (an account's heading and its
    // years) are laid once for the report, so each stands at one place on
    // every page and a heading stays over its amounts; the legend (any other
    // run of rows with a second cell) is laid for itself. A column whose
    // cells would run into the next one's place moves that column right in
    // every row laid with it, as far as the page allows. Amounts, headings
    // and the legend print whole; nothing passes the page's right edge:
    // where the page is too narrow, an account number gives way with "..."
    // in its own row, and so does a note too long for the page. A block
    // stays on one page.
    g.TextSize(10);
    g.Bold(false);
    // Blank space kept after a cell that runs into the next one's place.
    const double gap = FieldGap(g);
    struct Layout {
        int x[5];
        double numberRoom;   // up to the ink of the column after the numbers
    };
    auto lay = [&](const std::vector<int> &laid) {
        Layout l;
        for (int c = 0; c < 5; ++c) {
            l.x[c] = fromCentre(f, kColumns[c]);
            for (const int r : laid) {
                if (rows[r][c].isEmpty())
                    continue;
                // The nearest cell before it in its row, up to its ink:
                // trailing blanks leave nothing to run into.
                for (int b = c - 1; b >= 0; --b) {
                    if (rows[r][b].isEmpty())
                        continue;
                    const double clear = l.x[b] + InkOf(g, rows[r][b]).to + gap;
                    l.x[c] = std::max(l.x[c], static_cast<int>(std::ceil(clear)));
                    break;
                }
            }
        }
        // From the right edge back: a column moved right comes back as far
        // as it must to stay on the page, never left of its place; a column
        // before it comes back only where its cells of a row would then run
        // into that row's next cell.
        double numberRoom = f.W();
        for (int c = 4; c >= 1; --c) {
            double bound = f.W();
            for (const int r : laid) {
                if (rows[r][c].isEmpty())
                    continue;
                int next = c + 1;
                while (next < 5 && rows[r][next].isEmpty())
                    ++next;
                const double end = next < 5 ? l.x[next] + InkOf(g, rows[r][next]).from - gap : f.W();
                if (c == 1)
                    numberRoom = std::min(numberRoom, end - l.x[1]);
                else
                    bound = std::min(bound, end - InkOf(g, rows[r][c]).to);
            }
            if (c >= 2)
                l.x[c] = std::max(fromCentre(f, kColumns[c]), std::min(l.x[c], static_cast<int>(std::floor(bound))));
        }
        l.numberRoom = std::max(0.0, numberRoom);
        return l;
    };
    // The blocks, and the rows of the accounts' blocks.
    std::vector<std::pair<int, int>> blocks;
    std::vector<int> accountRows;
    for (int start = 0; start < count;) {
        int end = start + 1;
        if (!rows[start][1].isEmpty())
            while (end < count && !rows[end][1].isEmpty())
                ++end;
        blocks.emplace_back(start, end);
        if (rows[start][0] == QStringLiteral("Account Number"))
            for (int r = start; r < end; ++r)
                accountRows.push_back(r);
        start = end;
    }
    const Layout accounts = lay(accountRows);
    for (const auto &[start, end] : blocks) {
        const Layout l = rows[start][0] == QStringLiteral("Account Number") ? accounts : lay(RowRange(start, end));
        f.keepTogether(end - start, end == count ? kClosingDepth : 0);
        for (int r = start; r < end; ++r) {
            f.beginRow(r + 1 == count ? kClosingDepth : 0);
            for (int c = 0; c < 5; ++c) {
                if (rows[r][c].isEmpty())
                    continue;
                // An account number gives way to the columns after it (a
                // text of the room's width fits it, however the room's
                // fraction falls), and a note to the page's edge; amounts,
                // headings and the legend print whole.
                if (c == 1 && rows[r][0] == QStringLiteral("Account Number"))
                    f.left(rows[r][c], l.x[c], static_cast<int>(std::ceil(l.numberRoom)));
                else if (c == 4)
                    f.left(rows[r][c], l.x[c], std::max(0, f.W() - l.x[c]));
                else
                    f.left(rows[r][c], l.x[c]).whole = true;
            }
            f.endRow();
        }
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
    PrintReport(doc, QStringLiteral("Consistency Check Report, ") + ReportYearText(doc),
                [rows, lines, resultText](Graphics &g) { DrawConsistencyReport(g, rows, lines, resultText); });
}
