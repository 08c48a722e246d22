// Tagged years whose data ends before their end tag: every record read whole
// is kept and converted, the record cut off in its middle is left out and
// named, and "Database Content Error" says where the data ended.

#include "LegacyWriter.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "platform/Interaction.h"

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
         "transaction 3 (Transfer: day 0, month 0, year 0, amount 100.00)", "2 of 4 transactions"},
        {"the last entry, after its description", "Caf\xe9", 1, 2, 3, 1, 1, 3,
         "transaction 4 (Caf\xe9: day 0, month 0, year 0, amount 0.00)", "1 of 4 transactions"},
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
                                     "Left out, cut off in its middle: transaction 2 (Odd: day 0, month "
                                     "0, year 0, amount 0.00)")}));
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1], y.ledger[0]);
}
