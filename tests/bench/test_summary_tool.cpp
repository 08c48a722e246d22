// `coinharbor-bench summary`: every summary of one year of a July-start file
// with three years, printed as TAB-separated storage-text figures.

#include "BenchTool.h"
#include "controls/Interaction.h"
#include "support/SourceFiles.h"

#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString Fixture()
{
    return DataFileFixture(QStringLiteral("three_years.xml"));
}

struct ToolRun {
    int rc = 0;
    QStringList lines;
    QString err;
};

ToolRun Summary(const QStringList &args)
{
    ScriptedInteraction ui;
    QString out, err;
    QTextStream o(&out), e(&err);
    ToolRun r;
    r.rc = RunBenchTool(QStringList {QStringLiteral("summary")} + args, o, e);
    o.flush();
    e.flush();
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = err;
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(" | ").toStdString();
    return r;
}

QString Line(std::initializer_list<const char *> fields)
{
    QStringList f;
    for (const char *s : fields)
        f << QString::fromUtf8(s);
    return f.join(QLatin1Char('\t'));
}

}   // namespace

TEST(SummaryTool, PrintsEveryMonthAndCategorySummaryOfTheYear)
{
    // 2005 starts in July and reaches March, its ninth month; Groceries has a
    // budget of 300.00 and an Omit entry in March.
    const ToolRun r = Summary({Fixture(), QStringLiteral("2005")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Nine months of two listed categories and a net line; three categories
    // of nine months and a year line.
    ASSERT_EQ(r.lines.size(), 9 * 3 + 3 * 10);
    const QString expected[] = {
        Line({"month", "1", "Groceries", "   Exp", "300.00", "120.50", "120.50", "60.25", "1"}),
        Line({"month", "1", "Salary", "   Inc", " ", "0.00", "0.00", "0.00", "2"}),
        Line({"monthnet", "1", "-300.00", "-120.50", "-120.50", "-60.25", "0"}),
        Line({"month", "8", "Groceries", "   Exp", "300.00", "80.25", "200.75", "13.39", "1"}),
        Line({"month", "8", "Salary", "   Inc", " ", "0.00", "2000.00", "222.22", "2"}),
        Line({"monthnet", "8", "-300.00", "-80.25", "1799.25", "208.83", "1"}),
        Line({"category", "0", "Aug", "120.50", "179.50", "479.50"}),
        Line({"category", "0", "Mar", "80.25", "219.75", "2499.25"}),
        Line({"catyear", "0", "200.75", "22.31", "2499.25"}),
        Line({"category", "2", "Jan", "300.00", " ", " "}),
        Line({"catyear", "2", "300.00", "33.33", "0.00"}),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(r.lines.contains(line)) << line.toStdString();
    EXPECT_EQ(r.lines.first(),
              Line({"month", "0", "Groceries", "   Exp", "300.00", "0.00", "0.00", "0.00", "1"}));
    EXPECT_EQ(r.lines.last(), Line({"catyear", "2", "300.00", "33.33", "0.00"}));
}

TEST(SummaryTool, RefusesAMissingYearAndBadArguments)
{
    const ToolRun missing = Summary({Fixture(), QStringLiteral("2010")});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_TRUE(missing.lines.isEmpty());
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no year 2010")));
    EXPECT_EQ(Summary({Fixture()}).rc, 2);
    EXPECT_EQ(Summary({Fixture(), QStringLiteral("twenty")}).rc, 2);
    // A year without entries has no category summaries and no months.
    const ToolRun empty = Summary({Fixture(), QStringLiteral("2007")});
    EXPECT_EQ(empty.rc, 0);
    EXPECT_TRUE(empty.lines.isEmpty());
}
