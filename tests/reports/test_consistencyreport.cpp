// The Consistency Check Report drawn into a recording surface: columns at
// fixed offsets from the page centre, cells whole, page breaks without page
// numbers, the result line, and a print run with nothing to print.

#include "ReportFixture.h"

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

TEST(ConsistencyReport, ColumnsStandAtFixedOffsetsFromTheCentreAndCellsPrintWhole)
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
    };
    // An odd width drops the half point, as every report drops fractions.
    for (const Case &c :
         {Case {576, 208, {88, 188, 288, 388, 488}}, Case {575, 207, {87, 187, 287, 387, 487}},
          Case {792, 316, {196, 296, 396, 496, 596}}}) {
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
            QStringLiteral("string %1 59 ").arg(c.columns[4]) + longCell,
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

// A long account number (19 characters, 95 points) would run into "Initial
// Balance" at its fixed place: that column, and the one after it if need be,
// moves right of it with a gap of 6 points, in every row, so each heading
// stays over the amounts under it.
TEST(ConsistencyReport, ACellTooLongForItsColumnMovesTheNextColumnsRightInEveryRow)
{
    const QList<ConsistencyScan::Row> rows {
        row(QStringLiteral("Years from 2005 to 2006")),
        row(QStringLiteral("Account Number"), QStringLiteral("32-0424-001-7368-45"),
            QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance")),
        row(QStringLiteral("          Year "), QStringLiteral("    2006"), QStringLiteral("$5.00"),
            QStringLiteral("$7.00"), QStringLiteral("See note B")),
        row(QStringLiteral("Account Number"), QStringLiteral("32-0424-001-7368-45-0001-0002"),
            QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance")),
        row(QStringLiteral("          Year "), QStringLiteral("    2006"), QStringLiteral("$5.00"),
            QStringLiteral("($1,234,567.89)"), QStringLiteral("See note C")),
    };
    RecordingGraphics g(576, 792);
    DrawConsistencyReport(g, rows, 5, QString());
    const QStringList ops = drawn(g);
    // 188 + 145 + 6 = 339 for column 2; 339 + 75 + 6 = 420 for column 3;
    // 420 + 75 + 6 = 501 for column 4 ("($1,234,567.89)" is 75 points too).
    for (const int y : {59, 87})
        EXPECT_TRUE(ops.contains(QStringLiteral("string 339 %1 Initial Balance").arg(y))) << y;
    for (const int y : {73, 101})
        EXPECT_TRUE(ops.contains(QStringLiteral("string 339 %1 $5.00").arg(y))) << y;
    EXPECT_TRUE(ops.contains(QStringLiteral("string 420 59 Final  Balance")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 420 73 $7.00")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 420 101 ($1,234,567.89)")));
    EXPECT_TRUE(ops.contains(QStringLiteral("string 501 73 See note B")));
    // A row without cells after a long first one moves nothing.
    EXPECT_TRUE(ops.contains(QStringLiteral("string 88 45 Years from 2005 to 2006")));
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
