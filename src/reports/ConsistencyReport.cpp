#include "reports/ConsistencyReport.h"

#include "platform/DebugLog.h"
#include "reports/ReportFrame.h"

#include <algorithm>

namespace {

// Columns stand at fixed offsets from the page centre; a half point of an
// odd width is dropped, as every report drops fractions.
int fromCentre(const ReportFrame &f, int offset)
{
    return static_cast<int>(f.W() / 2.0 + offset);
}

} // namespace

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
    for (int r = 0; r < count; ++r) {
        f.beginRow();
        // Cells are printed whole, also where they run past the page edge:
        // an account number or an amount cut short would mislead.
        for (int c = 0; c < 5; ++c)
            if (!rows[r][c].isEmpty())
                f.left(rows[r][c], fromCentre(f, kColumns[c]));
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
}
