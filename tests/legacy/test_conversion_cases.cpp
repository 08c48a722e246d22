// Every legacy format, whole and damaged in the ways old files are, through
// the conversion the program runs when it opens a legacy file: each case
// either converts into a data file that opens again with what was read, or is
// refused with its messages and leaves nothing to write.

#include "LegacyWriter.h"

#include "controls/Interaction.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/StandInYear.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyReaders.h"
#include "legacy/LegacyRepairs.h"
#include "legacy/LegacyYear.h"
#include "platform/FileToRead.h"
#include "support/Printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

using namespace LegacyTest;

namespace {

// The bytes of a year file as each case damages them.
using Damage = std::function<QByteArray(const FormatWriter &, const Year &)>;

struct Case {
    const char *name;
    std::function<void(Year &)> change;   // the year before it is written
    Damage bytes;                         // empty: the format's writer, big-endian
    bool positionalOnly = false;
    bool withStartMonth = false;   // only formats that store a start month
    // Converted: "*" for every entry of the year, "*-" + a description for
    // all but that one. Refused: empty.
    QStringList entries;
    QStringList messages;   // "%1" is the file type; "%end" the message of a missing end
};

QString FileType(const FormatWriter &f)
{
    return QLatin1String(f.type);
}

// What a year whose end marker or end tag is missing or cut off says, once
// every record before it has been read.
QString EndMissing(const FormatWriter &f)
{
    return f.tagged ? QStringLiteral("Database Content Error\nThe file ends before its end tag "
                                     "\"</Coinharbor>\": it was cut off. Every record read whole before "
                                     "that point is kept.")
                    : QStringLiteral("Database Content Error\nThe file does not end with its end marker "
                                     "\"EndofData\". Every record before it was read and is kept.");
}

QStringList Expected(const QStringList &messages, const FormatWriter &f)
{
    QStringList out;
    for (const QString &m : messages) {
        if (m == QLatin1String("%end"))
            out << EndMissing(f);
        else
            out << (m.contains(QLatin1String("%1")) ? m.arg(FileType(f)) : m);
    }
    return out;
}

Year YearFor(const FormatWriter &f)
{
    return f.tagged ? SmallYear() : PositionalYear();
}

// The ledger order of a whole year: formats 1 and 2 sort by date.
QStringList WholeLedger(const FormatWriter &f)
{
    QStringList names;
    for (const Transaction &t : YearFor(f).ledger)
        names << t.Description;
    if (FileType(f) == QLatin1String("1") || FileType(f) == QLatin1String("2"))
        names.append(names.takeFirst());
    return names;
}

const QString kNotConverted = QStringLiteral("The file Budget could not be read. Nothing was converted.");

QByteArray Whole(const FormatWriter &f, const Year &y, ByteOrder order = ByteOrder::BigEndian)
{
    return f.write(y, order);
}

// A body whose first integers make sense in neither byte order: the year
// -5, a start month of 0, a count of -1.
QByteArray Nonsense(const FormatWriter &f)
{
    Writer w;
    const QString type = FileType(f);
    if (f.tagged) {
        w.header(type.right(1), QStringLiteral("4"));
        w.tag(QStringLiteral("Global"))
            .var(QStringLiteral("SYear"), -5)
            .var(QStringLiteral("SMth"), 0)
            .var(QStringLiteral("Acnt"), -1)
            .close(QStringLiteral("Global"))
            .close(QStringLiteral("Coinharbor"));
    } else {
        w.header(QStringLiteral("0"), type);
        w.int32(-5);
        if (type == QLatin1String("4"))
            w.int32(0);
        w.int32(-1).str(Legacy::EndMarker());
    }
    return w.bytes;
}

class ConversionCases : public ::testing::Test {
protected:
    // Every message of the readers and the conversion goes through the
    // host: none goes to the window's message boxes around it.
    ScriptedInteraction ui;
    void TearDown() override { EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'/').toStdString(); }
    HeadlessLegacyHost host;
    QTemporaryDir dir;
    const QString legacy = dir.filePath(QStringLiteral("Budget"));
    const QString out = dir.filePath(QStringLiteral("Budget.xml"));

    // Converts the bytes as the program does; on success writes the data
    // file through the program's writer and opens it again into `reopened`.
    bool convert(const QByteArray &bytes, CoinhrbrData &reopened)
    {
        QFile::remove(out);
        EXPECT_TRUE(Writer {bytes}.save(legacy));
        CoinhrbrData doc;
        const auto xml = Legacy::ConvertFile(legacy, doc, host);
        if (!xml)
            return false;
        Legacy::StoreYear(*xml, doc);
        const WriteResult written = DocumentFileRules::WriteDataFile(*xml, out);
        EXPECT_TRUE(written.ok()) << written.error.toStdString();
        xmlDataDocument again(&reopened);
        EXPECT_TRUE(again.openXMLFile(QFileInfo(out)));
        reopened.Year = again.getFirstYear();
        reopened.StartMonth = again.getStartMonth();
        again.getYear(reopened, reopened.Year);
        return true;
    }
};

QStringList Descriptions(const CoinhrbrData &doc)
{
    QStringList names;
    for (int i = 1; i <= doc.EntryCount; ++i)
        names << doc.Ledger[i].Description;
    return names;
}

}   // namespace

TEST_F(ConversionCases, EveryFormatConvertsOrIsRefusedAsItsDamageDeserves)
{
    const QString leftOutMarket = QStringLiteral("Entries left out, their month is not a month from 1 to 12:\n"
                                                 "Market: day 5, month 13, year 2006, amount 45.99\n"
                                                 "Enter them again with their right dates to keep them.");
    auto refusedYear = [](qint64 year) {
        return QStringList {QStringLiteral("Invalid year: %1. A data file keeps the years 1900 to 9999.").arg(year),
                            QStringLiteral("File Read Error, File Type %1"), kNotConverted};
    };
    auto withoutEnd = [](const FormatWriter &f, const Year &y) {
        QByteArray b = Whole(f, y);
        b.chop(Writer().str(f.tagged ? Legacy::EndTag() : Legacy::EndMarker()).bytes.size());
        return b;
    };
    QList<Case> cases = {
        {"whole", {}, {}, false, false, {QStringLiteral("*")}, {}},
        {"whole, little-endian",
         {},
         [](const FormatWriter &f, const Year &y) { return Whole(f, y, ByteOrder::LittleEndian); },
         false,
         false,
         {QStringLiteral("*")},
         {}},
        {"end marker missing", {}, withoutEnd, false, false, {QStringLiteral("*")}, {QStringLiteral("%end")}},
        {"end marker different",
         {},
         [](const FormatWriter &f, const Year &y) {
             QByteArray b = Whole(f, y);
             b.chop(Writer().str(Legacy::EndMarker()).bytes.size());
             return b + Writer().str(QStringLiteral("EndofDate")).bytes;
         },
         true,
         false,
         {QStringLiteral("*")},
         {QStringLiteral("%end")}},
        {"ten bytes missing, little-endian",
         {},
         [](const FormatWriter &f, const Year &y) {
             // Every byte of a positional end marker, the last ten of a
             // tagged end tag.
             QByteArray b = Whole(f, y, ByteOrder::LittleEndian);
             b.chop(10);
             return b;
         },
         false,
         false,
         {QStringLiteral("*")},
         {QStringLiteral("%end")}},
        {"an entry in month 13",
         [](Year &y) {
             for (Transaction &t : y.ledger)
                 if (t.Description == QLatin1String("Market"))
                     t.Month = 13;
         },
         {},
         false,
         false,
         {QStringLiteral("*-Market")},
         {leftOutMarket}},
        {"start month 13",
         [](Year &y) { y.startMonth = 13; },
         {},
         false,
         true,
         {},
         {QStringLiteral("Invalid start month: 13"), QStringLiteral("File Read Error, File Type %1"),
          kNotConverted}},
        {"neither byte order",
         {},
         [](const FormatWriter &f, const Year &) { return Nonsense(f); },
         false,
         false,
         {},
         {QStringLiteral("The file could not be read in either byte order."), kNotConverted}},
    };
    for (const qint64 year : {1, 99, 999, 1009, 1899, 10000, 2147483647}) {
        cases.append({"a year outside 1900 to 9999",
                      [year](Year &y) {
                          y.year = int(year);
                          for (Transaction &t : y.ledger)
                              t.Year = int(year);
                      },
                      {},
                      false,
                      false,
                      {},
                      refusedYear(year)});
        cases.append({"a year outside 1900 to 9999, little-endian",
                      [year](Year &y) { y.year = int(year); },
                      [](const FormatWriter &f, const Year &y) { return Whole(f, y, ByteOrder::LittleEndian); },
                      false,
                      false,
                      {},
                      refusedYear(year)});
    }

    for (const FormatWriter &f : EveryFormat()) {
        const bool storesStartMonth = f.tagged || FileType(f) == QLatin1String("4");
        for (const Case &c : cases) {
            if ((c.positionalOnly && f.tagged) || (c.withStartMonth && !storesStartMonth))
                continue;
            SCOPED_TRACE(std::string(f.type) + ": " + c.name);
            Year y = YearFor(f);
            if (c.change)
                c.change(y);
            const QByteArray bytes = c.bytes ? c.bytes(f, y) : Whole(f, y);
            host.messages.clear();
            CoinhrbrData reopened;
            const bool converted = convert(bytes, reopened);
            EXPECT_EQ(host.messages, Expected(c.messages, f));
            if (c.entries.isEmpty()) {
                EXPECT_FALSE(converted);
                EXPECT_FALSE(QFile::exists(out));
                continue;
            }
            ASSERT_TRUE(converted);
            QStringList expected = WholeLedger(f);
            if (c.entries.first().startsWith(QLatin1String("*-")))
                expected.removeAll(c.entries.first().mid(2));
            EXPECT_EQ(Descriptions(reopened), expected);
            EXPECT_EQ(reopened.Year, 2006);
            EXPECT_EQ(reopened.AccountCount, 2);
            EXPECT_EQ(reopened.CategoryCount, 3);
        }
    }
}

// Both byte orders of one year give the same records.
TEST_F(ConversionCases, BothByteOrdersGiveTheSameYear)
{
    for (const FormatWriter &f : EveryFormat()) {
        SCOPED_TRACE(f.type);
        for (const int startMonth : {1, 7}) {
            Year y = f.tagged ? SmallYear(2006, startMonth) : PositionalYear();
            if (!f.tagged && FileType(f) == QLatin1String("4"))
                y.startMonth = startMonth;
            CoinhrbrData big, little;
            ASSERT_TRUE(Legacy::ReadYear(f.write(y, ByteOrder::BigEndian), big, host));
            ASSERT_TRUE(Legacy::ReadYear(f.write(y, ByteOrder::LittleEndian), little, host))
                << host.messages.join(QLatin1Char('/')).toStdString();
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_EQ(little.Year, big.Year);
            EXPECT_EQ(little.StartMonth, big.StartMonth);
            EXPECT_EQ(little.Accounts, big.Accounts);
            EXPECT_EQ(little.Categories, big.Categories);
            EXPECT_EQ(little.Automatics, big.Automatics);
            EXPECT_EQ(little.FastCodes, big.FastCodes);
            EXPECT_EQ(little.Ledger, big.Ledger);
        }
    }
}

// A folder of year files: a year file whose year the file cannot keep is
// left out with the year named, and the year before carried forward stands
// in its place.
TEST_F(ConversionCases, AYearFolderLeavesOutAYearOutsideTheYearsKept)
{
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Writer {TaggedFile(SmallYear(2020))}.save(QDir(folder).filePath(QStringLiteral("2020"))));
    ASSERT_TRUE(Writer {TaggedFile(SmallYear(1021))}.save(QDir(folder).filePath(QStringLiteral("2021"))));
    CoinhrbrData doc;
    EXPECT_TRUE(Legacy::ConvertFolder(folder, 2020, 2021, doc, host));
    EXPECT_EQ(host.messages,
              (QStringList {QStringLiteral("Invalid year: 1021. A data file keeps the years 1900 to 9999."),
                            QStringLiteral("File Read Error, File Type 4.4"),
                            QStringLiteral("The entries of 2021 could not be read\n"
                                           "The old year file \"%1\" was left as it is. Keep it: its entries "
                                           "are in no other file.\n"
                                           "The year 2021 in the new file is a stand-in: it holds the accounts "
                                           "with the closing balances of 2020, the categories, automatic "
                                           "transactions and favourites, and no entries. The name of its first "
                                           "account begins \"Stand-in for 2021, its entries could not be "
                                           "read:\".")
                                .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("2021"))))}));
    // The final year is the stand-in: no year after it opens otherwise.
    EXPECT_EQ(doc.Year, 2021);
    EXPECT_EQ(doc.EntryCount, 0);
    EXPECT_EQ(doc.AccountCount, 2);
    EXPECT_EQ(doc.FirstYear, 2020);
    EXPECT_TRUE(IsStandIn(doc, 2021));
}

// A declared category count of the least integer: every comparison with it
// holds without overflow, and the file fails its count check.
TEST_F(ConversionCases, ACategoryCountOfTheLeastIntegerIsComparedSafely)
{
    const qint32 least = std::numeric_limits<qint32>::min();
    EXPECT_TRUE(Legacy::KindOutOfRange(0, least));
    EXPECT_TRUE(Legacy::KindOutOfRange(std::numeric_limits<qint32>::max(), least));
    EXPECT_TRUE(Legacy::KindOutOfRange(2, 2));
    EXPECT_FALSE(Legacy::KindOutOfRange(1, 2));
    EXPECT_TRUE(Legacy::KindOutOfRange(-1, 2));

    Writer w;
    w.header(QStringLiteral("4"), QStringLiteral("4"));
    w.tag(QStringLiteral("Global"))
        .var(QStringLiteral("SYear"), 2006)
        .var(QStringLiteral("CatC"), least)
        .var(QStringLiteral("Entry"), 1)
        .close(QStringLiteral("Global"));
    w.tag(QStringLiteral("Transaction"))
        .var(QStringLiteral("Desc"), QStringLiteral("Pay"))
        .var(QStringLiteral("Mnth"), 3)
        .var(QStringLiteral("Kind"), 0)
        .close(QStringLiteral("Transaction"));
    w.close(QStringLiteral("Coinharbor"));
    CoinhrbrData doc;
    EXPECT_FALSE(Legacy::ReadYear(w.bytes, doc, host));
    EXPECT_EQ(host.messages,
              (QStringList {QStringLiteral("Invalid kind 0in transaction: Pay"),
                            QStringLiteral("Data integrity error"),
                            QStringLiteral("File Read Error, File Type 4.4")}));
}

// A read of a year file that fails is tried once more, twice more when it
// was interrupted, before the year is left out; the years left out are
// told to the caller, and a year read again converts whole.
TEST_F(ConversionCases, AYearFileWhoseReadFailsIsReadAgainBeforeItIsLeftOut)
{
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int year = 2005; year <= 2007; ++year)
        ASSERT_TRUE(Writer {TaggedFile(SmallYear(year))}.save(QDir(folder).filePath(QString::number(year))));
    const QString file2006 = QDir(folder).filePath(QStringLiteral("2006"));
    const QString io = qt_error_string(EIO), interrupted = qt_error_string(EINTR);
    const struct {
        const char *name;
        QStringList failures;   // how the reads of 2006 fail, one after the other
        int reads;              // the reads of 2006
        QList<int> leftOut;
    } cases[] = {
        {"read whole", {}, 1, {}},
        {"failing once", {io}, 2, {}},
        {"interrupted twice", {interrupted, interrupted}, 3, {}},
        {"interrupted, then failing", {interrupted, io}, 3, {}},
        {"failing twice", {io, io}, 2, {2006}},
        {"interrupted three times", {interrupted, interrupted, interrupted}, 3, {2006}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        const Legacy::YearFileRead read = [&](const QString &path, QString *why) -> std::optional<QByteArray> {
            if (path != file2006)
                return ReadFileToRead(path, ReadBounds::LegacyYear, why);
            if (reads++ < c.failures.size()) {
                *why = c.failures[reads - 1];
                return std::nullopt;
            }
            return ReadFileToRead(path, ReadBounds::LegacyYear, why);
        };
        host.messages.clear();
        CoinhrbrData doc;
        QList<int> leftOut = {1999};
        ASSERT_TRUE(Legacy::ConvertFolder(folder, 2005, 2007, doc, host, &leftOut, read));
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(leftOut, c.leftOut);
        if (c.leftOut.isEmpty()) {
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'|').toStdString();
        } else {
            ASSERT_FALSE(host.messages.isEmpty());
            EXPECT_EQ(host.messages.first(), FileOpenError(file2006, c.failures.last()));
        }
        EXPECT_EQ(doc.FirstYear, 2005);
        EXPECT_EQ(doc.Year, 2007);
    }
    EXPECT_EQ(Legacy::LeftOutQuestion({2006}),
              QStringLiteral("The entries of the year 2006 could not be read and are not in the converted books.\n"
                             "Nothing is saved until you save; the old year files stay as they are. Open the "
                             "converted books without those entries?"));
}
