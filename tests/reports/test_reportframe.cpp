#include "appstate/App.h"
#include "controls/Graphics.h"
#include "controls/Interaction.h"
#include "controls/Printing.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/ReportColumns.h"
#include "reports/ReportCommands.h"
#include "reports/ReportFrame.h"
#include "support/StartChild.h"
#include "support/Waits.h"
#include "views/Graph.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ReportStyle pagedStyle()
{
    ReportStyle s;
    s.title = QStringLiteral("Transaction Report");
    s.titleXPortrait = 200;
    s.titleXLandscape = 350;
    s.paged = true;
    s.footerBelowRule = 14;
    return s;
}

// Prints n rows of one left cell and one amount through the frame, the last
// with the closing lines kept on its page.
void printRows(ReportFrame &f, int n, const QString &amount = QStringLiteral("12.50"))
{
    for (int i = 0; i < n; ++i) {
        f.beginRow(i + 1 == n ? f.closingDepth() : 0);
        f.left(QStringLiteral("row %1").arg(i + 1), 5);
        f.right(amount, f.W() - 20);
        f.endRow();
    }
}

int countOps(const RecordingGraphics &g, const QString &prefix)
{
    int n = 0;
    for (const QString &op : g.ops)
        n += op.startsWith(prefix) ? 1 : 0;
    return n;
}

}   // namespace

TEST(ReportFrame, LayoutFooterAndFirstRowFollowThePrintableWidth)
{
    struct Case {
        int width;
        QString footer;
        int titleX;
    };
    for (const Case &c : {Case {599, QStringLiteral("P:599"), 200}, Case {600, QStringLiteral("L:600"), 350},
                          Case {612, QStringLiteral("L:612"), 350}}) {
        RecordingGraphics g(c.width, 700);
        ReportFrame f(g, pagedStyle(), QStringLiteral("2006-7"), nullptr);
        printRows(f, 2);
        f.finish();
        int x = 0, y = 0;
        ASSERT_TRUE(g.find(QStringLiteral("Transaction Report"), &x, &y));
        EXPECT_EQ(x, c.titleX);
        EXPECT_EQ(y, 20);
        ASSERT_TRUE(g.find(QStringLiteral("Year: 2006-7"), &x, &y));
        EXPECT_EQ(x, c.width >= 600 ? 25 : 5);
        ASSERT_TRUE(g.find(QStringLiteral("row 1"), &x, &y));
        EXPECT_EQ(y, 85);
        ASSERT_TRUE(g.find(QStringLiteral("row 2"), &x, &y));
        EXPECT_EQ(y, 99);   // one row step
        // Closing rule 7 below the last row's baseline, footer 14 below it;
        // only the digits are measured (size 8: 4 points a character).
        EXPECT_TRUE(g.ops.contains(QStringLiteral("line 0 106 %1 106").arg(c.width)));
        ASSERT_TRUE(g.find(c.footer, &x, &y));
        EXPECT_EQ(x, c.width - 12 - 15);
        EXPECT_EQ(y, 120);
    }
}

TEST(ReportFrame, NegativeAmountsStandThreePointsFurtherRight)
{
    RecordingGraphics g(612, 700);
    ReportFrame f(g, pagedStyle(), QStringLiteral("2006"), nullptr);
    f.beginRow();
    f.right(QStringLiteral("$1,234.56"), 500);
    f.right(QStringLiteral("($1,234.56)"), 400);
    f.endRow();
    int x = 0;
    ASSERT_TRUE(g.find(QStringLiteral("$1,234.56"), &x));
    EXPECT_EQ(x, 500 - 45);   // 9 characters at 5 points
    ASSERT_TRUE(g.find(QStringLiteral("($1,234.56)"), &x));
    EXPECT_EQ(x, 400 + 3 - 55);
}

TEST(ReportFrame, PagedReportsBreakBeforeARowWouldPassTheEndOfThePage)
{
    // H 200: rows at 85, 99, ..., 183 (8 rows); after the 8th y = 197 > 193.
    RecordingGraphics g(612, 200);
    ReportFrame f(g, pagedStyle(), QStringLiteral("2006"), nullptr);
    printRows(f, 10);
    f.finish();
    EXPECT_EQ(g.pages, 2);
    const int pageAt = g.ops.indexOf(QStringLiteral("page"));
    ASSERT_GT(pageAt, 0);
    EXPECT_EQ(g.ops[pageAt - 1], QStringLiteral("line 0 190 612 190"));
    EXPECT_EQ(g.ops[pageAt - 2].section(QLatin1Char(' '), 3), QStringLiteral("12.50"));
    EXPECT_TRUE(g.find(QStringLiteral("Page: 2")));
    int y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("row 9"), nullptr, &y));
    EXPECT_EQ(y, 85);   // the new page starts with its header
    EXPECT_EQ(countOps(g, QStringLiteral("string 350 20 Transaction Report")), 2);
    EXPECT_EQ(f.page(), 2);
}

// The eighth row (baseline 183) would leave no room for the closing rule
// and the footer (at 204, on a page 200 high): it goes onto the next page
// with them, so that page holds a row under its header.
TEST(ReportFrame, TheLastRowTakesTheClosingRuleAndTheFooterOntoItsPage)
{
    RecordingGraphics g(612, 200);
    ReportFrame f(g, pagedStyle(), QStringLiteral("2006"), nullptr);
    printRows(f, 8);
    f.finish();
    EXPECT_EQ(g.pages, 2);
    const QStringList second = g.ops.mid(g.ops.indexOf(QStringLiteral("page")) + 1);
    EXPECT_TRUE(second.contains(QStringLiteral("string 350 20 Transaction Report")));
    EXPECT_TRUE(second.contains(QStringLiteral("string 5 85 row 8")));
    EXPECT_TRUE(second.contains(QStringLiteral("line 0 92 612 92")));
    EXPECT_TRUE(second.contains(QStringLiteral("string 585 106 L:612")));
    // The first page ends with its rule under the seventh row.
    EXPECT_TRUE(g.ops.mid(0, g.ops.indexOf(QStringLiteral("page"))).contains(QStringLiteral("line 0 176 612 176")));
    EXPECT_TRUE(g.find(QStringLiteral("Page: 2")));
    // Seven rows and the closing lines fit on one page.
    RecordingGraphics seven(612, 200);
    ReportFrame g7(seven, pagedStyle(), QStringLiteral("2006"), nullptr);
    printRows(g7, 7);
    g7.finish();
    EXPECT_EQ(seven.pages, 1);
    EXPECT_TRUE(seven.ops.contains(QStringLiteral("string 585 190 L:612")));
}

TEST(ReportFrame, OnePageReportsGoOnUnderTheSameHeaderRatherThanLoseRows)
{
    ReportStyle s;
    s.title = QStringLiteral("Month Summary");
    s.titleXLandscape = 350;
    RecordingGraphics g(612, 200);
    ReportFrame f(g, s, QStringLiteral("2006"), nullptr);
    f.header();
    // Eight rows a page (baselines 85 to 183); the ninth starts a new page.
    printRows(f, 20);
    f.keepOnPage(24);
    f.finish();
    EXPECT_EQ(g.pages, 3);
    EXPECT_EQ(countOps(g, QStringLiteral("string 350 20 Month Summary")), 3);
    int y = 0;
    ASSERT_TRUE(g.find(QStringLiteral("row 9"), nullptr, &y));
    EXPECT_EQ(y, 85);
    ASSERT_TRUE(g.find(QStringLiteral("row 20"), nullptr, &y));
    EXPECT_EQ(y, 85 + 3 * 14);
    EXPECT_TRUE(g.strings().filter(QStringLiteral("Page:")).isEmpty());
    // No rule is drawn at a page's foot: the closing rule follows the last row.
    EXPECT_EQ(countOps(g, QStringLiteral("line 0 ")), 3 * 2 + 1);
}

TEST(ReportFrame, HeaderTextsAreDrawnBetweenTheRulesOnEveryPage)
{
    RecordingGraphics g(612, 160);
    int calls = 0;
    ReportFrame f(g, pagedStyle(), QStringLiteral("2006"), [&calls](ReportFrame &frame) {
        ++calls;
        frame.g().DrawString(QStringLiteral("Date"), 5, 65);
    });
    printRows(f, 8);
    EXPECT_EQ(calls, 2);
    const int first = g.ops.indexOf(QStringLiteral("string 5 65 Date"));
    EXPECT_EQ(g.ops[first - 1], QStringLiteral("line 0 25 612 25"));
    // Then the year and the page number of the title line, and the lower rule.
    QStringList drawn;
    for (const QString &op : g.ops.mid(first + 1))
        if (op.startsWith(QStringLiteral("string ")) || op.startsWith(QStringLiteral("line ")))
            drawn << op;
    EXPECT_EQ(drawn.mid(0, 3),
              (QStringList {QStringLiteral("string 25 20 Year: 2006"), QStringLiteral("string 552 20 Page: 1"),
                            QStringLiteral("line 0 70 612 70")}));
}

// Names that one clip would print alike ("Car Maintenance" and "Car
// Maintenance 2" both as "Car Mainte...") print smaller until each reads
// as its own with its start; only where even the smallest type prints them
// alike do they keep the end where they part. The rest clip as ever.
// RecordingGraphics: half the size a character (5 points at 10, 4 at 8).
TEST(DistinctClips, TextsTheClipWouldPrintAlikePrintSmallerAndKeepTheirEndsOnlyAtTheSmallest)
{
    RecordingGraphics g(576, 792);
    g.TextSize(10);
    g.Bold(false);
    const QStringList texts {QStringLiteral("Car Maintenance"), QStringLiteral("Car Maintenance 2"),
                             QStringLiteral("Food"), QStringLiteral("Groceries and household")};
    auto fitted = [&g, &texts](int width) {
        QStringList out;
        for (const FittedText &t : DistinctClips(g, texts, width, 10))
            out << QStringLiteral("%1 @%2").arg(t.text).arg(t.size);
        return out;
    };
    struct Case {
        int width;
        QStringList printed;
    } const cases[] = {
        // Size 9 holds the one whole, size 8 the other.
        {80, {QStringLiteral("Car Maintenance @0"), QStringLiteral("Car Maintenance 2 @9"), QStringLiteral("Food @0"),
              QStringLiteral("Groceries and ... @0")}},
        {70, {QStringLiteral("Car Maintenance @9"), QStringLiteral("Car Maintenance 2 @8"), QStringLiteral("Food @0"),
              QStringLiteral("Groceries an... @0")}},
        // At size 8 "Car Maintenance" fits; its twin would print as
        // "Car Maintena...", the start of the other: it keeps its end.
        {60, {QStringLiteral("Car Maintenance @8"), QStringLiteral("Car Mainte... 2 @8"), QStringLiteral("Food @0"),
              QStringLiteral("Groceries ... @0")}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(ClipsAlike(g, texts, c.width)) << c.width;
        EXPECT_EQ(fitted(c.width), c.printed) << c.width;
        // The size it was given is the size it leaves.
        EXPECT_EQ(g.StringWidth(QStringLiteral("ab")), 10.0) << c.width;
    }
    // Nothing alike: every text as ClipString gives it, at its own size.
    const QStringList apart {QStringLiteral("Groceries and household"), QStringLiteral("Salary and wages")};
    EXPECT_FALSE(ClipsAlike(g, apart, 60));
    const std::vector<FittedText> printed = DistinctClips(g, apart, 60, 10);
    ASSERT_EQ(printed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(printed[i].text, ClipString(g, apart[qsizetype(i)], 60));
        EXPECT_EQ(printed[i].size, 0);
    }
}

TEST(ClipString, KeepsWhatFitsAndShortensTheRestWithAnEllipsis)
{
    RecordingGraphics g(612, 792);
    g.TextSize(10);   // 5 points a character
    struct Case {
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("abcdef"), 30, QStringLiteral("abcdef")},    // exactly as wide
        {QStringLiteral("abcdef"), 29, QStringLiteral("abcd...")},   // longest prefix <= 20
        {QStringLiteral("abcdefghij"), 40, QStringLiteral("abcdef...")},
        {QStringLiteral("abcdef"), 14, QStringLiteral("a...")},   // the result is not measured again
        {QStringLiteral("abcdef"), 5, QString()},                 // nothing fits
        {QStringLiteral("abcdef"), -20, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClipString(g, c.text, c.width), c.expected) << c.text.toStdString() << " " << c.width;
}

namespace {
class PrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { TheApp().OpenWindow = true; }
};
}   // namespace

TEST_F(PrintSettingsTest, EachWindowKeepsItsConfirmedPageSetupForItsReports)
{
    ScriptedInteraction script;
    auto a = std::make_unique<Coinhrbr>();
    auto b = std::make_unique<Coinhrbr>();
    script.pageSetups.push_back([](PrinterSetup &s) {
        s.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20),
                               QPageLayout::Point);
        return true;
    });
    EXPECT_FALSE(MenuFilePrinterSettings_Action(*a));
    ASSERT_TRUE(a->PrinterSetup);
    const QString confirmed = a->PrinterSettings;

    // A later cancelled set-up keeps the confirmed one, and opens with it.
    QString offered;
    script.pageSetups.push_back([&offered](PrinterSetup &s) {
        offered = s.SetupString();
        s.layout.setOrientation(QPageLayout::Portrait);
        return false;
    });
    MenuFilePrinterSettings_Action(*a);
    EXPECT_EQ(offered, confirmed);
    EXPECT_EQ(a->PrinterSettings, confirmed);

    // Reports open the print dialog with their window's set-up.
    script.printers.push_back([](const PrinterSetup &) { return nullptr; });
    script.printers.push_back([](const PrinterSetup &) { return nullptr; });
    EXPECT_FALSE(StartPrintJob(*a, QStringLiteral("Account Report, 2026")));
    EXPECT_FALSE(StartPrintJob(*b, QStringLiteral("Account Report, 2026")));
    ASSERT_EQ(script.printRequests.size(), 2);
    EXPECT_EQ(script.printRequests[0], confirmed);
    EXPECT_EQ(script.printRequests[1], PrinterSetup().SetupString());
    EXPECT_FALSE(b->PrinterSetup);
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST(ReportFrame, APrintedPdfHoldsTheRowsFooterAndGraph)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.pdf"));
    PrinterSetup setup;
    setup.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                               QPageLayout::Point);
    {
        auto g = OpenPdfGraphics(setup, path);
        ASSERT_TRUE(g);
        ReportFrame f(*g, pagedStyle(), QStringLiteral("2006-7"), [](ReportFrame &frame) {
            frame.g().DrawString(QStringLiteral("Description"), 80, 65);
        });
        printRows(f, 60, QStringLiteral("($1,234.56)"));
        const int rule = f.finish();
        CoinhrbrData d;
        d.GraphValid = true;
        d.GraphColumns = 2;
        d.GraphData = {QString(), QStringLiteral("80.00"), QStringLiteral("150.00")};
        d.GraphAxis = {QString(), QStringLiteral("   Jul"), QStringLiteral("   Aug")};
        d.BudgetDollars = 100;
        g->TextFont(QStringLiteral("Helvetica"));
        g->TextSize(10);
        DrawGraph(d, *g, 1, rule + 20);
    }
    QProcess p;
    StartChild(p, pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(kStepMs));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count(QStringLiteral("Transaction Report")), 2) << text.toStdString();   // 46 rows a page
    EXPECT_TRUE(text.contains(QStringLiteral("Page: 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("row 60")));
    EXPECT_EQ(text.count(QStringLiteral("($1,234.56)")), 60);
    EXPECT_TRUE(text.contains(QStringLiteral("P:540")));
    EXPECT_TRUE(text.contains(QStringLiteral("Average")));
    EXPECT_TRUE(text.contains(QStringLiteral("Aug")));
}

TEST(ReportFrame, ALabelMovesLeftRatherThanRunIntoItsAmount)
{
    RecordingGraphics g(612, 792);
    ReportStyle s;
    ReportFrame f(g, s, QStringLiteral("2006"), nullptr);
    f.header();   // size 10 plain from here: 5 points a character
    struct Case {
        QString amount;
        int x;
    };
    // "Grand Total" is 55 points wide; it keeps two blanks (10 points)
    // before the amount.
    for (const Case &c : {Case {QStringLiteral("$1.00"), 100}, Case {QString(), 100},
                          Case {QStringLiteral("$47,920.34"), 200 - 50 - 55 - 10},
                          Case {QStringLiteral("($47,920.34)"), 203 - 60 - 55 - 10}}) {
        g.ops.clear();
        f.left(QStringLiteral("Grand Total"), 100);
        f.right(c.amount, 200);
        f.drawFields();
        EXPECT_EQ(g.ops.value(0), QStringLiteral("string %1 85 Grand Total").arg(c.x))
            << c.amount.toStdString();
    }
}

// The narrow register's columns (description, category, kind mark, amount,
// running balance) laid from what they hold: the layout's places while all
// fits; then the marks move left as one column by what the widest amount
// needs, the category gives way, and at last description and category
// close up together. Size 10 plain: 5 points a character.
TEST(ReportColumns, AreLaidOnceForThePageFromTheWidestTextTheyHold)
{
    struct Case {
        int width;
        double markX;
        double categoryX;
        int categoryWidth;
        int descriptionWidth;
    };
    // The widest amount, "$1,234,567.89", is 65 points and may start a
    // point early (its x is cut to a whole point); "   Exp" inks from 15
    // to 30. Two blanks (10 points) stand between neighbouring columns.
    const Case cases[] = {
        // The layout's places, but the description's 150 points would end
        // where the category starts: the category moves right into the 10
        // points it has spare before the marks, so nothing is cut for the gap.
        {612, 340, 230, 100, 150},
        // Edge 385: ink from 319, marks end 10 before; the category has
        // no room spare, so the description gives the gap.
        {500, 279, 220, 64, 140},
        // Room for the category under half: both close up (by 134/250),
        // and the category takes the one point it has spare.
        {420, 199, 151, 53, 71},
    };
    for (const Case &c : cases) {
        RecordingGraphics g(c.width, 792);
        g.TextSize(10);
        g.Bold(false);
        ReportColumns cols;
        const int description = cols.text(70, 150);
        const int category = cols.text(220, 100);
        const int mark = cols.whole(340);
        const int amount = cols.amount(c.width - 115);
        const int balance = cols.amount(c.width - 25);
        for (const char *text : {"   Exp", "   Xfr"})
            cols.hold(g, mark, QString::fromLatin1(text));
        for (const char *text : {"$80.00", "$1,234,567.89", "($5.00)"})
            cols.hold(g, amount, QString::fromLatin1(text));
        cols.hold(g, balance, QStringLiteral("$12.00"));
        cols.lay(g);
        EXPECT_EQ(cols.at(mark), c.markX) << c.width;
        EXPECT_EQ(cols.shift(mark), c.markX - 340) << c.width;
        EXPECT_EQ(cols.at(category), c.categoryX) << c.width;
        EXPECT_EQ(cols.width(category), c.categoryWidth) << c.width;
        EXPECT_EQ(cols.at(description), 70) << c.width;
        EXPECT_EQ(cols.width(description), c.descriptionWidth) << c.width;
        EXPECT_EQ(cols.at(amount), c.width - 115) << c.width;   // amounts keep their edges
        EXPECT_EQ(cols.shift(balance), 0) << c.width;
    }
}

// Every row's mark starts at the column's x whatever its amount; where the
// category would reach the mark it is shortened.
TEST(ReportColumns, EveryMarkOfAPageStartsAtOneX)
{
    RecordingGraphics g(500, 792);
    ReportFrame f(g, pagedStyle(), QStringLiteral("2006"), nullptr);
    g.TextSize(10);
    g.Bold(false);
    ReportColumns cols;
    const int category = cols.text(220, 100);
    const int mark = cols.whole(340);
    const int amount = cols.amount(385);
    const QStringList amounts {QStringLiteral("$80.00"), QStringLiteral("$1,234,567.89"), QStringLiteral("$118.79")};
    for (const QString &a : amounts)
        cols.hold(g, amount, a);
    cols.hold(g, mark, QStringLiteral("   Xfr"));
    cols.hold(g, category, QStringLiteral("Groceries and household supplies"));
    cols.lay(g);
    for (const QString &a : amounts) {
        f.beginRow();
        f.cell(cols, category, QStringLiteral("Groceries and household supplies"));
        f.cell(cols, mark, QStringLiteral("   Xfr"));
        f.cell(cols, amount, a);
        f.endRow();
    }
    // The widest amount inks from 319; the marks' ink ends two blanks (10
    // points) before it.
    EXPECT_EQ(countOps(g, QStringLiteral("string 279 ")), 3);
    // 64 points up to two blanks before the marks' ink (at 294): the
    // ellipsis takes 15 points here, so 9 characters and the ellipsis.
    EXPECT_EQ(countOps(g, QStringLiteral("string 220 ")), 3);
    EXPECT_TRUE(g.ops.contains(QStringLiteral("string 220 85 Groceries...")));
}

// A heading is never shortened: where it cannot stand whole before the next
// heading it is drawn smaller, down to size 8, and else over more lines,
// which push the lines, the rule and the rows below them down.
TEST(ReportFrame, AHeadingTakesASmallerSizeOrMoreLinesButStaysWhole)
{
    struct Case {
        const char *name;
        QString heading;
        QStringList ops;   // what the heading line draws
        int rowY;          // the first row's baseline
    };
    // Bold: 6 points a character at size 10, 5.4 at 9, 4.8 at 8; the room
    // before "Budget:" at 280, less two blanks (12 points), is 263 points.
    const QString nine = QStringLiteral("Category: ") + QString(36, QLatin1Char('n'));     // 276 at 10, 248.4 at 9
    const QString eight = QStringLiteral("Category: ") + QString(42, QLatin1Char('e'));    // 280.8 at 9, 249.6 at 8
    const QString lines = QStringLiteral("Category: Petrol and Miscellaneous Household Expenses of the Family car");
    const Case cases[] = {
        {"fits", QStringLiteral("Category: Food"), {QStringLiteral("string 5 45 Category: Food")}, 85},
        {"size 9", nine, {QStringLiteral("string 5 45 ") + nine, QStringLiteral("size 10")}, 85},
        {"size 8", eight, {QStringLiteral("string 5 45 ") + eight, QStringLiteral("size 10")}, 85},
        // 71 characters: 340 points at size 8; 43 characters a line at 10,
        // broken between words only.
        {"two lines", lines,
         {QStringLiteral("string 5 45 Category: Petrol and Miscellaneous"),
          QStringLiteral("string 5 55 Household Expenses of the Family car")},
         95},
        // A word wider than its line stands whole on a line of its own,
        // never cut inside.
        {"a long word", QStringLiteral("Category: ") + QString(50, QLatin1Char('w')),
         {QStringLiteral("string 5 45 Category:"), QStringLiteral("string 5 55 ") + QString(50, QLatin1Char('w'))},
         95},
    };
    for (const Case &c : cases) {
        RecordingGraphics g(576, 792);
        ReportStyle s;
        s.title = QStringLiteral("Category Summary");
        s.titleXPortrait = 200;
        ReportFrame f(g, s, QStringLiteral("2006"), [&c](ReportFrame &frame) {
            frame.heading(c.heading, 5, 45);
            frame.heading(QStringLiteral("Budget: $100.00"), 280, 45);
            frame.heading(QStringLiteral("Month"), 15, 65);
        });
        f.header();
        const int at = g.ops.indexOf(c.ops.first());
        ASSERT_GE(at, 0) << c.name << "\n" << g.ops.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(g.ops.mid(at, c.ops.size()), c.ops) << c.name;
        // Drawn in its size: "size 9" or "size 8" just before it.
        if (c.ops.size() == 2 && c.ops[1] == QStringLiteral("size 10")) {
            EXPECT_EQ(g.ops.value(at - 1), QStringLiteral("size ") + QString::fromLatin1(c.name).right(1)) << c.name;
        }
        EXPECT_TRUE(g.ops.contains(QStringLiteral("string 280 45 Budget: $100.00"))) << c.name;
        EXPECT_TRUE(g.ops.contains(QStringLiteral("string 15 %1 Month").arg(c.rowY - 20))) << c.name;
        EXPECT_TRUE(g.ops.contains(QStringLiteral("line 0 %1 576 %1").arg(c.rowY - 15))) << c.name;
        EXPECT_EQ(f.y(), c.rowY) << c.name;
        for (const QString &op : g.ops)
            EXPECT_FALSE(op.contains(QStringLiteral("..."))) << c.name;
    }
}
