// The exchange files through a spreadsheet and back: quoted fields, the
// formula guard, days no month has, and what the first refusal of a file
// says about what the import reads.
#include "ExchangeFixture.h"

#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"
#include "support/Printers.h"
#include "support/SourceFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace {

using textio::ExchangeList;
namespace msg = textio::msg;

// ---- A spreadsheet, as far as these files meet one --------------------------------------
//
// Reads a file as a spreadsheet's text import does (RFC 4180: a field that
// begins with a quote runs to the closing quote, doubled quotes inside; a
// quoted field is read as a value as any other) and
// saves it as its CSV or TAB export does (a field quoted when it holds the
// separator, a quote or a line end). A cell it would take for a formula or a
// number comes back as what the spreadsheet makes of it, never as the text,
// so a field written unguarded fails the round trip.
struct Spreadsheet {
    using Row = QStringList;

    static QList<Row> read(const QString &file, QChar separator)
    {
        QList<Row> rows;
        Row row;
        QString cell;
        bool quoted = false, inQuotes = false;
        auto endCell = [&] {
            row << asCell(cell);
            cell.clear();
            quoted = false;
        };
        for (qsizetype i = 0; i < file.size(); ++i) {
            const QChar c = file[i];
            if (inQuotes) {
                if (c == u'"' && i + 1 < file.size() && file[i + 1] == u'"')
                    cell += c, ++i;
                else if (c == u'"')
                    inQuotes = false;
                else
                    cell += c;
            } else if (c == u'"' && cell.isEmpty() && !quoted) {
                inQuotes = quoted = true;
            } else if (c == separator) {
                endCell();
            } else if (c == u'\n') {
                endCell();
                rows << row;
                row.clear();
            } else {
                cell += c;
            }
        }
        return rows;
    }

    static QString write(const QList<Row> &rows, QChar separator)
    {
        QString out;
        for (const Row &row : rows) {
            QStringList fields;
            for (QString f : row) {
                if (f.contains(separator) || f.contains(u'"') || f.contains(u'\n')) {
                    f.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                    f = u'"' + f + u'"';
                }
                fields << f;
            }
            out += fields.join(separator) + u'\n';
        }
        return out;
    }

    // What a cell becomes, as LibreOffice Calc reads it in en_US with
    // "Trim spaces", "Detect special numbers" and formulas evaluated: the
    // blanks at both ends go, a formula is evaluated, a truth value is
    // written in capitals, a number is kept with 15 digits and written
    // plainly (no leading zeros, no thousands separator, no exponent), a
    // date or time comes back in another form; anything else is its text
    // (a leading apostrophe included: the cell shows and saves it).
    static QString asCell(const QString &field)
    {
        const QString text = field.trimmed();
        if (text.startsWith(u'\''))
            return text;
        if (text.startsWith(u'=') || text.startsWith(u'@'))
            return QStringLiteral("#VALUE!");
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"false", Qt::CaseInsensitive) == 0)
            return text.toUpper();
        if (const std::optional<double> v = asNumber(text))
            return QString::number(*v, 'g', 15);
        static const QRegularExpression dateOrTime(QStringLiteral(
            "^(\\d{1,2}/\\d{1,2}(/\\d{2,4})?|\\d{4}-\\d{1,2}-\\d{1,2}|\\d{1,2}:\\d{2}(:\\d{2})?( ?[ap]m)?"
            "|\\d{1,2} ?[ap]m|(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.? \\d{1,2}(,? \\d{4})?"
            "|\\d{1,2}[ -](jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.?( \\d{4})?)$"),
            QRegularExpression::CaseInsensitiveOption);
        if (dateOrTime.match(text).hasMatch())
            return QStringLiteral("(date) ") + text;
        if (text.startsWith(u'+') || text.startsWith(u'-'))
            return QStringLiteral("#NAME?");
        return text;
    }

    // A number as en_US writes one: a sign, "$", thousands grouped by
    // commas, a decimal point, an exponent, a percent sign, brackets or a
    // minus after it for a negative one, a whole number and a fraction.
    static std::optional<double> asNumber(const QString &text)
    {
        static const QRegularExpression number(QStringLiteral(
            "^(?<open>\\()?(?<sign>[+-])?\\$?(?<digits>\\d{1,3}(,\\d{3})+|\\d+|(?=\\.\\d))(?<fraction>\\.\\d*)?"
            "(?<exponent>e[+-]?\\d+)?(?<percent>%)?(?<close>\\))?(?<minus>-)?$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression mixed(QStringLiteral("^(\\d+) (\\d+)/(\\d+)$"));
        if (const QRegularExpressionMatch m = mixed.match(text); m.hasMatch() && m.captured(3).toInt() != 0)
            return m.captured(1).toDouble() + m.captured(2).toDouble() / m.captured(3).toDouble();
        const QRegularExpressionMatch m = number.match(text);
        if (!m.hasMatch() || m.captured(u"open").isEmpty() != m.captured(u"close").isEmpty())
            return std::nullopt;
        if (m.captured(u"digits").isEmpty() && m.captured(u"fraction").size() < 2)
            return std::nullopt;
        QString plain = m.captured(u"digits").remove(u',') + m.captured(u"fraction") + m.captured(u"exponent");
        double v = plain.toDouble();
        if (!m.captured(u"percent").isEmpty())
            v /= 100;
        if (m.captured(u"sign") == u"-" || !m.captured(u"open").isEmpty() || !m.captured(u"minus").isEmpty())
            v = -v;
        return v;
    }
};

// A year whose names and descriptions hold what a spreadsheet reads
// otherwise: quotes, commas, a leading quote, formulas, signs, numbers.
void BuildAwkwardYear(CoinhrbrData &doc)
{
    using DefinitionRules::CategoryKind;
    doc.Year = 2026;
    doc.StartMonth = 1;
    doc.AppendAccount(MakeAccount(1, "100-1", "12.34", "Visa, \"Gold\" card"));
    doc.AppendAccount(MakeAccount(2, "=2+3", "-20.00", "\"quoted whole\""));
    doc.AppendAccount(MakeAccount(3, "00123", "1500.00", "@SUM(A1)"));
    doc.AppendAccount(MakeAccount(4, "4111111111111111111", "0.00", "-Refund account"));
    doc.AppendCategory(MakeCategory(1, "Rent, flat", CategoryKind::Expense, 1, 0, "1234.56"));
    doc.AppendCategory(MakeCategory(2, "Cafe \"Zest\"", CategoryKind::Expense, 3));
    doc.AppendCategory(MakeCategory(3, "=1+1", CategoryKind::Income, 2));
    doc.AppendCategory(MakeCategory(4, "\"Savings\", monthly", CategoryKind::Transfer, 3, 2));
    doc.AppendCategory(MakeCategory(5, "+5", CategoryKind::Transfer, 1, 3));
    const char *descriptions[] = {
        "Cafe \"Zest\"", "\"quoted whole\"", "=1+1", "@SUM(A1)", "-Refund", "+5", "Rent, January",
        "'=1+1", "''@x", "'plain apostrophe", "=HYPERLINK(\"http://example.com\",\"click\")", "007",
        "a \"quote\" inside, and a comma", "\"", "\"\"", "-", "=",
    };
    int day = 1;
    for (const char *d : descriptions) {
        const int catNo = day % 5 + 1;
        doc.AddTransaction(EntryOf(doc, catNo, 3, day, QString::fromUtf8(d), "-12.50"));
        ++day;
    }
}

// One line of transactions imported into the sample year's accounts and
// categories, its year made July 2025 to June 2026.
void ImportOneLine(CoinhrbrData &doc, ErrorLog &log, const char *line)
{
    BuildSampleDefinitions(doc);
    doc.Year = 2025;
    doc.StartMonth = 7;
    textio::ImportTransactions(doc, QString::fromUtf8(line), log.handler());
}

QStringList Texts(const CoinhrbrData &doc)
{
    QStringList texts;
    for (int i = 1; i <= doc.AccountCount; ++i)
        texts << doc.Accounts[i].Number << doc.Accounts[i].Description;
    for (int i = 1; i <= doc.CategoryCount; ++i)
        texts << doc.Categories[i].Description;
    for (int i = 1; i <= doc.EntryCount; ++i)
        texts << doc.Ledger[i].Description;
    return texts;
}

// The three lists exported, opened in a spreadsheet, saved as CSV or TAB
// and imported into an empty document: every text, amount and key as it was.
TEST(SpreadsheetRoundTrip, EveryTextComesBackAsItWas)
{
    for (const QChar saved : {QChar(u','), QChar(u'\t')}) {
        SCOPED_TRACE(saved == u',' ? "CSV" : "TAB");
        CoinhrbrData original;
        BuildAwkwardYear(original);
        CoinhrbrData copy;
        ErrorLog log;
        for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions}) {
            const QString exported = textio::ExchangeText(original, list);
            const QString file = Spreadsheet::write(Spreadsheet::read(exported, u'\t'), saved);
            textio::ImportExchangeText(copy, list, file, log.handler());
        }
        // The three header lines only (the accounts' reports two errors).
        EXPECT_EQ(log.messages, QStringList({msg::InvalidYear, msg::InvalidAccountNumber,
                                             msg::InvalidCategoryType, msg::InvalidDay}));
        EXPECT_EQ(Texts(copy), Texts(original));
        for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
            EXPECT_EQ(textio::ExchangeText(copy, list), textio::ExchangeText(original, list)) << int(list);
    }
}

// The texts of tests/textio/fixtures/values-as-text.txt, which
// scripts/spreadsheet_round_trip.sh takes through LibreOffice.
QStringList ValuesAsText()
{
    QFile file(SourceFile(QStringLiteral("tests/textio/fixtures/values-as-text.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            texts << line;
    return texts;
}

// Texts a spreadsheet reads as something else, each an account's number
// and description and an entry's description, through the three files, the
// spreadsheet (saved as CSV and as TAB) and the import: each comes back as
// written. Where the spreadsheet changes a bare text, the export guards it.
TEST(SpreadsheetRoundTrip, TextsASpreadsheetReadsAsValuesComeBackAsWritten)
{
    const QStringList texts = ValuesAsText();
    ASSERT_GE(texts.size(), 60);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        if (Spreadsheet::asCell(text) != text) {
            EXPECT_TRUE(textio::SpreadsheetChanges(text));
        }
        for (const QChar saved : {QChar(u','), QChar(u'\t')}) {
            SCOPED_TRACE(saved == u',' ? "CSV" : "TAB");
            CoinhrbrData original;
            BuildSampleYear(original);
            original.Accounts[1].Number = text;
            original.Accounts[1].Description = text;
            original.Ledger[1].Description = text;
            CoinhrbrData copy;
            ErrorLog log;
            for (ExchangeList list :
                 {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions}) {
                const QString exported = textio::ExchangeText(original, list);
                const QString file = Spreadsheet::write(Spreadsheet::read(exported, u'\t'), saved);
                textio::ImportExchangeText(copy, list, file, log.handler());
            }
            EXPECT_EQ(log.messages.size(), 4) << log.messages.join(u'|').toStdString();
            EXPECT_EQ(Texts(copy), Texts(original));
            for (ExchangeList list :
                 {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
                EXPECT_EQ(textio::ExchangeText(copy, list), textio::ExchangeText(original, list)) << int(list);
        }
    }
}

// The program's own files, read straight back: nothing changes either.
TEST(SpreadsheetRoundTrip, TheProgramsOwnFilesReadBackUnchanged)
{
    CoinhrbrData original;
    BuildAwkwardYear(original);
    CoinhrbrData copy;
    ErrorLog log;
    for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
        textio::ImportExchangeText(copy, list, textio::ExchangeText(original, list), log.handler());
    EXPECT_EQ(log.messages.size(), 4);
    EXPECT_EQ(Texts(copy), Texts(original));
}

// Lines as LibreOffice Calc 7.4 saved them (CSV, en-US) from an export of
// these texts opened with formulas evaluated: each imports as the text the
// export was made from.
TEST(SpreadsheetRoundTrip, LinesAsLibreOfficeSavesThem)
{
    const struct {
        const char *line;
        const char *description;
    } rows[] = {
        {"2,3,2026,Food,\"Cafe \"\"Zest\"\"\",-12.5", "Cafe \"Zest\""},
        {"2,3,2026,Food,\"\"\"quoted whole\"\"\",3", "\"quoted whole\""},
        {"2,3,2026,Food,'=1+1,3", "=1+1"},
        {"2,3,2026,Food,''=1+1,1", "'=1+1"},
        {"2,3,2026,Food,'@SUM(A1),3", "@SUM(A1)"},
        {"2,3,2026,Food,'-Refund,3", "-Refund"},
        {"2,3,2026,Food,'+5,3", "+5"},
        {"2,3,2026,Food,'plain apostrophe,3", "'plain apostrophe"},
        {"2,3,2026,Food,'00123,3", "00123"},
        {"2,3,2026,Food,\"Rent, January\",1234.5", "Rent, January"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        CoinhrbrData doc;
        ErrorLog log;
        ImportOneLine(doc, log, row.line);
        EXPECT_EQ(log.messages, QStringList());
        ASSERT_EQ(doc.EntryCount, 1);
        EXPECT_EQ(doc.Ledger[1].Description, QString::fromUtf8(row.description));
    }
}

// An account whose description the spreadsheet had to quote is taken, and
// so are the categories on it and their entries.
TEST(SpreadsheetRoundTrip, QuotedAccountAndCategoryLinesAreTaken)
{
    CoinhrbrData doc;
    ErrorLog log;
    textio::ImportAccounts(doc,
                           u"2026,1,100,\"Visa, \"\"Gold\"\" card\",-20\n"
                           "2026,1,\"200, 2\",Savings,5.00\n",
                           log.handler());
    textio::ImportCategories(doc,
                             u"\"Rent, flat\",100,expense,500.00\n"
                             "To savings,100,transfer,\"200, 2\"\n",
                             log.handler());
    textio::ImportTransactions(doc, u"6,1,2026,\"Rent, flat\",\"Rent, January\",1234.56\n", log.handler());
    EXPECT_EQ(log.messages, QStringList());
    ASSERT_EQ(doc.AccountCount, 2);
    EXPECT_EQ(doc.Accounts[1].Description, "Visa, \"Gold\" card");
    EXPECT_EQ(doc.Accounts[1].Initial, Amount("-20.00"));
    EXPECT_EQ(doc.Accounts[2].Number, "200, 2");
    ASSERT_EQ(doc.CategoryCount, 2);
    EXPECT_EQ(doc.Categories[2].ToAccount, doc.Accounts[2].BankNo);
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1].Description, "Rent, January");
    EXPECT_EQ(doc.Ledger[1].KindofDesc, "Rent, flat");
}

// A field that begins with a quote but is no quoted field, as an older
// version wrote a text beginning with a quote, reads as written; so does a
// line of no quotes at all.
TEST(SpreadsheetRoundTrip, FieldsThatAreNotQuotedReadAsWritten)
{
    const struct {
        const char *line;
        const char *description;
        const char *amount;
    } rows[] = {
        {"2\t3\t2026\tFood\t\"Zest\" cafe\t1.00", "\"Zest\" cafe", "1.00"},
        {"2\t3\t2026\tFood\t\"unclosed\t1.00", "\"unclosed", "1.00"},
        {"2\t3\t2026\tFood\tsay \"\"hi\"\"\t1.00", "say \"\"hi\"\"", "1.00"},
        {"2\t3\t2026\tFood\t'quoted'\t1.00", "'quoted'", "1.00"},
        {"2\t3\t2026\tFood\t\"a\"\"b\"\t\"2.50\"", "a\"b", "2.50"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        CoinhrbrData doc;
        ErrorLog log;
        ImportOneLine(doc, log, row.line);
        EXPECT_EQ(log.messages, QStringList());
        ASSERT_EQ(doc.EntryCount, 1);
        EXPECT_EQ(doc.Ledger[1].Description, QString::fromUtf8(row.description));
        EXPECT_EQ(doc.Ledger[1].Amount, Amount(row.amount));
    }
}

// ---- The guard and the quotes, field by field ------------------------------------------

TEST(SpreadsheetFields, TheGuardOfEachLeadingCharacter)
{
    const struct {
        const char *text;
        const char *written;   // in the TAB file
    } rows[] = {
        {"=1+1", "'=1+1"},
        {"+5", "'+5"},
        {"-Refund", "'-Refund"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcash", "' cash"},   // a TAB is kept as a blank, which "Trim spaces" would take off
        {"'=1+1", "''=1+1"},
        {"''-x", "'''-x"},
        {"00123", "'00123"},
        {"1234567890123456", "'1234567890123456"},
        {"123456789012345", "123456789012345"},
        {"0", "0"},
        {"1234", "1234"},
        {"a=b", "a=b"},
        {"'plain", "'plain"},
        {"'", "'"},
        {"", ""},
        {"\"Zest\"", "\"\"\"Zest\"\"\""},
        {"Cafe \"Zest\"", "\"Cafe \"\"Zest\"\"\""},
        {"Rent, flat", "Rent, flat"},
        {"\"=1\"", "\"\"\"=1\"\"\""},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        EXPECT_EQ(textio::WrittenTextField(text), QString::fromUtf8(row.written));
        EXPECT_EQ(textio::UnguardedText(textio::GuardedText(text)), text);
    }
    // A TAB or CR first is guarded where a text keeps one.
    for (const char *text : {"\t=x", "\r1", "\tcash"}) {
        EXPECT_EQ(textio::GuardedText(QString::fromLatin1(text)), u'\'' + QString::fromLatin1(text));
        EXPECT_EQ(textio::UnguardedText(textio::GuardedText(QString::fromLatin1(text))), QString::fromLatin1(text));
    }
    // Amounts stay plain numbers.
    CoinhrbrData doc;
    BuildAwkwardYear(doc);
    EXPECT_TRUE(textio::ExchangeText(doc, ExchangeList::Transactions).contains("\t-12.50\n"));
    EXPECT_TRUE(textio::ExchangeText(doc, ExchangeList::Accounts).contains("\t-20.00\n"));
    // No line of an export begins a cell as a formula.
    for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
        for (const QString &line : textio::ExchangeText(doc, list).split(u'\n'))
            for (const QString &cell : line.split(u'\t'))
                EXPECT_FALSE(cell.startsWith(u'=') || cell.startsWith(u'@') || cell.startsWith(u'+')
                             || (cell.startsWith(u'-') && !Money::IsStorageText(cell)))
                    << cell.toStdString();
}

TEST(SpreadsheetFields, QuotedAsASpreadsheetQuotes)
{
    EXPECT_EQ(textio::QuotedField(QStringLiteral("Rent, flat"), u','), "\"Rent, flat\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("Rent, flat"), u'\t'), "Rent, flat");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("a\tb"), u'\t'), "\"a\tb\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("two\nlines"), u'\t'), "\"two\nlines\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("\"x\" y"), u'\t'), "\"\"\"x\"\" y\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("x \"y\""), u'\t'), "\"x \"\"y\"\"\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("5\" screen"), u','), "\"5\"\" screen\"");
    EXPECT_EQ(textio::QuotedField(QStringLiteral("no quote"), u','), "no quote");
}

// ---- Days no month has -------------------------------------------------------------------

TEST(SpreadsheetDates, ADayItsMonthHasNotIsRefused)
{
    QTemporaryDir dir;
    const struct {
        const char *line;
        QStringList messages;
    } rows[] = {
        {"29\t2\t2027\tFood\tLunch\t1.00", {msg::InvalidDay}},
        {"31\t6\t2027\tFood\tLunch\t1.00", {msg::InvalidDay}},
        {"31\t4\t2027\tFood\tLunch\t1.00", {msg::InvalidDay}},
        {"29,2,2027,Food,Lunch,1.00", {msg::InvalidDay}},
        {"31,6,2027,Food,Lunch,1.00", {msg::InvalidDay}},
        {"30\t6\t2027\tFood\tLunch\t1.00", {}},
        {"28\t2\t2027\tFood\tLunch\t1.00", {}},
        {"31,12,2027,Food,Lunch,1.00", {}},
        // A leap year's February has its 29th; a wrong year is still the year's error.
        {"29\t2\t2028\tFood\tLunch\t1.00", {msg::InvalidYear}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        for (bool fromFile : {false, true}) {
            CoinhrbrData doc;
            BuildSampleDefinitions(doc);
            doc.Year = 2027;
            doc.StartMonth = 1;
            ErrorLog log;
            if (fromFile) {
                bool read = false;
                ImportTransactionsFile(doc, QByteArray(row.line) + '\n', dir, log, &read);
                EXPECT_TRUE(read);
            } else {
                textio::ImportTransactions(doc, QString::fromUtf8(row.line), log.handler());
            }
            EXPECT_EQ(log.messages, row.messages);
            EXPECT_EQ(doc.EntryCount, row.messages.isEmpty() ? 1 : 0);
            if (!row.messages.isEmpty()) {
                EXPECT_EQ(log.lines, QStringList {QString::fromUtf8(row.line)});
            }
        }
    }
    // 29 February of a leap year is booked.
    CoinhrbrData leap;
    BuildSampleDefinitions(leap);
    leap.Year = 2028;
    leap.StartMonth = 1;
    ErrorLog log;
    textio::ImportTransactions(leap, u"29\t2\t2028\tFood\tLunch\t1.00", log.handler());
    EXPECT_EQ(log.messages, QStringList());
    EXPECT_EQ(leap.EntryCount, 1);
}

// ---- The first refusal says what the import reads ---------------------------------------

TEST(SpreadsheetNotes, TheFirstRefusalSaysWhatTheImportReadsAndWhatTheLineBreaks)
{
    const QString reads = QStringLiteral(
        "The import reads one transaction a line: Day, Month and Year as numbers in columns of their own, then "
        "Category, Description and Amount, the fields separated by TAB or by comma, and the amount written as "
        "1234.56, with a point and no thousands separator.");
    const struct {
        const char *file;
        QStringList messages;
        QString note;   // after `reads`, with the first refusal
    } rows[] = {
        {"Day;Month;Year;Category;Description;Amount\n5;1;2026;Food;Lunch;12,50\n",
         {msg::InvalidDelimiter, msg::InvalidDelimiter},
         " In this line the fields are separated by \";\"."},
        {"5.1.2026;Food;Lunch, cafe;1.234,56\n",
         {msg::InvalidDay},
         " In this line the fields are separated by \";\", the date \"5.1.2026\" is one column and the amount "
         "\"1.234,56\" holds a comma."},
        {"1/5/2026,Food,Lunch,12.50\n3,1,2026,Food,Tea,1.00\n", {msg::InvalidDay}, " In this line the date \"1/5/2026\" is one column."},
        {"5\t1\t2026\tFood\tLunch\t1,234.56\n", {msg::InvalidAmount}, " In this line the amount \"1,234.56\" holds a comma."},
        {"5,1,2026,Food,Lunch,\"1,234.56\"\n", {msg::InvalidAmount}, " In this line the amount \"1,234.56\" holds a comma."},
        {"5\t1\t2026\tFuel\tLunch\t12.50\n", {msg::InvalidCategory}, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        CoinhrbrData doc;
        BuildSampleDefinitions(doc);
        doc.Year = 2026;
        doc.StartMonth = 1;
        QStringList notes;
        QList<int> lineNumbers;
        QStringList messages;
        textio::ImportTransactions(doc, QString::fromUtf8(row.file), [&](CoinhrbrData &d, bool) {
            messages << d.ImportError;
            notes << d.ImportNote;
            lineNumbers << d.ImportLine;
            return textio::ImportAnswer::Skip;
        });
        EXPECT_EQ(messages, row.messages);
        ASSERT_FALSE(notes.isEmpty());
        EXPECT_EQ(notes[0], reads + row.note);
        for (qsizetype i = 1; i < notes.size(); ++i)
            EXPECT_EQ(notes[i], QString());
        for (qsizetype i = 0; i < lineNumbers.size(); ++i)
            EXPECT_EQ(lineNumbers[i], i + 1);
    }
}

// The export's heading line is refused as ever, without the note; the
// first refusal after it says it, with the line's number in the file.
TEST(SpreadsheetNotes, TheHeadingLineIsNoSignOfAWrongFile)
{
    for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions}) {
        for (QChar separator : {QChar(u'\t'), QChar(u',')}) {
            SCOPED_TRACE(int(list));
            CoinhrbrData doc;
            BuildSampleDefinitions(doc);
            const QString file = textio::ExchangeHeader(list).join(separator) + QStringLiteral("\n\n\nx\n");
            QStringList notes;
            QList<int> lineNumbers;
            textio::ImportExchangeText(doc, list, file, [&](CoinhrbrData &d, bool) {
                notes << d.ImportNote;
                lineNumbers << d.ImportLine;
                return textio::ImportAnswer::Skip;
            });
            ASSERT_GE(notes.size(), 2);
            EXPECT_EQ(notes[0], QString());
            EXPECT_EQ(lineNumbers[0], 1);
            const qsizetype first = lineNumbers.indexOf(2);
            ASSERT_GE(first, 1);
            EXPECT_TRUE(notes[first].startsWith(QStringLiteral("The import reads one "))) << notes[first].toStdString();
            for (qsizetype i = first + 1; i < notes.size(); ++i)
                EXPECT_EQ(notes[i], QString());
            EXPECT_EQ(lineNumbers.last(), list == ExchangeList::Accounts ? 2 : 4);
        }
    }
}

}   // namespace
