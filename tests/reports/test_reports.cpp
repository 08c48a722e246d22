// The printed reports, drawn into a recording surface (a fixed width rule:
// size 10 plain is 5 points a character, bold 6, size 8 plain 4) and, once,
// into PDF files read back with pdftotext.

#include "ReportFixture.h"
#include "support/Printers.h"

#include "automatics/AutomaticW.h"
#include "controls/Title.h"
#include "document/AutomaticRules.h"
#include "document/SummaryRows.h"
#include "reports/AccountReport.h"
#include "reports/ConsistencyReport.h"
#include "reports/RegisterReports.h"
#include "reports/ReportFrame.h"
#include "reports/SummaryReports.h"
#include "support/RecordBuilders.h"
#include "support/Settle.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

int pick(int W, int portrait, int landscape)
{
    return W >= 600 ? landscape : portrait;
}

// The x at which a right-aligned size-10 plain text ends at edge.
int rightX(const QString &text, int edge)
{
    return edge + (text.startsWith(QLatin1Char('(')) ? 3 : 0) - 5 * int(text.size());
}

// The rightmost end of any text drawn, replaying sizes and weights.
int rightmost(const RecordingGraphics &g)
{
    int size = 12, end = 0;
    bool bold = false;
    for (const QString &op : g.ops) {
        if (op.startsWith(QStringLiteral("size ")))
            size = op.section(QLatin1Char(' '), 1, 1).toInt();
        else if (op.startsWith(QStringLiteral("bold ")))
            bold = op.endsWith(QLatin1Char('1'));
        else if (op.startsWith(QStringLiteral("string "))) {
            const QString text = op.section(QLatin1Char(' '), 3);
            const double perChar = size / 2.0 + (bold ? size / 10.0 : 0.0);
            end = std::max(end, op.section(QLatin1Char(' '), 1, 1).toInt() + int(perChar * text.size()));
        }
    }
    return end;
}

}   // namespace

// ---- Month Summary -------------------------------------------------------------------------------

TEST_F(ReportTest, MonthSummaryPrintsTheListWithItsTotalsNoteAndFooter)
{
    load();
    w->MonthMenu->setListIndex(1);   // August
    const int n = w->CatCount + 1;
    ASSERT_GE(n, 3);
    w->AverageMod = true;
    for (const int W : {576, 734}) {
        RecordingGraphics &g = job(W);
        PrintMV_Action(*w);
        EXPECT_TRUE(at(g, QStringLiteral("Month Summary"), pick(W, 240, 350), 20));
        EXPECT_TRUE(at(g, QStringLiteral("Month: August"), pick(W, 5, 25), 45));
        EXPECT_TRUE(at(g, QStringLiteral("Year: 2006-7"), pick(W, W - 180, 500), 45));
        EXPECT_TRUE(at(g, QStringLiteral("Months: %1").arg(w->MonthAv), pick(W, W - 80, 640), 45));
        EXPECT_TRUE(at(g, QStringLiteral("Total - Year"), pick(W, W - 75, 635), 65));
        for (int r = 0; r < n; ++r) {
            const int y = 85 + 14 * r;
            EXPECT_TRUE(at(g, w->MonthLB->cell(r, 0), pick(W, 15, 25), y)) << r;
            EXPECT_TRUE(at(g, w->MonthLB->cell(r, 1), pick(W, W - 425, 250), y)) << r;
            const QString ytd = w->MonthLB->cell(r, 4);
            EXPECT_TRUE(at(g, ytd, rightX(ytd, pick(W, W - 20, 690)), y)) << r;
        }
        EXPECT_TRUE(line(g, 78 + 14 * n));
        EXPECT_TRUE(at(g, QStringLiteral("Net increase in funds"), pick(W, 60, 180), 92 + 14 * n));
        const QString net = w->YTotalField->cell(0, 0);
        EXPECT_TRUE(at(g, net, rightX(net, pick(W, W - 20, 690)), 92 + 14 * n));
        EXPECT_TRUE(line(g, 99 + 14 * n));
        // In landscape the note (size 8: 204 points) ends two blanks (8
        // points) before the footer at 707.
        EXPECT_TRUE(at(g, QStringLiteral("Note: Average does not include extra-ordinary items"),
                       pick(W, 300, 707 - 204 - 8), 109 + 14 * n));
        // Only the digits of the width are measured (size 8: 4 points each).
        EXPECT_TRUE(at(g, (W >= 600 ? QStringLiteral("L:") : QStringLiteral("P:")) + QString::number(W),
                       W - 12 - 15, 109 + 14 * n));
        EXPECT_EQ(g.pages, 1);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ReportTest, MonthSummaryColoursTheAverageAgainstTheBudget)
{
    load();
    w->MonthMenu->setListIndex(1);
    ASSERT_GE(w->CatCount + 1, 4);
    const struct {
        double code;
        QString colour;   // the op drawn just before the average; "" for none
    } rows[] = {{90, QStringLiteral("color 0 150 0")},
                {91, QString()},
                {110, QString()},
                {110.5, QStringLiteral("color 150 0 0")}};
    ASSERT_GE(w->MonthColourCodes.size(), 4);
    for (int r = 0; r < 4; ++r) {
        w->MonthColourCodes[r] = rows[r].code;
        w->MonthLB->setCell(r, MonthSummaryRow::ColAverage, QStringLiteral("$%1.00").arg(r + 1));
    }
    RecordingGraphics &g = job(734);
    PrintMV_Action(*w);
    for (int r = 0; r < 4; ++r) {
        const QString average = QStringLiteral("$%1.00").arg(r + 1);
        const int i = g.ops.indexOf(QStringLiteral("string %1 %2 ").arg(rightX(average, 590)).arg(85 + 14 * r)
                                    + average);
        ASSERT_GT(i, 0) << r;
        if (rows[r].colour.isEmpty())
            EXPECT_TRUE(g.ops[i - 1].startsWith(QStringLiteral("string "))) << r;
        else
            EXPECT_EQ(g.ops[i - 1], rows[r].colour) << r;
        EXPECT_EQ(g.ops[i + 1], QStringLiteral("color 0 0 0")) << r;
    }
}

TEST_F(ReportTest, OnePageReportsGoOnUnderTheSameHeaderWhenRowsDoNotFit)
{
    load();
    w->MonthMenu->setListIndex(1);
    const int n = w->CatCount + 1;
    ASSERT_GE(n, 4);
    // A page on which every row but the last fits.
    RecordingGraphics &g = job(576, 85 + 14 * n - 14);
    PrintMV_Action(*w);
    EXPECT_EQ(g.pages, 2);
    EXPECT_EQ(count(g, QStringLiteral("string 240 20 Month Summary")), 2);
    const int pageAt = g.ops.indexOf(QStringLiteral("page"));
    EXPECT_TRUE(g.ops.mid(pageAt).contains(QStringLiteral("string 15 85 ") + w->MonthLB->cell(n - 1, 0)));
    EXPECT_TRUE(g.ops.mid(pageAt).contains(QStringLiteral("string 60 106 Net increase in funds")));
}

TEST_F(ReportTest, LandscapeColumnsStayOnANarrowLandscapePage)
{
    load();
    w->MonthMenu->setListIndex(1);
    w->AccountMenu->setListIndex(1);
    for (const int W : {600, 650}) {
        RecordingGraphics &month = job(W);
        PrintMV_Action(*w);
        EXPECT_LE(rightmost(month), W) << W;
        RecordingGraphics &register_ = job(W);
        PrintTransactions(*w, 0);
        EXPECT_TRUE(register_.find(QStringLiteral("Number: 111")));
        EXPECT_LE(rightmost(register_), W) << W;
    }
}

TEST_F(ReportTest, GuardsEndAReportBeforeThePrintDialog)
{
    load();
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> print;
        QString message;
    };
    const Case cases[] = {
        {"month", [this] { w->MonthMenu->setListIndex(-1); }, [this] { PrintMV_Action(*w); },
         QStringLiteral("Please select a month")},
        {"category", [this] { w->CategoryMenu->setListIndex(-1); }, [this] { PrintCV_Action(*w); },
         QStringLiteral("Please select a category")},
        {"account", [this] { w->AccountMenu->setListIndex(-1); }, [this] { PrintTransactions(*w, 0); },
         QStringLiteral("Please select an account")},
        {"no accounts",
         [this] {
             while (w->AccountCount > 0)
                 w->RemoveAccount(w->AccountCount);
         },
         [this] {
             PrintMV_Action(*w);
             PrintCV_Action(*w);
             PrintTransactions(*w, 0);
             AccountSummary(*w);
         },
         QString()},
        {"empty list",
         [this] {
             w->CatTListBox->deleteAllRows();
             w->SelectDisplay = 4;
         },
         [this] { PrintSelectedTransactions(*w); }, QString()},
    };
    for (const Case &c : cases) {
        ui.messages.clear();
        c.prepare();
        c.print();
        EXPECT_EQ(ui.messages, c.message.isEmpty() ? QStringList() : QStringList {c.message}) << c.name;
        EXPECT_TRUE(ui.printRequests.isEmpty()) << c.name;
    }
}

// ---- Category Summary ---------------------------------------------------------------------------

TEST_F(ReportTest, CategorySummaryPrintsMonthsTotalsFooterAndTheGraphBelow)
{
    load();
    w->CategoryMenu->setListIndex(0);   // Food, budget 100.00
    const int n = w->Months;
    ASSERT_EQ(n, 3);
    for (const int W : {576, 734}) {
        RecordingGraphics &g = job(W);
        PrintCV_Action(*w);
        EXPECT_TRUE(at(g, QStringLiteral("Category Summary"), pick(W, 200, 350), 20));
        EXPECT_TRUE(at(g, QStringLiteral("Category: Food"), 5, 45));
        EXPECT_TRUE(at(g, QStringLiteral("Budget: $100.00"), pick(W, 280, W / 2), 45));
        EXPECT_TRUE(at(g, QStringLiteral("Year: 2006-7"), pick(W, 430, W - 100), 45));
        for (int r = 0; r < n; ++r) {
            EXPECT_TRUE(at(g, w->CategoryLB->cell(r, 0), 25, 85 + 14 * r)) << r;
            const QString total = w->CategoryLB->cell(r, 1);
            EXPECT_TRUE(at(g, total, rightX(total, 200), 85 + 14 * r)) << r;
        }
        EXPECT_TRUE(line(g, 78 + 14 * n));
        EXPECT_TRUE(at(g, QStringLiteral("Grand Total"), 100, 92 + 14 * n));
        EXPECT_TRUE(line(g, 99 + 14 * n));
        EXPECT_TRUE(at(g, (W >= 600 ? QStringLiteral("L:") : QStringLiteral("P:")) + QString::number(W),
                       W - 27, 111 + 14 * n));
        // The graph's value axis, 60 points into a plot whose top is 126 + 14n.
        const int x = pick(W, 1, 100) + 60, top = 126 + 14 * n;
        EXPECT_TRUE(g.ops.contains(QStringLiteral("line %1 %2 %1 %3").arg(x).arg(top + 225).arg(top + 10)));
        EXPECT_EQ(g.pages, 1);
    }
    // A category without a budget prints none.
    w->CategoryMenu->setListIndex(2);
    RecordingGraphics &g = job(576);
    PrintCV_Action(*w);
    EXPECT_TRUE(g.find(QStringLiteral("Category: Gifts")));
    EXPECT_TRUE(g.strings().filter(QStringLiteral("Budget:")).isEmpty());
}

// The graph's page names the category and the year under the title, as the
// first page does, without the table's headings.
// Where the graph would pass the page's end, it is drawn smaller below the
// totals when 70 percent of it or more fits there.
TEST_F(ReportTest, ACategoryGraphThatWouldPassThePageEndIsDrawnSmallerWhereItFits)
{
    load();
    w->CategoryMenu->setListIndex(0);
    RecordingGraphics &g = job(576, 400);
    PrintCV_Action(*w);
    EXPECT_EQ(g.pages, 1);
    EXPECT_TRUE(g.ops.contains(QStringLiteral("string 549 153 P:576")));
    // The graph's top left at (1, 168): 232 points are left, a scale of
    // 0.92. Its value axis (61, 393 up to 178 at full size) becomes 56,
    // 375 up to 177, and its labels are drawn at size 9.
    EXPECT_TRUE(g.ops.contains(QStringLiteral("line 56 375 56 177"))) << g.ops.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(g.ops.contains(QStringLiteral("line 61 393 61 178")));
    EXPECT_TRUE(g.ops.contains(QStringLiteral("size 9")));
}

// Where less than 70 percent of it fits, the graph goes whole onto a page of
// its own, centred below a header that names the category and the year.
TEST_F(ReportTest, ACategoryGraphThatWouldNotFitGoesWholeAndCentredOntoAPageThatNamesIt)
{
    load();
    w->CategoryMenu->setListIndex(0);
    RecordingGraphics &g = job(576, 320);
    PrintCV_Action(*w);
    EXPECT_EQ(g.pages, 2);
    const int pageAt = g.ops.indexOf(QStringLiteral("page"));
    EXPECT_LT(g.ops.indexOf(QStringLiteral("string 549 153 P:576")), pageAt);
    const QStringList second = g.ops.mid(pageAt);
    for (const QString &op : {QStringLiteral("string 200 20 Category Summary"), QStringLiteral("line 0 25 576 25"),
                              QStringLiteral("string 5 45 Category: Food"),
                              QStringLiteral("string 280 45 Budget: $100.00"),
                              QStringLiteral("string 430 45 Year: 2006-7"), QStringLiteral("line 0 50 576 50")})
        EXPECT_TRUE(second.contains(op)) << op.toStdString();
    EXPECT_TRUE(second.filter(QStringLiteral("Month")).isEmpty());
    // Centred: the plot, 500 by 250, at (38, 62) in the 576 by 265 points
    // below the header's rule; its value axis from 72 to 287 at x 98.
    EXPECT_TRUE(second.contains(QStringLiteral("line 98 287 98 72"))) << second.join(QLatin1Char('\n')).toStdString();
}

// ---- Transaction Report ---------------------------------------------------------------------------

namespace {
// A picker script: choose `row` and press OK; the title then is kept in *title.
std::function<int(QDialog *)> pickMonth(int row, QStringList *rows, QString *title, Coinhrbr *w)
{
    return [=](QDialog *d) {
        auto *p = static_cast<PrintW *>(d);
        for (int i = 0; i < p->Months->rowCount(); ++i)
            rows->append(p->Months->list(i));
        *title = TitleText(w);
        p->Months->setListIndex(row);
        p->OKButton_Action();
        return int(p->result());
    };
}
}   // namespace

TEST_F(ReportTest, TransactionReportOfOneMonthPrintsOnlyThatMonthsRegisterRows)
{
    load();
    w->AccountMenu->setListIndex(0);   // All Accounts
    w->TransListBox->setCellCheck(3, 0, true);
    QStringList rows;
    QString title;
    ui.dialogScripts.push_back(pickMonth(2, &rows, &title, w.get()));
    RecordingGraphics &g = job(576);
    PrintTrans_Action(*w);

    EXPECT_EQ(ui.dialogs, QStringList {QStringLiteral("Print Month")});
    EXPECT_EQ(rows, (QStringList {"All months", "July", "August", "September"}));
    EXPECT_EQ(title, QStringLiteral("Coinharbor Data - Printing Transactions"));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor Data"));
    EXPECT_TRUE(at(g, QStringLiteral("Transaction Report"), 200, 20));
    EXPECT_TRUE(at(g, QStringLiteral("Year: 2006-7"), 5, 20));
    EXPECT_TRUE(at(g, QStringLiteral("Page: 1"), 576 - 60, 20));
    EXPECT_TRUE(at(g, QStringLiteral("(Single month only)"), 345, 20));
    EXPECT_TRUE(at(g, QStringLiteral("Account Name: All Accounts"), 5, 45));
    EXPECT_TRUE(at(g, QStringLiteral("Kind"), 340, 65));
    // The August rows only, in register order, one row step apart.
    QStringList august;
    for (int r = 0; r <= w->TransDisplay; ++r)
        if (w->TransListBox->cell(r, 11) == QStringLiteral("8"))
            august << w->TransListBox->cell(r, 1);
    ASSERT_EQ(august.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(at(g, august[i], 15, 85 + 14 * i)) << i;
    EXPECT_EQ(count(g, QStringLiteral("string 15 ")), 3);
    // Row 3 is ticked: the check mark in the dingbat face, then Helvetica again.
    const int tick = g.ops.indexOf(QStringLiteral("string 3 %1 4").arg(85 + 14 * (3 - 2)));
    ASSERT_GT(tick, 0);
    EXPECT_EQ(g.ops[tick - 1], QStringLiteral("font Zapf Dingbats"));
    EXPECT_EQ(g.ops[tick + 1], QStringLiteral("font Helvetica"));
    EXPECT_TRUE(line(g, 85 + 14 * 3 - 7));
    EXPECT_TRUE(at(g, QStringLiteral("P:576"), 576 - 27, 85 + 14 * 3 + 7));
}

// A month without a row in the register would print a page of headings
// alone: the report says so instead and opens no print dialog.
TEST_F(ReportTest, AMonthWithoutARowInTheRegisterSaysSoAndPrintsNothing)
{
    load();
    w->AccountMenu->setListIndex(2);   // account 222: only August's transfer
    ASSERT_EQ(w->TransDisplay, 0);
    PrintTransactions(*w, 1);          // July
    EXPECT_EQ(ui.messages, QStringList {QStringLiteral(
                               "There is nothing to print for July: the register holds no transaction of that month.")});
    EXPECT_TRUE(ui.printRequests.isEmpty());
    // Its August prints that row.
    ui.messages.clear();
    RecordingGraphics &g = job(576);
    PrintTransactions(*w, 2);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(count(g, QStringLiteral("string 15 ")), 1);
}

TEST_F(ReportTest, TheMonthPickerGoingAwayPrintsNothing)
{
    load();
    w->AccountMenu->setListIndex(0);
    const std::function<void(PrintW *)> ways[] = {
        [](PrintW *p) { p->CancelButton_Action(); },
        [](PrintW *p) { p->reject(); },   // Escape
        [](PrintW *p) {                   // the close box of the shown picker
            p->show();
            p->close();
        },
    };
    for (const auto &way : ways) {
        ui.dialogScripts.push_back([&way](QDialog *d) {
            way(static_cast<PrintW *>(d));
            return int(d->result());
        });
        PrintTrans_Action(*w);
        EXPECT_TRUE(ui.printRequests.isEmpty());
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor Data"));
    }
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(ReportTest, TransactionReportBreaksPagesAndNamesTheAccount)
{
    load();
    w->AccountMenu->setListIndex(1);
    const int rows = w->TransDisplay + 1;
    ASSERT_GE(rows, 4);
    // Three rows a page (baselines 85, 99, 113).
    RecordingGraphics &g = job(734, 127);
    PrintTransactions(*w, 0);
    EXPECT_TRUE(at(g, QStringLiteral("Account Name: Account"), 25, 45));
    EXPECT_TRUE(at(g, QStringLiteral("Number: 111"), 600, 45));
    EXPECT_FALSE(g.find(QStringLiteral("(Single month only)")));
    EXPECT_EQ(count(g, QStringLiteral("string 15 ")), rows);
    EXPECT_EQ(g.pages, (rows + 2) / 3 + (rows % 3 == 0 ? 1 : 0));
    EXPECT_TRUE(at(g, QStringLiteral("Page: 2"), 734 - 60, 20));
    // Every page under its header: the last row takes the closing rule and
    // the footer onto a page of its own where they would not fit below it.
    EXPECT_EQ(count(g, QStringLiteral("string 350 20 Transaction Report")), g.pages);
}

// ---- Selected Transaction Report -------------------------------------------------------------------

TEST_F(ReportTest, SelectedTransactionReportPrintsOnlyTheRowsTheListHolds)
{
    load();
    w->CatTListBox->deleteAllRows();
    for (int r = 0; r < 3; ++r)
        w->CatTListBox->addRow({QStringLiteral("8/%1/06").arg(r + 1),
                                QStringLiteral("A rather long description of it"), QStringLiteral("Food"),
                                QStringLiteral("   Exp"), QStringLiteral("$1.00"),
                                QStringLiteral("($%1.00)").arg(r + 1)});
    w->SelectDisplay = 5;   // more than the list holds now
    for (const int W : {576, 770}) {
        RecordingGraphics &g = job(W);
        PrintCM_Action(*w);
        EXPECT_TRUE(at(g, QStringLiteral("Selected Transaction Report"), pick(W, 150, 300), 20));
        // The landscape kind column stands at 570, where the Transaction
        // report's stands at 470.
        EXPECT_TRUE(at(g, QStringLiteral("Kind"), pick(W, 340, 570), 65));
        EXPECT_TRUE(at(g, QStringLiteral("Total"), W - 55, 65));
        EXPECT_FALSE(g.find(QStringLiteral("Account Name: All Accounts")));
        EXPECT_EQ(count(g, QStringLiteral("string 15 ")), 3);
        EXPECT_TRUE(at(g, QStringLiteral("   Exp"), pick(W, 340, 570), 85));
        EXPECT_TRUE(at(g, QStringLiteral("($3.00)"), W - 25 + 3 - 35, 113));
        // 31 characters of 5 points in a column of 150. The category moves
        // right into the room it has spare (to 230), so the description
        // keeps its 150 points with two blanks before "Food"; the ellipsis
        // (15 points here) leaves 27 characters.
        EXPECT_TRUE(at(g,
                       W >= 600 ? QStringLiteral("A rather long description of it")
                                : QStringLiteral("A rather long description o..."),
                       70, 85));
        EXPECT_TRUE(at(g, QStringLiteral("Food"), pick(W, 230, 280), 85));
        EXPECT_TRUE(at(g, pick(W, 0, 1) ? QStringLiteral("L:770") : QStringLiteral("P:576"), W - 27, 134));
    }
}

// ---- Account Report --------------------------------------------------------------------------------

TEST_F(ReportTest, AccountReportListsAccountsThenCategoriesUnderTheirHeadings)
{
    load();
    w->Accounts[2].Initial = Money::fromText(QStringLiteral("-5.25"));
    const int A = w->AccountCount, C = w->CategoryCount;
    ASSERT_EQ(A, 2);
    for (const int W : {576, 734}) {
        QString printingTitle;
        jobs.emplace_back(W, 792);
        RecordingGraphics &g = jobs.back();
        ui.printers.push_back([this, &g, &printingTitle](const PrinterSetup &) {
            printingTitle = TitleText(w.get());
            return std::make_unique<TeeGraphics>(g);
        });
        AccountSummary(*w);
        EXPECT_EQ(printingTitle, QStringLiteral("Coinharbor - Printing"));
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor Data"));
        EXPECT_TRUE(at(g, QStringLiteral("Account Report"), pick(W, 220, 350), 20));
        EXPECT_TRUE(at(g, QStringLiteral("Year: 2006-7"), pick(W, 0, 20), 45));
        EXPECT_TRUE(line(g, 50));
        // A heading that would pass the right edge moves in (15 bold characters).
        int x = 0;
        ASSERT_TRUE(g.find(QStringLiteral("Initial Balance"), &x));
        EXPECT_EQ(x, W - 90);
        EXPECT_TRUE(at(g, QStringLiteral("1"), pick(W, 30, 50) - 5, 65));
        EXPECT_TRUE(at(g, QStringLiteral("2"), pick(W, 30, 50) - 5, 79));
        EXPECT_TRUE(at(g, QStringLiteral("222"), pick(W, 300, 500), 79));
        EXPECT_TRUE(at(g, QStringLiteral("($5.25)"), pick(W, W - 10, W - 15) + 3 - 35, 79));
        EXPECT_TRUE(line(g, 58 + 14 * A));
        EXPECT_TRUE(at(g, QStringLiteral("Category name: "), 25, 72 + 14 * A));
        EXPECT_TRUE(line(g, 77 + 14 * A));
        const QString kinds[] = {QStringLiteral("Expense"), QStringLiteral("Income"),
                                 QStringLiteral("Expense"), QStringLiteral("Transfer"),
                                 QStringLiteral("Expense")};
        for (int j = 1; j <= C; ++j) {
            const int y = 78 + 14 * A + 14 * j;
            EXPECT_TRUE(at(g, w->Categories[j].Description, 25, y)) << j;
            EXPECT_TRUE(at(g, kinds[j - 1], pick(W, 300, 500), y)) << j;
        }
        // Gifts and Move have no budget; Food's is printed.
        EXPECT_TRUE(at(g, QStringLiteral("$100.00"), pick(W, W - 10, W - 15) - 35, 78 + 14 * A + 14));
        EXPECT_EQ(g.strings().filter(QStringLiteral("$")).size(), 2 + 3);
        EXPECT_TRUE(line(g, 85 + 14 * A + 14 * C));
        EXPECT_TRUE(at(g, QStringLiteral("A:") + QString::number(W), W - 12 - 10, 99 + 14 * A + 14 * C));
    }
    // Cancel gives the title back too.
    cancelJob();
    AccountSummary(*w);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Coinharbor Data"));
}

// An account number moves left over the names only as far as what most rows
// need: on a page 540 wide (amounts of 45 points at edge 530, so the numbers
// end by 474) a number that fits whole nearer its names moves left where that
// cuts fewer texts; one too long for the page gives way with "..." in its own
// row at its place (300), and the names keep their room up to it.
TEST_F(ReportTest, AnAccountNumberTooLongForThePageGivesWayInItsOwnRow)
{
    const QString longName = QStringLiteral("Harbour Savings Bank, the family's everyday account");   // 255 points
    struct Case {
        const char *name;
        QString number;
        QString description;
        int x;              // where the numbers and their heading stand
        bool numberWhole;
        QString firstName;  // the first account's name as printed
    };
    const QString forty = QStringLiteral("10-9183-009-9536-97 joint account, close");   // 200 points
    const Case cases[] = {
        // At 300 the name (room 210) and the number are cut; at 274 only
        // the name is.
        {"fits further left", forty, longName, 274, true, longName.left(33) + QStringLiteral("...")},
        {"fits further left, short names", forty, QStringLiteral("Account"), 274, true, QStringLiteral("Account")},
        // 290 points: whole only from 185, left of half the names' room.
        {"too long", QStringLiteral("10-9183-009-9536-97 joint, closed in March; see the letter"), longName, 300, false,
         longName.left(39) + QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        load();
        w->Accounts[1].Number = c.number;
        w->Accounts[1].Description = c.description;
        RecordingGraphics &g = job(540);
        AccountSummary(*w);
        EXPECT_TRUE(at(g, QStringLiteral("Account Name: "), 80, 45)) << c.name;
        EXPECT_TRUE(at(g, QStringLiteral("Account Number"), c.x, 45)) << c.name;
        EXPECT_TRUE(g.find(QStringLiteral("Initial Balance"))) << c.name;
        const QStringList printed = g.strings().filter(c.number.left(19));
        ASSERT_EQ(printed.size(), 1) << c.name;
        EXPECT_EQ(printed[0] == c.number, c.numberWhole) << c.name << ": " << printed[0].toStdString();
        if (!c.numberWhole) {
            EXPECT_TRUE(printed[0].endsWith(QStringLiteral("..."))) << printed[0].toStdString();
        }
        EXPECT_TRUE(at(g, printed[0], c.x, 65)) << c.name;
        // It ends two blanks before the amount.
        const QString amount = w->Accounts[1].Initial.FormatValue(true);
        EXPECT_LE(c.x + 5 * int(printed[0].size()) + 10, rightX(amount, 530)) << c.name;
        EXPECT_TRUE(at(g, c.firstName, 80, 65)) << c.name << "\n" << g.ops.join(QLatin1Char('\n')).toStdString();
        // The other account's row is as it always is.
        EXPECT_TRUE(at(g, QStringLiteral("222"), c.x, 79)) << c.name;
        EXPECT_TRUE(at(g, QStringLiteral("Account"), 80, 79)) << c.name;
        EXPECT_LE(rightmost(g), 540);
    }
}

// ---- Automatic Transactions Report ------------------------------------------------------------------

TEST_F(ReportTest, AutomaticsReportPrintsTheListRowsWithTheDayFromItsHiddenColumn)
{
    load();
    w->AppendAutomatic(Auto("Rent", 9, "M", 1, "-12.50", 0));
    w->AppendAutomatic(Auto("Pay", 10, "Q", 4, "1500.00", 1));
    AutomaticW *a = OpenAutomaticsList(*w);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->PrintPB->isEnabled());
    for (const int W : {576, 734}) {
        RecordingGraphics &g = job(W);
        a->PrintPB->click();
        EXPECT_TRUE(at(g, QStringLiteral("Automatic Transactions Report"), pick(W, 150, 300), 20));
        EXPECT_TRUE(at(g, QStringLiteral("Page: 1"), W - pick(W, 65, 70), 20));
        EXPECT_TRUE(at(g, QStringLiteral("Start Month"), pick(W, 130, 150), 45));
        EXPECT_TRUE(line(g, 50));
        EXPECT_TRUE(at(g, QStringLiteral("9"), 95, 65));
        EXPECT_TRUE(at(g, QStringLiteral("10"), 92, 79));
        EXPECT_TRUE(at(g, QStringLiteral("Rent"), pick(W, 200, 230), 65));
        const QString rent = a->AutomaticLB->cell(0, automatics::CellAmount);
        EXPECT_TRUE(at(g, rent, rightX(rent, pick(W, W - 15, W - 25)), 65));
        // "L:" on either page.
        EXPECT_TRUE(at(g, QStringLiteral("L:") + QString::number(W), W - 27, 93 + 7));
    }
    a->ClosePB_Action();
}

// ---- On paper ------------------------------------------------------------------------------------------

TEST_F(ReportTest, EveryReportsPdfHoldsItsRows)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    AutomaticW *a = loadForEveryReport();
    QTemporaryDir dir;
    const struct {
        const char *name;
        std::function<void()> print;
        QStringList texts;
    } reports[] = {
        {"month", [this] { PrintMV_Action(*w); }, {"Month Summary", "Net increase in funds", "Salary"}},
        {"category", [this] { PrintCV_Action(*w); }, {"Category Summary", "Grand Total", "Aug", "Average"}},
        {"transactions",
         [this] { PrintTransactions(*w, 0); },
         {"Transaction Report", "All Accounts", "Gifts"}},
        {"selected",
         [this] { PrintSelectedTransactions(*w); },
         {"Selected Transaction Report", "Corner shop"}},
        {"account", [this] { AccountSummary(*w); }, {"Account Report", "Transfer", "222"}},
        {"automatics", [a] { a->PrintPB_Action(); }, {"Automatic Transactions Report", "Rent", "($12.50)"}},
        {"consistency",
         [this] {
             const QList<ConsistencyScan::Row> rows {
                 {QStringLiteral("Account Number"), QStringLiteral("32-0424-001-7368-45"),
                  QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance"), QString()},
                 {QStringLiteral("                     Year "), QStringLiteral("    2006"),
                  QStringLiteral("$5.00"), QStringLiteral("$7.00"), QStringLiteral("See note B")}};
             PrintConsistencyReport(*w, rows, 2,
                                    QStringLiteral("Inconsistencies detected, marked by notes."));
         },
         {"Consistency Check Report", "32-0424-001-7368-45", "See note B",
          "Result: Inconsistencies detected, marked by notes."}},
    };
    for (const auto &report : reports) {
        const QString path = dir.filePath(QString::fromLatin1(report.name) + QStringLiteral(".pdf"));
        ui.printers.push_back([path](const PrinterSetup &setup) { return OpenPdfGraphics(setup, path); });
        report.print();
        QProcess p;
        StartChild(p, pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(kStepMs)) << report.name;
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &t : report.texts)
            EXPECT_TRUE(text.contains(t)) << report.name << ": " << t.toStdString() << "\n"
                                          << text.toStdString();
    }
    a->ClosePB_Action();
}

// The print service lists each job by the document and what it prints.
TEST_F(ReportTest, EveryReportNamesItsPrintJob)
{
    AutomaticW *a = loadForEveryReport();
    const QList<ConsistencyScan::Row> checked {{QStringLiteral("Account Number"), QStringLiteral("111"),
                                                QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance"),
                                                QString()}};
    const struct {
        std::function<void()> print;
        const char *job;
    } reports[] = {
        {[this] { PrintMV_Action(*w); }, "Coinharbor Data - Month Summary, August 2006-7"},
        {[this] { PrintCV_Action(*w); }, "Coinharbor Data - Category Summary, Food, 2006-7"},
        {[this] {
             w->AccountMenu->setListIndex(0);
             PrintTransactions(*w, 0);
         },
         "Coinharbor Data - Transaction Report, All Accounts, 2006-7"},
        {[this] {
             w->AccountMenu->setListIndex(0);
             PrintTransactions(*w, 2);
         },
         "Coinharbor Data - Transaction Report, All Accounts, August 2006-7"},
        {[this] {
             w->Accounts[2].Description = QStringLiteral("Savings");
             w->AccountMenu->setListIndex(2);
             PrintTransactions(*w, 0);
         },
         "Coinharbor Data - Transaction Report, Savings, 2006-7"},
        {[this] { PrintSelectedTransactions(*w); }, "Coinharbor Data - Selected Transaction Report, 2006-7"},
        {[this] { AccountSummary(*w); }, "Coinharbor Data - Account Report, 2006-7"},
        {[a] { a->PrintPB_Action(); }, "Coinharbor Data - Automatic Transactions Report, 2006-7"},
        {[this, &checked] { PrintConsistencyReport(*w, checked, 1, QStringLiteral("No inconsistencies.")); },
         "Coinharbor Data - Consistency Check Report, 2006-7"},
    };
    for (const auto &report : reports) {
        QString named;
        ui.printers.push_back([&named](const PrinterSetup &setup) {
            named = setup.jobName;
            return nullptr;
        });
        report.print();
        EXPECT_EQ(named, QString::fromLatin1(report.job));
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(QLatin1Char('|')).toStdString();
    a->ClosePB_Action();
}

// A report sent to a printer the system no longer knows (removed, or the
// print service stopped, while the print dialog was open) is said not
// printed, as a PDF file that cannot be written is.
TEST_F(ReportTest, AReportForAPrinterThatIsGoneIsSaidNotPrinted)
{
    load();
    {
        // A print service keeps its own printer (the default) in place of a
        // name it does not know: no report of a test goes to a real printer.
        QPrinter probe;
        probe.setPrinterName(QStringLiteral("Coinharbor Printer That Was Removed"));
        if (QPrinterInfo::availablePrinterNames().contains(probe.printerName()))
            GTEST_SKIP() << "the print service kept its printer \"" << probe.printerName().toStdString() << "\"";
    }
    ui.printers.push_back([](const PrinterSetup &setup) {
        auto printer = MakePrinter(setup);
        printer->setPrinterName(QStringLiteral("Coinharbor Printer That Was Removed"));
        return OpenPrintJob(std::move(printer), setup);
    });
    AccountSummary(*w);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The report was not printed.\n")))
        << ui.messages[0].toStdString();
    EXPECT_EQ(ui.icons, QList<MessageIcon> {MessageIcon::Stop});
}

// ---- The month picker on screen -----------------------------------------------------------------------

// Return with the keys on the month popup prints the month it shows, as OK
// does, and Escape goes away, under every platform theme: GTK's has Return
// press a control like a button, which opened the popup's list and left the
// picker standing. CTest runs this once more under that theme, saying so in
// COINHARBOR_PLATFORM_THEME.
TEST_F(ReportTest, ReturnInTheMonthPickerPrintsTheMonthShownAndEscapeGoesAway)
{
    if (qEnvironmentVariable("COINHARBOR_PLATFORM_THEME") == QLatin1String("gtk3")) {
        const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
        ASSERT_NE(theme, nullptr);
        const auto pressing = theme->themeHint(QPlatformTheme::ButtonPressKeys).value<QList<Qt::Key>>();
        ASSERT_TRUE(pressing.contains(Qt::Key_Return)) << "the GTK theme is not in force";
    }
    load();
    w->AccountMenu->setListIndex(0);
    const struct {
        const char *name;
        QList<Qt::Key> keys;
        int printed;   // the month printed (0: all of them), or -1: nothing
    } cases[] = {
        {"Return", {Qt::Key_Return}, 0},
        {"Enter", {Qt::Key_Enter}, 0},
        {"Down, Down, Return", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2},
        {"Escape", {Qt::Key_Escape}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.printRequests.clear();
        jobs.clear();
        ui.printers.clear();
        RecordingGraphics &g = job(576);
        bool listOpened = false, leftStanding = false;
        ui.dialogScripts.push_back([&](QDialog *d) {
            auto *p = static_cast<PrintW *>(d);
            p->show();
            QApplication::setActiveWindow(p);
            p->Months->setFocus(Qt::TabFocusReason);
            Settle();
            for (Qt::Key key : c.keys) {
                QTest::keyClick(QApplication::focusWidget(), key);
                Settle();
                listOpened = listOpened || p->Months->view()->isVisible();
            }
            leftStanding = p->isVisible();
            if (leftStanding) {
                p->Months->hidePopup();
                p->CancelButton_Action();
            }
            return int(p->result());
        });
        PrintTrans_Action(*w);
        EXPECT_FALSE(listOpened);
        EXPECT_FALSE(leftStanding);
        EXPECT_TRUE(ui.dialogScripts.empty());
        EXPECT_EQ(ui.printRequests.size(), c.printed < 0 ? 0 : 1);
        if (c.printed < 0)
            continue;
        EXPECT_TRUE(at(g, QStringLiteral("Transaction Report"), 200, 20));
        EXPECT_EQ(static_cast<bool>(g.find(QStringLiteral("(Single month only)"))), c.printed > 0);
    }
}

TEST_F(ReportTest, PictureOfTheMonthPicker)
{
    load();
    w->AccountMenu->setListIndex(0);
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *p = static_cast<PrintW *>(d);
        p->show();
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("COINHARBOR_SHOTS");
        const QDir dir = folder.isEmpty() ? QDir::temp() : QDir(folder);
        p->grab().save(dir.filePath(QStringLiteral("coinharbor-print-month.png")));
        // Every caption whole in its place, whatever the face.
        EXPECT_LE(p->PMText->fontMetrics().horizontalAdvance(p->PMText->text()), p->PMText->width());
        for (QPushButton *b : {p->OKButton, p->CancelButton})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
        EXPECT_EQ(p->Months->currentText(), QStringLiteral("All months"));
        EXPECT_TRUE(p->OKButton->isDefault());
        p->CancelButton_Action();
        return int(p->result());
    });
    PrintTrans_Action(*w);
    EXPECT_TRUE(ui.printRequests.isEmpty());
}
