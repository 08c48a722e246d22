// The header dispatch and the reader of the tagged format 4.4, on files made
// by the test writer: a clean year, unknown tags, invalid category numbers
// and references, and every truncation of a year.

#include "LegacyWriter.h"

#include "controls/Interaction.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "platform/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <deque>

using namespace LegacyTest;

namespace {

// Records what the readers ask of the window; repairs answer from a queue
// (position 1 when it is empty).
class RecordingHost : public LegacyHost {
public:
    // Each text told, in order; tests clear it before every read they compare.
    QStringList messages;
    // For SmallYear's repairs the offered count is 3, its number of categories.
    QStringList repairs;   // Errorname "|" InvalidName "|" offered
    // Positions handed back first in first out; once the queue is empty, every prompt gets
    // position 1.
    std::deque<int> answers;
    // Counts WarnVersion calls whatever their wait flag, so a test can tell one warning from none
    // or from two.
    int warnings = 0;
    // "(none)" stays until ShowDataLevel is called, so a test can tell a level shown from none
    // shown.
    QString dataLevel = QStringLiteral("(none)");

    void Tell(const QString &text) override { messages << text; }
    void ShowDataLevel(const QString &text) override { dataLevel = text; }
    // Records the prompt, then writes the chosen position to ValidIndex; the tests then check
    // which category's number the record took.
    void ChooseCategory(CoinhrbrData &doc, int offered) override
    {
        repairs << doc.Errorname + QLatin1Char('|') + doc.InvalidName + QLatin1Char('|')
                + QString::number(offered);
        doc.ValidIndex = answers.empty() ? 1 : answers.front();
        if (!answers.empty())
            answers.pop_front();
    }
    void WarnVersion(CoinhrbrData &, bool) override { ++warnings; }
};

// Fixture for the 4.4 reader: one recording host and one document per test, plus a scripted window
// that must stay silent.
class Tagged44 : public ::testing::Test {
protected:
    // Every message of the readers and the conversion goes through the
    // host: none goes to the window's message boxes around it.
    ScriptedInteraction ui;
    // Checked after each test body, so a box shown anywhere fails the test, with all box texts
    // joined in the failure.
    void TearDown() override { EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'/').toStdString(); }
    RecordingHost host;
    CoinhrbrData doc;

    // A day-first date locale, so dates in repair prompts read like "Pay on 03/01/06".
    void SetUp() override { doc.SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    bool read(const QByteArray &bytes, CoinhrbrData &into)
    {
        return Legacy::ReadYear(bytes, into, host);
    }
    // Reads into the fixture's document; tests that need a fresh document on each loop pass their
    // own.
    bool read(const QByteArray &bytes) { return read(bytes, doc); }
};

// Wraps a hand-written body between a tagged header of major "4" with the given minor and the
// closing Coinharbor tag. By default the file is a 4.4 one.
QByteArray withBody(const std::function<void(Writer &)> &body, const QString &minor = QStringLiteral("4"))
{
    Writer w;
    w.header(minor, QStringLiteral("4"));
    body(w);
    w.close(QStringLiteral("Coinharbor"));
    return w.bytes;
}

}   // namespace

// Reads one clean 4.4 year behind four headers and checks every field of every record against the
// year written.
TEST_F(Tagged44, CleanYearReadsEveryRecordAsWritten)
{
    // A year starting in July, so month numbers below are checked against a fiscal start other
    // than January.
    const Year y = SmallYear(2006, 7);
    // The same year behind each form of the header.
    for (const bool leadingEmpty : {false, true}) {
        for (const QString &magic : {Legacy::TaggedMagic(), Legacy::Magic()}) {
            SCOPED_TRACE(magic.toStdString() + (leadingEmpty ? " after an empty string" : ""));
            Writer w;
            w.header(QStringLiteral("4"), QStringLiteral("4"), leadingEmpty, magic);
            WriteTaggedBody(w, y).close(QStringLiteral("Coinharbor"));
            CoinhrbrData d;
            // Each header gets a fresh document; only the host is shared, and it must stay silent
            // throughout.
            ASSERT_TRUE(read(w.bytes, d));
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('/')).toStdString();
            // ShowDataLevel gets "Data Level " followed by the major, a dot and the minor.
            EXPECT_EQ(host.dataLevel, QStringLiteral("Data Level 4.4"));
            EXPECT_EQ(d.Year, 2006);
            EXPECT_EQ(d.StartMonth, 7);
            ASSERT_TRUE(d.CountsConsistent());
            ASSERT_EQ(d.AccountCount, 2);
            ASSERT_EQ(d.CategoryCount, 3);
            ASSERT_EQ(d.AutomaticCount, 1);
            ASSERT_EQ(d.FastCodeCount, 1);   // "<FastCode>" meets its key whatever its letter case
            ASSERT_EQ(d.EntryCount, 4);
            for (int i = 1; i <= 2; ++i) {
                const Bank &b = d.Accounts[i], &e = y.accounts[i - 1];
                EXPECT_EQ(b.Description, e.Description);
                EXPECT_EQ(b.Number, e.Number);
                EXPECT_EQ(b.Initial, e.Initial);
                EXPECT_EQ(b.Final, e.Final);
                EXPECT_EQ(b.BankNo, e.BankNo);
            }
            for (int i = 1; i <= 3; ++i) {
                const Category &c = d.Categories[i], &e = y.categories[i - 1];
                EXPECT_EQ(c.Description, e.Description);
                EXPECT_EQ(c.CatNo, e.CatNo);
                EXPECT_EQ(c.Budget, e.Budget);
                EXPECT_EQ(c.Expense, e.Expense);
                EXPECT_EQ(c.Transfer, e.Transfer);
                EXPECT_EQ(c.AccountNo, e.AccountNo);
                EXPECT_EQ(c.ToAccount, e.ToAccount);
            }
            EXPECT_EQ(d.Automatics[1].Name, QStringLiteral("Rent"));
            EXPECT_EQ(d.Automatics[1].Amount, Money::fromParts(800, 0));
            EXPECT_EQ(d.Automatics[1].Frequency, QStringLiteral("M"));
            EXPECT_EQ(d.Automatics[1].StartMonth, 7);
            // A favourite's amount is kept as the text written, comma and all.
            EXPECT_EQ(d.FastCodes[1].Amount, QStringLiteral("55,20"));
            EXPECT_EQ(d.FastCodes[1].Category, 1);
            for (int i = 1; i <= 4; ++i) {
                const Transaction &t = d.Ledger[i], &e = y.ledger[i - 1];
                EXPECT_EQ(t.Description, e.Description);
                EXPECT_EQ(t.Amount, e.Amount);
                EXPECT_EQ(t.Day, e.Day);
                EXPECT_EQ(t.Month, e.Month);
                EXPECT_EQ(t.Year, e.Year);
                EXPECT_EQ(t.Kind, e.Kind);
                EXPECT_EQ(t.Expense, e.Expense);
                EXPECT_EQ(t.Transfer, e.Transfer);
                EXPECT_EQ(t.AccountNo, e.AccountNo);
                EXPECT_EQ(t.ToAccount, e.ToAccount);
                EXPECT_EQ(t.OKTick, e.OKTick);
                EXPECT_EQ(t.Omit, e.Omit);
            }
            EXPECT_EQ(d.Ledger[4].Description, QString::fromLatin1("Caf\xe9"));   // Latin-1, byte for byte
            EXPECT_EQ(d.Months, 2);   // August in a year starting in July
            // A clean 4.4 read leaves the document unmarked and asks nothing.
            EXPECT_FALSE(d.DirtyData);
            EXPECT_TRUE(host.repairs.isEmpty());
            EXPECT_EQ(host.warnings, 0);
        }
    }
}

// Runs headers through the version check. A readable level is shown and read; any other is shown
// and refused with one message, and the document is left empty.
TEST_F(Tagged44, VersionTableChoosesTheReaderOrRefuses)
{
    struct Case {
        const char *minor, *major, *level, *message;
        bool read;
    };
    // Minor "14" is read as 4.4 because only its last character counts. Minor "5", "9" or empty is
    // unrecognisable. Any major other than exactly "4", even "04" or " 4", is an unknown version.
    const Case cases[] = {
        {"4", "4", "Data Level 4.4", nullptr, true},
        {"14", "4", "Data Level 4.14", nullptr, true},   // only MINOR's last character counts
        {"5", "4", "Data Level 4.5", "Unrecognisable version", false},
        {"9", "4", "Data Level 4.9", "Unrecognisable version", false},
        {"", "4", "Data Level 4.", "Unrecognisable version", false},
        {"4", "5", "Data Level 5.4", "Unknown data version", false},
        {"4", "04", "Data Level 04.4", "Unknown data version", false},
        {"4", " 4", "Data Level  4.4", "Unknown data version", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.minor) + "/" + c.major);
        host.messages.clear();
        Writer w;
        w.header(QLatin1String(c.minor), QLatin1String(c.major));
        WriteTaggedBody(w, SmallYear()).close(QStringLiteral("Coinharbor"));
        CoinhrbrData d;
        // A start month of 9 set before the read shows that a refusal still resets the document:
        // it comes back as 1.
        d.StartMonth = 9;
        EXPECT_EQ(read(w.bytes, d), c.read);
        // The level is shown even for refused headers, spaces kept: major " 4" gives two spaces
        // after "Level".
        EXPECT_EQ(host.dataLevel, QLatin1String(c.level));
        // A refusal says under it which level the header gives.
        const QString level = QStringLiteral("Its header gives data level \"%1.%2\", and the year files this "
                                             "program reads are of levels 1, 2, 3 and 4.0 to 4.4.")
                                  .arg(QLatin1String(c.major), QLatin1String(c.minor));
        EXPECT_EQ(host.messages,
                  c.message ? QStringList {QLatin1String(c.message) + QLatin1Char('\n') + level} : QStringList());
        // A refusal reads no account at all; an accepted header reads both.
        EXPECT_EQ(d.AccountCount, c.read ? 2 : 0);
        if (!c.read) {
            EXPECT_EQ(d.StartMonth, 1);
        }
    }
    // Read from a file, the refusal names it first.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same kind of refusal, read from a file instead of from bytes: major "7" with minor "4".
    const QString path = dir.filePath(QStringLiteral("2006"));
    Writer w;
    w.header(QStringLiteral("4"), QStringLiteral("7"));
    WriteTaggedBody(w, SmallYear()).close(QStringLiteral("Coinharbor"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(w.bytes);
    file.close();
    host.messages.clear();
    CoinhrbrData d;
    EXPECT_FALSE(Legacy::ReadYear(path, d, host));
    // Read by path, the message's second line opens with the file's native path in quotes,
    // followed by the level "7.4".
    EXPECT_EQ(host.messages,
              QStringList {QStringLiteral("Unknown data version\n\"%1\": its header gives data level \"7.4\", and "
                                          "the year files this program reads are of levels 1, 2, 3 and 4.0 to 4.4.")
                               .arg(QDir::toNativeSeparators(path))});
}

// Reads a 4.4 file full of unknown tags and checks that each is told every time it is met, while
// the version warning comes only once per document.
TEST_F(Tagged44, UnknownTagsAreToldEachTimeAndWarnedOfOnce)
{
    const QByteArray bytes = withBody([](Writer &w) {
        // The older layout: "<Multi>" without a value ends the Global section.
        w.tag(QStringLiteral("Global"))
            .var(QStringLiteral("SYear"), 2006)
            .var(QStringLiteral("Acnt"), 1)
            .var(QStringLiteral("CatC"), 1)
            .var(QStringLiteral("Entry"), 1)
            .tag(QStringLiteral("Multi"))
            .close(QStringLiteral("Global"));
        // An unknown section holding two plain strings; it is told once and skipped up to its
        // closing tag.
        w.tag(QStringLiteral("Budgets"))
            .str(QStringLiteral("x"))
            .str(QStringLiteral("y"))
            .close(QStringLiteral("Budgets"));
        // An unknown variable with a string value: two unknown keys, then on as usual.
        w.tag(QStringLiteral("Account"))
            .var(QStringLiteral("Desc"), QStringLiteral("Cheque"))
            .var(QStringLiteral("Colour"), QStringLiteral("blue"))
            .var(QStringLiteral("Bank"), 1)
            .close(QStringLiteral("Account"));
        w.tag(QStringLiteral("Category"))
            .var(QStringLiteral("Desc"), QStringLiteral("Food"))
            .var(QStringLiteral("CatN"), 1)
            .close(QStringLiteral("Category"));
        // A transaction whose unknown Memo has a string value; both the key and that value,
        // "<Note>", are told.
        w.tag(QStringLiteral("Transaction"))
            .var(QStringLiteral("Desc"), QStringLiteral("Pay"))
            .var(QStringLiteral("Mnth"), 3)
            .var(QStringLiteral("Memo"), QStringLiteral("<Note>"))
            .close(QStringLiteral("Transaction"));
    });
    ASSERT_TRUE(read(bytes));
    // Six messages in file order: the bare Multi, the unknown section, the unknown account key and
    // its value "blue" read as another key, then Memo and Note, each worded as the reader words
    // it.
    EXPECT_EQ(host.messages,
              (QStringList {QStringLiteral("Unknown global variable :Mult."),
                            QStringLiteral("Unknown data section :Budget."),
                            QStringLiteral("Unknown account variable :Colo."),
                            QStringLiteral("Unknown account variable :blue."),
                            QStringLiteral("Unknown transaction variable :Memo"),
                            QStringLiteral("Unknown transaction variable :Note")}));
    // Several unknown things but only one warning; the document's VersionWarning flag keeps it
    // from coming again.
    EXPECT_EQ(host.warnings, 1);
    EXPECT_TRUE(doc.VersionWarning);
    ASSERT_EQ(doc.AccountCount, 1);
    // The known keys after the unknown ones still read: the account's Bank and the transaction's
    // month.
    EXPECT_EQ(doc.Accounts[1].BankNo, 1);
    EXPECT_EQ(doc.Ledger[1].Month, 3);

    // A second year file read into the same document warns no more.
    doc.ClearAllEntries();
    host.messages.clear();
    ASSERT_TRUE(read(bytes));
    EXPECT_EQ(host.messages.size(), 6);
    EXPECT_EQ(host.warnings, 1);
}

// Invalid category numbers and an automatic, a favourite and a transaction with invalid
// references. The test checks the messages, the prompts and the numbers each record ends with.
TEST_F(Tagged44, InvalidCategoryNumbersAndReferencesAreRepaired)
{
    Year y = SmallYear();
    // Numbers not in list order; the second out of range.
    y.categories[0].CatNo = 3;
    // 9 is beyond the three categories; 3 and 2 are valid but out of list order, and they must
    // stay.
    y.categories[1].CatNo = 9;
    y.categories[2].CatNo = 2;
    y.automatics[0].Kind = -1;
    y.fastCodes[0].Category = 0;
    y.ledger[0].Kind = 3;   // == CategoryCount: out of range
    y.ledger[1].Kind = 2;   // == CategoryCount - 1: valid
    // Answers in prompt order: the automatic gets position 2, the favourite 3 and the transaction
    // 1.
    host.answers = {2, 3, 1};
    ASSERT_TRUE(read(TaggedFile(y)));

    // Only the bad category number and the bad transaction kind are told; the automatic and the
    // favourite are repaired without a message.
    EXPECT_EQ(host.messages,
              (QStringList {QStringLiteral("Category Salary has an invalid number: 9"),
                            QStringLiteral("Invalid kind 3in transaction: Pay")}));
    // An out-of-range number becomes one no other category holds.
    EXPECT_EQ(doc.Categories[1].CatNo, 3);
    // With 3 and 2 taken by the others, 1 is the only number left for the second category.
    EXPECT_EQ(doc.Categories[2].CatNo, 1);
    EXPECT_EQ(doc.Categories[3].CatNo, 2);
    // Every prompt offers 3, the category count.
    EXPECT_EQ(host.repairs,
              (QStringList {QStringLiteral("Automatic|Rent|3"), QStringLiteral("Define|Groceries|3"),
                            QStringLiteral("Transaction|Pay on 03/01/06|3")}));
    // Each record takes the chosen category's own number.
    EXPECT_EQ(doc.Automatics[1].Kind, 0);      // position 2 carries CatNo 1
    EXPECT_EQ(doc.FastCodes[1].Category, 2);   // position 3 carries CatNo 2
    EXPECT_EQ(doc.Ledger[1].Kind, 2);          // position 1 carries CatNo 3
    // The second entry's kind of 2 was valid and is kept without a prompt.
    EXPECT_EQ(doc.Ledger[2].Kind, 2);
    EXPECT_TRUE(doc.DirtyData);   // an automatic and a favourite were repaired
    EXPECT_EQ(doc.EntryCount, 4);
}

// Three arrangements in which an invalid number comes before or between valid ones.
TEST_F(Tagged44, AnInvalidCategoryNumberNeverTakesOneALaterCategoryCarries)
{
    // The first category's number is out of range, the later ones carry 1
    // and 2: the number handed out must be one none of them carries.
    for (const std::array<int, 3> numbers : {std::array {0, 1, 2}, std::array {9, 2, 1},
                                             std::array {1, 0, 2}}) {
        // PrintToString names the arrangement in any failure.
        SCOPED_TRACE(testing::PrintToString(numbers));
        Year y = SmallYear();
        ASSERT_EQ(y.categories.size(), 3u);
        for (int i = 0; i < 3; ++i)
            y.categories[size_t(i)].CatNo = numbers[size_t(i)];
        CoinhrbrData into;
        into.SetDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        ASSERT_TRUE(read(TaggedFile(y), into));
        ASSERT_EQ(into.CategoryCount, 3);
        // After the read the three numbers must be 1, 2 and 3, each once: in {9, 2, 1} the 9 can
        // only become 3.
        QSet<int> seen;
        for (int i = 1; i <= 3; ++i)
            seen.insert(into.Categories[i].CatNo);
        EXPECT_EQ(seen, (QSet<int> {1, 2, 3}));
        // Valid numbers never move, so only the invalid one takes the number left over.
        for (int i = 1; i <= 3; ++i) {
            if (numbers[size_t(i - 1)] >= 1 && numbers[size_t(i - 1)] <= 3) {
                EXPECT_EQ(into.Categories[i].CatNo, numbers[size_t(i - 1)]);   // valid numbers kept
            }
        }
    }
}

// A year with no categories and one transaction: the transaction's kind cannot be repaired, so it
// is told and kept as written.
TEST_F(Tagged44, NoRepairWindowWithoutCategories)
{
    Year y = SmallYear();
    y.categories.clear();
    y.fastCodes.clear();
    y.automatics.clear();
    y.ledger.resize(1);
    ASSERT_TRUE(read(TaggedFile(y)));
    EXPECT_TRUE(host.repairs.isEmpty());
    // A kind of 1 is out of range when there is no category at all, and no prompt is shown because
    // there is nothing to offer.
    EXPECT_EQ(host.messages, QStringList {QStringLiteral("Invalid kind 1in transaction: Pay")});
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1].Kind, 1);
}

// Reads every proper prefix of a 4.4 year, checking when the read keeps records and that each
// failed prefix ends with a message saying why.
TEST_F(Tagged44, EveryTruncationKeepsWhatWasReadWholeOrEndsTheRead)
{
    const QByteArray whole = TaggedFile(SmallYear());
    // The first length at which the read must keep what it has: just past "</Global>".
    const qsizetype globalEnd = whole.indexOf("</Global>") + qsizetype(qstrlen("</Global>"));
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        host.messages.clear();
        CoinhrbrData d;
        const bool ok = read(whole.left(n), d);
        // Once the Global section has said what the year holds, the records
        // read whole before the cut are kept and the cut is told.
        EXPECT_EQ(ok, n >= globalEnd);
        EXPECT_TRUE(d.CountsConsistent());
        if (ok) {
            // A kept read tells exactly one message: that the file ends before its end tag.
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(
                host.messages[0].startsWith(QStringLiteral("Database Content Error\nThe file ends before "
                                                           "its end tag")))
                << host.messages[0].toStdString();
        } else if (n > 0) {
            // The empty prefix is checked only for its result and counts; longer refused prefixes
            // must end with the read error or a version refusal.
            ASSERT_FALSE(host.messages.isEmpty());
            EXPECT_TRUE(host.messages.last() == QStringLiteral("File Read Error, File Type 4.4")
                        || host.messages.last().startsWith(QStringLiteral("Unknown data version\n"))
                        || host.messages.last().startsWith(QStringLiteral("Unrecognisable version\n")))
                << host.messages.join(QLatin1Char('/')).toStdString();
        }
    }
}

// A Global section declares 2 accounts and the largest 32-bit entry count, but three accounts and
// no entries follow. The read fails, the log records both sides, and the records read are still
// kept.
TEST_F(Tagged44, DeclaredCountsAreCheckedAndRecordsStillKept)
{
    // Debug logging is turned on and emptied, so the reader's count lines can be found below.
    DebugLog::instance().setDebugging(true);
    DebugLog::instance().clear();
    const QByteArray bytes = withBody([](Writer &w) {
        w.tag(QStringLiteral("Global"))
            .var(QStringLiteral("Acnt"), 2)
            .var(QStringLiteral("SYear"), 2006)
            .var(QStringLiteral("Entry"), 2147483647)
            .close(QStringLiteral("Global"));
        // Three accounts, one more than declared, each with only its Bank number.
        for (int i = 1; i <= 3; ++i)
            w.tag(QStringLiteral("Account")).var(QStringLiteral("Bank"), i).close(QStringLiteral("Account"));
    });
    EXPECT_FALSE(read(bytes));
    // The mismatch is told as a data-integrity error, followed by the read error.
    EXPECT_EQ(host.messages,
              (QStringList {QStringLiteral("Data integrity error"),
                            QStringLiteral("File Read Error, File Type 4.4")}));
    const QStringList log = DebugLog::instance().lines();
    // The log pairs each declared count with what was read: 2 accounts declared, 3 held, and the
    // declared entry count kept as written.
    EXPECT_TRUE(log.contains(QStringLiteral("Accounts =2")));
    EXPECT_TRUE(log.contains(QStringLiteral("Banks =3")));
    EXPECT_TRUE(log.contains(QStringLiteral("Entries =2147483647")));
    EXPECT_EQ(doc.AccountCount, 3);   // the count is the records held
    EXPECT_TRUE(doc.CountsConsistent());
    // Accounts without "<Init>" and "<Fina>" still get both amounts.
    EXPECT_EQ(doc.Accounts[1].Initial, Money::fromParts(0, 0));
    EXPECT_EQ(doc.Accounts[1].Final, Money::fromParts(-1, 0));
    // Turned off again so that later tests do not log.
    DebugLog::instance().setDebugging(false);
}

// Checks the month count of a year starting in April, and that start months 0 and 13 refuse the
// read.
TEST_F(Tagged44, MonthsAndYearSettingsAreChecked)
{
    Year y = SmallYear(2010, 4);
    y.ledger[3].Month = 2;   // last entry: February of a year starting in April
    ASSERT_TRUE(read(TaggedFile(y)));
    // February is the 11th month of a fiscal year starting in April: April is 1, May 2, and so on
    // through January 10 and February 11.
    EXPECT_EQ(doc.Months, 11);

    struct Case {
        int startMonth;
        const char *message;
    };
    // Each refused start month is told on its own, then the read error follows.
    const Case refused[] = {{13, "Invalid start month: 13"}, {0, "Invalid start month: 0"}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.message);
        host.messages.clear();
        Year bad = SmallYear(2010, 4);
        bad.startMonth = c.startMonth;
        CoinhrbrData d;
        EXPECT_FALSE(read(TaggedFile(bad), d));
        EXPECT_EQ(
            host.messages,
            (QStringList {QString::fromLatin1(c.message), QStringLiteral("File Read Error, File Type 4.4")}));
    }
}

// Four out-of-calendar months on the second entry. Only that entry is left out and told, and the
// other three are read in order.
TEST_F(Tagged44, AnEntryWithoutACalendarMonthCostsOnlyItself)
{
    // 0 and 13 lie just past each end, -1 is negative and 2147483647 is the largest 32-bit
    // integer; each is quoted as written in the message.
    for (const int month : {0, 13, -1, 2147483647}) {
        SCOPED_TRACE(month);
        host.messages.clear();
        Year y = SmallYear(2010, 4);
        y.ledger[1].Month = month;   // "Market", the second of four
        CoinhrbrData d;
        ASSERT_TRUE(read(TaggedFile(y), d));
        EXPECT_EQ(host.messages,
                  QStringList {QStringLiteral("Entries left out, their month is not a month from 1 to 12:\n"
                                              "Market: day 5, month %1, year 2010, amount 45.99\n"
                                              "Enter them again with their right dates to keep them.")
                                   .arg(month)});
        // Three of the four entries are kept, and Pay, Transfer and Café keep their order.
        ASSERT_EQ(d.EntryCount, 3);
        EXPECT_EQ(d.Ledger[1].Description, QStringLiteral("Pay"));
        EXPECT_EQ(d.Ledger[2].Description, QStringLiteral("Transfer"));
        EXPECT_EQ(d.Ledger[3].Description, QStringLiteral("Caf\xe9"));
        EXPECT_TRUE(d.CountsConsistent());
    }
}
