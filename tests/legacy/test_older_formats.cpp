// The older legacy formats: positional 1, 2, 3 and 4.0, tagged 4.1 to 4.3.
// A small year of each reads into the expected records and converts, every
// truncation ends with its message, and each format's own rules hold.

#include "LegacyWriter.h"

#include "controls/Interaction.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <limits>

using namespace LegacyTest;

namespace {

// Stands in for the window the legacy reader talks to. It keeps every message, repair prompt and
// version warning for the tests to compare, and it answers repair prompts from a queue instead of
// asking anyone.
class Host : public LegacyHost {
public:
    // Each text passed to Tell, in order. One Host serves a whole test, so every loop clears this
    // list before its read.
    QStringList messages;
    // Each entry is taken at the moment of the prompt, so it shows the names the reader set for
    // that repair, e.g. "Define|Groceries" for a favourite.
    QStringList repairs;   // Errorname "|" InvalidName
    // Positions handed back to ChooseCategory, first in first out. With {2}, the first prompt gets
    // 2 and any later one falls back to 1.
    std::deque<int> answers;
    // The 4.1 case expects {true} and the 4.3 case expects {false}.
    QList<bool> warnings;   // whether each warning waited
    // Set by PreferencesChanged and never cleared by the host; the first test resets it for each
    // format before comparing it.
    bool prefs = false;
    void Tell(const QString &text) override { messages << text; }
    void PreferencesChanged() override { prefs = true; }
    // Records the prompt first, then puts the chosen position in ValidIndex. The offered count is
    // not looked at.
    void ChooseCategory(CoinhrbrData &doc, int) override
    {
        repairs << doc.Errorname + QLatin1Char('|') + doc.InvalidName;
        doc.ValidIndex = answers.empty() ? 1 : answers.front();
        if (!answers.empty())
            answers.pop_front();
    }
    // Only the wait flag is kept; the document is not looked at.
    void WarnVersion(CoinhrbrData &, bool wait) override { warnings << wait; }
};

// Pairs a format's type name with a writer already bound to one byte order, so every test calls
// write(year) the same way.
struct Format {
    const char *name;   // the file type of its messages
    std::function<QByteArray(const Year &)> write;
    // Tagged formats are written from SmallYear and positional ones from PositionalYear; the tests
    // branch their expectations on this flag.
    bool tagged;
};

// The formats before 4.4, in the big-endian order.
QList<Format> Formats()
{
    QList<Format> formats;
    for (const FormatWriter &f : EveryFormat()) {
        // qstrcmp compares the C strings, so only the writer whose type is exactly "4.4" is left
        // out. The init-capture copies each writer, so the lambda stays usable after the loop's f
        // is gone.
        if (qstrcmp(f.type, "4.4") != 0)
            formats.append({f.type, [w = f.write](const Year &y) { return w(y, ByteOrder::BigEndian); }, f.tagged});
    }
    return formats;
}

// Fixture for every test of the older formats: a scripted window that must stay silent, and one
// recording host shared by all the reads of a test.
class OlderFormats : public ::testing::Test {
protected:
    // Every message of the readers and the conversion goes through the
    // host: none goes to the window's message boxes around it.
    ScriptedInteraction ui;
    // Runs after each test body, so a single box shown anywhere during the test fails it, with the
    // boxes' texts joined in the failure.
    void TearDown() override { EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'/').toStdString(); }
    Host host;

    // Every read goes through the fixture's host, so what a reader tells lands in host.messages
    // and its prompts land in host.repairs.
    bool read(const QByteArray &bytes, CoinhrbrData &doc)
    {
        return Legacy::ReadYear(bytes, doc, host);
    }
};

}   // namespace

// For each older format, reads a small year and checks each record against what was written and
// what that format can carry. It then saves the same bytes as a file and converts it.
TEST_F(OlderFormats, EachFormatReadsItsYearAndConverts)
{
    for (const Format &f : Formats()) {
        SCOPED_TRACE(f.name);
        const QString type = QLatin1String(f.name);
        const bool positional = !f.tagged;
        // Positional type names are whole numbers ("1" to "4"), and toInt gives the version; the
        // tagged "4.1" to "4.3" all count as 4. So for "3" the version is 3, and no category or
        // entry may come back with Transfer or OKTick set.
        const int version = positional ? type.toInt() : 4;
        const Year y = positional ? PositionalYear() : SmallYear();
        // The host outlives the loop, so its message list and preference flag are reset for each
        // format. Repairs are never expected here, so that list is only checked.
        host.messages.clear();
        host.prefs = false;
        CoinhrbrData doc;
        ASSERT_TRUE(read(f.write(y), doc)) << host.messages.join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(host.repairs.isEmpty());
        EXPECT_TRUE(doc.CountsConsistent());
        EXPECT_EQ(doc.Year, 2006);
        EXPECT_EQ(doc.StartMonth, 1);
        ASSERT_EQ(doc.AccountCount, 2);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(doc.Accounts[i].BankNo, i);
            EXPECT_EQ(doc.Accounts[i].Initial, y.accounts[i - 1].Initial);
            EXPECT_EQ(doc.Accounts[i].Final, Money::fromParts(-1, 0));   // computed later
        }
        ASSERT_EQ(doc.CategoryCount, 3);
        for (int i = 1; i <= 3; ++i) {
            const Category &c = doc.Categories[i], &e = y.categories[i - 1];
            EXPECT_EQ(c.CatNo, i);
            EXPECT_EQ(c.Description, e.Description);
            EXPECT_EQ(c.Expense, e.Expense);
            EXPECT_EQ(c.Budget, e.Budget);
            // Formats 1 to 3 yield no transfer flag even where the written category had one; from
            // 4 on, the flag is read as written.
            EXPECT_EQ(c.Transfer, version >= 4 && e.Transfer);
        }
        // Only the tagged formats read automatics; a positional year comes back with none.
        EXPECT_EQ(doc.AutomaticCount, f.tagged ? 1 : 0);
        // Format 1 carries no favourites, so the count is 0 for it and 1 for every other format.
        ASSERT_EQ(doc.FastCodeCount, type == QLatin1String("1") ? 0 : 1);
        if (doc.FastCodeCount) {
            EXPECT_EQ(doc.FastCodes[1].Category, y.fastCodes[0].Category);
        }
        ASSERT_EQ(doc.EntryCount, 4);
        // Formats 1 and 2 sort the entries by date; the others keep file order.
        const bool sorted = type == QLatin1String("1") || type == QLatin1String("2");
        QList<Transaction> expected = y.ledger;
        // Moving the first written entry to the end models the date sort. Written as e0, e1, e2,
        // e3, the entries are expected back as e1, e2, e3, e0, so the first entry of
        // PositionalYear is dated after the others.
        if (sorted)
            expected.append(expected.takeFirst());
        for (int i = 1; i <= 4; ++i) {
            const Transaction &t = doc.Ledger[i], &e = expected[i - 1];
            EXPECT_EQ(t.Description, e.Description);
            EXPECT_EQ(t.Amount, e.Amount);
            EXPECT_EQ(t.Month, e.Month);
            EXPECT_EQ(t.Kind, e.Kind);
            EXPECT_EQ(t.Expense, e.Expense);
            EXPECT_EQ(t.Transfer, version >= 4 && e.Transfer);
            EXPECT_EQ(t.OKTick, version >= 4 && e.OKTick);
            EXPECT_FALSE(t.Omit);
        }
        // Months comes from the last entry as written, not the last one read, with the fiscal year
        // starting in January.
        EXPECT_EQ(doc.Months, CoinhrbrData::FiscalMonthOf(y.ledger.last().Month, 1));
        // Every format but 4.3 leaves the document marked as changed. Preferences are changed only
        // by 3, 4, 4.1 and 4.2, which are the marked formats other than 1 and 2.
        const bool marked = type != QLatin1String("4.3");
        EXPECT_EQ(doc.DirtyData, marked);
        EXPECT_EQ(host.prefs, type != QLatin1String("1") && type != QLatin1String("2") && marked);

        // And it converts.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Budget"));
        // Conversion takes a path, so the same bytes are first saved as a file named Budget in a
        // temporary folder.
        ASSERT_TRUE(Writer {f.write(y)}.save(path));
        CoinhrbrData converted;
        auto xml = Legacy::ConvertFile(path, converted, host);
        ASSERT_TRUE(xml);
        // StoreYear puts the converted year into the XML document, and getYear then loads year
        // 2006 from it into a fresh document.
        Legacy::StoreYear(*xml, converted);
        CoinhrbrData loaded;
        loaded.Year = 2006;
        xml->getYear(loaded, 2006);
        EXPECT_EQ(loaded.EntryCount, 4);
        EXPECT_EQ(loaded.Accounts[1].Final, converted.Accounts[1].Final);
        // After conversion, the first account's final balance is a real amount rather than the
        // -1.00 the reader leaves, and the stored balance matches the converted one.
        EXPECT_NE(loaded.Accounts[1].Final, Money::fromParts(-1, 0));
    }
}

// For each older format, reads every proper prefix of a whole file. It checks when the read
// succeeds, which message ends it and how many entries it keeps.
TEST_F(OlderFormats, EveryTruncationEndsWithItsMessage)
{
    for (const Format &f : Formats()) {
        SCOPED_TRACE(f.name);
        const QByteArray whole = f.write(f.tagged ? SmallYear() : PositionalYear());
        // A tagged file keeps what it read whole once its Global section is
        // read; a positional one once its year (and start month) is read.
        // Cut in its end marker alone, a positional file has lost nothing.
        const qsizetype endMarker = Writer().str(Legacy::EndMarker()).bytes.size();
        const QString type = QLatin1String(f.name);
        // The shortest prefix a read must keep. For a tagged file it ends just past "</Global>".
        // For a positional one it is the header plus 4 bytes of year, or 8 for format 4, which
        // also stores the start month.
        const qsizetype firstKept = f.tagged
            ? whole.indexOf("</Global>") + qsizetype(qstrlen("</Global>"))
            : Writer().header(QStringLiteral("0"), type).bytes.size() + (type == QLatin1String("4") ? 8 : 4);
        // n stops one short of the file's size, so the whole file itself is never read here.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            host.messages.clear();
            CoinhrbrData doc;
            const bool ok = read(whole.left(n), doc);
            ASSERT_EQ(ok, n >= firstKept) << n;
            EXPECT_TRUE(doc.CountsConsistent()) << n;
            // A positional cut before the end marker keeps what it read and tells exactly one
            // message, and fewer than 4 entries survive.
            if (ok && !f.tagged && n < whole.size() - endMarker) {
                ASSERT_EQ(host.messages.size(), 1) << n;
                EXPECT_TRUE(host.messages.first().startsWith(
                    QStringLiteral("Database Content Error\nThe file ends before its end marker")))
                    << n;
                EXPECT_LT(doc.EntryCount, 4) << n;
            }
            // A cut inside the end marker keeps all 4 entries and tells only that the marker is
            // wrong.
            if (ok && !f.tagged && n >= whole.size() - endMarker) {
                EXPECT_EQ(
                    host.messages,
                    QStringList {QStringLiteral("Database Content Error\nThe file does not end with its end "
                                                "marker \"EndofData\". Every record before it was read "
                                                "and is kept.")})
                    << n;
                EXPECT_EQ(doc.EntryCount, 4) << n;
            }
            // A kept tagged read must tell something that starts with the content-error heading;
            // the rest of its text is not pinned down.
            if (ok && f.tagged) {
                ASSERT_FALSE(host.messages.isEmpty()) << n;
                EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Database Content Error\n")))
                    << n;
            }
            // Only refusals past the first 40 bytes must end with the file-type read error.
            // Shorter prefixes are checked only for the result and for consistent counts.
            if (!ok && n > 40) {
                ASSERT_FALSE(host.messages.isEmpty()) << n;
                EXPECT_EQ(host.messages.last(),
                          QStringLiteral("File Read Error, File Type ") + QLatin1String(f.name))
                    << n;
            }
        }
    }
}

// Each case edits a positional year before writing it, or its bytes after writing. It then
// compares the result, the exact messages and the exact repair prompts.
TEST_F(OlderFormats, PositionalChecksAndRepairs)
{
    // version chooses the positional format written. change runs on the year and damage on the
    // bytes, and either may be empty.
    struct Case {
        const char *name;
        int version;
        std::function<void(Year &)> change;
        std::function<void(QByteArray &)> damage;
        bool read;
        QStringList messages;
        QStringList repairs;
    };
    const QList<Case> cases = {
        {"favourite -1 is repaired",
         3,
         [](Year &y) { y.fastCodes[0].Category = 0; },
         {},
         true,
         {},
         {QStringLiteral("Define|Groceries")}},
        {"favourite beyond the count is repaired",
         2,
         [](Year &y) { y.fastCodes[0].Category = 4; },
         {},
         true,
         {},
         {QStringLiteral("Define|Groceries")}},
        {"favourite stored as the largest integer is repaired",
         3,
         [](Year &y) { y.fastCodes[0].Category = std::numeric_limits<int>::min(); },
         {},
         true,
         {},
         {QStringLiteral("Define|Groceries")}},
        {"kind out of range is repaired",
         4,
         [](Year &y) { y.ledger[1].Kind = 3; },
         {},
         true,
         {QStringLiteral("Invalid kind 3in transaction: Pay")},
         {QStringLiteral("Transaction|Pay on 03/01/06")}},
        {"start month 13 is refused",
         4,
         [](Year &y) { y.startMonth = 13; },
         {},
         false,
         {QStringLiteral("Invalid start month: 13"), QStringLiteral("File Read Error, File Type 4")},
         {}},
        {"month 0 costs only its entry",
         1,
         [](Year &y) { y.ledger[2].Month = 0; },
         {},
         true,
         {QStringLiteral("Entries left out, their month is not a month from 1 to 12:\n"
                         "Market: day 5, month 0, year 2006, amount 45.99\n"
                         "Enter them again with their right dates to keep them.")},
         {}},
        {"a wrong end marker is told and costs nothing",
         3,
         {},
         [](QByteArray &b) { b[b.size() - 1] = 'x'; },
         true,
         {QStringLiteral("Database Content Error\nThe file does not end with its end marker \"EndofData\". "
                         "Every record before it was read and is kept.")},
         {}},
        {"a count beyond the bytes left, damaged: its third record is none",
         2,
         {},
         [](QByteArray &b) {
             // The account count, right after the header and the year: what
             // follows the two accounts does not read as an account.
             const qsizetype at = b.indexOf(QByteArray("\x01"
                                                       "2"))
                 + 2 + 4;
             // This offset holds the count's first byte. Replacing the 0 there in the count 2 with
             // 0x7f gives 0x7F000002, which is the 2130706434 the expected message quotes.
             b[at] = char(0x7f);
         },
         false,
         {QStringLiteral("Database Content Error\nThe file is damaged: its list of accounts declares "
                         "2130706434, more than the rest of the file can hold, and record 3 of it () holds "
                         "\"\" where an amount belongs."),
          QStringLiteral("File Read Error, File Type 2")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Year y = PositionalYear();
        if (c.change)
            c.change(y);
        QByteArray bytes = PositionalFile(y, c.version);
        if (c.damage)
            c.damage(bytes);
        host.messages.clear();
        host.repairs.clear();
        // Every case starts with one answer queued: the first repair prompt gets position 2, and
        // any other gets position 1.
        host.answers = {2};
        CoinhrbrData doc;
        // A day-first locale, so a transaction's date in its repair prompt reads like 03/01/06.
        doc.SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(read(bytes, doc), c.read);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(host.repairs, c.repairs);
        // Only cases that read and prompted check what the favourite ended up with.
        if (c.read && !c.repairs.isEmpty()) {
            // The second category offered carries CatNo 2.
            if (doc.FastCodeCount) {
                // A favourite repair takes position 2, which carries CatNo 2; otherwise the
                // favourite is expected at 3.
                EXPECT_EQ(doc.FastCodes[1].Category,
                          c.repairs[0].startsWith(QLatin1String("Define")) ? 2 : 3);
            }
        }
    }
}

// Builds a format 1 file by hand, with one category and one entry, to check how an integer field
// is read as the expense flag.
TEST_F(OlderFormats, FormatOneReadsTheExpenseFlagAsAnInteger)
{
    Writer w;
    w.header(QStringLiteral("0"), QStringLiteral("1"));
    // Header "1", then the year 2006 and the single category Food, written with the integer 1 that
    // the reader takes as its expense flag.
    w.int32(2006).int32(0).int32(0).int32(1).str(QStringLiteral("Food")).int32(1).money(Money());
    // The one entry, Gift, of 5.00. The integer 2 among its fields sits where the expense flag
    // goes, and only 1 reads as an expense.
    w.int32(1)
        .str(QStringLiteral("Gift"))
        .int32(1)
        .money(Money::fromParts(5, 0))
        .int32(4)
        .int32(5)
        .int32(2006)
        .int32(2)
        .int32(0)
        .str(QString());
    // Format 1 ends with its end marker, written as a plain string.
    w.str(QStringLiteral("EndofData"));
    CoinhrbrData doc;
    ASSERT_TRUE(read(w.bytes, doc)) << host.messages.join(QLatin1Char('/')).toStdString();
    ASSERT_EQ(doc.CategoryCount, 1);
    EXPECT_TRUE(doc.Categories[1].Expense);   // the one expense category: CatNo 1
    EXPECT_EQ(doc.Categories[1].CatNo, 1);
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_FALSE(doc.Ledger[1].Expense);   // 2 is not 1: income
}

// Three hand-built tagged files, one for each minor version from 4.1 to 4.3, each checking a rule
// that only that version has.
TEST_F(OlderFormats, TaggedVariantsDifferWhereTheirFormatsDo)
{
    // 4.1: an unknown global variable with its integer, and "<Multi>" with
    // no value, which does not swallow the closing tag after it.
    {
        // Minor "1" with major "4" makes a 4.1 file. Its unknown variable and bare Multi are not
        // told, and the one warning waits.
        Writer w;
        w.header(QStringLiteral("1"), QStringLiteral("4"));
        w.tag(QStringLiteral("Global"))
            .var(QStringLiteral("SYear"), 2006)
            .var(QStringLiteral("Color"), 7)
            .var(QStringLiteral("Acnt"), 1)
            .tag(QStringLiteral("Multi"))
            .close(QStringLiteral("Global"));
        w.tag(QStringLiteral("Account"))
            .var(QStringLiteral("Note"), QStringLiteral("x"))
            .var(QStringLiteral("Desc"), QStringLiteral("Cash"))
            .close(QStringLiteral("Account"));
        w.close(QStringLiteral("Coinharbor"));
        CoinhrbrData doc;
        ASSERT_TRUE(read(w.bytes, doc)) << host.messages.join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(host.warnings, QList<bool> {true});
        ASSERT_EQ(doc.AccountCount, 1);
        EXPECT_EQ(doc.Accounts[1].Description, QStringLiteral("Cash"));
    }
    // 4.2: a number out of range takes the category's position; a number
    // shared with an earlier category moves that one.
    {
        // CatNo 1, 1 and 5 in a list of three. 5 is out of range, so the third category takes its
        // position, 3. The second shares 1 with the first, so the first moves to 2 and the second
        // keeps 1.
        Year y = SmallYear();
        y.categories[0].CatNo = 1;
        y.categories[1].CatNo = 1;
        y.categories[2].CatNo = 5;
        y.fastCodes[0].Category = 0;
        host.repairs.clear();
        host.messages.clear();
        TaggedLayout l;
        l.minor = QStringLiteral("2");
        // Both layout options are turned off for this minor version.
        l.fina = l.omit = false;
        CoinhrbrData doc;
        ASSERT_TRUE(read(TaggedFile(y, l), doc));
        // Only the out-of-range number is told, under the category's name. The favourite with
        // category 0 is repaired through the host without a message.
        EXPECT_EQ(host.messages,
                  QStringList {QStringLiteral(
                      "To savings has an invalid category number: 5, and may be wrongly corrected.")});
        EXPECT_EQ(doc.Categories[1].CatNo, 2);
        EXPECT_EQ(doc.Categories[2].CatNo, 1);
        EXPECT_EQ(doc.Categories[3].CatNo, 3);
        EXPECT_EQ(host.repairs, QStringList {QStringLiteral("Define|Groceries")});
    }
    // 4.3: no messages; the warning of an unknown section does not wait.
    {
        // Minor "3": an unknown Notes section before Global draws a warning that does not wait,
        // and nothing is told.
        host.warnings.clear();
        host.messages.clear();
        Writer w;
        w.header(QStringLiteral("3"), QStringLiteral("4"));
        w.tag(QStringLiteral("Notes")).str(QStringLiteral("n")).close(QStringLiteral("Notes"));
        w.tag(QStringLiteral("Global"))
            .var(QStringLiteral("SYear"), 2006)
            .var(QStringLiteral("Acnt"), 1)
            .close(QStringLiteral("Global"));
        w.tag(QStringLiteral("Account"))
            .varMoney(QStringLiteral("Fina"), Money::fromParts(9, 0))
            .close(QStringLiteral("Account"));
        w.close(QStringLiteral("Coinharbor"));
        CoinhrbrData doc;
        ASSERT_TRUE(read(w.bytes, doc));
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(host.warnings, QList<bool> {false});
        // The stored Fina of 9.00 is not taken, so the final balance stays at -1.00.
        EXPECT_EQ(doc.Accounts[1].Final, Money::fromParts(-1, 0));
    }
}
