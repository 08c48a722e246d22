#include "reports/SummaryReports.h"

#include "mainwindow/Coinhrbr.h"
#include "platform/Interaction.h"
#include "reports/ReportFrame.h"
#include "views/Graph.h"

#include <algorithm>

QString MonthName(int month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

void PrintMV_Action(Coinhrbr &w)
{
    if (w.AccountCount == 0)
        return;
    if (w.MonthMenu->listIndex() == -1) {
        Interaction::current().message(QStringLiteral("Please select a month"), &w);
        return;
    }
    const QString month = MonthName(w.Month);
    auto job = StartPrintJob(w);
    if (!job)
        return;
    Graphics &g = *job;

    ReportStyle style;
    style.title = QStringLiteral("Month Summary");
    style.titleXPortrait = 240;
    style.titleXLandscape = 350;
    style.footerBelowRule = 10;
    ReportFrame f(g, style, ReportYearText(w), [&w, &month](ReportFrame &f) {
        const int W = f.W();
        f.heading(QStringLiteral("Month: ") + month, f.pick(5, 25), 45);
        f.heading(QStringLiteral("Year: ") + ReportYearText(w), f.pick(W - 180, f.fit(500)), 45);
        f.heading(QStringLiteral("Months: ") + QString::number(w.MonthAv), f.pick(W - 80, f.fit(640)), 45);
        f.heading(QStringLiteral("Category"), f.pick(15, f.fit(35)), 65);
        f.heading(QStringLiteral("Kind"), f.pick(W - 430, f.fit(250)), 65);
        f.heading(QStringLiteral("Budget"), f.pick(W - 360, f.fit(330)), 65);
        f.heading(QStringLiteral("Total - This Month"), f.pick(W - 300, f.fit(410)), 65);
        f.heading(QStringLiteral("Average - Month"), f.pick(W - 185, f.fit(520)), 65);
        f.heading(QStringLiteral("Total - Year"), f.pick(W - 75, f.fit(635)), 65);
    });
    f.header();

    const int W = f.W();
    const int budgetEdge = f.pick(W - 320, f.fit(370));
    const int monthEdge = f.pick(W - 220, f.fit(490));
    const int averageEdge = f.pick(W - 120, f.fit(590));
    const int yearEdge = f.pick(W - 20, f.fit(690));
    if (w.CategoryCount > 0) {
        // Only the rows the list holds now: an emptied list prints none.
        const int rows = std::min(w.CatCount + 1, w.MonthLB->rowCount());
        for (int r = 0; r < rows; ++r) {
            f.beginRow();
            f.left(w.MonthLB->cell(r, 0), f.pick(15, f.fit(25)), f.pick(W - 445, f.fit(210)));
            f.left(w.MonthLB->cell(r, 1), f.pick(W - 425, f.fit(250)));
            f.right(w.MonthLB->cell(r, 2), budgetEdge);
            f.right(w.MonthLB->cell(r, 3), monthEdge);
            // The average in green or red against the budget (a code from
            // 91 to 110 keeps the colour), black again after it.
            const double code = w.MonthLB->cell(r, 5).toDouble();
            ReportField &average = f.right(w.MonthLB->cell(r, 6), averageEdge);
            if (code < 91)
                average.colour = QColor(0, 150, 0);
            else if (code > 110)
                average.colour = QColor(150, 0, 0);
            average.blackAfter = true;
            f.right(w.MonthLB->cell(r, 4), yearEdge);
            f.endRow();
        }
    }

    // Rule, totals, rule, then the note and the footer on one line.
    f.startTotals(24);
    int y = f.y();
    f.left(QStringLiteral("Net increase in funds"), f.pick(60, f.fit(180)));
    f.right(w.BTotalField->cell(0, 0), budgetEdge);
    f.right(w.MTotalField->cell(0, 0), monthEdge);
    f.right(w.YAvField->cell(0, 0), averageEdge);
    f.right(w.YTotalField->cell(0, 0), yearEdge);
    f.drawFields();
    y += 7;
    g.DrawLine(0, y, W, y);
    if (w.AverageMod) {
        const QString note = QStringLiteral("Note: Average does not include extra-ordinary items");
        const int footerX = f.footerX();
        // It ends before the footer, however wide the machine's face.
        const int x = std::min(f.pick(300, f.fit(500)), static_cast<int>(footerX - g.StringWidth(note) - 3));
        g.DrawString(note, std::max(x, 0), y + 10);
    }
    f.footer(y);
    EndPrintJob(std::move(job));
}

void PrintCV_Action(Coinhrbr &w)
{
    if (w.AccountCount == 0)
        return;
    const QString yearText = ReportYearText(w);
    const int index = w.CategoryMenu->listIndex();
    if (index == -1 || index + 1 > w.CategoryCount) {
        Interaction::current().message(QStringLiteral("Please select a category"), &w);
        return;
    }
    const Category &category = w.Categories[index + 1];
    auto job = StartPrintJob(w);
    if (!job)
        return;
    Graphics &g = *job;

    ReportStyle style;
    style.title = QStringLiteral("Category Summary");
    style.titleXPortrait = 200;
    style.titleXLandscape = 350;
    style.footerBelowRule = 12;
    ReportFrame f(g, style, yearText, [&category, &yearText](ReportFrame &f) {
        const double half = f.W() / 2.0;
        f.heading(QStringLiteral("Category: ") + category.Description, 5, 45);
        if (category.Budget.Positive())
            f.heading(QStringLiteral("Budget: ") + category.Budget.FormatValue(true),
                      f.pick(280, static_cast<int>(half)), 45);
        f.heading(QStringLiteral("Year: ") + yearText, f.pick(430, f.W() - 100), 45);
        f.heading(QStringLiteral("Month"), 15, 65);
        f.heading(QStringLiteral("Total"), f.pick(165, 160), 65);
        f.heading(QStringLiteral("Unspent funds"), f.pick(280, static_cast<int>(half)), 65);
        f.heading(QStringLiteral("Accumulated funds"), f.pick(430, f.W() - 120), 65);
    });
    f.header();

    const int W = f.W();
    const double half = W / 2.0;
    const double middleEdge = f.landscape() ? half + 70 : 350;
    const double lastEdge = f.pick(510, W - 40);
    const int rows = std::min(std::max(w.Months, 0), w.CategoryLB->rowCount());
    for (int r = 0; r < rows; ++r) {
        f.beginRow();
        f.left(w.CategoryLB->cell(r, 0), 25);
        f.right(w.CategoryLB->cell(r, 1), 200);
        f.right(w.CategoryLB->cell(r, 2), middleEdge);
        f.right(w.CategoryLB->cell(r, 3), lastEdge);
        f.endRow();
    }

    // Rule, totals, rule, footer.
    f.startTotals(26);
    int y = f.y();
    const struct {
        QString label;
        int x;
        QString amount;
        double edge;
    } totals[] = {{QStringLiteral("Grand Total"), 100, w.TotField->cell(0, 0), 200},
                  {QStringLiteral("Average"), f.landscape() ? static_cast<int>(half - 30) : 260,
                   w.AveField->cell(0, 0), middleEdge},
                  {QStringLiteral("YTD Funds"), f.pick(400, W - 150), w.YTDField->cell(0, 0), lastEdge}};
    for (const auto &t : totals) {
        f.left(t.label, t.x);
        f.right(t.amount, t.edge);
    }
    f.drawFields();
    y += 14;
    g.DrawLine(0, y - 7, W, y - 7);
    f.footer(y - 7);

    g.TextFont(QStringLiteral("Helvetica"));
    g.TextSize(10);
    int graphY = y + 20;
    if (w.GraphValid && graphY + 250 > f.H()) {
        // The graph goes whole onto the next page rather than off this one.
        g.NextPage();
        graphY = 20;
    }
    DrawGraph(w, g, f.pick(1, 100), graphY);
    EndPrintJob(std::move(job));
}
