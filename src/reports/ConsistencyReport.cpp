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
    for (int r = 0; r < count; ++r) {
        f.beginRow();
        // Cells are printed whole, also where they run past the page edge:
        // an account number or an amount cut short would mislead. A cell
        // too long for its column moves the cells after it right, so a long
        // account number is never printed over "Initial Balance".
        double clearFrom = 0;
        for (int c = 0; c < 5; ++c) {
            const QString &text = rows[r][c];
            if (text.isEmpty())
                continue;
            const int x = std::max(fromCentre(f, kColumns[c]), static_cast<int>(std::ceil(clearFrom)));
            f.left(text, x).whole = true;
            // Trailing blanks leave no ink to run into the next cell.
            qsizetype inked = text.size();
            while (inked > 0 && text.at(inked - 1).isSpace())
                --inked;
            clearFrom = x + g.StringWidth(text.left(inked)) + kCellGap;
        }
        f.endRow();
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
