#include "reports/AccountReport.h"

#include "controls/Title.h"
#include "document/CategoryKinds.h"
#include "document/EntryRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/ReportColumns.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPrinting.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// What the report prints of each account and category (index i at i - 1),
// copied on the window's thread.
struct AccountReportTexts {
    QString yearText;
    QStringList accountNames, accountNumbers, initials;
    QStringList categoryNames, categoryAccounts, kinds;
    std::vector<std::optional<QString>> budgets;
};

void DrawAccountReport(Graphics &g, const AccountReportTexts &t);

}   // namespace

void AccountSummary(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Method:AccountsSummary called."));
    const QString yearText = ReportYearText(w);
    if (w.AccountCount == 0)
        return;
    SetTitle(&w, QStringLiteral("Coinharbor - Printing"));
    AccountReportTexts t;
    t.yearText = yearText;
    for (int i = 1; i <= w.AccountCount; ++i) {
        t.accountNames << w.Accounts[i].Description;
        t.accountNumbers << w.Accounts[i].Number;
        t.initials << w.Accounts[i].Initial.FormatValue(true);
    }
    for (int i = 1; i <= w.CategoryCount; ++i) {
        const Category &c = w.Categories[i];
        t.categoryNames << c.Description;
        t.categoryAccounts << QString::number(c.AccountNo);
        t.kinds << KindWord(KindOf(c));
        t.budgets.push_back(c.Budget.Positive() ? std::optional<QString>(c.Budget.FormatValue(true)) : std::nullopt);
    }
    PrintReport(w, QStringLiteral("Account Report, ") + yearText, [t](Graphics &g) { DrawAccountReport(g, t); });
    SetTitle(&w, w.MyTitle);
}

namespace {

void DrawAccountReport(Graphics &g, const AccountReportTexts &t)
{
    const QString &yearText = t.yearText;
    const int accountCount = int(t.accountNames.size());
    const int categoryCount = int(t.categoryNames.size());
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
         .text = [&t](int i) -> Text { return t.accountNames[i - 1]; },
         .heading = QStringLiteral("Account Name: ")},
        {.column = accounts.whole(numberX, nameX + (numberX - nameX) / 2.0),
         .text = [&t](int i) -> Text { return t.accountNumbers[i - 1]; },
         .heading = QStringLiteral("Account Number")},
        {.column = accounts.amount(amountEdge),
         .text = [&t](int i) -> Text { return t.initials[i - 1]; },
         .heading = QStringLiteral("Initial Balance"),
         .headingFrom = -70}};
    categoryTable = {
        {.column = categories.text(25),
         .text = [&t](int i) -> Text { return t.categoryNames[i - 1]; },
         .heading = QStringLiteral("Category name: ")},
        {.column = categories.whole(f.pick(220, 270)),
         .text = [&t](int i) -> Text { return t.categoryAccounts[i - 1]; },
         .heading = QStringLiteral("Account")},
        {.column = categories.whole(f.pick(300, f.fit(500))),
         .text = [&t](int i) -> Text { return t.kinds[i - 1]; },
         .heading = QStringLiteral("Kind")},
        {.column = categories.amount(amountEdge),
         .text = [&t](int i) -> Text { return t.budgets[size_t(i - 1)]; },
         .heading = QStringLiteral("Budget"),
         .headingFrom = -40}};
    g.TextSize(10);
    g.Bold(false);
    HoldRows(accounts, g, accountTable, RowRange(1, accountCount + 1));
    accounts.lay(g);
    HoldRows(categories, g, categoryTable, RowRange(1, categoryCount + 1));
    categories.lay(g);
    f.header();

    // Without categories, the category section's rule, headings and rule
    // and the closing rule and footer below them stay on the last account's
    // page (the first category row would stand 27 points below it).
    f.rows(accounts, accountTable, RowRange(1, accountCount + 1), categoryCount == 0 ? 27 + f.closingDepth() : 0);

    // The category section: rule, headings, rule; where its first two rows
    // (or its only one, with the closing lines) would not fit below them,
    // the categories begin a page of their own under their headings, so no
    // page ends on the headings and a single row.
    const int firstRows = std::min(int(categoryCount), 2);
    const int firstDepth = categoryCount <= 2 ? f.closingDepth() : 0;
    categoryPages = true;   // a page from here on goes on with categories
    if (categoryCount > 0 && !f.rowFits(f.y() + 27 + 14 * (firstRows - 1), firstDepth)) {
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

    f.rows(categories, categoryTable, RowRange(1, categoryCount + 1), f.closingDepth());
    f.finish();
}

}   // namespace
