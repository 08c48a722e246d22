// coinharbor-bench legacy and convert: generated data written as legacy year
// files converts back into a data file with the same balances, and the
// console answers the repair window with its default on an empty line.

#include "BenchConvert.h"
#include "BenchTool.h"
#include "LegacyWriter.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyYear.h"
#include "platform/BinaryStream.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

TEST(BenchConvert, LegacyFolderConvertsBackWithTheSameBalances)
{
    ConsoleMessageHost console;
    console.echo = false;
    GeneratorOptions o;
    o.years = 3;
    o.entries = 120;
    o.accounts = 4;
    o.categories = 10;
    o.seed = 5;
    o.firstYear = 2010;
    o.startMonth = 7;
    QTemporaryDir dir;
    // The folder name holds a space, so the folder path is passed to the tool as one argument with
    // a space in it.
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    QString text, errors;
    QTextStream so(&text), se(&errors);
    ASSERT_EQ(RunBenchTool({QStringLiteral("legacy"), folder, QStringLiteral("--years"), QStringLiteral("3"),
                            QStringLiteral("--entries"), QStringLiteral("120"), QStringLiteral("--accounts"),
                            QStringLiteral("4"), QStringLiteral("--categories"), QStringLiteral("10"),
                            QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--first-year"),
                            QStringLiteral("2010"), QStringLiteral("--start-month"), QStringLiteral("7")},
                           so, se),
              0)
        << errors.toStdString();
    // --years 3 from --first-year 2010 gives exactly one file per calendar year, named 2010, 2011
    // and 2012, and no other file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList {QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012")}));
    ASSERT_EQ(RunBenchTool({QStringLiteral("convert"), folder, out}, so, se), 0) << errors.toStdString();
    // 3 years of 120 entries each make 360 entries, the figure the convert summary must report.
    EXPECT_TRUE(text.contains(QStringLiteral("(3 years, 360 entries)"))) << text.toStdString();
    EXPECT_TRUE(console.messages.isEmpty());

    xmlDataDocument generated, converted;
    // The generated document is the reference. It is built again from o without going through the
    // legacy files.
    ASSERT_TRUE(generated.openXMLText(GenerateDataBytes(o)));
    ASSERT_TRUE(converted.openXMLFile(QFileInfo(out)));
    // The start month given as --start-month 7 must survive the trip through the legacy year
    // files.
    EXPECT_EQ(converted.getStartMonth(), 7);
    for (int year = 2010; year <= 2012; ++year) {
        SCOPED_TRACE(year);
        CoinhrbrData a, b;
        a.Year = b.Year = year;
        generated.getYear(a, year);
        converted.getYear(b, year);
        // These are asserts, not expects, so the loop below never indexes accounts beyond a wrong
        // count.
        ASSERT_EQ(b.AccountCount, 4);
        ASSERT_EQ(b.EntryCount, 120);
        // Accounts are indexed from 1 to AccountCount. Index 0 is not compared.
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(b.Accounts[i].Initial, a.Accounts[i].Initial);
            EXPECT_EQ(b.Accounts[i].Final, a.Accounts[i].Final);
        }
    }
}

// An entry whose Kind needs repair makes the reader ask its host. ConsoleLegacyHost takes each
// answer from the lambda in place of a typed line.
TEST(BenchConvert, ConsoleRepairTakesTheFirstCategoryOnAnEmptyLine)
{
    ConsoleMessageHost console;
    console.echo = false;
    struct Case {
        QString line;
        int kind;   // CatNo - 1 of the category taken
    };
    // An empty line takes the first category (0). " 3 " is read as 3 and gives kind 2. An
    // out-of-range 9 and the non-number "Food" fall back to the first category.
    for (const Case &c : {Case {QString(), 0}, Case {QStringLiteral(" 3 "), 2}, Case {QStringLiteral("9"), 0},
                          Case {QStringLiteral("Food"), 0}}) {
        SCOPED_TRACE(c.line.toStdString());
        LegacyTest::Year y = LegacyTest::SmallYear();
        // Setting Kind 40 on the first ledger entry is what makes ReadYear ask for a repair.
        y.ledger[0].Kind = 40;
        QString text;
        QTextStream out(&text);
        ConsoleLegacyHost host(out, [&c] { return c.line; });
        CoinhrbrData doc;
        ASSERT_TRUE(Legacy::ReadYear(LegacyTest::TaggedFile(y), doc, host));
        // Ledger is read 1-based here, so Ledger[1] is the entry built from ledger[0].
        EXPECT_EQ(doc.Ledger[1].Kind, c.kind);
        // The category listing printed with the question numbers each category, with Salary
        // second.
        EXPECT_TRUE(text.contains(QStringLiteral("  2 Salary\n"))) << text.toStdString();
    }
}

// Each case is one year file of one format. Formats 1 to 4.0 are positional, written from p.
// Formats 4.1 to 4.4 are tagged, written from t.
TEST(BenchConvert, TakesAYearOfEveryFormat)
{
    ConsoleMessageHost console;
    console.echo = false;
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // l41 switches off more of the layout's flags than l42 and l43. Format 4.4 uses the default
    // layout.
    LegacyTest::TaggedLayout l41, l42, l43;
    l41.minor = QStringLiteral("1");
    l41.bank = l41.catN = l41.fina = l41.omit = false;
    l41.cateMinusOne = true;
    l42.minor = QStringLiteral("2");
    l43.minor = QStringLiteral("3");
    l42.fina = l42.omit = l43.fina = l43.omit = false;
    const LegacyTest::Year p = LegacyTest::PositionalYear(), t = LegacyTest::SmallYear();
    const Case cases[] = {{"1", LegacyTest::PositionalFile(p, 1)}, {"2", LegacyTest::PositionalFile(p, 2)},
                          {"3", LegacyTest::PositionalFile(p, 3)}, {"4.0", LegacyTest::PositionalFile(p, 4)},
                          {"4.1", LegacyTest::TaggedFile(t, l41)}, {"4.2", LegacyTest::TaggedFile(t, l42)},
                          {"4.3", LegacyTest::TaggedFile(t, l43)}, {"4.4", LegacyTest::TaggedFile(t)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QLatin1String(c.name));
        const QString out = in + QStringLiteral(".xml");
        // The year file is saved under its format's name, and the converted output goes beside it
        // with .xml added.
        ASSERT_TRUE(LegacyTest::Writer {c.bytes}.save(in));
        QString text, errors;
        QTextStream so(&text), se(&errors);
        ASSERT_EQ(RunBenchTool({QStringLiteral("convert"), in, out}, so, se), 0) << errors.toStdString();
        // Both p and t hold four entries, so every format converts to one year of 4 entries.
        EXPECT_TRUE(text.contains(QStringLiteral("(1 years, 4 entries)"))) << text.toStdString();
        EXPECT_TRUE(console.messages.isEmpty()) << console.messages.join(QLatin1Char('/')).toStdString();
        xmlDataDocument xml;
        EXPECT_TRUE(xml.openXMLFile(QFileInfo(out)));
    }
}

// A file the conversion refuses makes the command fail and leaves OUT as it
// was; a little-endian file, or one without its end marker, converts.
TEST(BenchConvert, FailsWithoutTouchingOutAndConvertsEitherByteOrder)
{
    ConsoleMessageHost console;
    console.echo = false;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Out.xml"));
    const QByteArray good("a data file that must stay");
    for (const LegacyTest::FormatWriter &f : LegacyTest::EveryFormat()) {
        SCOPED_TRACE(f.type);
        const bool positional = !f.tagged;
        auto yearOf = [&](int year) {
            LegacyTest::Year y = positional ? LegacyTest::PositionalYear() : LegacyTest::SmallYear();
            y.year = year;
            return y;
        };
        QByteArray withoutEnd = f.write(yearOf(2006), ByteOrder::BigEndian);
        // Chopping the end marker's encoded size off the end works only because the marker is the
        // last thing a positional file holds.
        withoutEnd.chop(LegacyTest::Writer().str(Legacy::EndMarker()).bytes.size());
        struct Case {
            const char *name;
            QByteArray bytes;
            int rc;
        };
        // Expected exit codes: either byte order converts, while years 1021 and 2147483647 are
        // refused.
        QList<Case> cases = {
            {"little-endian", f.write(yearOf(2006), ByteOrder::LittleEndian), 0},
            {"year 1021", f.write(yearOf(1021), ByteOrder::BigEndian), 1},
            {"year 2147483647", f.write(yearOf(2147483647), ByteOrder::LittleEndian), 1},
        };
        if (positional)
            cases.append({"without its end marker", withoutEnd, 0});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString in = dir.filePath(QStringLiteral("Budget"));
            ASSERT_TRUE(LegacyTest::Writer {c.bytes}.save(in));
            ASSERT_TRUE(LegacyTest::Writer {good}.save(out));
            QString text, errors;
            QTextStream so(&text), se(&errors);
            EXPECT_EQ(RunBenchTool({QStringLiteral("convert"), in, out}, so, se), c.rc) << text.toStdString();
            xmlDataDocument xml;
            if (c.rc == 0) {
                EXPECT_TRUE(text.contains(QStringLiteral("(1 years, 4 entries)"))) << text.toStdString();
                EXPECT_TRUE(xml.openXMLFile(QFileInfo(out)));
            } else {
                // A refused conversion must not print the "Wrote" line.
                EXPECT_FALSE(text.contains(QStringLiteral("Wrote"))) << text.toStdString();
                QFile f(out);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), good);
            }
        }
    }
}

// A folder whose year cannot be read converts into books with that year
// missing: no conversion of the folder, so the command fails, says which
// year, and leaves OUT as it was.
TEST(BenchConvert, AFolderWithAYearLeftOutFails)
{
    ConsoleMessageHost console;
    console.echo = false;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int year = 2005; year <= 2007; ++year) {
        QByteArray bytes = LegacyTest::TaggedFile(LegacyTest::SmallYear(year));
        if (year == 2006)
            bytes.truncate(bytes.indexOf("</Global>"));
        ASSERT_TRUE(LegacyTest::Writer {bytes}.save(QDir(folder).filePath(QString::number(year))));
    }
    const QString out = dir.filePath(QStringLiteral("Out.xml"));
    const QByteArray good("a data file that must stay");
    ASSERT_TRUE(LegacyTest::Writer {good}.save(out));
    QString text, errors;
    QTextStream so(&text), se(&errors);
    // One unreadable year fails the whole folder with code 1, although two years could be read.
    EXPECT_EQ(RunBenchTool({QStringLiteral("convert"), folder, out}, so, se), 1) << text.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("The entries of the year 2006 could not be read and are not in the "
                                               "converted books. Nothing was written.")))
        << errors.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Wrote"))) << text.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The data file already there must keep its bytes after the failed conversion.
    EXPECT_EQ(f.readAll(), good);
}
