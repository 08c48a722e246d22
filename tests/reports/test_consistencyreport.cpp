// The Consistency Check Report drawn into a recording surface: columns at
// fixed offsets from the page centre, cells whole, page breaks without page
// numbers, the result line, and a print run with nothing to print.

#include "ReportFixture.h"
#include "support/Printers.h"

#include "document/CoinhrbrData.h"
#include "reports/ConsistencyReport.h"

#include <gtest/gtest.h>

namespace {

ConsistencyScan::Row row(const QString &c0, const QString &c1 = QString(), const QString &c2 = QString(),
                         const QString &c3 = QString(), const QString &c4 = QString())
{
    return {c0, c1, c2, c3, c4};
}

// The drawing operations only (strings and lines), as "string x y text" and
// "line x1 y1 x2 y2".
QStringList drawn(const RecordingGraphics &g)
{
    QStringList out;
    for (const QString &op : g.ops)
        if (op.startsWith(QStringLiteral("string ")) || op.startsWith(QStringLiteral("line ")))
            out << op;
    return out;
}

}   // namespace

// A note too long for the page gives way at the page's edge with "...";
// amounts and headings keep their places whole.
TEST(ConsistencyReport, ColumnsStandAtFixedOffsetsFromTheCentreAndNothingPassesThePage)
{
    // Size 10 plain measures 5 points a character.
    const QString longCell = QStringLiteral("A note far too long for its column, printed whole");
    const QList<ConsistencyScan::Row> rows {
        row(QStringLiteral("Years from 2005 to 2006")),
        row(QStringLiteral("Account Number"), QStringLiteral("12-345"), QStringLiteral("Initial Balance"),
            QStringLiteral("Final  Balance"), longCell),
    };
    struct Case {
        int width;
        int title;
        QList<int> columns;
        QString note;   // as the room up to the page's edge leaves it
    };
    // An odd width drops the half point, as every report drops fractions.
    for (const Case &c : {Case {576, 208, {88, 188, 288, 388, 488}, QStringLiteral("A note far too...")},
                          Case {575, 207, {87, 187, 287, 387, 487}, QStringLiteral("A note far too...")},
                          Case {792, 316, {196, 296, 396, 496, 596},
                                QStringLiteral("A note far too long for its column, ...")}}) {
        RecordingGraphics g(c.width, 792);
        DrawConsistencyReport(g, rows, 2, QStringLiteral("The accounts for all years are consistent."));
        const QString w = QString::number(c.width);
        const QStringList expected {
            QStringLiteral("string %1 20 Consistency Check Report").arg(c.title),
            QStringLiteral("line 0 25 %1 25").arg(w),
            QStringLiteral("string %1 45 Years from 2005 to 2006").arg(c.columns[0]),
            QStringLiteral("string %1 59 Account Number").arg(c.columns[0]),
            QStringLiteral("string %1 59 12-345").arg(c.columns[1]),
            QStringLiteral("string %1 59 Initial Balance").arg(c.columns[2]),
            QStringLiteral("string %1 59 Final  Balance").arg(c.columns[3]),
            QStringLiteral("string %1 59 ").arg(c.columns[4]) + c.note,
            QStringLiteral("line 0 66 %1 66").arg(w),
            QStringLiteral("string %1 83 Result: The accounts for all years are consistent.")
                .arg(c.columns[0]),
            QStringLiteral("line 0 94 %1 94").arg(w),
        };
        EXPECT_EQ(drawn(g), expected) << c.width;
        EXPECT_EQ(g.font(), QStringLiteral("Helvetica"));
        EXPECT_EQ(g.pages, 1);
        // The title alone is bold and 12 points; the rows are 10 plain.
        EXPECT_EQ(
            g.ops.mid(g.ops.indexOf(QStringLiteral("string %1 20 Consistency Check Report").arg(c.title)) - 2,
                      2),
            (QStringList {QStringLiteral("size 12"), QStringLiteral("bold 1")}));
        EXPECT_FALSE(g.bold());
        EXPECT_EQ(g.size(), 10);
    }
}

// Long account numbers (19, 29 and 58 characters: 95, 145 and 290 points)
// would run into "Initial Balance" at its fixed place: that column, and
// those after it, move right of the longest, with a gap of two blanks (10
// points), as far as the page allows, and stand there in every row of the
// report, so each heading stays over its amounts and each column keeps one
// place on the page; only the number too long for that gives way with
// "...", in its own row; nothing passes the page.
TEST(ConsistencyReport, ACellTooLongForItsColumnMovesTheNextColumnsRightAsFarAsThePageAllows)
{
    const QList<ConsistencyScan::Row> rows {
        row(QStringLiteral("Years from 2005 to 2006")),
        row(QStringLiteral("Account Number"), QStringLiteral("32-0424-001-7368-45"),
            QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance")),
        row(QStringLiteral("          Year "), QStringLiteral("    2006"), QStringLiteral("$5.00"),
            QStringLiteral("$7.00"), QStringLiteral("See note B")),
        row(QStringLiteral(" ")),
        row(QStringLiteral("Account Number"), QStringLiteral("32-0424-001-7368-45-0001-0002"),
            QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance")),
        row(QStringLiteral("          Year "), QStringLiteral("    2006"), QStringLiteral("$5.00"),
            QStringLiteral("($1,234,567.89)"), QStringLiteral("See note C")),
        row(QStringLiteral(" ")),
        row(QStringLiteral("Account Number"),
            QStringLiteral("10-9183-009-9536-97 joint, closed in March; see the letter"),
            QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance")),
        row(QStringLiteral("          Year "), QStringLiteral("    2006"), QStringLiteral("$5.00"),
            QStringLiteral("$7.00")),
    };
    RecordingGraphics g(576, 792);
    DrawConsistencyReport(g, rows, int(rows.size()), QString());
    const QStringList ops = drawn(g);
    // "See note C" (50 points) ends at the page's edge, 576: at 526;
    // "Final  Balance" and "($1,234,567.89)" (75 points) ten before it, at
    // 441; "Initial Balance" (75) at 356. The numbers have 158 points.
    const struct {
        int heading;        // the block's heading row
        QString number;     // as printed
        QString finalBalance;
        QString note;
    } blocks[] = {
        {59, QStringLiteral("32-0424-001-7368-45"), QStringLiteral("$7.00"), QStringLiteral("See note B")},
        {101, QStringLiteral("32-0424-001-7368-45-0001-0002"), QStringLiteral("($1,234,567.89)"),
         QStringLiteral("See note C")},
        {143, QStringLiteral("10-9183-009-9536-97 joint, c..."), QStringLiteral("$7.00"), QString()},
    };
    for (const auto &b : blocks) {
        const int year = b.heading + 14;
        EXPECT_TRUE(ops.contains(QStringLiteral("string 188 %1 ").arg(b.heading) + b.number)) << b.heading;
        EXPECT_TRUE(ops.contains(QStringLiteral("string 356 %1 Initial Balance").arg(b.heading))) << b.heading;
        EXPECT_TRUE(ops.contains(QStringLiteral("string 441 %1 Final  Balance").arg(b.heading))) << b.heading;
        EXPECT_TRUE(ops.contains(QStringLiteral("string 356 %1 $5.00").arg(year))) << b.heading;
        EXPECT_TRUE(ops.contains(QStringLiteral("string 441 %1 ").arg(year) + b.finalBalance)) << b.heading;
        if (!b.note.isEmpty()) {
            EXPECT_TRUE(ops.contains(QStringLiteral("string 526 %1 ").arg(year) + b.note)) << b.heading;
        }
    }
    // A row without cells after a long first one moves nothing.
    EXPECT_TRUE(ops.contains(QStringLiteral("string 88 45 Years from 2005 to 2006")));
    // The cut number ends two blanks before "Initial Balance".
    EXPECT_LE(188 + 5 * int(blocks[2].number.size()) + 10, 356);
}

// An account's heading and its years stay on one page: a block that would
// not fit below the rows already there starts the next page.
TEST(ConsistencyReport, AnAccountsHeadingAndItsYearsStayOnOnePage)
{
    const auto heading = [](const QString &number) {
        return row(QStringLiteral("Account Number"), number, QStringLiteral("Initial Balance"),
                   QStringLiteral("Final  Balance"));
    };
    const auto year = [](int y) {
        return row(QStringLiteral("          Year "), QStringLiteral("    %1").arg(y), QStringLiteral("$5.00"),
                   QStringLiteral("$5.00"));
    };
    const QList<ConsistencyScan::Row> rows {row(QStringLiteral("Years from 2005 to 2006")),
                                            heading(QStringLiteral("12-1")),
                                            year(2005),
                                            row(QStringLiteral(" ")),
                                            heading(QStringLiteral("12-2")),
                                            year(2005),
                                            year(2006),
                                            row(QStringLiteral(" "))};
    // Rows fit down to baseline 123: the second account's heading would
    // stand at 101 and its last year at 129.
    RecordingGraphics g(576, 130);
    DrawConsistencyReport(g, rows, int(rows.size()), QStringLiteral("Scan complete."));
    const QStringList ops = drawn(g);
    const int pageAt = g.ops.indexOf(QStringLiteral("page"));
    ASSERT_GE(pageAt, 0);
    EXPECT_EQ(g.ops.mid(0, pageAt).filter(QStringLiteral("12-2")), QStringList());
    // The first page ends under the first account's block.
    EXPECT_TRUE(g.ops.mid(0, pageAt).contains(QStringLiteral("line 0 94 576 94")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 188 45 12-2")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 188 59     2005")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 188 73     2006")));
}

// A page of 101 points holds rows at 45, 59, 73, 87.
TEST(ConsistencyReport, PagesRepeatTheTitleWithoutANumberAndTheLastRowKeepsTheResultOnItsPage)
{
    QList<ConsistencyScan::Row> rows;
    for (int i = 0; i < 8; ++i)
        rows << row(QStringLiteral("row %1").arg(i));
    RecordingGraphics g(576, 101);
    DrawConsistencyReport(g, rows, 8, QStringLiteral("Scan complete."));
    EXPECT_EQ(g.pages, 3);
    EXPECT_EQ(g.strings().count(QStringLiteral("Consistency Check Report")), 3);
    for (const QString &op : g.ops)
        EXPECT_FALSE(op.contains(QStringLiteral("Page"))) << op.toStdString();
    const QStringList ops = drawn(g);
    // The first page ends with a rule under its fourth row. On the second,
    // the last row (at 87) would leave the result line and its rule below
    // the page: it goes onto a third page and they follow it there.
    EXPECT_EQ(ops.count(QStringLiteral("line 0 94 576 94")), 1);
    EXPECT_EQ(ops.mid(ops.size() - 7),
              (QStringList {QStringLiteral("line 0 80 576 80"),
                            QStringLiteral("string 208 20 Consistency Check Report"),
                            QStringLiteral("line 0 25 576 25"), QStringLiteral("string 88 45 row 7"),
                            QStringLiteral("line 0 52 576 52"),
                            QStringLiteral("string 88 69 Result: Scan complete."),
                            QStringLiteral("line 0 80 576 80")}))
        << ops.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(g.ops.count(QStringLiteral("page")), 2);
}

TEST(ConsistencyReport, APrintRunBeforeTheScanEndedShowsTheDialogAndDrawsNothing)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    const QList<ConsistencyScan::Row> rows {row(QStringLiteral("Years from 2005 to 2006"))};
    struct Case {
        const char *name;
        bool confirm;
        int lines;
    };
    for (const Case &c : {Case {"no rows yet", true, 0}, Case {"dialog cancelled", false, 1}}) {
        RecordingGraphics g(576, 792);
        ui.printers.push_back([&g, &c](const PrinterSetup &) -> std::unique_ptr<Graphics> {
            return c.confirm ? std::make_unique<TeeGraphics>(g) : nullptr;
        });
        const int before = ui.printRequests.size();
        PrintConsistencyReport(doc, rows, c.lines, QString());
        EXPECT_EQ(ui.printRequests.size(), before + 1) << c.name;
        EXPECT_TRUE(drawn(g).isEmpty()) << c.name;
    }
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.unexpected.isEmpty());
}
