#include "reports/AccountReport.h"

#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Title.h"
#include "reports/ReportFrame.h"

void AccountSummary(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Method:AccountsSummary called."));
    const QString yearText = ReportYearText(w);
    if (w.AccountCount == 0)
        return;
    SetTitle(&w, QStringLiteral("Coinharbor - Printing"));
    auto job = StartPrintJob(w);
    if (!job) {
        SetTitle(&w, w.MyTitle);
        return;
    }
    Graphics &g = *job;

    ReportStyle style;
    style.title = QStringLiteral("Account Report");
    style.titleXPortrait = 220;
    style.titleXLandscape = 350;
    style.footerLetterPortrait = QStringLiteral("A:");
    style.footerLetterLandscape = QStringLiteral("A:");
    style.footerMargin = 10;
    style.footerBelowRule = 14;
    style.lowerRuleY = 50;
    style.firstRowY = 65;
    ReportFrame f(g, style, yearText, [&yearText](ReportFrame &f) {
        const int W = f.W();
        if (f.landscape())
            f.heading(QStringLiteral("Year: ") + yearText, 20, 45);
        else
            f.heading(QStringLiteral("Year:") + yearText, 0, 45);
        f.heading(QStringLiteral("Account Name: "), f.pick(80, 125), 45);
        f.heading(QStringLiteral("Account Number"), f.pick(300, f.fit(500)), 45);
        f.heading(QStringLiteral("Initial Balance"), f.pick(W - 80, W - 85), 45);
    });
    f.header();

    const int W = f.W();
    const int amountEdge = f.pick(W - 10, W - 15);
    for (int i = 1; i <= w.AccountCount; ++i) {
        const Bank &b = w.Accounts[i];
        f.beginRow();
        f.right(QString::number(i), f.pick(30, 50));
        f.left(b.Description, f.pick(80, 125));
        f.left(b.Number, f.pick(300, f.fit(500)));
        f.right(b.Initial.FormatValue(true), amountEdge);
        f.endRow();
    }

    // The category section: rule, headings, rule.
    f.keepOnPage(28);
    int y = f.y() - 7;
    g.Bold(true);
    g.DrawLine(0, y, W, y);
    y += 14;
    f.heading(QStringLiteral("Category name: "), 25, y);
    f.heading(QStringLiteral("Account"), f.pick(200, 250), y);
    f.heading(QStringLiteral("Kind"), f.pick(305, f.fit(505)), y);
    f.heading(QStringLiteral("Budget"), f.pick(W - 50, W - 55), y);
    f.drawFields();
    y += 5;
    g.DrawLine(0, y, W, y);
    g.Bold(false);
    f.setY(y + 15);

    for (int i = 1; i <= w.CategoryCount; ++i) {
        const Category &c = w.Categories[i];
        f.beginRow();
        f.left(c.Description, 25);
        f.left(QString::number(c.AccountNo), f.pick(220, 270));
        f.left(c.Expense        ? QStringLiteral("Expense")
                   : c.Transfer ? QStringLiteral("Transfer")
                                : QStringLiteral("Income"),
               f.pick(300, f.fit(500)));
        if (c.Budget.Positive())
            f.right(c.Budget.FormatValue(true), amountEdge);
        f.endRow();
    }
    f.finish();
    SetTitle(&w, w.MyTitle);
    EndPrintJob(std::move(job));
}
