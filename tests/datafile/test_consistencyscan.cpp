// The consistency scan over the years of a data file: rows, notes, result and
// Cancel.
#include "controls/Interaction.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"

#include <gtest/gtest.h>

namespace {

struct Acct {
    const char *number;
    const char *init;
    const char *final;
};
using Year = std::vector<Acct>;

// A file of consecutive years starting at 2005, each with the given accounts.
QByteArray fileOf(const std::vector<Year> &years)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><Coinharbor><Global Minor=\"0\" Major=\"5\" "
                                  "First=\"2005\" Final=\"%1\" Start=\"1\"/>")
                       .arg(2005 + int(years.size()) - 1);
    for (size_t y = 0; y < years.size(); ++y) {
        QString accounts;
        int bank = 0;
        for (const Acct &a : years[y])
            accounts +=
                QStringLiteral("<Account Desc=\"A\" Numb=\"%1\" Init=\"%2\" Final=\"%3\" Bank=\"%4\"/>")
                    .arg(QLatin1String(a.number), QLatin1String(a.init), QLatin1String(a.final))
                    .arg(++bank);
        text += QStringLiteral("<Year Date=\"%1\" Accounts=\"%2\" Categories=\"0\" Automatics=\"0\" "
                               "Fastcodes=\"0\" Transactions=\"0\"><Accounts>%3</Accounts><Categories/>"
                               "<Automatics/><Fastcodes/><Transactions/></Year>")
                    .arg(2005 + int(y))
                    .arg(years[y].size())
                    .arg(accounts);
    }
    return (text + QStringLiteral("</Coinharbor>")).toUtf8();
}

struct Scanned {
    QList<ConsistencyScan::Row> rows;
    int lines;
    QString result;
    int legendRow;
};

Scanned scan(const std::vector<Year> &years)
{
    xmlDataDocument xml;
    EXPECT_TRUE(xml.openXMLText(fileOf(years)));
    ConsistencyScan s(xml, 2005, 2005 + int(years.size()) - 1);
    s.RunToEnd();
    return {s.Rows(), s.Lines(), s.ResultText(), s.LegendRow()};
}

QString rowText(const ConsistencyScan::Row &r)
{
    return QStringList {r[0], r[1], r[2], r[3], r[4]}.join(QLatin1Char('|'));
}

// The column-4 texts of the year rows, in order.
QStringList notes(const Scanned &s)
{
    QStringList out;
    for (const auto &r : s.rows)
        if (r[0] == QLatin1String("                     Year "))
            out << r[4];
    return out;
}

TEST(ConsistencyScan, ThreeYearsWithAPlantedBreakMarkExactlyThatRowAndListTheLegend)
{
    ScriptedInteraction ui;
    Interaction::install(&ui);
    const Scanned s = scan({{{"100", "10.00", "25.00"}, {"200", "5.00", "7.50"}},
                            {{"100", "25.00", "30.00"}, {"200", "9.00", "9.00"}},
                            {{"100", "30.00", "0.00"}, {"200", "9.00", "1.25"}}});
    Interaction::install(nullptr);
    const QString y = QStringLiteral("                     Year |    ");
    const auto m = [](const char *t) { return Money::fromText(QLatin1String(t)).FormatValue(true); };
    const QStringList expected {
        "Years from 2005 to 2007||||",
        "Account Number|100|Initial Balance|Final  Balance|",
        y + "2005|" + m("10.00") + "|" + m("25.00") + "|",
        y + "2006|" + m("25.00") + "|" + m("30.00") + "|",
        y + "2007|" + m("30.00") + "|" + m("0.00") + "|",
        " ||||",
        "Account Number|200|Initial Balance|Final  Balance|",
        y + "2005|" + m("5.00") + "|" + m("7.50") + "|",
        y + "2006|" + m("9.00") + "|" + m("9.00") + "|See note B",
        y + "2007|" + m("9.00") + "|" + m("1.25") + "|",
        " ||||",
        "Scan complete.||||",
        " ||||",
        "A  =  New    accounts |must  start  with  a|zero initial balance.||",
        "B  =   Initial    balance|must   equal   final|balance   of   prior|year.|",
        "C  =  Non-continuing |accounts   need   a|zero  final  balance.||",
        "D  =  One   or   more|years   skipped.|||",
        "E  =  Previous   year's|final    is    invalid,|update  by   forcing   a|file  save.|",
    };
    QStringList got;
    for (const auto &r : s.rows)
        got << rowText(r);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(s.lines, expected.size());
    EXPECT_EQ(s.legendRow, expected.size() - 5);
    EXPECT_EQ(s.result, QStringLiteral("Inconsistencies detected, marked by notes."));
}

TEST(ConsistencyScan, NotesByCase)
{
    struct Case {
        const char *name;
        std::vector<Year> years;
        QStringList notes;
    };
    const std::vector<Case> cases {
        {"consistent", {{{"1", "3.00", "4.00"}}, {{"1", "4.00", "5.00"}}}, {"", ""}},
        {"first year's initial is free", {{{"1", "8.00", "0.00"}}, {{"1", "0.00", "0.00"}}}, {"", ""}},
        {"new account not at zero", {{}, {{"1", "2.00", "2.00"}}}, {"See note A"}},
        {"new account at zero", {{}, {{"1", "0.00", "2.00"}}}, {""}},
        {"comes back not at zero",
         {{{"1", "0.00", "0.00"}}, {}, {{"1", "3.00", "3.00"}}},
         {"", "See note D"}},
        {"comes back at zero", {{{"1", "0.00", "0.00"}}, {}, {{"1", "0.00", "0.00"}}}, {"", ""}},
        {"uncomputed final before", {{{"1", "0.00", "-1.00"}}, {{"1", "7.00", "7.00"}}}, {"", "See note E"}},
        {"stops not at zero, replacing its own note",
         {{{"1", "0.00", "5.00"}}, {{"1", "6.00", "6.00"}}, {}},
         {"", "See note C"}},
        {"other account's final takes no part",
         {{{"1", "0.00", "5.00"}, {"2", "0.00", "0.00"}}, {{"2", "5.00", "5.00"}, {"1", "5.00", "5.00"}}},
         {"", "", "", "See note B"}},
        // A second account of the same number in one year follows a gap and is
        // judged alone: the first one's letter does not stand on it.
        {"same number twice in a year",
         {{{"1", "0.00", "5.00"}}, {{"1", "6.00", "0.00"}, {"1", "0.00", "0.00"}}},
         {"", "See note B", ""}},
    };
    ScriptedInteraction ui;
    Interaction::install(&ui);
    for (const Case &c : cases) {
        const Scanned s = scan(c.years);
        EXPECT_EQ(notes(s), c.notes) << c.name;
        const bool any = !c.notes.join(QString()).isEmpty();
        EXPECT_EQ(s.result,
                  any ? QStringLiteral("Inconsistencies detected, marked by notes.")
                      : QStringLiteral("The accounts for all years are consistent."))
            << c.name;
        // The report prints the status and legend only with the legend.
        EXPECT_EQ(s.lines, any ? s.rows.size() : s.rows.size() - 2) << c.name;
        EXPECT_EQ(s.legendRow, any ? s.rows.size() - 5 : -1) << c.name;
    }
    Interaction::install(nullptr);
}

TEST(ConsistencyScan, CancelFinishesTheYearBeingReadAndSkipsTheRest)
{
    ScriptedInteraction ui;
    Interaction::install(&ui);
    xmlDataDocument xml;
    ASSERT_TRUE(xml.openXMLText(fileOf(
        {{{"1", "0.00", "5.00"}, {"2", "0.00", "1.00"}}, {{"1", "5.00", "5.00"}, {"2", "1.00", "1.00"}}})));
    {
        // Cancelled while the accounts are collected: no account rows, and
        // the remaining years are not read.
        ConsistencyScan s(xml, 2005, 2006);
        s.Step();
        s.Cancel();
        EXPECT_FALSE(s.Step());
        EXPECT_TRUE(s.Finished());
        ASSERT_EQ(s.Rows().size(), 3);
        EXPECT_EQ(s.Rows()[1][0], QStringLiteral("Scan cancelled."));
        EXPECT_EQ(s.Lines(), 1);
        EXPECT_EQ(s.ResultText(), QStringLiteral("The accounts scan was cancelled."));
    }
    {
        // Cancelled after account 1's first year: its later year and note C
        // are skipped, its end row is written, account 2 is not.
        ConsistencyScan s(xml, 2005, 2006);
        s.Step();
        s.Step();   // both years collected
        s.Step();   // account 1's header
        s.Step();   // its 2005
        s.Cancel();
        s.RunToEnd();
        QStringList col0;
        for (const auto &r : s.Rows())
            col0 << r[0];
        EXPECT_EQ(col0,
                  (QStringList {"Years from 2005 to 2006", "Account Number", "                     Year ",
                                " ", "Scan cancelled.", " "}));
        EXPECT_EQ(s.Lines(), 4);
    }
    Interaction::install(nullptr);
}

}   // namespace

// The rows of a long book are laid out once: grown as they came, the rows of
// a thousand years were copied again at every growth, a cost that rose
// faster than the years. Counted as the times the rows moved, from the
// first account's header to the legend.
TEST(ConsistencyScan, TheRowsOfManyYearsAreLaidOutOnceNotCopiedAsTheyGrow)
{
    ScriptedInteraction ui;
    Interaction::install(&ui);
    for (const int count : {3, 40, 300}) {
        std::vector<Year> years(size_t(count), Year {{"100", "10.00", "10.00"}, {"200", "0.00", "0.00"}});
        years.back() = {{"100", "10.00", "10.00"}, {"300", "5.00", "5.00"}};   // notes, so a legend
        xmlDataDocument xml;
        ASSERT_TRUE(xml.openXMLText(fileOf(years)));
        ConsistencyScan s(xml, 2005, 2005 + count - 1);
        const ConsistencyScan::Row *rows = nullptr;
        int moved = 0;
        while (s.Step()) {
            if (s.Rows().size() < 2)
                continue;   // the years being read
            if (rows && s.Rows().constData() != rows)
                ++moved;
            rows = s.Rows().constData();
        }
        if (rows && s.Rows().constData() != rows)
            ++moved;
        EXPECT_GE(s.LegendRow(), 0) << count;
        EXPECT_EQ(s.Rows().size(), 1 + 3 * 2 + 2 * count + 2 + 5) << count;
        EXPECT_EQ(moved, 0) << count;
    }
    Interaction::install(nullptr);
}
