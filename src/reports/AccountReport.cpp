#include "reports/AccountReport.h"

#include "controls/Title.h"
#include "document/CategoryKinds.h"
#include "document/EntryRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"

#include <algorithm>

void AccountSummary(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Method:AccountsSummary called."));
    const QString yearText = ReportYearText(w);
    if (w.AccountCount == 0)
        return;
    SetTitle(&w, QStringLiteral("Coinharbor - Printing"));
    auto job = StartPrintJob(w, QStringLiteral("Account Report, ") + yearText);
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

    // Each section's columns, laid once for the page from what they print
    // (after the frame has chosen the layout).
    ReportColumns accounts, categories;
    ReportTable accountTable, categoryTable;

    // A page holds the headings of the rows it holds: the accounts' on the
    // first page and on pages that go on with accounts, the categories' on
    // pages that go on with categories.
    bool categoryPages = false;
    ReportFrame f(g, style, yearText, [&](ReportFrame &f) {
        if (categoryPages) {
            f.heading(QStringLiteral("Year: ") + yearText, f.pick(5, 25), 20);
            f.headings(categories, categoryTable, 45);
            return;
        }
        f.heading(QStringLiteral("Year: ") + yearText, f.pick(0, 20), 45);
        f.headings(accounts, accountTable, 45);
    });
    const int W = f.W();
    const int amountEdge = f.pick(W - 10, W - 15);
    // An account number too long for the page gives way before the names
    // lose more than half their room.
    const int nameX = f.pick(80, 125), numberX = f.pick(300, f.fit(500));
    // Row i is the account, or the category, at position i.
    using Text = std::optional<QString>;
    accountTable = {
        {.column = accounts.amount(f.pick(30, 50)), .text = [](int i) -> Text { return QString::number(i); }},
        {.column = accounts.text(nameX),
         .text = [&w](int i) -> Text { return w.Accounts[i].Description; },
         .heading = QStringLiteral("Account Name: ")},
        {.column = accounts.whole(numberX, nameX + (numberX - nameX) / 2.0),
         .text = [&w](int i) -> Text { return w.Accounts[i].Number; },
         .heading = QStringLiteral("Account Number")},
        {.column = accounts.amount(amountEdge),
         .text = [&w](int i) -> Text { return w.Accounts[i].Initial.FormatValue(true); },
         .heading = QStringLiteral("Initial Balance"),
         .headingFrom = -70}};
    categoryTable = {
        {.column = categories.text(25),
         .text = [&w](int i) -> Text { return w.Categories[i].Description; },
         .heading = QStringLiteral("Category name: ")},
        {.column = categories.whole(f.pick(220, 270)),
         .text = [&w](int i) -> Text { return QString::number(w.Categories[i].AccountNo); },
         .heading = QStringLiteral("Account")},
        {.column = categories.whole(f.pick(300, f.fit(500))),
         .text = [&w](int i) -> Text { return KindWord(KindOf(w.Categories[i])); },
         .heading = QStringLiteral("Kind")},
        {.column = categories.amount(amountEdge),
         .text = [&w](int i) -> Text {
             const Money &budget = w.Categories[i].Budget;
             if (!budget.Positive())
                 return std::nullopt;
             return budget.FormatValue(true);
         },
         .heading = QStringLiteral("Budget"),
         .headingFrom = -40}};
    g.TextSize(10);
    g.Bold(false);
    HoldRows(accounts, g, accountTable, RowRange(1, w.AccountCount + 1));
    accounts.lay(g);
    HoldRows(categories, g, categoryTable, RowRange(1, w.CategoryCount + 1));
    categories.lay(g);
    f.header();

    // Without categories, the category section's rule, headings and rule
    // and the closing rule and footer below them stay on the last account's
    // page (the first category row would stand 27 points below it).
    f.rows(accounts, accountTable, RowRange(1, w.AccountCount + 1), w.CategoryCount == 0 ? 27 + f.closingDepth() : 0);

    // The category section: rule, headings, rule; where its first two rows
    // (or its only one, with the closing lines) would not fit below them,
    // the categories begin a page of their own under their headings, so no
    // page ends on the headings and a single row.
    const int firstRows = std::min(int(w.CategoryCount), 2);
    const int firstDepth = w.CategoryCount <= 2 ? f.closingDepth() : 0;
    categoryPages = true;   // a page from here on goes on with categories
    if (w.CategoryCount > 0 && !f.rowFits(f.y() + 27 + 14 * (firstRows - 1), firstDepth)) {
        g.DrawLine(0, f.y() - 7, W, f.y() - 7);
        f.newPage();
    } else {
        int y = f.y() - 7;
        g.Bold(true);
        g.DrawLine(0, y, W, y);
        y += 14;
        f.headings(categories, categoryTable, y);
        y += f.drawFields() + 5;
        g.DrawLine(0, y, W, y);
        g.Bold(false);
        f.setY(y + 15);
    }

    f.rows(categories, categoryTable, RowRange(1, w.CategoryCount + 1), f.closingDepth());
    f.finish();
    SetTitle(&w, w.MyTitle);
    EndPrintJob(std::move(job));
}
