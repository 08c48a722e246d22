// Tagged years whose data ends before their end tag: every record read whole
// is kept and converted, the record cut off in its middle is left out and
// named, and "Database Content Error" says where the data ended.

#include "LegacyWriter.h"

#include "controls/Interaction.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/StandInYear.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

const QString kCutInEndTag = QStringLiteral(
    "Database Content Error\n"
    "The file ends before its end tag \"</Coinharbor>\": it was cut off. Every record read whole before "
    "that point is kept.");

class CutOff : public ::testing::Test {
protected:
    // Every message of the readers and the conversion goes through the
    // host: none goes to the window's message boxes around it.
    ScriptedInteraction ui;
    void TearDown() override { EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'/').toStdString(); }
    HeadlessLegacyHost host;
};

// The tagged formats in both byte orders.
struct TaggedCase {
    QString type;
    ByteOrder order;
    std::function<QByteArray(const Year &, ByteOrder)> write;
};
QList<TaggedCase> TaggedCases()
{
    QList<TaggedCase> cases;
    for (const FormatWriter &f : EveryFormat()) {
        if (!f.tagged)
            continue;
        for (const ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian})
            cases.append({QLatin1String(f.type), order, f.write});
    }
    return cases;
}

QString OrderName(ByteOrder order)
{
    return order == ByteOrder::BigEndian ? QStringLiteral("big-endian") : QStringLiteral("little-endian");
}

}   // namespace

TEST_F(CutOff, EveryCutInTheEndTagKeepsEveryEntryAndSaysSo)
{
    const Year y = SmallYear(2006, 7);
    const qsizetype endTag = Writer().close(QStringLiteral("Coinharbor")).bytes.size();
    ASSERT_EQ(endTag, 14);
    for (const TaggedCase &c : TaggedCases()) {
        const QByteArray whole = c.write(y, c.order);
        // From a file that ends right after its last section to one missing
        // only the last byte of its end tag.
        for (qsizetype kept = 0; kept < endTag; ++kept) {
            SCOPED_TRACE((c.type + QLatin1Char(' ') + OrderName(c.order)
                          + QStringLiteral(", %1 bytes of the end tag").arg(kept))
                             .toStdString());
            host.messages.clear();
            CoinhrbrData doc;
            const QByteArray cut = whole.left(whole.size() - endTag + kept);
            ASSERT_TRUE(Legacy::ReadYear(cut, doc, host));
            EXPECT_EQ(host.messages, QStringList {kCutInEndTag});
            EXPECT_EQ(doc.Year, 2006);
            EXPECT_EQ(doc.StartMonth, 7);
            EXPECT_EQ(doc.AccountCount, 2);
            EXPECT_EQ(doc.CategoryCount, 3);
            EXPECT_EQ(doc.AutomaticCount, 1);
            EXPECT_EQ(doc.FastCodeCount, 1);
            ASSERT_EQ(doc.EntryCount, 4);
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(doc.Ledger[i].Description, y.ledger[i - 1].Description);
                EXPECT_EQ(doc.Ledger[i].Amount, y.ledger[i - 1].Amount);
            }
            EXPECT_TRUE(doc.CountsConsistent());
        }
    }
}

TEST_F(CutOff, ACutOffYearConvertsWithEveryEntry)
{
    // The 4.4 year missing its last 10 bytes, as a file: converted, not refused.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data"));
    const QByteArray whole = TaggedFile(SmallYear(2006, 7));
    Writer cut;
    cut.bytes = whole.left(whole.size() - 10);
    ASSERT_TRUE(cut.save(path));
    CoinhrbrData doc;
    const std::shared_ptr<xmlDataDocument> xml = Legacy::ConvertFile(path, doc, host);
    ASSERT_TRUE(xml);
    EXPECT_EQ(host.messages, QStringList {kCutInEndTag});
    Legacy::StoreYear(*xml, doc);
    CoinhrbrData loaded;
    xml->getYear(loaded, 2006);
    EXPECT_EQ(loaded.EntryCount, 4);
    EXPECT_EQ(loaded.AccountCount, 2);
}

TEST_F(CutOff, ARecordCutInItsMiddleIsLeftOutAndNamed)
{
    const Year y = SmallYear(2006, 7);
    struct Case {
        const char *name;
        const char *cutAfter;   // the cut falls right after this string of the record
        int occurrence;         // which occurrence of it, from 1
        int accounts, categories, automatics, favourites, entries;
        const char *leftOut;
        const char *missing;
    };
    const Case cases[] = {
        {"the third entry, after its amount", "100.00", 1, 2, 3, 1, 1, 2,
         "transaction 3 (read of it: description \"Transfer\", account 1, account to 2, amount 100.00)", "2 of 4 transactions"},
        {"the last entry, after its description", "Caf\xe9", 1, 2, 3, 1, 1, 3,
         "transaction 4 (read of it: description \"Caf\xe9\")", "1 of 4 transactions"},
        {"the second account", "Savings", 1, 1, 0, 0, 0, 0, "account 2 (Savings)",
         "1 of 2 accounts, 3 of 3 categories, 1 of 1 automatic transactions, 1 of 1 favourites, 4 of 4 "
         "transactions"},
        {"the favourite", "55,20", 1, 2, 3, 1, 0, 0, "favourite 1 (Groceries)",
         "1 of 1 favourites, 4 of 4 transactions"},
    };
    const QByteArray whole = TaggedFile(y);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        qsizetype at = -1;
        for (int i = 0; i < c.occurrence; ++i)
            at = whole.indexOf(QByteArray(c.cutAfter), at + 1);
        ASSERT_GE(at, 0);
        CoinhrbrData doc;
        ASSERT_TRUE(Legacy::ReadYear(whole.left(at + qsizetype(qstrlen(c.cutAfter))), doc, host));
        EXPECT_EQ(host.messages,
                  QStringList {QStringLiteral("Database Content Error\n"
                                              "The file ends before its end tag \"</Coinharbor>\": it was "
                                              "cut off. Every record read whole before that point is kept.\n"
                                              "Left out, cut off in its middle: ")
                               + QString::fromLatin1(c.leftOut)
                               + QStringLiteral("\nNot in the file, of what the year declares: ")
                               + QString::fromLatin1(c.missing) + QLatin1Char('.')});
        EXPECT_EQ(doc.AccountCount, c.accounts);
        EXPECT_EQ(doc.CategoryCount, c.categories);
        EXPECT_EQ(doc.AutomaticCount, c.automatics);
        EXPECT_EQ(doc.FastCodeCount, c.favourites);
        EXPECT_EQ(doc.EntryCount, c.entries);
        // The entries before the cut, whole and as written.
        for (int i = 1; i <= doc.EntryCount; ++i)
            EXPECT_EQ(doc.Ledger[i], y.ledger[i - 1]) << i;
        EXPECT_TRUE(doc.CountsConsistent());
    }
}

TEST_F(CutOff, AYearCutInItsGlobalSectionIsRefused)
{
    const QByteArray whole = TaggedFile(SmallYear());
    const qsizetype globalEnd = whole.indexOf("</Global>") + qsizetype(qstrlen("</Global>"));
    const qsizetype globalStart = whole.indexOf("<Global>") - 1;
    for (qsizetype n = globalStart; n < globalEnd; ++n) {
        SCOPED_TRACE(n);
        host.messages.clear();
        CoinhrbrData doc;
        EXPECT_FALSE(Legacy::ReadYear(whole.left(n), doc, host));
        EXPECT_EQ(
            host.messages,
            (QStringList {QStringLiteral("Database Content Error\nThe file ends before its Global section "
                                         "does, so it does not say what the year holds."),
                          QStringLiteral("File Read Error, File Type 4.4")}));
        EXPECT_EQ(doc.AccountCount, 0);
    }
    // Right after it: the year is read, and holds nothing yet.
    host.messages.clear();
    CoinhrbrData doc;
    EXPECT_TRUE(Legacy::ReadYear(whole.left(globalEnd), doc, host));
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.EntryCount, 0);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].endsWith(QStringLiteral(
        "2 of 2 accounts, 3 of 3 categories, 1 of 1 automatic transactions, 1 of 1 favourites, "
        "4 of 4 transactions.")))
        << host.messages[0].toStdString();
}

TEST_F(CutOff, MoreRecordsThanDeclaredStayAnIntegrityErrorWhenCut)
{
    Year y = SmallYear();
    Writer w;
    w.header(QStringLiteral("4"), QStringLiteral("4"));
    WriteTaggedBody(w, y);
    // A fifth entry the Global section does not declare, then the cut.
    w.tag(QStringLiteral("Transaction"))
        .var(QStringLiteral("Desc"), QStringLiteral("Extra"))
        .var(QStringLiteral("Mnth"), 1)
        .close(QStringLiteral("Transaction"));
    CoinhrbrData doc;
    EXPECT_FALSE(Legacy::ReadYear(w.bytes, doc, host));
    ASSERT_EQ(host.messages.size(), 3);
    EXPECT_EQ(host.messages[0], kCutInEndTag);
    EXPECT_EQ(host.messages[1], QStringLiteral("Data integrity error"));
    EXPECT_EQ(host.messages[2], QStringLiteral("File Read Error, File Type 4.4"));
}

TEST_F(CutOff, AnEmptyTagEndsTheDataBeforeWhatFollows)
{
    // An unknown variable whose value is the empty string, in a second entry
    // the Global section does not declare: 4.4 takes the empty string as the
    // end of its data, so that entry is the one cut off, and what follows it
    // is not read.
    const Year y = SmallYear();
    Year first = y;
    first.ledger = {y.ledger[0]};
    Writer w;
    w.header(QStringLiteral("4"), QStringLiteral("4"));
    WriteTaggedBody(w, first);
    w.tag(QStringLiteral("Transaction"))
        .var(QStringLiteral("Desc"), QStringLiteral("Odd"))
        .var(QStringLiteral("Note"), QString())
        .var(QStringLiteral("Mnth"), 1)
        .close(QStringLiteral("Transaction"))
        .close(QStringLiteral("Coinharbor"));
    CoinhrbrData doc;
    ASSERT_TRUE(Legacy::ReadYear(w.bytes, doc, host));
    EXPECT_EQ(
        host.messages,
        (QStringList {QStringLiteral("Unknown transaction variable :Note"),
                      QStringLiteral("Database Content Error\n"
                                     "An empty tag ends the file's data before its end tag "
                                     "\"</Coinharbor>\"; what follows it is not read. Every record read "
                                     "whole before that point is kept.\n"
                                     "Left out, cut off in its middle: transaction 2 (read of it: "
                                     "description \"Odd\")")}));
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1], y.ledger[0]);
}

namespace {

// The positional formats in both byte orders.
struct PositionalCase {
    int version;
    ByteOrder order;
};
QList<PositionalCase> PositionalCases()
{
    QList<PositionalCase> cases;
    for (const int v : {1, 2, 3, 4})
        for (const ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian})
            cases.append({v, order});
    return cases;
}

QString CutInTheMiddle(const QString &leftOut, const QString &missing, const QString &notReached)
{
    QString text = QStringLiteral("Database Content Error\n"
                                  "The file ends before its end marker \"EndofData\": it was cut off. Every "
                                  "record read whole before that point is kept.\n"
                                  "Left out, cut off in its middle: ")
        + leftOut + QStringLiteral("\nNot in the file, of what the year declares: ") + missing + QLatin1Char('.');
    if (!notReached.isEmpty())
        text += QStringLiteral("\nNot in the file at all, the data ends before their lists: ") + notReached
            + QLatin1Char('.');
    return text;
}

QStringList Descriptions(const CoinhrbrData &doc)
{
    QStringList out;
    for (int i = 1; i <= doc.EntryCount; ++i)
        out << doc.Ledger[i].Description;
    return out;
}

}   // namespace

// A positional year cut inside each kind of record keeps every record read
// whole, names the one cut off and counts what the year declares and the
// file no longer holds, in both byte orders, as a tagged year does.
TEST_F(CutOff, APositionalYearCutInsideEachKindOfRecordKeepsWhatItRead)
{
    const Year y = PositionalYear();
    struct Case {
        const char *name;
        const char *cutAfter;   // the cut falls right after this string
        int accounts, categories, favourites;
        QStringList entries;   // in file order; formats 1 and 2 sort them by date
        std::function<QString(int version)> message;
    };
    const QString cafe = QString::fromLatin1("Caf\xe9");
    const QList<Case> cases = {
        {"the second account, after its description", "Savings", 1, 0, 0, {},
         [](int v) {
             return CutInTheMiddle(QStringLiteral("account 2 (Savings)"), QStringLiteral("1 of 2 accounts"),
                                   v == 1 ? QStringLiteral("categories, transactions")
                                          : QStringLiteral("categories, favourites, transactions"));
         }},
        {"the second category, after its description", "To savings", 2, 1, 0, {},
         [](int v) {
             // Format 1 has declared only its income categories by then.
             return CutInTheMiddle(QStringLiteral("category 2 (To savings)"),
                                   v == 1 ? QStringLiteral("1 of 2 categories") : QStringLiteral("2 of 3 categories"),
                                   v == 1 ? QStringLiteral("transactions")
                                          : QStringLiteral("favourites, transactions"));
         }},
        {"the favourite, after its name", "Groceries", 2, 3, 0, {},
         [](int) {
             return CutInTheMiddle(QStringLiteral("favourite 1 (Groceries)"), QStringLiteral("1 of 1 favourites"),
                                   QStringLiteral("transactions"));
         }},
        {"the third entry, after its description", "Market", 2, 3, 1, {cafe, QStringLiteral("Pay")},
         [](int) {
             return CutInTheMiddle(QStringLiteral("transaction 3 (read of it: description \"Market\")"),
                                   QStringLiteral("2 of 4 transactions"), QString());
         }},
        {"the last entry, after its amount", "100.00", 2, 3, 1,
         {cafe, QStringLiteral("Pay"), QStringLiteral("Market")},
         [](int v) {
             // Formats 1 to 3 keep no account to.
             return CutInTheMiddle(
                 v < 4 ? QStringLiteral("transaction 4 (read of it: description \"Transfer\", account 1, amount "
                                        "100.00)")
                       : QStringLiteral("transaction 4 (read of it: description \"Transfer\", account 1, account "
                                        "to 2, amount 100.00)"),
                 QStringLiteral("1 of 4 transactions"), QString());
         }},
    };
    for (const PositionalCase &p : PositionalCases()) {
        const QByteArray whole = PositionalFile(y, p.version, p.order);
        for (const Case &c : cases) {
            if (p.version == 1 && qstrcmp(c.cutAfter, "Groceries") == 0)
                continue;   // format 1 keeps no favourites
            SCOPED_TRACE(QStringLiteral("format %1, %2: %3")
                             .arg(p.version)
                             .arg(OrderName(p.order), QLatin1String(c.name))
                             .toStdString());
            host.messages.clear();
            const qsizetype at = whole.indexOf(QByteArray(c.cutAfter));
            ASSERT_GE(at, 0);
            CoinhrbrData doc;
            ASSERT_TRUE(Legacy::ReadYear(whole.left(at + qsizetype(qstrlen(c.cutAfter))), doc, host));
            EXPECT_EQ(host.messages, QStringList {c.message(p.version)});
            EXPECT_EQ(doc.Year, 2006);
            EXPECT_EQ(doc.AccountCount, c.accounts);
            EXPECT_EQ(doc.CategoryCount, c.categories);
            EXPECT_EQ(doc.FastCodeCount, p.version == 1 ? 0 : c.favourites);
            QStringList expected = c.entries;
            if (p.version <= 2 && expected.size() > 1)
                expected.append(expected.takeFirst());   // the February entry after January's
            EXPECT_EQ(Descriptions(doc), expected);
            // The records kept are the records written.
            for (int i = 1; i <= doc.AccountCount; ++i)
                EXPECT_EQ(doc.Accounts[i].Initial, y.accounts[i - 1].Initial);
            for (int i = 1; i <= doc.CategoryCount; ++i)
                EXPECT_EQ(doc.Categories[i].Description, y.categories[i - 1].Description);
            EXPECT_TRUE(doc.CountsConsistent());
        }
    }
}

// A positional year that declares more entries than it holds, its end
// marker right after the last: the entries are kept and the missing counted.
TEST_F(CutOff, APositionalYearDeclaringMoreEntriesThanItHoldsKeepsThem)
{
    const Year y = PositionalYear();
    for (const PositionalCase &p : PositionalCases()) {
        SCOPED_TRACE(QStringLiteral("format %1, %2").arg(p.version).arg(OrderName(p.order)).toStdString());
        QByteArray bytes = PositionalFile(y, p.version, p.order);
        const qsizetype count = bytes.indexOf(QByteArray("\x04" "Caf\xe9")) - 4;
        ASSERT_GT(count, 0);
        Writer six;
        six.order = p.order;
        six.int32(6);
        bytes.replace(count, 4, six.bytes);
        host.messages.clear();
        CoinhrbrData doc;
        ASSERT_TRUE(Legacy::ReadYear(bytes, doc, host));
        EXPECT_EQ(host.messages,
                  QStringList {QStringLiteral("Database Content Error\n"
                                              "The file holds fewer entries than it declares: its end marker "
                                              "\"EndofData\" follows the last one. Every record read whole "
                                              "before that point is kept.\n"
                                              "Not in the file, of what the year declares: 2 of 6 "
                                              "transactions.")});
        EXPECT_EQ(doc.EntryCount, 4);
        EXPECT_EQ(doc.AccountCount, 2);
    }
}

// Cut before it says which year it is, a positional year is refused.
TEST_F(CutOff, APositionalYearCutBeforeItsYearIsRefused)
{
    for (const PositionalCase &p : PositionalCases()) {
        SCOPED_TRACE(QStringLiteral("format %1, %2").arg(p.version).arg(OrderName(p.order)).toStdString());
        const QByteArray whole = PositionalFile(PositionalYear(), p.version, p.order);
        Writer head;
        head.header(QStringLiteral("0"), QString::number(p.version));
        const qsizetype settings = head.bytes.size() + (p.version >= 4 ? 8 : 4);
        for (qsizetype n = head.bytes.size(); n < settings; ++n) {
            host.messages.clear();
            CoinhrbrData doc;
            EXPECT_FALSE(Legacy::ReadYear(whole.left(n), doc, host)) << n;
            ASSERT_EQ(host.messages.size(), 2) << n;
            EXPECT_TRUE(host.messages[0].startsWith(
                QStringLiteral("Database Content Error\nThe file ends before it says which year it holds")))
                << n;
            EXPECT_EQ(host.messages[1], QStringLiteral("File Read Error, File Type %1").arg(p.version));
        }
    }
}

// A folder of three years whose middle one cannot be read: the others
// convert, the middle one is named and stands as the year carried forward
// from the first, and nothing in the folder changes.
TEST_F(CutOff, AFolderConvertsTheYearsAroundOneThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Year y2005 = PositionalYear(), y2006 = PositionalYear(), y2007 = PositionalYear();
    auto dated = [](Year &y, int year) {
        y.year = year;
        for (Transaction &t : y.ledger)
            t.Year = year;
    };
    dated(y2005, 2005);
    dated(y2006, 2006);
    dated(y2007, 2007);
    const QByteArray bad = PositionalFile(y2006, 3).left(23);   // cut in its year
    ASSERT_TRUE(Writer {PositionalFile(y2005, 3)}.save(QDir(folder).filePath(QStringLiteral("2005"))));
    ASSERT_TRUE(Writer {bad}.save(QDir(folder).filePath(QStringLiteral("2006"))));
    ASSERT_TRUE(Writer {PositionalFile(y2007, 3)}.save(QDir(folder).filePath(QStringLiteral("2007"))));
    const QStringList before = QDir(folder).entryList(QDir::Files);

    CoinhrbrData doc;
    const std::shared_ptr<xmlDataDocument> xml = Legacy::ConvertFolder(folder, 2005, 2007, doc, host);
    ASSERT_TRUE(xml);
    ASSERT_EQ(host.messages.size(), 3);
    EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("Database Content Error\n")));
    EXPECT_EQ(host.messages[1], QStringLiteral("File Read Error, File Type 3"));
    // What the year in the new file is, the old file to keep, and the year
    // whose opening will not match.
    EXPECT_EQ(host.messages[2],
              QStringLiteral("The entries of 2006 could not be read\n"
                             "The old year file \"%1\" was left as it is. Keep it: its entries are in no other "
                             "file.\n"
                             "The year 2006 in the new file is a stand-in: it holds the accounts with the closing "
                             "balances of 2005, the categories, automatic transactions and favourites, and no "
                             "entries. The name of its first account begins \"Stand-in for 2006, its entries "
                             "could not be read:\".\n"
                             "The opening balances of 2007 are those its own file holds: they will not match the "
                             "closing balances of the stand-in.")
                  .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("2006")))));
    EXPECT_EQ(doc.Year, 2007);
    EXPECT_EQ(doc.FirstYear, 2005);
    EXPECT_EQ(doc.FinalYear, 2007);
    EXPECT_EQ(doc.EntryCount, 4);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_EQ(ReadAll(QDir(folder).filePath(QStringLiteral("2006"))), bad);

    Legacy::StoreYear(*xml, doc);
    EXPECT_EQ(xml->getFirstYear(), 2005);
    EXPECT_EQ(xml->getFinalYear(), 2007);
    CoinhrbrData first, middle, last;
    xml->getYear(first, 2005);
    first.CalculateBalances();
    xml->getYear(middle, 2006);
    xml->getYear(last, 2007);
    EXPECT_EQ(first.EntryCount, 4);
    EXPECT_EQ(middle.EntryCount, 0);
    ASSERT_EQ(middle.AccountCount, 2);
    EXPECT_EQ(middle.CategoryCount, 3);
    EXPECT_EQ(middle.FastCodeCount, 1);
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(middle.Accounts[i].Initial, first.Accounts[i].Final) << i;
    // The stand-in says what it is where its accounts are met, and only it.
    EXPECT_TRUE(IsStandIn(middle, 2006));
    EXPECT_EQ(middle.Accounts[1].Description,
              QStringLiteral("Stand-in for 2006, its entries could not be read: ") + first.Accounts[1].Description);
    EXPECT_EQ(middle.Accounts[2].Description, first.Accounts[2].Description);
    EXPECT_FALSE(IsStandIn(first, 2005));
    EXPECT_FALSE(IsStandIn(last, 2007));
    EXPECT_EQ(last.EntryCount, 4);
    // The last year keeps the balances its own file begins with.
    EXPECT_EQ(last.Accounts[1].Initial, y2007.accounts[0].Initial);

    // The consistency check names the stand-in on each of its rows, and
    // the year after it for its opening.
    ConsistencyScan scan(*xml, 2005, 2007);
    scan.RunToEnd();
    QStringList notes;
    for (const ConsistencyScan::Row &r : scan.Rows()) {
        if (r[0].trimmed() == QLatin1String("Year"))
            notes << r[1].trimmed() + QLatin1Char(' ') + r[4];
    }
    // (The second account's 2007 file opens where 2005 left it.)
    EXPECT_EQ(notes, (QStringList {"2005 ", "2006 See note S", "2007 See note B", "2005 ", "2006 See note S",
                                   "2007 "}));
    ASSERT_GE(scan.LegendRow(), 0);
    EXPECT_EQ(scan.Rows().last()[0], QStringLiteral("S  =  Stand-in   year:"));
}

// Two years in a row that cannot be read: each stand-in names its own year
// (the mark carried from the one before is replaced), and only the year read
// after them is told as the one whose opening will not match.
TEST_F(CutOff, StandInsInARowEachNameTheirOwnYear)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Writer {TaggedFile(SmallYear(2005))}.save(QDir(folder).filePath(QStringLiteral("2005"))));
    ASSERT_TRUE(Writer {QByteArray("\x0a" "Coinharbor")}.save(QDir(folder).filePath(QStringLiteral("2006"))));
    ASSERT_TRUE(Writer {QByteArray("\x0a" "Coinharbor")}.save(QDir(folder).filePath(QStringLiteral("2007"))));
    ASSERT_TRUE(Writer {TaggedFile(SmallYear(2008))}.save(QDir(folder).filePath(QStringLiteral("2008"))));
    CoinhrbrData doc;
    const std::shared_ptr<xmlDataDocument> xml = Legacy::ConvertFolder(folder, 2005, 2008, doc, host);
    ASSERT_TRUE(xml);
    QStringList told;
    for (const QString &m : std::as_const(host.messages)) {
        if (m.startsWith(QLatin1String("The entries of ")))
            told << m.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('|') + m.section(QLatin1Char('\n'), 3, 3);
    }
    const QString opening =
        QStringLiteral("The opening balances of 2008 are those its own file holds: they will not match the closing "
                       "balances of the stand-in.");
    EXPECT_EQ(told, (QStringList {"The entries of 2006 could not be read|" + opening,
                                  "The entries of 2007 could not be read|" + opening}));
    Legacy::StoreYear(*xml, doc);
    CoinhrbrData y2006, y2007, y2008;
    xml->getYear(y2006, 2006);
    xml->getYear(y2007, 2007);
    xml->getYear(y2008, 2008);
    EXPECT_TRUE(IsStandIn(y2006, 2006));
    EXPECT_TRUE(IsStandIn(y2007, 2007));
    EXPECT_FALSE(IsStandIn(y2008, 2008));
    EXPECT_EQ(y2007.Accounts[1].Description.mid(StandInMark(2007).size()),
              y2006.Accounts[1].Description.mid(StandInMark(2006).size()));
    EXPECT_FALSE(y2007.Accounts[1].Description.contains(QLatin1String("2006")));
}

// The first year of a folder that cannot be read: the file begins after it.
TEST_F(CutOff, AFolderWhoseFirstYearCannotBeReadBeginsAfterIt)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Writer {QByteArray("\x0a" "Coinharbor")}.save(QDir(folder).filePath(QStringLiteral("2005"))));
    ASSERT_TRUE(Writer {TaggedFile(SmallYear(2006))}.save(QDir(folder).filePath(QStringLiteral("2006"))));
    CoinhrbrData doc;
    const std::shared_ptr<xmlDataDocument> xml = Legacy::ConvertFolder(folder, 2005, 2006, doc, host);
    ASSERT_TRUE(xml);
    EXPECT_EQ(host.messages.last(), QStringLiteral("The year file 2005 could not be read and is left out; the "
                                                   "converted file begins after it."));
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.FirstYear, 2006);
    EXPECT_EQ(doc.NumYears, 1);
    EXPECT_EQ(doc.EntryCount, 4);

    // No year that can be read: nothing is converted.
    ASSERT_TRUE(Writer {QByteArray("\x0a" "Coinharbor")}.save(QDir(folder).filePath(QStringLiteral("2006"))));
    host.messages.clear();
    CoinhrbrData none;
    EXPECT_FALSE(Legacy::ConvertFolder(folder, 2005, 2006, none, host));
    EXPECT_EQ(host.messages.last(),
              QStringLiteral("No year file of the folder could be read. Nothing was converted."));
    EXPECT_EQ(none.Year, 0);
}
