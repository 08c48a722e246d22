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
    ReportFrame f(g, style, ReportYearText(doc), [](ReportFrame &f) {
        const int W = f.W();
        f.heading(QStringLiteral("Frequency"), 10, 45);
        f.heading(QStringLiteral("Day"), 90, 45);
        f.heading(QStringLiteral("Start Month"), f.pick(130, 150), 45);
        f.heading(QStringLiteral("Description"), f.pick(220, 250), 45);
        f.heading(QStringLiteral("Category"), f.pick(W - 180, W - 250), 45);
        f.heading(QStringLiteral("Amount"), f.pick(W - 60, W - 70), 45);
    });

    const int W = f.W();
    for (int r = 0; r < rows; ++r) {
        f.beginRow();
        f.left(list.cell(r, CellFreq), 30);
        const QString day = list.cell(r, CellDay);
        f.left(day, day.trimmed().toInt() < 10 ? 95 : 92);
        f.left(list.cell(r, CellStart), f.pick(150, 170));
        f.left(list.cell(r, CellName), f.pick(200, 230), f.pick(150, 200));
        f.left(list.cell(r, CellCategory), f.pick(W - 200, W - 270), f.pick(120, 180));
        f.right(list.cell(r, CellAmount), f.pick(W - 15, W - 25));
        f.endRow();
    }
    f.finish();
    EndPrintJob(std::move(job));
}
