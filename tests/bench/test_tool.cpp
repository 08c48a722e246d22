// coinharbor-bench: the generated file goes through the program's own writer,
// carries balances from year to year and reads back exactly; the commands
// print what they promise and refuse bad arguments.

#include "BenchQif.h"
#include "BenchTool.h"
#include "DataGenerator.h"
#include "controls/Interaction.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "qif/StatementMessages.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Builds the options for a small file that is the same on every run: the fixed seed makes two runs
// with equal options byte-identical, `years` counts the years in the file, and `startMonth` is the
// month each year opens with.
GeneratorOptions Small(int years = 3, int startMonth = 1)
{
    GeneratorOptions o;
    o.years = years;
    // `entries` counts per year, not per file. Small(2) gives the 300 entries checked below, and
    // three years give the 450 that the open command reports.
    o.entries = 150;
    o.accounts = 6;
    o.categories = 20;
    // The seed is pinned so that file bytes can be compared exactly. The first test changes only
    // this field, to 43, to show that the seed alone changes the output.
    o.seed = 42;
    o.firstYear = 2010;
    o.startMonth = startMonth;
    return o;
}

// Reads a whole file as bytes for exact comparison. A failed open is recorded as a non-fatal
// failure that names the path.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Compares two ledger entries with Transaction's own equality. SCOPED_TRACE adds the ledger
// position to any failure, so one wrong entry among hundreds can be found.
void ExpectSameTransaction(const Transaction &a, const Transaction &b, int pos)
{
    SCOPED_TRACE(pos);
    EXPECT_EQ(a, b);
}

TEST(BenchGenerator, SameSeedSameFileOtherSeedOtherFile)
{
    GenerateResult r1, r2, r3;
    // Two runs with the same options must produce the same bytes.
    const QByteArray a = GenerateDataBytes(Small(2), &r1);
    const QByteArray b = GenerateDataBytes(Small(2), &r2);
    GeneratorOptions other = Small(2);
    other.seed = 43;
    // Only the seed differs from the first two runs, so any difference in bytes comes from the
    // seed.
    const QByteArray c = GenerateDataBytes(other, &r3);
    ASSERT_TRUE(r1.ok && r2.ok && r3.ok);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(r1.years, 2);
    // Two years of 150 entries each give the 300 entries that the result reports.
    EXPECT_EQ(r1.entries, 300);
}

// ---- The file, through the writer and back ----------------------------------------------

class GeneratedFile : public ::testing::Test {
protected:
    // Each test gets a new temporary directory, and the directory is removed with the fixture, so
    // generated files never leak between tests.
    QTemporaryDir dir;
    // The tests read `ui.messages` and expect it to be empty. Any message raised while the fixture
    // lives therefore fails the test that raised it.
    ScriptedInteraction ui;
    QString path() const { return dir.filePath(QStringLiteral("books.xml")); }
};

TEST_F(GeneratedFile, CarriesBalancesFromYearToYearAndReadsBackExactly)
{
    // Four years opening in July. The file should report 4 × 150 = 600 entries, with years from
    // firstYear to firstYear + 3.
    const GeneratorOptions o = Small(4, 7);
    const GenerateResult gen = GenerateDataFile(path(), o);
    ASSERT_TRUE(gen.ok) << qPrintable(gen.error);
    EXPECT_EQ(gen.years, 4);
    EXPECT_EQ(gen.entries, 4 * o.entries);
    // The byte count the generator reports must match the size of the file actually on disk.
    EXPECT_EQ(gen.bytes, QFileInfo(path()).size());
    EXPECT_TRUE(ReadAll(path()).startsWith("<?xml"));

    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    // openXMLFile reads only the file's header here; each year is loaded later by getYear.
    ASSERT_TRUE(xml.openXMLFile(QFileInfo(path())));
    // The first and final years are 2010 and 2013, because four years start at firstYear.
    EXPECT_EQ(xml.getFirstYear(), 2010);
    EXPECT_EQ(xml.getFinalYear(), 2013);
    EXPECT_EQ(xml.getStartMonth(), 7);
    // The document is given the file's start month before any year is loaded into it.
    doc.StartMonth = xml.getStartMonth();

    // The first year is exactly what the generator built, markup and all.
    CoinhrbrData expected;
    DataGenerator replay(o);
    replay.BuildDefinitions(expected);
    replay.AddYearEntries(expected, o.entries);

    // This list is empty on the first pass, so the first year is not checked against a previous
    // year's closing balances.
    QList<Money> previousFinal;
    for (int year = 2010; year <= 2013; ++year) {
        SCOPED_TRACE(year);
        // The same document is reused for every year. It is cleared first so that the counts below
        // come only from the year just loaded.
        doc.ClearAllRecords();
        doc.Year = year;
        xml.getYear(doc, year);
        // ASSERT rather than EXPECT, because the loops below index Accounts and Ledger up to these
        // counts and compare them with lists of that length.
        ASSERT_EQ(doc.EntryCount, o.entries);
        ASSERT_EQ(doc.AccountCount, o.accounts);
        EXPECT_EQ(doc.CategoryCount, o.categories);

        // Stored final balances are the computed ones.
        QList<Money> stored;
        // The finals stored in the file are captured before CalculateBalances runs. This way the
        // comparison sets the file's figures against the freshly computed ones.
        for (int i = 1; i <= doc.AccountCount; ++i)
            stored.append(doc.Accounts[i].Final);
        doc.CalculateBalances();
        for (int i = 1; i <= doc.AccountCount; ++i) {
            // Compared through SaveValue, the storage text. For example, account 3's stored final
            // must read the same as its recomputed final.
            EXPECT_EQ(doc.Accounts[i].Final.SaveValue(), stored[i - 1].SaveValue()) << i;
            // Each year opens with the balance the year before closed with.
            if (!previousFinal.isEmpty()) {
                EXPECT_EQ(doc.Accounts[i].Initial.SaveValue(), previousFinal[i - 1].SaveValue()) << i;
            }
        }
        // The stored finals, now known to match the computed ones, become the opening balances
        // expected for the next year.
        previousFinal = stored;

        // Only the first year has a replayed counterpart in `expected`. Later years are checked
        // only for carried-over balances and counts.
        if (year == 2010) {
            for (int i = 1; i <= doc.AccountCount; ++i) {
                EXPECT_EQ(doc.Accounts[i].Number, expected.Accounts[i].Number);
                EXPECT_EQ(doc.Accounts[i].Description, expected.Accounts[i].Description);
                EXPECT_EQ(doc.Accounts[i].Initial.SaveValue(), expected.Accounts[i].Initial.SaveValue());
            }
            // Fast codes are compared on Amount alone.
            for (int i = 1; i <= doc.FastCodeCount; ++i)
                EXPECT_EQ(doc.FastCodes[i].Amount, expected.FastCodes[i].Amount);
            for (int p = 1; p <= doc.EntryCount; ++p)
                ExpectSameTransaction(doc.Ledger[p], expected.Ledger[p], p);
        }
    }
    // Loading all four years must not raise a single message.
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join(QLatin1Char('\n')));
}

TEST_F(GeneratedFile, OpenCommandPrintsEveryYearsBalancesThenTheTime)
{
    const GeneratorOptions o = Small(3);
    // Three years of six accounts, opening in January.
    ASSERT_TRUE(GenerateDataFile(path(), o).ok);

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // RunBenchTool returns the exit code, with 0 meaning success. The error text is attached to
    // the failure so that a refusal explains itself.
    ASSERT_EQ(RunBenchTool({QStringLiteral("open"), path()}, out, err), 0) << qPrintable(errText);
    out.flush();
    // SkipEmptyParts drops the empty piece after the final newline, so each element is one printed
    // line.
    QStringList lines = outText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per account per year, plus the timing line: 3 × 6 + 1 = 19 lines.
    ASSERT_EQ(lines.size(), 3 * o.accounts + 1);
    // The timing line has one decimal in milliseconds and reports 3 years and 3 × 150 = 450
    // entries.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Time taken: \\d+\\.\\d ms \\(3 years, 450 entries\\)$"))
                    .match(lines.last())
                    .hasMatch())
        << qPrintable(lines.last());
    // With the timing line removed, the remaining lines are in year order and account order within
    // each year.
    lines.removeLast();

    // The same figures as loading each year and computing its balances.
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    ASSERT_TRUE(xml.openXMLFile(QFileInfo(path())));
    doc.StartMonth = xml.getStartMonth();
    int line = 0;
    for (int year = 2010; year <= 2012; ++year) {
        doc.ClearAllRecords();
        doc.Year = year;
        xml.getYear(doc, year);
        doc.CalculateBalances();
        // Each line is the year, the account number and the computed final in storage text,
        // separated by TABs.
        for (int i = 1; i <= doc.AccountCount; ++i, ++line)
            EXPECT_EQ(lines[line],
                      QStringLiteral("%1\t%2\t%3")
                          .arg(year)
                          .arg(doc.Accounts[i].Number, doc.Accounts[i].Final.SaveValue()));
    }
}

// Each generated year opens with the balances the year before closed with,
// so the check lists every account in every year without a note.
TEST_F(GeneratedFile, ConsistencyCommandListsEveryAccountsYearsAndFindsThemConsistent)
{
    const GeneratorOptions o = Small(3);
    // Three generated years. Because the generator carries balances forward, the check should find
    // no inconsistency.
    ASSERT_TRUE(GenerateDataFile(path(), o).ok);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(RunBenchTool({QStringLiteral("consistency"), path()}, out, err), 0) << qPrintable(errText);
    out.flush();
    const QStringList lines = outText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A title line, then a header, three year rows and an end row for each of the six accounts: 1
    // + 6 × 5 = 31 rows.
    const int rows = 1 + o.accounts * (3 + 2);   // title; header, three years, end per account
    // After the 31 rows come "Scan complete." and one unchecked line, then the count and the
    // result: 35 lines in all.
    ASSERT_EQ(lines.size(), rows + 2 + 2);
    // The title is padded with TABs to the width of a five-column row.
    EXPECT_EQ(lines[0], QStringLiteral("Years from 2010 to 2012\t\t\t\t"));
    // filter returns the lines that mention a note. An empty list means no account was flagged.
    EXPECT_EQ(lines.filter(QStringLiteral("See note")), QStringList());
    EXPECT_EQ(lines[rows], QStringLiteral("Scan complete.\t\t\t\t"));
    // The printed count covers only the 31 rows, not the lines after them.
    EXPECT_EQ(lines[rows + 2], QStringLiteral("Lines printed: %1").arg(rows));
    EXPECT_EQ(lines[rows + 3], QStringLiteral("Result: The accounts for all years are consistent."));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(GeneratedFile, RoundtripWritesTheSameFile)
{
    // Three years opening in April. A start month other than January exercises the years that span
    // two calendar years.
    ASSERT_TRUE(GenerateDataFile(path(), Small(3, 4)).ok);
    const QString copy = dir.filePath(QStringLiteral("copy.xml"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(RunBenchTool({QStringLiteral("roundtrip"), path(), copy}, out, err), 0) << qPrintable(errText);
    out.flush();
    EXPECT_TRUE(outText.contains(QLatin1String("Time taken: ")));
    // The copy must equal the original byte for byte, so reading and rewriting every year changes
    // nothing.
    EXPECT_EQ(ReadAll(copy), ReadAll(path()));
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join(QLatin1Char('\n')));
}

// export writes a year's three exchange files; import builds a new data file
// from them, printing only each skipped line's message (the three headers'
// four: the accounts header names its year only, the new document having no
// start month yet) on the output.
TEST_F(GeneratedFile, ExportThenImportGivesTheSameYear)
{
    // Two years opening in April. The second year, 2011, is exported into the temporary directory,
    // and the import then reads from that same directory.
    ASSERT_TRUE(GenerateDataFile(path(), Small(2, 4)).ok);
    const QString copy = dir.filePath(QStringLiteral("copy.xml"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(RunBenchTool({QStringLiteral("export"), path(), QStringLiteral("2011"), dir.path()}, out, err),
              0)
        << qPrintable(errText);
    // Export and import share the same output stream. The four lines counted below therefore also
    // show that export prints nothing on it.
    ASSERT_EQ(RunBenchTool({QStringLiteral("import"), dir.path(), copy}, out, err), 0) << qPrintable(errText);
    out.flush();
    const QStringList lines = outText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines are expected, one for each skipped header line, as the comment above the test
    // describes.
    ASSERT_EQ(lines.size(), 4) << qPrintable(outText);
    // The first skipped line is the accounts header, refused because its year has no start month
    // yet.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Error: Invalid year\tYear\tStart Month")));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("Error: Invalid day\tDay\t")));

    // The original's year 2011 and the copy's only year are loaded side by side for comparison.
    CoinhrbrData a, b;
    xmlDataDocument xa(&a), xb(&b);
    ASSERT_TRUE(xa.openXMLFile(QFileInfo(path())));
    ASSERT_TRUE(xb.openXMLFile(QFileInfo(copy)));
    a.Year = 2011;
    xa.getYear(a, 2011);
    // The copy is read at its final year, because the import decides which year it holds. The
    // checks below pin that year to 2011 and the start month to 4.
    b.Year = xb.getFinalYear();
    xb.getYear(b, b.Year);
    EXPECT_EQ(b.Year, 2011);
    EXPECT_EQ(xb.getStartMonth(), 4);
    ASSERT_EQ(b.EntryCount, a.EntryCount);
    ASSERT_EQ(b.AccountCount, a.AccountCount);
    // Entries are compared on description and amount, and accounts on their final balances.
    for (int i = 1; i <= a.EntryCount; ++i) {
        EXPECT_EQ(b.Ledger[i].Description, a.Ledger[i].Description) << i;
        EXPECT_EQ(b.Ledger[i].Amount, a.Ledger[i].Amount) << i;
    }
    for (int i = 1; i <= a.AccountCount; ++i)
        EXPECT_EQ(b.Accounts[i].Final, a.Accounts[i].Final) << i;
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join(QLatin1Char('\n')));
}

TEST(BenchCommandLine, RefusesBadArgumentsAndMissingFiles)
{
    // Every case writes into this directory, so the check at the end can prove that no refused
    // command created `file`.
    QTemporaryDir dir;
    ScriptedInteraction ui;
    const QString file = dir.filePath(QStringLiteral("x.xml"));
    struct Case {
        QStringList args;
        int rc;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"generate", file, "--years", "2"}, 2},                     // no --entries
        {{"generate", file, "--years", "0", "--entries", "5"}, 2},   // out of range
        {{"generate", file, "--years", "2", "--entries", "x"}, 2},
        {{"generate", file, "--years", "2", "--entries", "5", "--colour", "red"}, 2},
        {{"open", dir.filePath(QStringLiteral("missing.xml"))}, 1},
        {{"roundtrip", dir.filePath(QStringLiteral("missing.xml")), file}, 1},
        {{"open"}, 2},
        {{"version-file", dir.filePath(QStringLiteral("missing.plist")), "5.0"}, 1},
        {{"version-file", file}, 2},
        {{"amount", "de_DE"}, 2},         // no text
        {{"amount", "xx_QQ", "12"}, 2},   // no such locale
        {{"export", file, "twenty", dir.path()}, 2},
        {{"export", dir.filePath(QStringLiteral("missing.xml")), "2010", dir.path()}, 1},
        {{"import", dir.filePath(QStringLiteral("no folder")), file}, 1},
        {{"consistency"}, 2},
        {{"consistency", dir.filePath(QStringLiteral("missing.xml"))}, 1},
    };
    // Every refusal must print something on the error stream and must never reach the timing line.
    for (const Case &c : cases) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_EQ(RunBenchTool(c.args, out, err), c.rc) << qPrintable(c.args.join(' '));
        out.flush();
        err.flush();
        EXPECT_FALSE(outText.contains(QLatin1String("Time taken"))) << qPrintable(c.args.join(' '));
        EXPECT_FALSE(errText.isEmpty()) << qPrintable(c.args.join(' '));
    }
    // Nothing was written by a refused generate.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(BenchCommandLine, AmountPrintsWhatTheReaderGivesUnderTheLocale)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Under the German locale, "." groups thousands and "," marks decimals. A trailing minus
    // negates the amount, so "12,5-" reads as −12.50.
    ASSERT_EQ(RunBenchTool({"amount", "de_DE", "1.234,50", "12,5-", "12abc", "123456789"}, out, err), 0);
    out.flush();
    // Each input is echoed, then either the amount in storage text or "refused:" with the reader's
    // reason, such as letters after the number or more digits than an amount may hold.
    EXPECT_EQ(outText,
              QStringLiteral("1.234,50\t1234.50\n"
                             "12,5-\t-12.50\n"
                             "12abc\trefused: Please type the amount as a number, such as 1.234,56\n"
                             "123456789\trefused: Amount is too large\n"));
}

// The tool gives the reason of each failure as the program shows it: an
// `open` of a missing file says why, and `qif` prints the line under "File
// Format Error", the order of a month-first statement and the record the
// file ends inside.
TEST(BenchCommandLine, OpenAndQifGiveTheReasonsTheProgramShows)
{
    QTemporaryDir dir;
    ScriptedInteraction ui;
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // A missing file returns 1, and the error gives both the file and the system's reason.
        EXPECT_EQ(RunBenchTool({QStringLiteral("open"), missing}, out, err), 1);
        err.flush();
        EXPECT_TRUE(errText.contains(
            QStringLiteral("Cannot open %1 as a data file\nNo such file or directory.").arg(missing)))
            << qPrintable(errText);
    }
    // Each case is a statement and the lines the command must print. A single line means the file
    // was refused.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"Type:Bank\nD01/08/2006\n^\n",
         {QStringLiteral("File Format Error\n\"%1\": line 1 reads \"Type:Bank\"; a QIF statement begins with a "
                         "header line such as \"!Type:Bank\".")}},
        {"!Type:Bank\nD07/15/2006\nT-4.00\nPDairy\n^\nD8/ 1'06\nT-1.00\nPShop\n^\nD8/2/2006\nPCut\n",
         {QStringLiteral("This statement writes the month first, as 07/15/2006; its dates are read that way."),
          QStringLiteral("15/7/2006\t-4.00\tDairy\t\t"), QStringLiteral("1/8/2006\t-1.00\tShop\t\t"),
          QStringLiteral("The statement ends inside a record, which is not offered\nThe record 8/2/2006 \"Cut\" "
                         "has no closing line \"^\".")}},
    };
    const QString statement = dir.filePath(QStringLiteral("statement.qif"));
    for (const auto &c : cases) {
        // The same path is reused for each case. Truncate ensures a shorter statement leaves none
        // of the previous one's bytes behind.
        QFile f(statement);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_EQ(RunBenchTool({QStringLiteral("qif"), statement, QStringLiteral("2006"), QStringLiteral("7")}, out,
                               err),
                  c.lines.size() == 1 ? 1 : 0);
        out.flush();
        QStringList expected;
        for (const QString &line : c.lines)
            expected << (line.contains(QLatin1String("%1")) ? line.arg(QDir::toNativeSeparators(statement)) : line);
        EXPECT_EQ(outText, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

// A record with a field longer than a text may be is skipped with the
// import's message, and the next record is printed.
TEST(BenchCommandLine, QifSkipsARecordTooLongAsTheImportDoes)
{
    // One character over the 65536-character limit, so the payee line is too long by exactly one.
    const QByteArray payee(65537, 'p');
    const QByteArray statement =
        "!Type:Bank\n^\nD1/8/2006\nT-10.00\nP" + payee + "\n^\nD2/8/2006\nT-5.00\nPShop\n^\n";
    const QString unproven = QStringLiteral("This statement's dates do not show whether the day or the month "
                                            "comes first, as %1; they are read day first, as your system writes "
                                            "dates.");
    // The first record is skipped because of its payee. Its date could be read either way, so the
    // order line comes first. The second record still prints.
    EXPECT_EQ(QifLines(statement, 2006, 7),
              (QStringList {unproven.arg("1/8/2006"),
                            QStringLiteral("The Description: line of record 1 is 65537 characters long; a text "
                                           "may be at most 65536 characters long. Skipping record"),
                            QStringLiteral("2/8/2006\t-5.00\tShop\t\t")}));
    // A memo that long is only shown: the record is printed with it cut.
    const QByteArray memo(65537, 'm');
    // A memo over the limit does not skip the record; the memo is shown cut to 65536 characters
    // and is noted as not saved.
    EXPECT_EQ(QifLines("!Type:Bank\nD2/8/2006\nT-5.00\nPShop\nM" + memo + "\n^\n", 2006, 7),
              (QStringList {unproven.arg("2/8/2006"), QStringLiteral("The Memo: line of record 1 is 65537 characters long; a text may be "
                                           "at most 65536 characters long.\nThe record is shown with that "
                                           "line cut to the first 65536 characters; it is not saved."),
                            QStringLiteral("2/8/2006\t-5.00\tShop\t") + QString(65536, QLatin1Char('m'))
                                + QStringLiteral("\t")}));
}

// A statement of several accounts reads as the import reads it: the account
// list and headers print nothing, the records of every account's block
// print, and one line before them says what sections were left out.
TEST(BenchCommandLine, QifPrintsTheBlocksRecordsAndWhatWasLeftOut)
{
    // The statement contains an account list, a category list, two bank blocks that transfer
    // between each other, and one investment block.
    const QByteArray statement = "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n"
                                 "!Clear:AutoSwitch\n!Type:Cat\nNFood\nE\n^\n"
                                 "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD2/8/2006\nT-100.00\nPTo savings\n"
                                 "L[Savings]\n^\n!Account\nNSavings\nTBank\n^\n!Type:Bank\nD2/8/2006\nT100.00\n"
                                 "PFrom checking\nL[Checking]\n^\n!Account\nNBroker\nTInvst\n^\n!Type:Invst\n"
                                 "D3/8/2006\nNBuyX\nT1,000.00\n^\n";
    // QifLines here gives a year and a July start month, as the command line would.
    const QStringList lines = QifLines(statement, 2006, 7);
    // The first line must be exactly what the import's own LeftOutMessage says for the same parse,
    // so the tool and the import cannot drift apart.
    EXPECT_EQ(lines, (QStringList {qif::LeftOutMessage(qif::ReadQif(statement)),
                                   QStringLiteral("This statement's dates do not show whether the day or the month "
                                                  "comes first, as 2/8/2006; they are read day first, as your "
                                                  "system writes dates."),
                                   "2/8/2006\t-100.00\tTo savings\t\t[Savings]",
                                   "2/8/2006\t100.00\tFrom checking\t\t[Checking]"}));
    // The message counts what was left out: the one category from the category list and the one
    // investment record. The account lists and headers print nothing.
    EXPECT_TRUE(lines.first().startsWith(
        QStringLiteral("Not offered: 1 category of the category list and 1 investment record, as ")))
        << lines.first().toStdString();
}

// The order line is the one the import says before the review, and the
// records follow it in that order: a statement that proves no order is read
// as the user's system writes dates, one that writes both in the order more
// of its dates prove. The command reads in this system's order.
TEST(BenchCommandLine, QifPrintsTheOrderLineAsTheReviewSaysIt)
{
    // Every day and month here is 12 or less, so neither order is proven.
    const QByteArray unproven = "!Type:Bank\nD01/02/2007\nT-1.00\nPOne\n^\nD12/11/2006\nT-2.00\nPTwo\n^\n";
    // Two dates prove month first (29 and 30 cannot be months) and one proves day first. The
    // majority, two against one, decides.
    const QByteArray both =
        "!Type:Bank\nD12/29/2006\nT-1.00\nPOne\n^\nD29/12/2006\nT-2.00\nPTwo\n^\nD11/30/2006\nT-3.00\nPThree\n^\n";
    const QString unsure = QStringLiteral("This statement's dates do not show whether the day or the month comes "
                                          "first, as 01/02/2007; they are read %1, as your system writes dates.");
    const QString bothSaid = QStringLiteral("This statement writes its dates in both orders, the month first as "
                                            "12/29/2006 and the day first as 29/12/2006; they are read month first, "
                                            "as 2 of them are written, against 1.");
    const struct {
        QByteArray statement;
        qif::DateOrder system;
        // `system` stands for the order the user's locale writes dates in. It only decides the
        // unproven case.
        QStringList lines;
    } cases[] = {
        {unproven, qif::DateOrder::DayFirst,
         {unsure.arg("day first"), "1/2/2007\t-1.00\tOne\t\t", "12/11/2006\t-2.00\tTwo\t\t"}},
        {unproven, qif::DateOrder::MonthFirst,
         {unsure.arg("month first"), "2/1/2007\t-1.00\tOne\t\t", "11/12/2006\t-2.00\tTwo\t\t"}},
        {both, qif::DateOrder::DayFirst,
         {bothSaid, "29/12/2006\t-1.00\tOne\t\t", "12/29/2006\t-2.00\tTwo\t\t", "30/11/2006\t-3.00\tThree\t\t"}},
    };
    for (const auto &c : cases) {
        // The same statement is read with each system order, so only the order, and not the text,
        // changes the printed dates.
        EXPECT_EQ(QifLines(c.statement, 0, 1, c.system), c.lines);
        // The order line printed is the one qif::OrderMessage gives for the same read, matching
        // what the import says before its review.
        EXPECT_EQ(QifLines(c.statement, 0, 1, c.system).first(),
                  qif::OrderMessage(qif::ReadQif(c.statement, c.system)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.qif"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(unproven);
    f.close();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Run without a year or start month, the command reads in this machine's order. The expected
    // line is therefore computed from QLocale::system below.
    ASSERT_EQ(RunBenchTool({QStringLiteral("qif"), path}, out, err), 0);
    out.flush();
    // The test passes on either kind of machine, because the expectation follows the same locale
    // the command uses.
    const bool monthFirst = qif::LocaleDateOrder(QLocale::system()) == qif::DateOrder::MonthFirst;
    EXPECT_TRUE(outText.startsWith(unsure.arg(monthFirst ? "month first" : "day first") + QLatin1Char('\n')))
        << qPrintable(outText);
}

}   // namespace

TEST(BenchCommandLine, VersionFilePrintsWhatTheWindowWouldShow)
{
    QTemporaryDir dir;
    const QString plist = dir.filePath(QStringLiteral("Coinharbor.plist"));
    QFile f(plist);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The plist names a newer version than 5.0 and two download entries, but no features or
    // product URL.
    f.write("<?xml version=\"1.0\"?><dict><key>productVersion</key><string>5.1</string>"
            "<key>productDownloadURL</key><array><string>http://a/</string><string>http://b/</string>"
            "</array></dict>");
    f.close();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(RunBenchTool({QStringLiteral("version-file"), plist, QStringLiteral("5.0")}, out, err), 0);
    out.flush();
    // The fields the plist lacks print empty, and the download entries are numbered from 0 in file
    // order.
    EXPECT_EQ(outText,
              QStringLiteral("Outcome: 5 New version found\nLatest version: 5.1\nFeatures: \n"
                             "Product URL: \nDownload URL 0: http://a/\nDownload URL 1: http://b/\n"));
}

// The usage without arguments lists every subcommand the tool runs, and
// bench/README.md lists and describes the same ones in the same order.
TEST(BenchCommandLine, UsageListsEverySubcommandAsTheReadmeDoes)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // With no arguments, the tool prints its usage on the error stream and returns 2.
    ASSERT_EQ(RunBenchTool({}, out, err), 2);
    err.flush();
    QStringList listed;
    // Usage lines are indented by two spaces. The capture takes the subcommand name that follows
    // the tool's name.
    const QRegularExpression usageLine(QStringLiteral("^  coinharbor-bench (\\S+)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = usageLine.globalMatch(errText); it.hasNext();)
        listed << it.next().captured(1);
    EXPECT_TRUE(listed.contains(QStringLiteral("report"))) << qPrintable(errText);
    // A floor on the count catches a usage text that lost most of its lines. "report" is checked
    // by name.
    EXPECT_GE(listed.size(), 14) << qPrintable(errText);

    // Each listed name is run bare. The exit code is not checked, since most subcommands refuse to
    // run without arguments; the name just must not be reported as unknown.
    for (const QString &name : listed) {
        QString o, e;
        QTextStream os(&o), es(&e);
        RunBenchTool({name}, os, es);
        es.flush();
        EXPECT_FALSE(e.contains(QLatin1String("Unknown subcommand"))) << qPrintable(name);
    }
    QString o, e;
    QTextStream os(&o), es(&e);
    EXPECT_EQ(RunBenchTool({QStringLiteral("frobnicate")}, os, es), 2);
    es.flush();
    // An unknown name is refused with 2, and the refusal begins with the name itself.
    EXPECT_TRUE(e.startsWith(QLatin1String("Unknown subcommand frobnicate\n"))) << qPrintable(e);

    QFile readme(SourceFile(QStringLiteral("bench/README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    QStringList documented;
    // In the README, the command lines are indented by four spaces, so this pattern does not match
    // the two-space usage form.
    const QRegularExpression readmeLine(QStringLiteral("^    coinharbor-bench (\\S+)"),
                                        QRegularExpression::MultilineOption);
    for (auto it = readmeLine.globalMatch(text); it.hasNext();)
        documented << it.next().captured(1);
    // Same names in the same order, so a subcommand added to one side and not the other fails
    // here.
    EXPECT_EQ(documented, listed);
    for (const QString &name : listed)
        EXPECT_TRUE(text.contains(QStringLiteral("\n- `%1` ").arg(name))) << qPrintable(name);
}

// A data file whose name is as long as the file system allows is generated
// through the same writer as any other.
TEST(BenchCommandLine, GeneratesAFileWithTheLongestName)
{
    // The length includes ".xml": 255 − 4 = 251 letters plus the four-character extension gives a
    // 255-character name.
    for (const int length : {250, 255}) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QString(length - 4, u'g') + QStringLiteral(".xml"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // One year of five entries is enough to go through the writer.
        EXPECT_EQ(RunBenchTool({"generate", file, "--years", "1", "--entries", "5"}, out, err), 0) << length;
        err.flush();
        EXPECT_TRUE(errText.isEmpty()) << qPrintable(errText);
        // The error stream must stay empty and the file must hold data, not just exist.
        EXPECT_TRUE(QFileInfo(file).size() > 0) << length;
    }
}

// The command reads dates as the import does: "." and "-" as "/", a year of
// four digits first, an apostrophe's one-digit year, a two-digit year in the
// century of the year given, and a date no calendar has said as unreadable
// with its line; the dates that cannot be read, and those outside the year,
// are named before the records, as the import names them.
TEST(BenchCommandLine, QifReadsDatesAsBanksWriteThemAsTheImportDoes)
{
    // Each case lists its D lines, the year the statement is read for, and the lines expected.
    const struct {
        const char *dates;   // the D lines, separated by "|"
        int year;
        QStringList lines;
    } cases[] = {
        {"15.04.2026|2026-04-16|31.13.2026", 2026,
         {"Date cannot be read, skipping record\n1 of the statement's records has a date that cannot be read, and "
          "is not offered.\ncannot read the date \"31.13.2026\" on line 10",
          "15/4/2026\t-1.00\tR1\t\t", "16/4/2026\t-1.00\tR2\t\t"}},
        {"1/15/95", 1995,
         {"This statement writes the month first, as 1/15/95; its dates are read that way.",
          "15/1/1995\t-1.00\tR1\t\t"}},
        {"1/15/95", 2026,
         {"This statement writes the month first, as 1/15/95; its dates are read that way.",
          "Date outside valid range, skipping record\nThe year 2026 runs from 01/01/26 to 31/12/26; 1 of the "
          "statement's records falls outside it, and is not offered; two-digit years are read as 20xx, so 1/15/95 "
          "is 2095.\n1/15/95 \"R1\" -1.00"}},
        {"3/ 3' 6", 2006, {"3/3/2006\t-1.00\tR1\t\t"}},
    };
    for (const auto &c : cases) {
        QByteArray statement = "!Type:Bank\n";
        int n = 0;
        // Records are named R1, R2, … in order, each with an amount of −1.00.
        for (const QByteArray &d : QByteArray(c.dates).split('|'))
            statement += "D" + d + "\nT-1.00\nPR" + QByteArray::number(++n) + "\n^\n";
        // The dates are read day first, with "." as the user's decimal mark and under the United
        // Kingdom's English locale. The lines are joined so that a failure shows the whole output.
        EXPECT_EQ(QifLines(statement, c.year, 1, qif::DateOrder::DayFirst, QString(), nullptr, u'.', {},
                           QLocale(QLocale::English, QLocale::UnitedKingdom))
                      .join(u'\n')
                      .toStdString(),
                  c.lines.join(u'\n').toStdString())
            << c.dates;
    }
}

// The command reads amounts with the decimal mark the statement proves and
// says so as the import does when it is not the user's.
TEST(BenchCommandLine, QifReadsAmountsWithTheStatementsDecimalMark)
{
    UsFormat us;
    const QByteArray statement = "!Type:Bank\nD15.04.2026\nT-1.250,00\nPRent\n^\nD16.04.2026\nT-12,50\nPCafe\n^\n";
    // The user writes amounts with ".", while "-1.250,00" proves a decimal comma. The command
    // therefore says so and shows the amount the user's way.
    EXPECT_EQ(QifLines(statement, 2026, 1, qif::DateOrder::DayFirst, QString(), nullptr, u'.'),
              (QStringList {"This statement writes its amounts with a decimal comma, as -1.250,00; they are read "
                            "that way, and shown as you write amounts: -1,250.00.",
                            "15/4/2026\t-1250.00\tRent\t\t", "16/4/2026\t-12.50\tCafe\t\t"}));
    // With "," as the user's own mark, the statement's mark is no longer foreign and no line is
    // printed about it, while the figures stay the same.
    EXPECT_EQ(QifLines(statement, 2026, 1, qif::DateOrder::DayFirst, QString(), nullptr, u','),
              (QStringList {"15/4/2026\t-1250.00\tRent\t\t", "16/4/2026\t-12.50\tCafe\t\t"}));
}

// A card statement's amounts with their currency sign print as figures, and
// prove the decimal mark as the figures alone do.
TEST(BenchCommandLine, QifPrintsCardStatementAmountsAsFigures)
{
    UsFormat us;
    // The dollar sign can stand before or after the minus. The "." in "$41.94" agrees with the
    // user's mark, so no mark line is printed.
    const QByteArray dollars = "!Type:CCard\nD15/04/2026\nT-$41.94\nPBooks\n^\nD16/04/2026\nT$1,000.00\nPPayment\n^\n"
                               "D17/04/2026\nT$-5.25\nPFee\n^\n";
    // Each amount prints as a bare figure in storage text: "$1,000.00" becomes 1000.00.
    EXPECT_EQ(QifLines(dollars, 2026, 1, qif::DateOrder::DayFirst, QString(), nullptr, u'.'),
              (QStringList {"15/4/2026\t-41.94\tBooks\t\t", "16/4/2026\t1000.00\tPayment\t\t",
                            "17/4/2026\t-5.25\tFee\t\t"}));
    // The euro sign can follow or lead the amount. The comma in "41,94" proves a decimal comma,
    // just as the bare figure would.
    const QByteArray euros = "!Type:CCard\nD15.04.2026\nT-41,94 \xe2\x82\xac\nPBooks\n^\n"
                             "D16.04.2026\nT\xe2\x82\xac-1.234,56\nPRent\n^\n";
    EXPECT_EQ(QifLines(euros, 2026, 1, qif::DateOrder::DayFirst, QString(), nullptr, u'.'),
              (QStringList {"This statement writes its amounts with a decimal comma, as -41,94 \u20ac; they are "
                            "read that way, and shown as you write amounts: -41.94.",
                            "15/4/2026\t-41.94\tBooks\t\t", "16/4/2026\t-1234.56\tRent\t\t"}));
}
