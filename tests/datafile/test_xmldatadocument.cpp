// The XML data file: loading the hand-written fixture, round trips, adding
// and removing years, the checks on opening, and the hardened cases (gaps in
// the years, months and categories that are out of range, awkward texts).

#include "controls/Interaction.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "support/Printers.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString fixturePath(const QString &name)
{
    return DataFileFixture(name);
}

QByteArray fixtureBytes(const QString &name)
{
    QFile f(fixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// A minimal valid file around the given years' text.
QByteArray fileWith(const QString &years,
                    const QString &global = QStringLiteral(
                        "<Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2005\" Start=\"1\"/>"))
{
    return (QStringLiteral("<?xml version=\"1.0\"?><Coinharbor>") + global + years
            + QStringLiteral("</Coinharbor>"))
        .toUtf8();
}

QString emptyYear(int date)
{
    return QStringLiteral(
               "<Year Date=\"%1\" Accounts=\"0\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
               "Transactions=\"0\"><Accounts/><Categories/><Automatics/><Fastcodes/><Transactions/></Year>")
        .arg(date);
}

void expectSameRecords(const CoinhrbrData &a, const CoinhrbrData &b)
{
    ASSERT_EQ(a.AccountCount, b.AccountCount);
    ASSERT_EQ(a.CategoryCount, b.CategoryCount);
    ASSERT_EQ(a.AutomaticCount, b.AutomaticCount);
    ASSERT_EQ(a.FastCodeCount, b.FastCodeCount);
    ASSERT_EQ(a.EntryCount, b.EntryCount);
    // Whole records: every field read back as it was written.
    for (int i = 1; i <= a.AccountCount; ++i)
        EXPECT_EQ(a.Accounts[i], b.Accounts[i]);
    for (int i = 1; i <= a.CategoryCount; ++i)
        EXPECT_EQ(a.Categories[i], b.Categories[i]);
    for (int i = 1; i <= a.AutomaticCount; ++i)
        EXPECT_EQ(a.Automatics[i], b.Automatics[i]);
    for (int i = 1; i <= a.FastCodeCount; ++i)
        EXPECT_EQ(a.FastCodes[i], b.FastCodes[i]);
    for (int i = 1; i <= a.EntryCount; ++i)
        EXPECT_EQ(a.Ledger[i], b.Ledger[i]);
}

// Opens the fixture the way opening a document does: the data-file object,
// then the document's year settings from it.
struct Opened {
    ScriptedInteraction ui;
    xmlDataDocument xml;
    CoinhrbrData doc;

    explicit Opened(const QByteArray &text)
    {
        xml.parent = &doc;
        ok = xml.openXMLText(text);
        doc.StartMonth = xml.getStartMonth();
        doc.FirstYear = xml.getFirstYear();
        doc.FinalYear = xml.getFinalYear();
    }
    void load(int year)
    {
        doc.ClearAllEntries();
        doc.Year = year;
        xml.getYear(year);
    }
    bool ok = false;
};

}   // namespace

// ---- The fixture --------------------------------------------------------------------

TEST(XmlDataFixture, LoadsEveryYearWithDerivedFieldsAndStoredBalances)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(o.xml.getFirstYear(), 2005);
    EXPECT_EQ(o.xml.getFinalYear(), 2007);
    EXPECT_EQ(o.xml.getStartMonth(), 7);
    EXPECT_EQ(o.xml.getMajorVersion(), 5);
    EXPECT_EQ(o.xml.getMinorVersion(), 0);

    o.load(2005);
    CoinhrbrData &d = o.doc;
    ASSERT_EQ(d.AccountCount, 2);
    ASSERT_EQ(d.CategoryCount, 3);
    ASSERT_EQ(d.AutomaticCount, 1);
    ASSERT_EQ(d.FastCodeCount, 1);
    ASSERT_EQ(d.EntryCount, 4);
    EXPECT_TRUE(d.CountsConsistent());

    // Entries before the start month belong to the next calendar year.
    EXPECT_EQ(d.Ledger[1].Year, 2005);   // August
    EXPECT_EQ(d.Ledger[2].Year, 2005);   // November
    EXPECT_EQ(d.Ledger[3].Year, 2006);   // January
    EXPECT_EQ(d.Ledger[4].Year, 2006);   // March
    EXPECT_EQ(d.Months, 9);              // March is the ninth month of a July year

    EXPECT_EQ(d.Accounts[2].Description, QStringLiteral("Savings & more"));
    EXPECT_EQ(d.Categories[2].Budget, Money::fromParts(-1, 0));
    EXPECT_EQ(d.Categories[1].Budget, Money::fromParts(300, 0));
    EXPECT_TRUE(d.Ledger[3].Transfer);
    EXPECT_EQ(d.Ledger[3].ToAccount, 2);
    EXPECT_EQ(d.Ledger[3].Description, QStringLiteral("Saving for\nthe holidays"));
    EXPECT_EQ(d.Ledger[4].Description, QStringLiteral("Market \"Fresh\" <b> a/>b"));
    EXPECT_EQ(d.Ledger[1].Description, QStringLiteral("Café Zürich"));
    EXPECT_TRUE(d.Ledger[4].OKTick);
    EXPECT_TRUE(d.Ledger[4].Omit);
    EXPECT_EQ(d.Automatics[1].Frequency, QStringLiteral("M"));
    EXPECT_EQ(d.Automatics[1].Kind, 1);
    EXPECT_EQ(d.FastCodes[1].Name, QStringLiteral("Coffee & cake"));
    EXPECT_EQ(d.FastCodes[1].Amount, QStringLiteral("4,50"));   // as typed, not money text

    // Every year's stored final balances follow from its entries.
    for (int year : {2005, 2006, 2007}) {
        o.load(year);
        QList<Money> stored;
        for (int i = 1; i <= d.AccountCount; ++i)
            stored.append(d.Accounts[i].Final);
        d.CalculateBalances();
        for (int i = 1; i <= d.AccountCount; ++i)
            EXPECT_EQ(d.Accounts[i].Final, stored[i - 1]) << "year " << year << " account " << i;
    }

    // 2006: one July entry; 2007 has none and keeps the earlier reach.
    o.load(2006);
    EXPECT_EQ(d.Months, 1);
    EXPECT_EQ(d.FastCodeCount, 0);
    o.load(2007);
    EXPECT_EQ(d.EntryCount, 0);
    EXPECT_EQ(d.Months, 1);
    EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('|')).toStdString();
}

TEST(XmlDataFixture, OutputIsTheFileItselfAndStaysByteForByteStable)
{
    const QByteArray original = fixtureBytes(QStringLiteral("three_years.xml"));
    Opened o(original);
    ASSERT_TRUE(o.ok);
    // The fixture is written in the program's own layout.
    EXPECT_EQ(o.xml.getOutput().toUtf8(), original);

    // Load a year, put it back, produce the text: unchanged data, same bytes.
    o.load(2005);
    o.xml.saveYear(2005, 7, false);
    const QString first = o.xml.getOutput();
    EXPECT_EQ(first.toUtf8(), original);

    // Reloading that text gives the same records, and a second round the same text.
    Opened again(first.toUtf8());
    ASSERT_TRUE(again.ok);
    for (int year : {2005, 2006, 2007}) {
        o.load(year);
        again.load(year);
        expectSameRecords(o.doc, again.doc);
    }
    again.load(2006);
    again.xml.saveYear(2006, 7, false);
    EXPECT_EQ(again.xml.getOutput(), first);
}

TEST(XmlDataFixture, SavedYearTakesTheDocumentsRecordsAndLeavesOtherYearsAlone)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);
    o.load(2006);
    Transaction t = o.doc.Ledger[1];
    t.Description = QStringLiteral("Fruit & veg <fresh>");
    t.Amount = Money::fromParts(12, 34);
    t.Day = 2;
    t.Month = 2;
    t.Year = 2007;
    o.doc.AddTransaction(t);
    o.doc.CalculateBalances();
    o.xml.saveYear(2006, 7, false);

    Opened re(o.xml.getOutput().toUtf8());
    ASSERT_TRUE(re.ok);
    EXPECT_TRUE(re.ui.messages.isEmpty()) << re.ui.messages.join(QLatin1Char('|')).toStdString();
    re.load(2006);
    ASSERT_EQ(re.doc.EntryCount, 2);
    EXPECT_EQ(re.doc.Ledger[2].Description, QStringLiteral("Fruit & veg <fresh>"));
    EXPECT_EQ(re.doc.Ledger[2].Year, 2007);
    EXPECT_EQ(re.doc.Accounts[1].Final, Money::fromParts(2436, 91));

    Opened base(fixtureBytes(QStringLiteral("three_years.xml")));
    for (int year : {2005, 2007}) {
        re.load(year);
        base.load(year);
        expectSameRecords(re.doc, base.doc);
    }
}

// A recovery copy makes a large year's text again after each change, in
// runs of a month made on several threads, taking the runs of unchanged
// months from the text before. It must be Save's text byte for byte,
// whatever the threads, with no entry lost or doubled where one run ends
// and the next begins, no character cut there, and no run taken from the
// text before once one of its entries changed, came or went.
TEST(XmlDataFixture, AYearsTextMadeAgainInRunsIsSavesText)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);
    o.load(2006);
    const QStringList descriptions {QStringLiteral("Caf\u00e9 \u20ac5"), QStringLiteral("\u65e5\u672c & <co>"),
                                    QStringLiteral("\U0001F4B6 \"notes\""), QString()};
    Transaction t = o.doc.Ledger[1];
    for (int n = 0; n < 3001; ++n) {
        t.Description = descriptions[n % descriptions.size()] + QString::number(n);
        t.Amount = Money::fromCents(n * 7 - 3000);
        t.Day = 1 + n % 28;
        t.Month = 1 + n % 12;
        t.Year = t.Month >= 7 ? 2006 : 2007;
        o.doc.AddTransaction(t);
    }
    o.doc.CalculateBalances();

    KeptEntryLines kept;
    auto sameAsSave = [&](int threads, const char *after) {
        const QList<QByteArray> pieces = YearTextPieces(o.doc, 2006, false, threads, kept);
        EXPECT_EQ(pieces.join(), YearText(o.doc, 2006, false)) << threads << " threads, after " << after;
        return pieces;
    };
    for (int threads : {1, 2, 3, 4, 7, 40})
        sameAsSave(threads, "nothing");
    QList<QByteArray> before = sameAsSave(4, "nothing");
    ASSERT_GE(before.size(), 2 + 12);   // the head, a run a month, the end

    // Each change in one month: the other months' lines come from before.
    auto reused = [&](const QList<QByteArray> &now) {
        int shared = 0;
        for (const QByteArray &piece : now)
            for (const QByteArray &old : before)
                shared += piece.isSharedWith(old) ? 1 : 0;
        before = now;
        return shared;
    };
    o.doc.Ledger[1500].OKTick = !o.doc.Ledger[1500].OKTick;
    EXPECT_GE(reused(sameAsSave(4, "a tick")), 11);
    o.doc.Ledger[2000].Amount = Money::fromCents(1);
    o.doc.Ledger[2001].Description += QStringLiteral("!");
    EXPECT_GE(reused(sameAsSave(2, "an edit")), 10);
    t.Description = QStringLiteral("Added");
    o.doc.AddTransaction(t);
    EXPECT_GE(reused(sameAsSave(3, "an entry added")), 11);
    o.doc.RemoveLedgerEntry(700);
    EXPECT_GE(reused(sameAsSave(1, "an entry deleted")), 11);

    // Months out of order: runs of 64 entries at least, the same text.
    o.doc.Ledger[10].Month = 3;
    o.doc.Ledger[11].Month = 9;
    sameAsSave(4, "months out of order");
    // No entries: the following year.
    KeptEntryLines none;
    EXPECT_EQ(YearTextPieces(o.doc, 2007, true, 4, none).join(), YearText(o.doc, 2007, true));
    EXPECT_TRUE(YearText(o.doc, 2006, false).contains(QStringLiteral("\U0001F4B6 &quot;notes&quot;2998").toUtf8()));
}

// The key of an entry's line changes with each value the line writes, every
// one alone, and with nothing the line leaves out: a key that missed one
// would give a recovery copy the lines of a copy before for entries whose
// lines now differ.
TEST(XmlDataFixture, AnEntrysLineKeyFollowsEachValueItsLineWritesAlone)
{
    Transaction base;
    base.Description = QStringLiteral("Market");
    base.AccountNo = 1;
    base.ToAccount = 2;
    base.Amount = Money::fromCents(1234);
    base.Day = 5;
    base.Month = 3;
    base.Kind = 4;
    base.Year = 2026;
    const auto lineOf = [](const Transaction &t) {
        CoinhrbrData doc;
        doc.Year = 2026;
        doc.StartMonth = 1;
        doc.AppendLedgerEntry(t);
        const QByteArray text = YearText(doc, 2026, false);
        const qsizetype at = text.indexOf("<Transaction ");
        return at < 0 ? QByteArray() : text.mid(at, text.indexOf('\n', at) - at);
    };
    struct Case {
        const char *attribute;
        std::function<void(Transaction &)> change;
    };
    const Case written[] = {
        {"Desc", [](Transaction &t) { t.Description += QStringLiteral("s"); }},
        {"Acnt", [](Transaction &t) { t.AccountNo = 3; }},
        {"ToAcnt", [](Transaction &t) { t.ToAccount = 0; }},
        {"Amnt", [](Transaction &t) { t.Amount = Money::fromCents(1235); }},
        {"Day", [](Transaction &t) { t.Day = 6; }},
        {"Mnth", [](Transaction &t) { t.Month = 4; }},
        {"Kind", [](Transaction &t) { t.Kind = 5; }},
        {"Exp", [](Transaction &t) { t.Expense = !t.Expense; }},
        {"Trans", [](Transaction &t) { t.Transfer = !t.Transfer; }},
        {"Tick", [](Transaction &t) { t.OKTick = !t.OKTick; }},
        {"Omit", [](Transaction &t) { t.Omit = !t.Omit; }},
    };
    const QByteArray baseLine = lineOf(base);
    ASSERT_FALSE(baseLine.isEmpty());
    // Every value the line writes has its row.
    EXPECT_EQ(baseLine.count("=\""), qsizetype(std::size(written))) << baseLine.toStdString();
    for (const Case &c : written) {
        SCOPED_TRACE(c.attribute);
        Transaction t = base;
        c.change(t);
        const QByteArray line = lineOf(t);
        EXPECT_TRUE(baseLine.contains(QByteArray(" ") + c.attribute + "=\"")) << baseLine.toStdString();
        EXPECT_NE(line, baseLine) << "the change is not one the line writes";
        EXPECT_NE(DataFileXml::TransactionLineKey(t), DataFileXml::TransactionLineKey(base));
    }
    const Case unwritten[] = {
        {"the calendar year", [](Transaction &t) { t.Year = 2027; }},
        {"the imported category name", [](Transaction &t) { t.KindofDesc = QStringLiteral("Food"); }},
    };
    for (const Case &c : unwritten) {
        SCOPED_TRACE(c.attribute);
        Transaction t = base;
        c.change(t);
        EXPECT_EQ(lineOf(t), baseLine);
        EXPECT_EQ(DataFileXml::TransactionLineKey(t), DataFileXml::TransactionLineKey(base));
    }
}

// A year's text around its entries' lines, and any run of those lines, are
// the very bytes of the text a save writes: a copy kept by its changes
// splices them.
TEST(XmlDataFixture, AYearsTextAroundItsEntriesAndTheirLinesAreSavesText)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);
    o.load(2005);
    ASSERT_GE(o.doc.EntryCount, 3);
    const int n = o.doc.EntryCount;
    for (const bool following : {false, true}) {
        SCOPED_TRACE(following ? "the following year" : "the year");
        const QByteArray whole = YearText(o.doc, 2005, following);
        const YearTextEnds ends = YearTextAroundEntries(o.doc, 2005, following);
        const QByteArray lines = following ? QByteArray() : EntryLinesText(o.doc, 1, n);
        EXPECT_EQ(ends.head + lines + ends.end, whole);
    }
    // Any run, split anywhere, one line an entry.
    const QByteArray all = EntryLinesText(o.doc, 1, n);
    EXPECT_EQ(all.count('\n'), n);
    EXPECT_EQ(EntryLinesText(o.doc, 1, 1) + EntryLinesText(o.doc, 2, n - 1) + EntryLinesText(o.doc, n, n), all);
    EXPECT_TRUE(EntryLinesText(o.doc, 2, 1).isEmpty());
    // No entries: the head closes the empty list.
    CoinhrbrData none;
    none.Year = 2005;
    const YearTextEnds empty = YearTextAroundEntries(none, 2005, false);
    EXPECT_EQ(empty.head + empty.end, YearText(none, 2005, false));
}

// A save lets the file's bytes go once no year is a view of them any more,
// and never before: a year not saved yet still reads from them, and the file
// written afterwards holds every year.
TEST(XmlDataFixture, SavedYearsLetTheFilesBytesGoOnlyOnceNoYearViewsThem)
{
    Opened base(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(base.ok);
    // In the writer's layout, so each year's text is a view of the bytes.
    const QByteArray bytes = base.xml.getOutputBytes();
    Opened o(bytes);
    ASSERT_TRUE(o.ok);
    EXPECT_FALSE(bytes.isDetached());
    const QList<int> years = o.xml.YearsHeld();
    ASSERT_EQ(years.size(), 3);
    for (qsizetype k = 0; k < years.size(); ++k) {
        o.load(years[k]);
        o.xml.saveYear(years[k], o.doc.StartMonth, false);
        EXPECT_EQ(bytes.isDetached(), k == years.size() - 1) << years[k];
        for (qsizetype later = k + 1; later < years.size(); ++later) {
            o.load(years[later]);
            base.load(years[later]);
            expectSameRecords(o.doc, base.doc);
        }
    }
    Opened re(o.xml.getOutputBytes());
    ASSERT_TRUE(re.ok);
    EXPECT_TRUE(re.ui.messages.isEmpty()) << re.ui.messages.join(QLatin1Char('|')).toStdString();
    for (int year : years) {
        re.load(year);
        base.load(year);
        expectSameRecords(re.doc, base.doc);
    }
}

TEST(XmlDataFixture, NewYearCarriesFinalBalancesForward)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);

    // Only the final year may add a year.
    o.load(2006);
    const QString before = o.xml.getOutput();
    o.xml.saveYear(2006, 7, true);
    EXPECT_EQ(o.xml.getFinalYear(), 2007);
    EXPECT_EQ(o.xml.getOutput(), before);

    o.load(2007);
    o.doc.Accounts[1].Final = Money::fromParts(250, 50);   // as computed on screen
    o.xml.saveYear(2007, 7, true);
    EXPECT_EQ(o.xml.getFinalYear(), 2008);
    EXPECT_EQ(o.xml.getFirstYear(), 2005);

    const QString text = o.xml.getOutput();
    EXPECT_TRUE(text.contains(QStringLiteral("First=\"2005\" Final=\"2008\" Start=\"7\"/>")));
    Opened re(text.toUtf8());
    ASSERT_TRUE(re.ok);
    EXPECT_TRUE(re.ui.messages.isEmpty()) << re.ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(re.xml.getFinalYear(), 2008);
    re.load(2008);
    EXPECT_EQ(re.doc.EntryCount, 0);
    ASSERT_EQ(re.doc.AccountCount, 2);
    EXPECT_EQ(re.doc.Accounts[1].Initial, Money::fromParts(250, 50));
    EXPECT_EQ(re.doc.Accounts[1].Final, Money::fromParts(250, 50));
    EXPECT_EQ(re.doc.Accounts[2].Initial, Money::fromParts(800, 0));
    EXPECT_EQ(re.doc.CategoryCount, 3);
    EXPECT_EQ(re.doc.AutomaticCount, 1);
    // 2007 itself is stored with its own initial balances.
    re.load(2007);
    EXPECT_EQ(re.doc.Accounts[1].Initial, Money::fromParts(2449, 25));

    // The object that saved them reads both years as the written file does.
    for (int year : {2007, 2008}) {
        o.load(year);
        re.load(year);
        expectSameRecords(o.doc, re.doc);
    }
    EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('|')).toStdString();
    // And its whole document is the parsed file's.
    QString mine, parsed;
    DataFileXml::appendElement(mine, o.xml.document().documentElement());
    DataFileXml::appendElement(parsed, re.xml.document().documentElement());
    EXPECT_EQ(mine, parsed);
}

TEST(XmlDataFixture, RemovesTheFirstAndTheLastYearOnly)
{
    ScriptedInteraction ui;
    const QByteArray original = fixtureBytes(QStringLiteral("three_years.xml"));

    xmlDataDocument middle;
    ASSERT_TRUE(middle.openXMLText(original));
    middle.removeYear(2006);
    middle.removeYear(2010);
    EXPECT_EQ(middle.getOutput().toUtf8(), original);

    struct Case {
        int removed, first, final;
        QList<int> remaining;
    };
    for (const Case &c : {Case {2005, 2006, 2007, {2006, 2007}}, Case {2007, 2005, 2006, {2005, 2006}}}) {
        Opened o(original);
        ASSERT_TRUE(o.ok);
        o.xml.removeYear(c.removed);
        EXPECT_EQ(o.xml.getFirstYear(), c.first);
        EXPECT_EQ(o.xml.getFinalYear(), c.final);
        const QString text = o.xml.getOutput();
        EXPECT_TRUE(text.contains(QStringLiteral("First=\"%1\" Final=\"%2\"").arg(c.first).arg(c.final)));

        Opened re(text.toUtf8());
        ASSERT_TRUE(re.ok);
        EXPECT_TRUE(re.ui.messages.isEmpty()) << re.ui.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(re.xml.getFirstYear(), c.first);
        EXPECT_EQ(re.xml.getFinalYear(), c.final);
        Opened base(original);
        for (int year : c.remaining) {
            re.load(year);
            base.load(year);
            expectSameRecords(re.doc, base.doc);
        }
    }
}

TEST(XmlDataFile, FirstSaveIntoAnEmptyObjectFixesTheRange)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    Bank b;
    b.Description = QStringLiteral("Cash");
    b.Number = QStringLiteral("1");
    b.BankNo = 1;
    b.Initial = Money::fromParts(100, 0);
    b.Final = Money::fromParts(250, 50);
    doc.AppendAccount(b);

    xmlDataDocument xml(&doc);
    EXPECT_EQ(xml.getOutput(), QString());
    xml.saveYear(2005, 7, true);
    EXPECT_EQ(xml.getFirstYear(), 2005);
    EXPECT_EQ(xml.getFinalYear(), 2006);
    EXPECT_EQ(xml.getStartMonth(), 7);
    EXPECT_EQ(xml.getMajorVersion(), 5);

    const QString text = xml.getOutput();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml")));
    // Layout: Global, an empty line, each year after an empty line, each record on its line.
    EXPECT_TRUE(text.contains(QStringLiteral("Start=\"7\"/>\n\n<Year Date=\"2005\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("</Year>\n\n<Year Date=\"2006\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Accounts><Account Desc=\"Cash\" Numb=\"1\" Init=\"250.50\" "
                                             "Final=\"250.50\" Bank=\"1\"/>\n</Accounts>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Categories/>\n\n<Automatics/>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<Transactions/>\n</Year>\n</Coinharbor>")));
}

// ---- The checks on opening --------------------------------------------------------------

TEST(XmlDataFile, OpenChecks)
{
    const QString twoYearsGlobal =
        QStringLiteral("<Global Minor=\"0\" Major=\"5\" First=\"2004\" Final=\"2007\" Start=\"1\"/>");
    struct Case {
        const char *name;
        QByteArray text;
        bool result;
        QStringList messages;
        int first = 0, final = 0;
    };
    const QString yearMissingAccount = QStringLiteral("<Year Date=\"2005\" Accounts=\"3\" Categories=\"0\" "
                                                      "Automatics=\"0\" Fastcodes=\"0\" Transactions=\"0\">"
                                                      "<Accounts><Account/><Account/></Accounts><Categories/"
                                                      "><Automatics/><Fastcodes/><Transactions/></Year>");
    const QString yearWithoutFastcodes =
        QStringLiteral("<Year Date=\"2005\" Accounts=\"0\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
                       "Transactions=\"0\">"
                       "<Accounts/><Categories/><Automatics/><Transactions/></Year>");
    const QList<Case> cases = {
        {"not XML",
         QByteArray("\x0a"
                    "Coinharbor\x00\x01",
                    13),
         false,
         {"Unable to parse input file\nLine 2, column 1: Start tag expected."}},
        {"empty file", QByteArray(), false, {"Unable to parse input file\nThe file is empty."}},
        {"wrong root",
         QByteArray("<?xml version=\"1.0\"?><Other><Global Start=\"1\"/>") + emptyYear(2005).toUtf8()
             + "</Other>",
         false,
         {"Not a Coinhabor XML file"}},
        {"no Global", fileWith(emptyYear(2005), QString()), false, {"Globals missing"}},
        {"other root, no Global",
         QByteArray("<?xml version=\"1.0\"?><html><body/></html>"),
         false,
         {"Globals missing"}},
        {"Global only", fileWith(QString()), false, {"No year data included"}},
        {"one gap",
         fileWith(emptyYear(2004) + emptyYear(2005) + emptyYear(2007), twoYearsGlobal),
         true,
         {"Year 2006 is missing"},
         2004,
         2007},
        {"gap after the first",
         fileWith(emptyYear(2004) + emptyYear(2006) + emptyYear(2007), twoYearsGlobal),
         true,
         {"Year 2005 is missing", "Year 2006 is missing"},
         2004,
         2007},
        {"count disagrees with its list",
         fileWith(yearMissingAccount),
         true,
         {"Account missing in year 2005\nThe year declares 3 and holds 2 accounts: all 2 are loaded, and the next "
          "save of the year writes 2."},
         2005,
         2005},
        {"list missing",
         fileWith(yearWithoutFastcodes),
         true,
         {"Fastcode missing in year 2005\nThe year declares 0 defines but holds no list of them: none are loaded."},
         2005,
         2005},
        {"First and Final disagree with the years",
         fileWith(emptyYear(2010) + emptyYear(2011)),
         true,
         {},
         2010,
         2011},
        {"years out of order",
         fileWith(emptyYear(2007) + emptyYear(2005)),
         false,
         {"The years in this data file are not in rising order: 2005 follows 2007. The file cannot be "
          "opened."}},
        {"a year twice",
         fileWith(emptyYear(2005) + emptyYear(2006) + emptyYear(2006)),
         false,
         {"The years in this data file are not in rising order: 2006 follows 2006. The file cannot be "
          "opened."}},
        {"a year at the integer limit",
         fileWith(emptyYear(2005) + emptyYear(2147483647)),
         false,
         {"The year 2147483647 in this data file is not a year from 1900 to 9999. The file cannot be "
          "opened."}},
        {"a year of twenty digits",
         fileWith(emptyYear(2005) + emptyYear(2006).replace(QStringLiteral("Date=\"2006\""),
                                                            QStringLiteral("Date=\"20062006200620062006\""))),
         false,
         {"The year 20062006200620062006 in this data file is not a year from 1900 to 9999. The file "
          "cannot be opened."}},
        {"a year that is no number",
         fileWith(emptyYear(2005) + emptyYear(2006).replace(QStringLiteral("Date=\"2006\""),
                                                            QStringLiteral("Date=\"2006a\""))),
         false,
         {"The year 2006a in this data file is not a year from 1900 to 9999. The file cannot be opened."}},
        {"a year far in the past",
         fileWith(emptyYear(-2147483647 - 1) + emptyYear(2005)),
         false,
         {"The year -2147483648 in this data file is not a year from 1900 to 9999. The file cannot be "
          "opened."}},
        {"the first year too early",
         fileWith(emptyYear(1899)),
         false,
         {"The year 1899 in this data file is not a year from 1900 to 9999. The file cannot be opened."}},
        {"a year without its Date",
         fileWith(emptyYear(2005) + emptyYear(2006).replace(QStringLiteral("Date=\"2006\""), QString())),
         false,
         {"The year 0 in this data file is not a year from 1900 to 9999. The file cannot be opened."}},
        {"the first and the last year allowed",
         fileWith(emptyYear(1900) + emptyYear(9999)),
         true,
         {"Year 1901 is missing"},
         1900,
         9999},
        {"start month 0", fileWith(emptyYear(2005), QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"0\"/>")),
         true, {}, 2005, 2005},
        {"no start month", fileWith(emptyYear(2005), QStringLiteral("<Global Major=\"5\" Minor=\"0\"/>")),
         true, {}, 2005, 2005},
        {"start month -1",
         fileWith(emptyYear(2005), QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"-1\"/>")),
         false,
         {"The start month of this data file is -1, which is not a month from 1 to 12. The file cannot be "
          "opened."},
         2005,
         2005},
        {"start month 13",
         fileWith(emptyYear(2005), QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"13\"/>")),
         false,
         {"The start month of this data file is 13, which is not a month from 1 to 12. The file cannot be "
          "opened."},
         2005,
         2005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        xmlDataDocument xml;
        EXPECT_EQ(xml.openXMLText(c.text), c.result);
        EXPECT_EQ(ui.messages, c.messages);
        if (c.first) {
            EXPECT_EQ(xml.getFirstYear(), c.first);
            EXPECT_EQ(xml.getFinalYear(), c.final);
        }
    }
}

// A byte that is not in the file's encoding is named at its own line and
// column (characters, as an editor counts them), not at the end of the XML
// declaration where the parser decodes the rest; markup that goes wrong
// before it is named instead.
TEST(XmlDataFile, AByteNotInTheEncodingIsNamedAtItsLineAndColumn)
{
    // Three thousand lines, then a line holding the byte.
    QByteArray lines;
    for (int i = 0; i < 2998; ++i)
        lines += "<!-- line -->\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Coinharbor>\n";
    const QByteArray tail =
        "\n" + fileWith(emptyYear(2005)).mid(int(qstrlen("<?xml version=\"1.0\"?><Coinharbor>")));
    const auto utf16 = [](const QString &text, bool loneSurrogate) {
        QByteArray out("\xFF\xFE");
        for (const QChar c : text) {
            const char16_t u = c == u'#' && loneSurrogate ? char16_t(0xD800) : c.unicode();
            out += char(u & 0xFF);
            out += char(u >> 8);
        }
        return out;
    };
    const struct {
        const char *name;
        QByteArray text;
        const char *where;   // empty: the file opens
    } cases[] = {
        {"at line 3,001, after an accented letter", head + lines + "<!-- Caf\xC3\xA9 M\xFCller -->" + tail,
         "Line 3001, column 12: Encountered incorrectly encoded content."},
        {"a character beyond the Basic Multilingual Plane counts once",
         head + "<!-- \xF0\x9F\x98\x80\x80 -->" + tail,
         "Line 3, column 7: Encountered incorrectly encoded content."},
        {"in the first line", "<?xml version=\"1.0\"?><Coinharbor><!-- \xE9 -->" + tail,
         "Line 1, column 39: Encountered incorrectly encoded content."},
        {"a sequence cut at the very end", fileWith(emptyYear(2005)) + "\n\xE2\x82",
         "Line 2, column 1: Encountered incorrectly encoded content."},
        {"lines ended by CR LF and by a lone CR", head + "<!-- a -->\r\n<!-- b -->\r<!-- \xFF -->" + tail,
         "Line 5, column 6: Encountered incorrectly encoded content."},
        {"a byte order mark is no character",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><Coinharbor><!-- x\x80 -->" + tail,
         "Line 1, column 40: Encountered incorrectly encoded content."},
        {"markup that goes wrong before the byte", head + "<Note></Nope>\n<!-- \xE9 -->" + tail,
         "Line 3, column 13: Opening and ending tag mismatch."},
        {"markup that goes wrong after the byte", head + "<Note T=\"\xE9\"></Nope>" + tail,
         "Line 3, column 10: Encountered incorrectly encoded content."},
        {"an unpaired surrogate of UTF-16",
         utf16(QStringLiteral("<?xml version=\"1.0\"?>\n<Coinharbor><!-- ab# -->"), true)
             + utf16(QString::fromUtf8(tail), false),
         "Line 2, column 20: Encountered incorrectly encoded content."},
        {"UTF-16 as written opens",
         utf16(QStringLiteral("<?xml version=\"1.0\"?>\n<Coinharbor><!-- ab# -->"), false)
             + utf16(QString::fromUtf8(tail), false),
         ""},
        {"a byte Shift_JIS lacks",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<Coinharbor>\n<!-- a\xFF -->" + tail,
         "Line 3, column 7: Encountered incorrectly encoded content."},
        {"every byte is ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Coinharbor><!-- \xE9\xFF -->" + tail, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        xmlDataDocument xml;
        const bool opened = xml.openXMLText(c.text);
        EXPECT_EQ(opened, !*c.where);
        if (*c.where)
            EXPECT_EQ(ui.messages,
                      QStringList {QStringLiteral("Unable to parse input file\n") + QLatin1String(c.where)});
        else
            EXPECT_EQ(ui.messages, QStringList {});
    }
}

// The start month as the file holds it: only a missing, empty or 0 one opens
// as January; any other text that is not a month from 1 to 12 is refused with
// the file named, the text as it stands and why, and nothing is held.
TEST(XmlGlobal, StartMonthTextsAreTakenOnlyAsAMonth)
{
    struct Case {
        const char *start;   // nullptr: no Start attribute
        int held;            // 0: refused
        const char *shown;
    };
    const Case cases[] = {
        {nullptr, 1, nullptr},      {"", 1, nullptr},           {"0", 1, nullptr},
        {"7", 7, nullptr},          {" 7 ", 7, nullptr},        {"12", 12, nullptr},
        {"July", 0, "\"July\""},    {"7.5", 0, "\"7.5\""},      {"1e1", 0, "\"1e1\""},
        {"99999999999", 0, "\"99999999999\""}, {"7a", 0, "\"7a\""}, {"13", 0, "13"},
        {"-1", 0, "-1"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("start.xml"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start ? c.start : "(none)");
        const QString global = c.start ? QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"%1\"/>")
                                             .arg(QLatin1String(c.start))
                                       : QStringLiteral("<Global Major=\"5\" Minor=\"0\"/>");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fileWith(emptyYear(2005), global));
        file.close();

        ScriptedInteraction ui;
        xmlDataDocument xml;
        EXPECT_EQ(xml.openXMLFile(QFileInfo(path)), c.held != 0);
        if (c.held) {
            EXPECT_EQ(xml.getStartMonth(), c.held);
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1);
        const QString &m = ui.messages.front();
        EXPECT_TRUE(m.startsWith(QStringLiteral("The start month of this data file is %1, which is not a month "
                                                "from 1 to 12. The file cannot be opened.")
                                     .arg(QLatin1String(c.shown))))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QDir::toNativeSeparators(path))) << m.toStdString();
        EXPECT_EQ(xml.getStartMonth(), 0);
    }
}

// Shapes that would make opening slow: up to each limit the file opens, one
// step beyond it is refused with a message saying why.
TEST(XmlDataFile, ShapesBeyondTheLimitsAreRefusedWithTheirReason)
{
    using namespace DataFileXml;
    auto repeated = [](const QString &unit, int n) {
        QString out;
        for (int i = 0; i < n; ++i)
            out += unit.contains(QLatin1String("%1")) ? unit.arg(i) : unit;
        return out;
    };
    // Root, Year and Transactions are three levels; `extra` more inside.
    auto nested = [&](int extra) {
        QString year = emptyYear(2005);
        year.replace(QStringLiteral("<Transactions/>"),
                     QStringLiteral("<Transactions>") + repeated(QStringLiteral("<a>"), extra)
                         + repeated(QStringLiteral("</a>"), extra) + QStringLiteral("</Transactions>"));
        return fileWith(year);
    };
    auto global = [&](int attributes) {
        return fileWith(emptyYear(2005),
                        QStringLiteral("<Global Start=\"1\"")
                            + repeated(QStringLiteral(" a%1=\"1\""), attributes - 1) + QStringLiteral("/>"));
    };
    // Global, the year and `others` more elements beside them.
    auto beside = [&](int others) {
        return fileWith(emptyYear(2005) + repeated(QStringLiteral("<a/>"), others));
    };
    // The same file with a document type after its declaration, which the
    // full parse reads.
    auto withDoctype = [](const QByteArray &file, const QByteArray &entity) {
        const qsizetype declaration = file.indexOf("?>") + 2;
        return file.left(declaration) + "<!DOCTYPE Coinharbor [<!ENTITY e \"" + entity + "\">]>"
            + file.mid(declaration);
    };
    const QString tooMany =
        QStringLiteral("The file cannot be opened: it holds more than 10000 elements side by side "
                       "where a data file holds its years.");
    struct Case {
        const char *name;
        QByteArray text;
        QString refusal;   // empty: opens
    };
    const QList<Case> cases = {
        {"nested to the limit", nested(kMaxDepth - 3), {}},
        {"nested one deeper", nested(kMaxDepth - 2), depthRefused()},
        {"attributes to the limit", global(kMaxAttributes), {}},
        {"one attribute more", global(kMaxAttributes + 1), attributesRefused()},
        {"elements beside the years to the limit", beside(kMaxRootChildren - 2), {}},
        {"one element more", beside(kMaxRootChildren - 1), tooMany},
        {"one element more, with a document type", withDoctype(beside(kMaxRootChildren - 1), "x"), tooMany},
        {"an entity growing the file past four times its size",
         withDoctype(fileWith(emptyYear(2005).replace(QStringLiteral("<Transactions/>"),
                                                      QStringLiteral("<Transactions><b c=\"")
                                                          + repeated(QStringLiteral("&e;"), 20)
                                                          + QStringLiteral("\"/></Transactions>"))),
                     QByteArray(100000, 'x')),
         expansionRefused()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        const bool opened = xml.openXMLText(c.text);
        EXPECT_EQ(opened, c.refusal.isEmpty());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(ui.messages, QStringList {c.refusal});
            continue;
        }
        // It opened: its year loads.
        doc.StartMonth = xml.getStartMonth();
        xml.getYear(doc, 2005);
        EXPECT_EQ(xml.YearsHeld(), QList<int> {2005});
    }
}

TEST(XmlDataFile, MissingFileIsFalseWithoutMessageAndFilesOpenFromDisk)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    xmlDataDocument xml;
    EXPECT_FALSE(xml.openXMLFile(QFileInfo(dir.filePath(QStringLiteral("none.xml")))));
    EXPECT_FALSE(xml.openXMLFile(QFileInfo(dir.path())));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(xml.openXMLFile(QFileInfo(fixturePath(QStringLiteral("three_years.xml")))));
    EXPECT_EQ(xml.getFinalYear(), 2007);
}

// ---- Years with a gap: nothing moves, nothing is dropped -------------------------------------

TEST(XmlDataFile, GapInTheYearsNeverMovesOrDropsAYear)
{
    auto yearWithEntry = [](int date, const QString &desc) {
        return QStringLiteral(
                   "<Year Date=\"%1\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
                   "Transactions=\"1\"><Accounts><Account Desc=\"Cash\" Numb=\"1\" Init=\"0.00\" "
                   "Final=\"-5.00\" Bank=\"1\"/></Accounts><Categories><Category Desc=\"Food\" "
                   "Numb=\"1\" Amnt=\"-1.00\" ToAcnt=\"0\" CatNum=\"1\" Exp=\"True\" Trans=\"False\"/>"
                   "</Categories><Automatics/><Fastcodes/><Transactions><Transaction Desc=\"%2\" "
                   "Acnt=\"1\" ToAcnt=\"0\" Amnt=\"5.00\" Day=\"1\" Mnth=\"2\" Kind=\"0\" Exp=\"True\" "
                   "Trans=\"False\" Tick=\"False\" Omit=\"False\"/></Transactions></Year>")
            .arg(date)
            .arg(desc);
    };
    const QByteArray text = fileWith(
        yearWithEntry(2004, QStringLiteral("y2004")) + yearWithEntry(2005, QStringLiteral("y2005"))
            + yearWithEntry(2007, QStringLiteral("y2007")),
        QStringLiteral("<Global Minor=\"0\" Major=\"5\" First=\"2004\" Final=\"2007\" Start=\"1\"/>"));
    Opened o(text);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.ui.messages, QStringList {QStringLiteral("Year 2006 is missing")});
    EXPECT_EQ(o.xml.YearsHeld(), (QList<int> {2004, 2005, 2007}));

    // The final year is found by its Date and loads its own records.
    o.ui.messages.clear();
    o.load(2007);
    ASSERT_EQ(o.doc.EntryCount, 1);
    EXPECT_EQ(o.doc.Ledger[1].Description, QStringLiteral("y2007"));
    EXPECT_TRUE(o.ui.messages.contains(QStringLiteral("Year 2006 is missing")));
    EXPECT_TRUE(o.ui.messages.contains(QStringLiteral("File inconsistent")));

    // The missing year loads nothing.
    o.ui.messages.clear();
    o.load(2006);
    EXPECT_EQ(o.doc.EntryCount, 0);
    EXPECT_TRUE(o.ui.messages.contains(QStringLiteral("Expected year 2006but got year 2007 at Node Year")));

    // Saving the final year keeps every year in its place with its data.
    o.load(2007);
    o.doc.Ledger[1].Description = QStringLiteral("y2007 edited");
    o.xml.saveYear(2007, 1, false);
    o.load(2005);
    o.xml.saveYear(2005, 1, false);
    Opened re(o.xml.getOutput().toUtf8());
    ASSERT_TRUE(re.ok);
    EXPECT_EQ(re.xml.getFinalYear(), 2007);
    for (auto [year, desc] : {std::pair {2004, "y2004"}, {2005, "y2005"}, {2007, "y2007 edited"}}) {
        re.load(year);
        ASSERT_EQ(re.doc.EntryCount, 1) << year;
        EXPECT_EQ(re.doc.Ledger[1].Description, QLatin1String(desc)) << year;
    }

    // A new year follows the real last year.
    re.load(2007);
    re.xml.saveYear(2007, 1, true);
    const QString after = re.xml.getOutput();
    EXPECT_LT(after.indexOf(QStringLiteral("Date=\"2007\"")), after.indexOf(QStringLiteral("Date=\"2008\"")));
    EXPECT_TRUE(after.contains(QStringLiteral("y2007 edited")));
}

// What a look over the years found (each year's place, a gap) holds only
// until the years change: a gap is told at every load of every year until a
// year saved into it fills it, and after a year put in or taken out every
// year is found where it now stands.
TEST(XmlDataFile, AGapIsToldAtEveryLoadUntilFilledAndYearsAreFoundAfterEveryChange)
{
    auto yearWithEntry = [](int date) {
        return QStringLiteral(
                   "<Year Date=\"%1\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
                   "Transactions=\"1\"><Accounts><Account Desc=\"Cash\" Numb=\"1\" Init=\"0.00\" "
                   "Final=\"-5.00\" Bank=\"1\"/></Accounts><Categories><Category Desc=\"Food\" "
                   "Numb=\"1\" Amnt=\"-1.00\" ToAcnt=\"0\" CatNum=\"1\" Exp=\"True\" Trans=\"False\"/>"
                   "</Categories><Automatics/><Fastcodes/><Transactions><Transaction Desc=\"y%1\" "
                   "Acnt=\"1\" ToAcnt=\"0\" Amnt=\"5.00\" Day=\"1\" Mnth=\"2\" Kind=\"0\" Exp=\"True\" "
                   "Trans=\"False\" Tick=\"False\" Omit=\"False\"/></Transactions></Year>")
            .arg(date);
    };
    Opened o(fileWith(yearWithEntry(2004) + yearWithEntry(2005) + yearWithEntry(2007),
                      QStringLiteral("<Global Minor=\"0\" Major=\"5\" First=\"2004\" Final=\"2007\" Start=\"1\"/>")));
    ASSERT_TRUE(o.ok);
    auto loads = [&o](int year, bool gapTold) {
        o.ui.messages.clear();
        o.load(year);
        ASSERT_EQ(o.doc.EntryCount, 1) << year;
        EXPECT_EQ(o.doc.Ledger[1].Description, QStringLiteral("y%1").arg(year)) << year;
        EXPECT_EQ(o.ui.messages.contains(QStringLiteral("Year 2006 is missing")), gapTold) << year;
        EXPECT_EQ(o.ui.messages.contains(QStringLiteral("File inconsistent")), gapTold) << year;
    };
    for (int round = 0; round < 2; ++round) {
        for (const int year : {2004, 2005, 2007})
            loads(year, true);
    }
    // A year saved into the gap.
    o.load(2005);
    o.doc.Ledger[1].Description = QStringLiteral("y2006");
    o.xml.saveYear(2006, 1, false);
    for (const int year : {2004, 2005, 2006, 2007})
        loads(year, false);
    // The first year taken out, then a new year after the last.
    o.xml.removeYear(2004);
    for (const int year : {2005, 2006, 2007})
        loads(year, false);
    o.load(2007);
    o.xml.saveYear(2007, 1, true);
    for (const int year : {2005, 2006, 2007})
        loads(year, false);
    o.ui.messages.clear();
    o.load(2008);
    EXPECT_EQ(o.doc.EntryCount, 0);
    EXPECT_EQ(o.doc.AccountCount, 1);
    EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('\n')).toStdString();
}

// ---- Months and categories that are out of range ------------------------------------------------

// Whether a line of the message reads so, ".+" standing for the entry's date
// and amount, which follow the system's formats.
static bool hasLine(const QString &message, const QString &pattern)
{
    const QRegularExpression line(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                  QRegularExpression::MultilineOption);
    return line.match(message).hasMatch();
}

TEST(XmlDataFile, MonthOrCategoryOutOfRangeIsReportedAndKept)
{
    const QString year = QStringLiteral(
        "<Year Date=\"2006\" Accounts=\"1\" Categories=\"1\" Automatics=\"1\" Fastcodes=\"0\" "
        "Transactions=\"4\">"
        "<Accounts><Account Desc=\"Cash\" Bank=\"1\"/></Accounts>"
        "<Categories><Category Desc=\"Food\" Numb=\"1\" CatNum=\"1\" Exp=\"True\"/></Categories>"
        "<Automatics><Automatic Name=\"Gym\" Kind=\"6\" Start=\"1\" Day=\"3\" "
        "Freq=\"M\"/></Automatics><Fastcodes/>"
        "<Transactions><Transaction Desc=\"Good\" Acnt=\"1\" Day=\"1\" Mnth=\"4\" Kind=\"0\"/>"
        "<Transaction Desc=\"Bad month\" Acnt=\"1\" Day=\"1\" Mnth=\"13\" Kind=\"0\"/>"
        "<Transaction Desc=\"Bad kind\" Acnt=\"1\" Day=\"2\" Mnth=\"5\" Kind=\"41\"/>"
        "<Transaction Desc=\"Huge kind\" Acnt=\"1\" Day=\"2\" Mnth=\"5\" "
        "Kind=\"2147483647\"/></Transactions></Year>");
    Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"1\"/>")));
    ASSERT_TRUE(o.ok);
    o.load(2006);
    ASSERT_EQ(o.doc.EntryCount, 4);   // nothing is lost
    EXPECT_EQ(o.doc.Ledger[2].Month, 13);
    EXPECT_EQ(o.doc.Ledger[3].Kind, 41);
    EXPECT_EQ(o.doc.AutomaticCount, 1);
    EXPECT_EQ(o.doc.Months, 5);   // the bad month did not count
    ASSERT_EQ(o.ui.messages.size(), 1);
    const QString m = o.ui.messages.first();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Year 2006 ")));
    // Named as the windows show them, with what to do.
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry \"Bad month\" of .+: its month, 13, is not a month from 1 to 12, "
                                          "so no month shows it")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry of .+ \"Bad kind\" .+: its category is none of the year's; "
                                          "edit it and choose a category")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the automatic transaction \"Gym\": its category is none of the year's; "
                                          "edit it in Transactions > Automatic Transactions and choose a category")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry of .+ \"Huge kind\" .+: its category is none of the year's; "
                                          "edit it and choose a category")));
    EXPECT_FALSE(m.contains(QStringLiteral("\"Good\"")));

    // Saved back unchanged.
    o.xml.saveYear(2006, 1, false);
    EXPECT_TRUE(o.xml.getOutput().contains(QStringLiteral("Mnth=\"13\"")));
}

// An entry, an automatic or a budget beyond what can be typed is named and
// kept as the file holds it; a balance beyond it is a sum, not a problem;
// beyond 64-bit cents an amount is no figure and is named as such.
TEST(XmlDataFile, AmountsBeyondTheLimitAreReportedWhenTheYearIsRead)
{
    const QString year = QStringLiteral(
        "<Year Date=\"2006\" Accounts=\"4\" Categories=\"1\" Automatics=\"2\" Fastcodes=\"0\" "
        "Transactions=\"2\">"
        "<Accounts><Account Desc=\"Cash\" Init=\"99999999.99\" Final=\"-99999999.99\" Bank=\"1\"/>"
        "<Account Desc=\"Vault\" Init=\"123456789.05\" Final=\"-98765432109.87\" Bank=\"2\"/>"
        "<Account Desc=\"Mattress\" Init=\"92233720368547758.08\" Final=\"0.00\" Bank=\"3\"/>"
        "<Account Desc=\"Abyss\" Init=\"0.00\" Final=\"-92233720368547758.08\" Bank=\"4\"/></Accounts>"
        "<Categories><Category Desc=\"Food\" Numb=\"1\" Amnt=\"-100000000.00\" CatNum=\"1\" "
        "Exp=\"True\"/></Categories>"
        "<Automatics><Automatic Name=\"Gym\" Amnt=\"5.00\" Kind=\"0\" Start=\"1\" Day=\"3\" "
        "Freq=\"M\"/><Automatic Name=\"Dream\" Amnt=\"-123456789012345678901.00\" Kind=\"0\" Start=\"1\" "
        "Day=\"3\" Freq=\"M\"/></Automatics><Fastcodes/>"
        "<Transactions><Transaction Desc=\"Fine\" Acnt=\"1\" Amnt=\"12.50\" Day=\"1\" Mnth=\"4\" Kind=\"0\"/>"
        "<Transaction Desc=\"Lottery\" Acnt=\"1\" Amnt=\"99999999999\" Day=\"2\" Mnth=\"4\" Kind=\"0\"/>"
        "</Transactions></Year>");
    Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"1\"/>")));
    ASSERT_TRUE(o.ok);
    o.load(2006);
    ASSERT_EQ(o.doc.EntryCount, 2);
    ASSERT_EQ(o.ui.messages.size(), 1);
    const QString m = o.ui.messages.first();
    EXPECT_TRUE(hasLine(m, QStringLiteral("the category \"Food\": its budget is less than -99999999.99")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry of .+ \"Lottery\" .+: its amount is more than 99999999.99")));
    EXPECT_TRUE(m.contains(QStringLiteral("is shown and saved as the file holds it")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the account \"Mattress\": its initial balance is beyond "
                                          "92233720368547758.07 either way and cannot be held")));
    // The lowest figure of 64 bits is beyond them too, not "more than" them.
    EXPECT_TRUE(hasLine(m, QStringLiteral("the account \"Abyss\": its final balance is beyond "
                                          "92233720368547758.07 either way and cannot be held")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the automatic transaction \"Dream\": its amount is beyond "
                                          "92233720368547758.07 either way and cannot be held")));
    EXPECT_FALSE(m.contains(QStringLiteral("\"Dream\": its amount is more than 99999999.99")));
    EXPECT_TRUE(m.contains(QStringLiteral("shows as \"too large to show\"")));
    // The limit itself, balances beyond it and the other records are no problem.
    EXPECT_FALSE(m.contains(QStringLiteral("\"Cash\"")));
    EXPECT_FALSE(m.contains(QStringLiteral("\"Vault\"")));
    EXPECT_FALSE(m.contains(QStringLiteral("\"Fine\"")));
    EXPECT_FALSE(m.contains(QStringLiteral("\"Gym\"")));

    // Each figure is the file's, to the cent, and is written back so.
    EXPECT_EQ(o.doc.Accounts[2].Initial.FormatValue(true), QStringLiteral("$123,456,789.05"));
    EXPECT_EQ(o.doc.Accounts[2].Final.FormatValue(true), QStringLiteral("($98,765,432,109.87)"));
    EXPECT_EQ(o.doc.Ledger[2].Amount.FormatValue(true), QStringLiteral("$99,999,999,999.00"));
    EXPECT_EQ(o.doc.Accounts[3].Initial.FormatValue(true), QStringLiteral("too large to show"));
    o.xml.saveYear(2006, 1, false);
    const QString out = o.xml.getOutput();
    for (const char *text : {"Init=\"123456789.05\"", "Final=\"-98765432109.87\"", "Amnt=\"99999999999.00\"",
                             "Amnt=\"-100000000.00\"", "Init=\"92233720368547758.08\""})
        EXPECT_TRUE(out.contains(QLatin1String(text))) << text;
}

// An older file may hold an entry an automatic booked on a day its month
// lacks: the year opens with it as stored, and it is saved back so.
TEST(XmlDataFile, AnEntryOnADayItsMonthLacksOpensAsStored)
{
    const QString year = QStringLiteral(
        "<Year Date=\"2023\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
        "Transactions=\"1\">"
        "<Accounts><Account Desc=\"Cash\" Bank=\"1\"/></Accounts>"
        "<Categories><Category Desc=\"Rent\" Numb=\"1\" CatNum=\"1\" Exp=\"True\"/></Categories>"
        "<Automatics/><Fastcodes/>"
        "<Transactions><Transaction Desc=\"Rent\" Acnt=\"1\" Amnt=\"5.00\" Day=\"31\" Mnth=\"2\" "
        "Kind=\"0\" Exp=\"True\"/></Transactions></Year>");
    Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"1\"/>")));
    ASSERT_TRUE(o.ok);
    o.load(2023);
    ASSERT_EQ(o.doc.EntryCount, 1);
    EXPECT_EQ(o.doc.Ledger[1].Day, 31);
    EXPECT_EQ(o.doc.Ledger[1].Month, 2);
    EXPECT_EQ(o.doc.Ledger[1].Year, 2023);
    EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('\n')).toStdString();
    o.xml.saveYear(2023, 1, false);
    EXPECT_TRUE(o.xml.getOutput().contains(QStringLiteral("Day=\"31\" Mnth=\"2\"")));
}

TEST(XmlDataFile, ValuesThatDoNotReadWholeAreReportedWhenTheYearIsRead)
{
    const QString transactions = QStringLiteral(
        "<Transaction Desc=\"Fine\" Acnt=\"1\" Amnt=\"12.5\" Day=\"1\" Mnth=\"4\" Kind=\"0\" "
        "Exp=\"False\"/>"
        "<Transaction Desc=\"Groceries\" Acnt=\"1\" Amnt=\"12X.84\" Day=\"2\" Mnth=\"4\" Kind=\"0\"/>"
        "<Transaction Desc=\"Rent\" Acnt=\"3X\" Amnt=\"800.00\" Day=\"1O\" Mnth=\"4\" Kind=\"0\" "
        "Exp=\"true\"/>");
    // The program's own layout goes through the quick reader; a comment among
    // the records sends the year through the full parse.
    for (const QString &between : {QString(), QStringLiteral("<!-- edited -->")}) {
        SCOPED_TRACE(between.toStdString());
        const QString year = QStringLiteral(
            "<Year Date=\"2006\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
            "Transactions=\"3\">"
            "<Accounts><Account Desc=\"Cash\" Init=\"1,250.00\" Final=\"0.00\" Bank=\"1\"/></Accounts>"
            "<Categories><Category Desc=\"Food\" Numb=\"1\" Amnt=\"-1.00\" CatNum=\"1\" "
            "Exp=\"True\"/></Categories><Automatics/><Fastcodes/>"
            "<Transactions>%1%2</Transactions></Year>")
                                 .arg(between, transactions);
        Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"1\"/>")));
        ASSERT_TRUE(o.ok);
        o.load(2006);
        ASSERT_EQ(o.doc.EntryCount, 3);   // nothing is lost
        EXPECT_EQ(o.doc.Ledger[2].Amount, Money::fromParts(12, 84));
        EXPECT_EQ(o.doc.Ledger[3].AccountNo, 0);
        EXPECT_TRUE(o.doc.Ledger[3].Expense);   // "true" is the writer's "True" in other letters
        ASSERT_EQ(o.ui.messages.size(), 1);
        const QString m = o.ui.messages.first();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Year 2006 ")));
        // Each record as the windows show it, the field by its window's word.
        const char *const unread[] = {
            "the account \"Cash\": its initial balance \"1,250.00\" is not a whole figure and is read as .+",
            "the entry of .+ \"Groceries\" .+: its amount \"12X.84\" is not a whole figure and is read as "
            "12.84",
            "the entry \"Rent\" of .+: its account \"3X\" is not a whole figure and is read as 0",
            "the entry \"Rent\" of .+: its day \"1O\" is not a whole figure and is read as 0",
        };
        for (const char *line : unread)
            EXPECT_TRUE(hasLine(m, QLatin1String(line) + QStringLiteral("; edit it if that is not right")))
                << line;
        EXPECT_TRUE(m.contains(QStringLiteral("is saved as it is read unless it is corrected first")));
        // Short cents, "False" and the no-budget mark read whole.
        EXPECT_FALSE(m.contains(QStringLiteral("expense mark")));
        EXPECT_FALSE(m.contains(QStringLiteral("\"Fine\"")));
        EXPECT_FALSE(m.contains(QStringLiteral("\"Food\"")));
    }
}

// ---- Text attributes whatever they hold ------------------------------------------------------------

TEST(XmlDataFile, TextAttributesSurviveARoundTrip)
{
    const QStringList texts = {
        QStringLiteral("Plain"),
        QStringLiteral("Quote \" and 'apostrophe'"),
        QStringLiteral("Tom & Jerry"),
        QStringLiteral("<Year Date=\"1999\">"),
        QStringLiteral("a/>b</Year>c"),
        QStringLiteral("/>"),
        QStringLiteral("Line one\nline two\r\nthree\tTAB"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("Grüße, naïve café, Ελληνικά, 日本語, 😀"),
        QStringLiteral("&amp; already escaped &lt;"),
        QString(),
    };
    CoinhrbrData doc;
    Bank b;
    b.BankNo = 1;
    b.Description = texts.join(QLatin1Char('|'));
    b.Number = QStringLiteral("<\"&>");
    doc.AppendAccount(b);
    Category c;
    c.CatNo = 1;
    c.Description = QStringLiteral("Cat />\n");
    doc.AppendCategory(c);
    Automatic a;
    a.Name = QStringLiteral("Auto \"&\"");
    a.Frequency = QStringLiteral("M");
    doc.AppendAutomatic(a);
    FastCode f;
    f.Name = QStringLiteral("Fav <&>");
    f.Amount = QStringLiteral("1,5 \"x\"");
    f.Category = 1;
    doc.AppendFastCode(f);
    for (const QString &s : texts) {
        Transaction t;
        t.Description = s;
        t.Month = 3;
        doc.AppendLedgerEntry(t);
    }

    ScriptedInteraction ui;
    xmlDataDocument xml(&doc);
    xml.saveYear(2006, 1, false);
    const QString text = xml.getOutput();
    Opened re(text.toUtf8());
    ASSERT_TRUE(re.ok);
    // The text written straight from the records is the text the parsed
    // document serialises to.
    EXPECT_EQ(re.xml.getOutput(), text);
    re.load(2006);
    for (int i = 1; i <= doc.EntryCount; ++i)
        doc.Ledger[i].Year = 2006;
    expectSameRecords(doc, re.doc);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Characters XML cannot carry are dropped rather than making the file unreadable.
    CoinhrbrData bad;
    Bank x;
    x.BankNo = 1;
    x.Description = QStringLiteral("bell") + QChar(7) + QStringLiteral("end");
    bad.AppendAccount(x);
    xmlDataDocument xml2(&bad);
    xml2.saveYear(2006, 1, false);
    Opened re2(xml2.getOutput().toUtf8());
    ASSERT_TRUE(re2.ok);
    re2.load(2006);
    EXPECT_EQ(re2.doc.Accounts[1].Description, QStringLiteral("bellend"));
}

TEST(XmlDataFile, AttributeEncodings)
{
    ScriptedInteraction ui;
    const QString year = QStringLiteral(
        "<Year Date=\"2006\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
        "Transactions=\"4\">"
        "<Accounts><Account Desc=\"No init\" Final=\"12.34\" Bank=\"1\"/><Other/></Accounts>"
        "<Categories><Category Desc=\"C\" CatNum=\"1\"/></Categories><Automatics/><Fastcodes/><Notes/>"
        "<Transactions>"
        "<Transaction Mnth=\"2\" Kind=\"0\" Exp=\"False\" Tick=\"true\" Omit=\"yes\" Amnt=\"-0.05\"/>"
        "<Transaction Mnth=\"7\" Kind=\"0\" Exp=\"True\"/>"
        "<Transaction Mnth=\"3\" Kind=\"0\"/>"
        "<Transaction Mnth=\"1\" Kind=\"0\" Day=\"x\"/>"
        "</Transactions></Year>");
    Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"7\"/>")));
    ASSERT_TRUE(o.ok);
    o.ui.messages.clear();
    o.load(2006);
    // <Other/> counts as a child of the list but is no record. The values
    // that do not read whole are read as the encodings say, and named.
    // The count that disagrees was told when the file was opened, and is
    // not told again at the load.
    ASSERT_EQ(o.ui.messages.size(), 1);
    const QString m = o.ui.messages[0];
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry \"\" of .+: its omit mark \"yes\" is neither True nor False and "
                                          "is read as False; edit it if that is not right")));
    EXPECT_TRUE(hasLine(m, QStringLiteral("the entry \"\" of .+: its day \"x\" is not a whole figure and is read as "
                                          "0; edit it if that is not right")));
    EXPECT_EQ(m.split(QLatin1Char('\n')).filter(QStringLiteral("is not a whole figure and is read as")).size(), 1);
    EXPECT_FALSE(m.contains(QStringLiteral("its tick")));   // "true" reads as True
    ASSERT_EQ(o.doc.AccountCount, 1);
    EXPECT_EQ(o.doc.Accounts[1].Initial, Money());
    EXPECT_EQ(o.doc.Accounts[1].Final, Money::fromParts(12, 34));
    ASSERT_EQ(o.doc.EntryCount, 4);
    const Transaction &t = o.doc.Ledger[1];
    EXPECT_FALSE(t.Expense);
    EXPECT_TRUE(t.OKTick);   // "true": the writer's "True" in other letters
    EXPECT_FALSE(t.Omit);
    EXPECT_FALSE(t.Transfer);   // missing
    EXPECT_EQ(t.Amount, Money::fromCents(-5));
    EXPECT_EQ(t.Year, 2007);
    EXPECT_EQ(o.doc.Ledger[2].Year, 2006);
    EXPECT_TRUE(o.doc.Ledger[2].Expense);
    EXPECT_EQ(o.doc.Ledger[4].Day, 0);
    EXPECT_EQ(o.doc.Months, 7);   // the last entry decides: January of a July year
}

// A flag reads the writer's True and False in any letter case, and 1 and 0;
// what no flag can mean, an empty number, amount or flag and a day that is
// no day of a month are each named with what they are read as, the record
// kept. Both readers (the program's own layout, and a year the full parse
// reads for a comment among its records) read and say the same.
TEST(XmlDataFile, FlagsReadInAnyLetterCaseAndEmptyOrImpossibleValuesAreNamed)
{
    struct Case {
        const char *attribute;
        const char *text;
        bool tick;            // what the entry's tick reads as
        Money amount;
        int day;
        const char *said;     // the line under the record, none when empty
    };
    const Money one = Money::fromParts(1, 0);
    const Case cases[] = {
        {"Tick", "True", true, one, 5, ""},
        {"Tick", "true", true, one, 5, ""},
        {"Tick", "TRUE", true, one, 5, ""},
        {"Tick", "1", true, one, 5, ""},
        {"Tick", "False", false, one, 5, ""},
        {"Tick", "fALSE", false, one, 5, ""},
        {"Tick", "0", false, one, 5, ""},
        {"Tick", "maybe", false, one, 5, "its tick \"maybe\" is neither True nor False and is read as False"},
        {"Tick", "2", false, one, 5, "its tick \"2\" is neither True nor False and is read as False"},
        {"Tick", "", false, one, 5, "its tick is empty and is read as False"},
        {"Amnt", "", true, Money(), 5, "its amount is empty and is read as 0.00"},
        {"Day", "", true, one, 0, "its day is empty and is read as 0"},
        {"Day", "-5", true, one, -5, "its day, -5, is not a day from 1 to 31; edit it and give its date"},
        {"Day", "32", true, one, 32, "its day, 32, is not a day from 1 to 31; edit it and give its date"},
        {"Day", "31", true, one, 31, ""},
    };
    QString entries;
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        QString attrs = QStringLiteral(" Acnt=\"1\" Amnt=\"1.00\" Day=\"5\" Mnth=\"3\" Kind=\"0\" Tick=\"True\"");
        const QString attribute = QLatin1String(cases[i].attribute);
        const QRegularExpression old(QStringLiteral(" ") + attribute + QStringLiteral("=\"[^\"]*\""));
        attrs.replace(old, QStringLiteral(" %1=\"%2\"").arg(attribute, QLatin1String(cases[i].text)));
        entries += QStringLiteral("<Transaction Desc=\"E%1\"%2/>").arg(i).arg(attrs);
    }
    for (const QString &between : {QString(), QStringLiteral("<!-- edited -->")}) {
        SCOPED_TRACE(between.toStdString());
        const QString year =
            QStringLiteral("<Year Date=\"2006\" Accounts=\"0\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"0\" "
                           "Transactions=\"%1\"><Accounts/><Categories><Category Desc=\"Food\" Numb=\"1\" "
                           "Amnt=\"-1.00\" CatNum=\"1\" Exp=\"True\"/></Categories><Automatics/><Fastcodes/>"
                           "<Transactions>%2%3</Transactions></Year>")
                .arg(std::size(cases))
                .arg(between, entries);
        Opened o(fileWith(year, QStringLiteral("<Global Major=\"5\" Minor=\"0\" Start=\"1\"/>")));
        ASSERT_TRUE(o.ok);
        o.load(2006);
        ASSERT_EQ(o.doc.EntryCount, int(std::size(cases)));   // every entry kept
        ASSERT_EQ(o.ui.messages.size(), 1);
        const QString m = o.ui.messages.first();
        for (qsizetype i = 0; i < std::ssize(cases); ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.text + "\"");
            const Transaction &t = o.doc.Ledger[int(i) + 1];
            ASSERT_EQ(t.Description, QStringLiteral("E%1").arg(i));
            EXPECT_EQ(t.OKTick, c.tick);
            EXPECT_EQ(t.Amount, c.amount);
            EXPECT_EQ(t.Day, c.day);
            const QString record = QStringLiteral("the entry[^\n]*\"E%1\"[^\n]*: ").arg(i);
            const QStringList lines = m.split(QLatin1Char('\n')).filter(QRegularExpression(record));
            if (*c.said == '\0') {
                EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();
            } else {
                EXPECT_EQ(lines.size(), 1) << m.toStdString();
                const QString said = QLatin1String(c.said);
                const QString tail = said.contains(QStringLiteral("edit it")) ? QString()
                                                                              : QStringLiteral("; edit it if that is not right");
                EXPECT_TRUE(hasLine(m, record + QRegularExpression::escape(said + tail))) << m.toStdString();
            }
        }
    }
}

TEST(XmlDataFile, YearsOutsideTheFileAndASecondLoad)
{
    Opened o(fixtureBytes(QStringLiteral("three_years.xml")));
    ASSERT_TRUE(o.ok);
    o.doc.Months = 4;
    for (int year : {2004, 2008}) {
        o.xml.getYear(year);
        EXPECT_EQ(o.doc.EntryCount, 0);
        EXPECT_EQ(o.doc.AccountCount, 0);
    }
    EXPECT_EQ(o.doc.Months, 4);
    EXPECT_TRUE(o.ui.messages.isEmpty());
    // Loading twice without emptying appends the year again.
    o.xml.getYear(2005);
    o.xml.getYear(2005);
    EXPECT_EQ(o.doc.EntryCount, 8);
    EXPECT_EQ(o.doc.AccountCount, 4);
    EXPECT_TRUE(o.doc.CountsConsistent());
}

TEST(XmlDataFile, VersionsAfterASave)
{
    ScriptedInteraction ui;
    for (auto [major, minor, afterMajor, afterMinor] : {std::tuple {6, 0, 5, 0}, {5, 2, 5, 2}}) {
        Opened o(fileWith(
            emptyYear(2005),
            QStringLiteral("<Global Major=\"%1\" Minor=\"%2\" Start=\"1\"/>").arg(major).arg(minor)));
        ASSERT_TRUE(o.ok);
        o.load(2005);
        o.xml.saveYear(2005, 1, false);
        EXPECT_EQ(o.xml.getMajorVersion(), afterMajor);
        EXPECT_EQ(o.xml.getMinorVersion(), afterMinor);
        EXPECT_TRUE(o.xml.getOutput().contains(QStringLiteral("<Global Minor=\"0\" Major=\"5\"")));
        o.load(2005);   // reads the rewritten Global
        EXPECT_EQ(o.xml.getMajorVersion(), 5);
        EXPECT_EQ(o.xml.getMinorVersion(), 0);
    }
}

// The Global written by every change of the years, byte for byte: a save
// writes the program's data level (5.0) and the years the object then holds,
// and a versionless object takes that level; removing the first or the last
// year writes the versions the object holds, which are the file's own until
// a load reads the Global a save wrote.
TEST(XmlDataFile, GlobalWrittenBySaveAndRemove)
{
    const QString years = emptyYear(2005) + emptyYear(2006);
    const QString older = QStringLiteral("<Global Minor=\"2\" Major=\"4\" First=\"2005\" Final=\"2006\" Start=\"7\"/>");
    const QString newer = QStringLiteral("<Global Minor=\"0\" Major=\"6\" First=\"2005\" Final=\"2006\" Start=\"7\"/>");
    const QString none = QStringLiteral("<Global First=\"2005\" Final=\"2006\" Start=\"7\"/>");
    enum Step { Save2005, SaveWithNewYear, Remove2005, Remove2006, Load2006 };
    struct Case {
        const char *name;
        QString global;
        QList<Step> steps;
        const char *written;
        int major, minor;   // held afterwards
    };
    const Case cases[] = {
        {"a save writes 5.0 and keeps 4.2 held", older, {Save2005},
         R"(<Global Minor="0" Major="5" First="2005" Final="2006" Start="7"/>)", 4, 2},
        {"a save adding a year", older, {SaveWithNewYear},
         R"(<Global Minor="0" Major="5" First="2005" Final="2007" Start="7"/>)", 4, 2},
        {"removing the first year keeps the file's versions", older, {Remove2005},
         R"(<Global Minor="2" Major="4" First="2006" Final="2006" Start="7"/>)", 4, 2},
        {"removing the last year keeps the file's versions", older, {Remove2006},
         R"(<Global Minor="2" Major="4" First="2005" Final="2005" Start="7"/>)", 4, 2},
        {"a removal after a save writes the versions held", older, {Save2005, Remove2005},
         R"(<Global Minor="2" Major="4" First="2006" Final="2006" Start="7"/>)", 4, 2},
        {"a removal after a save and a load writes 5.0", older, {Save2005, Load2006, Remove2005},
         R"(<Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>)", 5, 0},
        {"a minor of 0 takes the data level on a save", newer, {Save2005, Remove2006},
         R"(<Global Minor="0" Major="5" First="2005" Final="2005" Start="7"/>)", 5, 0},
        {"a file without versions removes with none", none, {Remove2005},
         R"(<Global Minor="0" Major="0" First="2006" Final="2006" Start="7"/>)", 0, 0},
        {"a file without versions saves 5.0 and takes it", none, {Save2005, Remove2005},
         R"(<Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>)", 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened o(fileWith(years, c.global));
        ASSERT_TRUE(o.ok);
        for (Step step : c.steps) {
            switch (step) {
            case Save2005:
                o.load(2005);
                o.xml.saveYear(2005, 7, false);
                break;
            case SaveWithNewYear:
                o.load(2006);
                o.xml.saveYear(2006, 7, true);
                break;
            case Remove2005:
                o.xml.removeYear(2005);
                break;
            case Remove2006:
                o.xml.removeYear(2006);
                break;
            case Load2006:
                o.load(2006);
                break;
            }
        }
        const QString text = o.xml.getOutput();
        const qsizetype at = text.indexOf(QStringLiteral("<Global"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(text.mid(at, text.indexOf(QStringLiteral("/>"), at) + 2 - at), QLatin1String(c.written));
        EXPECT_EQ(o.xml.getMajorVersion(), c.major);
        EXPECT_EQ(o.xml.getMinorVersion(), c.minor);
        EXPECT_TRUE(o.ui.messages.isEmpty()) << o.ui.messages.join(QLatin1Char('|')).toStdString();
    }
}

// A new object's first save writes the data level and holds it.
TEST(XmlDataFile, FirstSaveWritesTheDataLevel)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    xml.saveYear(2005, 7, true);
    EXPECT_TRUE(xml.getOutput().contains(
        QStringLiteral("<Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2006\" Start=\"7\"/>")));
    EXPECT_EQ(xml.getMajorVersion(), 5);
    EXPECT_EQ(xml.getMinorVersion(), 0);
}

// The Global element is one record of the format: written in its order and
// read back whole, a missing attribute read as 0 and a number that does not
// read as 0.
TEST(XmlGlobal, WrittenInOrderAndReadBackWhole)
{
    using namespace DataFileXml;
    QDomDocument dom;
    const GlobalRecord g {0, 5, 2005, 2007, 7};
    const QDomElement e = globalElement(dom, g);
    QString text;
    appendElement(text, e);
    EXPECT_EQ(text, QStringLiteral("<Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2007\" Start=\"7\"/>"));
    EXPECT_EQ(readGlobal(e), g);

    QDomElement partial = dom.createElement(QStringLiteral("Global"));
    partial.setAttribute(QStringLiteral("Major"), QStringLiteral("6"));
    partial.setAttribute(QStringLiteral("Start"), QStringLiteral("x3"));
    EXPECT_EQ(readGlobal(partial), (GlobalRecord {0, 6, 0, 0, 0}));
}

// A start month outside 1..12 follows one rule wherever Global is read:
// it is named and nothing of Global is taken. Opening refuses such a file
// (the cases of the opening checks); a Global changed after opening (only
// the program writes it then) leaves the loaded year's start month and
// versions as they were.
TEST(XmlGlobal, AStartMonthOutsideTheYearIsNeverTaken)
{
    struct HeldFile : xmlDataDocument {
        void setGlobal(const char *attribute, const QString &value)
        {
            inputDoc.documentElement().firstChildElement().setAttribute(QLatin1String(attribute), value);
        }
    };
    for (const char *start : {"-1", "13", "-2147483648"}) {
        SCOPED_TRACE(start);
        ScriptedInteraction ui;
        HeldFile xml;
        CoinhrbrData doc;
        xml.parent = &doc;
        ASSERT_TRUE(xml.openXMLText(
            fileWith(emptyYear(2005), QStringLiteral("<Global Minor=\"2\" Major=\"5\" Start=\"7\"/>"))));
        xml.setGlobal("Start", QLatin1String(start));
        xml.setGlobal("Minor", QStringLiteral("9"));
        xml.getYear(2005);
        EXPECT_EQ(ui.messages,
                  QStringList {QStringLiteral("The start month of this data file is %1, which is not a month "
                                              "from 1 to 12. The file cannot be opened.")
                                   .arg(QLatin1String(start))});
        EXPECT_EQ(xml.getStartMonth(), 7);
        EXPECT_EQ(xml.getMinorVersion(), 2);

        ScriptedInteraction again;
        xmlDataDocument refused;
        EXPECT_FALSE(refused.openXMLText(fileWith(
            emptyYear(2005), QStringLiteral("<Global Minor=\"0\" Major=\"5\" Start=\"%1\"/>").arg(QLatin1String(start)))));
        EXPECT_EQ(again.messages, ui.messages);
    }
}

TEST(XmlDataFile, LayoutWhileWritingEqualsLayoutOfTheWrittenText)
{
    const QString text =
        QStringLiteral("<Year Date=\"2006\" Note=\"x\"><YearNote a=\"1\"/><Accounts><Account Desc=\"a/>b "
                       "&lt;Year\" Bank=\"1\" Extra=\"e\"/>"
                       "<Account/></Accounts><AccountsOld/><Categories>text &amp; more</Categories>"
                       "<Automatics/><Fastcodes/><Transactions><Transaction "
                       "Mnth=\"1\"/></Transactions><Other><Year/></Other></Year>");
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    const QDomElement year = doc.documentElement();
    QString compact, laidOut;
    DataFileXml::appendElement(compact, year);
    DataFileXml::appendLaidOut(laidOut, year);
    EXPECT_EQ(laidOut, DataFileXml::layout(compact));
    EXPECT_TRUE(laidOut.contains(QStringLiteral("Desc=\"a/&gt;b &lt;Year\"")));

    // Reading the file without building it gives the same text and the lists' sizes.
    DataFileXml::ScannedFile scanned;
    ASSERT_EQ(DataFileXml::ReadOutcome::Read,
              DataFileXml::scanFile((QStringLiteral("<?xml version=\"1.0\"?>\n<Root a=\"1\">\n  ") + text
                                     + QStringLiteral("\n <!-- x --></Root>"))
                                        .toUtf8(),
                                    scanned));
    EXPECT_EQ(scanned.rootName, QStringLiteral("Root"));
    ASSERT_EQ(scanned.children.size(), 1);
    const DataFileXml::ScannedChild &c = scanned.children.first();
    EXPECT_EQ(c.laidOut, laidOut);
    EXPECT_TRUE(c.hasContent);
    EXPECT_EQ(c.listCounts, (DataFileXml::ListCounts {2, 0, 0, 0, 1}));
    EXPECT_EQ(DataFileXml::scanFile(QByteArray("<a><b></a>"), scanned), DataFileXml::ReadOutcome::Malformed);

    // Comments stand as they are, and no break joins character data: each
    // save would otherwise grow them.
    QDomDocument mixed;
    ASSERT_TRUE(
        mixed.setContent(QStringLiteral("<Year><Accounts><!-- <Year/> --><Account/>note<Account/></Accounts>"
                                        "<Note>a<Year/>b<Accounts/>c</Note></Year>")));
    QString mixedOut;
    DataFileXml::appendLaidOut(mixedOut, mixed.documentElement());
    EXPECT_EQ(mixedOut,
              QStringLiteral("\n<Year>\n<Accounts><!-- <Year/> --><Account/>note<Account/>\n</Accounts>"
                             "<Note>a<Year/>b<Accounts/>c</Note></Year>\n"));
    EXPECT_EQ(DataFileXml::scanFile(QByteArray(), scanned), DataFileXml::ReadOutcome::Malformed);
}

TEST(XmlDataFile, NoYearOutsideTheHeldRangeIsWritten)
{
    ScriptedInteraction ui;
    CoinhrbrData doc;
    xmlDataDocument early(&doc);
    early.saveYear(1899, 1, false);
    EXPECT_FALSE(early.hasDocument());

    // The last year that can be held gets no following year.
    xmlDataDocument last(&doc);
    last.saveYear(9999, 1, true);
    EXPECT_EQ(last.getFinalYear(), 9999);
    EXPECT_EQ(last.YearsHeld(), QList<int> {9999});
    Opened re(last.getOutputBytes());
    EXPECT_TRUE(re.ok);
}
