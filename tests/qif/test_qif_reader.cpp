// The QIF reader over lines and bytes: header checks, line codes, records,
// the date test and the statement's amounts, and the messages the import
// makes of what it reads.

#include "core/TextLimit.h"
#include "core/TypedAmount.h"
#include "qif/QifReader.h"
#include "qif/StatementMessages.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace qif;

namespace {

QifFile parse(const char *text)
{
    return ReadQif(QByteArray(text));
}

}   // namespace

TEST(QifReader, HeaderChecks)
{
    const struct {
        const char *text;
        bool ok, typeRead;
        const char *type;
        int records;
    } cases[] = {{"", false, false, "", 0},
                 {"!Type:Bank\n", false, true, "Bank", 0},
                 {"Type:Bank\n^\n", false, false, "", 0},
                 {"Type:Bank\nD01/02/2006\n^\n", false, false, "", 0},
                 {"!Ty\n^\n", true, true, "", 0},
                 {"!Type:CCard\r\n^\r\n", true, true, "CCard", 0},
                 // The second line closes the header when it begins with "^";
                 // otherwise the first record begins there.
                 {"!Type:Bank\n^ \n", true, true, "Bank", 0},
                 {"!Type:Bank\nD01/02/2006\n^\n", true, true, "Bank", 1},
                 {"!Type:Bank\n\n^\n", true, true, "Bank", 1}};
    for (const auto &c : cases) {
        const QifFile f = parse(c.text);
        EXPECT_EQ(f.refused(), !c.ok) << c.text;
        if (!c.ok) {
            EXPECT_TRUE(RefusalMessage(f, QStringLiteral("s.qif")).startsWith(FormatErrorMessage() + u'\n'));
        }
        EXPECT_EQ(f.typeRead, c.typeRead) << c.text;
        EXPECT_EQ(f.type, QString::fromLatin1(c.type)) << c.text;
        EXPECT_EQ(f.count(), c.records) << c.text;
    }
}

// A statement as banks write it, its first record right after the header,
// reads as the same statement with a "^" line closing its header.
TEST(QifReader, AStatementReadsAlikeInBothHeaderForms)
{
    const QByteArray records = "D15/03/2007\r\nT-45.00\r\nPCorner Dairy\r\n^\r\n"
                               "D16/03/2007\r\nT1,200.00\r\nPSalary\r\nMMarch\r\nLIncome\r\n^\r\n";
    const struct {
        const char *name;
        QByteArray text;
    } forms[] = {{"first record on line 2", "!Type:Bank\r\n" + records},
                 {"a \"^\" line after the header", "!Type:Bank\r\n^\r\n" + records}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        const QifFile f = ReadQif(form.text);
        EXPECT_FALSE(f.refused());
        EXPECT_EQ(f.type, QStringLiteral("Bank"));
        ASSERT_EQ(f.count(), 2);
        const QIFRecord a = f.record(0), b = f.record(1);
        EXPECT_EQ(a.Date, QStringLiteral("15/03/2007"));
        EXPECT_EQ(a.Amount, QStringLiteral("-45.00"));
        EXPECT_EQ(a.Description, QStringLiteral("Corner Dairy"));
        EXPECT_TRUE(a.Data.isNull());
        EXPECT_EQ(b.Date, QStringLiteral("16/03/2007"));
        EXPECT_EQ(b.Amount, QStringLiteral("1,200.00"));
        EXPECT_EQ(b.Description, QStringLiteral("Salary"));
        EXPECT_EQ(b.Memo, QStringLiteral("March"));
        EXPECT_EQ(b.Type, QStringLiteral("Income"));
    }
}

TEST(QifReader, RecordsAndTheirLineCodes)
{
    const QifFile f = parse("!Type:Bank\n^\n"
                            "D01/07/2006\nD15/07/2006\nT-25.00\nPShop\nMweekly\nLGroceries\nN1001\nC*\n^\n"
                            "PNo date\nN1\n\n^ trailing text\n"
                            "PLate\nT1.00\npLower\n^\n"
                            "DUnclosed\nT5.00\n");
    ASSERT_EQ(f.count(), 3);
    const QIFRecord a = f.record(0);
    EXPECT_EQ(a.Date, QStringLiteral("15/07/2006"));   // the later line wins
    EXPECT_EQ(a.Amount, QStringLiteral("-25.00"));
    EXPECT_EQ(a.Description, QStringLiteral("Shop"));
    EXPECT_EQ(a.Memo, QStringLiteral("weekly"));
    EXPECT_EQ(a.Type, QStringLiteral("Groceries"));
    EXPECT_EQ(a.Data, QStringLiteral("C*"));
    EXPECT_TRUE(a.Day.isEmpty());
    const QIFRecord b = f.record(1);
    EXPECT_EQ(b.Description, QStringLiteral("No date"));
    EXPECT_TRUE(b.Date.isEmpty());
    EXPECT_EQ(b.Data, QString(""));   // the empty line replaced N1
    EXPECT_FALSE(b.Data.isNull());
    // Codes compare exactly: a lower-case p is another line.
    EXPECT_EQ(f.record(2).Description, QStringLiteral("Late"));
    EXPECT_EQ(f.record(2).Data, QStringLiteral("pLower"));
    EXPECT_TRUE(f.record(2).Memo.isNull());
}

// The split lines of a record: each "S" line begins one, its "E" and "$"
// lines belong to it; an "E" or "$" line with no line begun, or where the
// one before has that field already, begins one of its own. They are not the
// record's other line, and the next record begins without them.
TEST(QifReader, SplitLinesAreKeptInTheirOrder)
{
    const struct {
        const char *name;
        const char *lines;
        QStringList splits;   // "category|memo|amount" each
        const char *other;
    } cases[] = {
        {"three whole lines", "SGroceries\nEFood\n$-100.00\nSHousehold\nESoap\n$-50.00\nS[Savings]\n$-150.00\n",
         {"Groceries|Food|-100.00", "Household|Soap|-50.00", "[Savings]||-150.00"}, ""},
        {"amounts without categories", "$-10.00\n$-20.00\n", {"||-10.00", "||-20.00"}, ""},
        {"a memo before its category", "EFood\nSGroceries\n$-5.00\n", {"|Food|", "Groceries||-5.00"}, ""},
        {"beside an other line", "N1001\nSFees\n$-2.00\n", {"Fees||-2.00"}, "N1001"},
        {"none", "N1001\n", {}, "N1001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QifFile f = ReadQif(QByteArray("!Type:Bank\nD15/07/2006\nT-300.00\n") + c.lines
                                  + "^\nD16/07/2006\nT-1.00\n^\n");
        ASSERT_EQ(f.count(), 2);
        const QIFRecord r = f.record(0);
        QStringList splits;
        for (const QIFSplit &s : r.Splits)
            splits << s.Category + u'|' + s.Memo + u'|' + s.Amount;
        EXPECT_EQ(splits, c.splits);
        EXPECT_EQ(r.Data, QLatin1String(c.other));
        EXPECT_EQ(r.Amount, QStringLiteral("-300.00"));
        EXPECT_TRUE(f.record(1).Splits.isEmpty());
    }
}

TEST(QifReader, LineEndsAndEncodings)
{
    const QByteArray mixed("!Type:Bank\r\n^\rPCaf\xc3\xa9 \xe2\x82\xac\n^\r\nPlast\n^");
    QifFile f = ReadQif(mixed);
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.record(0).Description, QStringLiteral("Café €"));
    EXPECT_EQ(f.record(1).Description, QStringLiteral("last"));
    // Not UTF-8: Windows-1252.
    f = ReadQif(QByteArray("!Type:Bank\n^\nPCaf\xe9 \x80\n^\n"));
    ASSERT_EQ(f.count(), 1);
    EXPECT_EQ(f.record(0).Description, QStringLiteral("Café €"));
    // A byte order mark does not hide the header's "!".
    f = ReadQif(QByteArray("\xEF\xBB\xBF!Type:Bank\n^\n"));
    EXPECT_FALSE(f.refused());
    EXPECT_EQ(DecodeLines(QByteArray("a\r\rb\n\nc")), (QStringList {"a", "", "b", "", "c"}));
}

TEST(QifReader, LinesOfFiftyMegabytes)
{
    // Fifty megabytes where a line's length could matter: a field kept whole,
    // and records reserved for; a megabyte where it cannot.
    const QByteArray line(50 << 20, 'x');
    const QByteArray carets(50 << 20, '^');
    const QByteArray shorter(1 << 20, 'x');
    const struct {
        const char *name;
        QByteArray text;
        bool ok;
        int records;
        qsizetype payeeSize;
    } cases[] = {
        {"a payee", "!Type:Bank\r\n^\r\nD15/07/2006\r\nT-25.00\r\nP" + line + "\r\n^\r\n", true, 1,
         line.size()},
        {"a record never closed", "!Type:Bank\n^\nP" + shorter, true, 0, 0},
        {"the first line", "!" + shorter + "\n^\n", true, 0, 0},
        {"one line of carets", "!Type:Bank\n^\n" + carets + "\n", true, 1, -1},
        {"no line end at all", shorter, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QifFile f = ReadQif(c.text);
        EXPECT_EQ(f.refused(), !c.ok);
        ASSERT_EQ(f.count(), c.records);
        if (c.payeeSize >= 0 && c.records > 0) {
            const QIFRecord r = f.record(0);
            EXPECT_EQ(r.Description.size(), c.payeeSize);
            EXPECT_EQ(r.Amount, QStringLiteral("-25.00"));
        }
    }
}

TEST(QifReader, DateTest)
{
    const struct {
        const char *date;
        int year, start;
        bool inYear;
        const char *day, *month, *fullYear;   // "" when the date was not split
    } cases[] = {{"15/03/07", 2006, 4, true, "15", "03", "2007"},
                 {"15/04/2007", 2006, 4, false, "15", "04", "2007"},
                 {"15/04/2006", 2006, 4, true, "15", "04", "2006"},
                 {"1/4/2006", 2005, 1, false, "1", "4", "2006"},
                 {"1/12/2006", 2006, 1, true, "1", "12", "2006"},
                 {"25/1/06", 2006, 1, true, "25", "1", "2006"},
                 {"31/12/2005", 2006, 1, false, "31", "12", "2005"},
                 {"5/13/2006", 2006, 1, true, "5", "13", "2006"},
                 {"99/2/2007", 2006, 7, true, "99", "2", "2007"},
                 {"1/2/306", 2006, 1, false, "1", "2", "306"},
                 {"1/x/2006", 2006, 1, false, "1", "x", "2006"},
                 // The year after an apostrophe, as one program writes it.
                 {"1/2'2006", 2006, 1, true, "1", "2", "2006"},
                 {"1/ 1'00", 2000, 1, true, "1", "1", "2000"},
                 {"1/2'2006", 2005, 1, false, "1", "2", "2006"},
                 {"1'2'2006", 2006, 1, false, "", "", ""},
                 {"", 2006, 1, false, "", "", ""}};
    for (const auto &c : cases) {
        QIFRecord r;
        r.Date = QString::fromLatin1(c.date);
        EXPECT_EQ(CheckImportDate(r, c.year, c.start), c.inYear) << c.date;
        EXPECT_EQ(r.Day, QString::fromLatin1(c.day)) << c.date;
        EXPECT_EQ(r.Month, QString::fromLatin1(c.month)) << c.date;
        EXPECT_EQ(r.Year, QString::fromLatin1(c.fullYear)) << c.date;
    }
    // A date that does not split keeps the parts of the one before.
    QIFRecord r;
    r.Date = QStringLiteral("2/3/2006");
    EXPECT_TRUE(SplitImportDate(r));
    r.Date = QStringLiteral("nothing");
    EXPECT_FALSE(SplitImportDate(r));
    EXPECT_EQ(r.Day + r.Month + r.Year, QStringLiteral("232006"));
}

// Each form of statement, and every date read from it in the order it is
// read in, for a user whose system writes the day first and one whose system
// writes the month first: a date proves month first by its first number 1 to
// 12 and its second 13 to 31, day first the other way round. A statement is
// read in the order its dates prove, in the one more of them prove when they
// prove both, and in the system's when they prove neither (or both as
// often); it says so once, naming its dates, unless it is proven to write
// the user's own order or every date reads the same either way.
TEST(QifReader, EveryDateOfAStatementIsReadInTheOrderItProves)
{
    const QString monthFirst =
        QStringLiteral("This statement writes the month first, as %1; its dates are read that way.");
    const QString dayFirst = QStringLiteral("This statement writes the day first, as %1; its dates are read that way.");
    const QString unsure = QStringLiteral("This statement's dates do not show whether the day or the month comes "
                                          "first, as %1; they are read %2, as your system writes dates.");
    const QString both = QStringLiteral("This statement writes its dates in both orders, the month first as %1 and "
                                        "the day first as %2; they are read %3, %4.");
    const QString asOften = QStringLiteral("as your system writes dates (as many are written each way)");
    enum Proves { Day, Month, Neither };
    const struct {
        const char *name;
        const char *dates;       // the D lines, separated by "|"
        Proves proves;           // Neither: read in the system's order
        const char *readDay;     // Day/Month/Year of each record read day first, separated by " "
        const char *readMonth;   // and read month first
        // %1: the order read in, for a statement that proves neither. A
        // statement proven to write one order says it only to a user whose
        // system writes the other; one of both orders says it to all.
        QString message;
        bool bothOrders = false;
    } cases[] = {
        {"day first, proven", "29/12/2010|01/06/10|5/7/2010", Day, "29/12/2010 01/06/2010 5/7/2010", nullptr,
         dayFirst.arg("29/12/2010")},
        {"month first, proven", "06/01/10|12/29/10|1/31/2011", Month, nullptr, "01/06/2010 29/12/2010 31/1/2011",
         monthFirst.arg("12/29/10")},
        {"month first, proven by its last record", "06/01/10|05/02/2010|7/13/2010", Month, nullptr,
         "01/06/2010 02/05/2010 13/7/2010", monthFirst.arg("7/13/2010")},
        {"month first, proven by a second number of exactly 13", "06/01/10|05/13/2010", Month, nullptr,
         "01/06/2010 13/05/2010", monthFirst.arg("05/13/2010")},
        {"day first, proven by a first number of exactly 13", "13/06/2010|05/02/2010", Day,
         "13/06/2010 05/02/2010", nullptr, dayFirst.arg("13/06/2010")},
        {"unproven", "06/01/10|05/02/2010", Neither, "06/01/2010 05/02/2010", "01/06/2010 02/05/2010",
         unsure.arg("06/01/10", "%1")},
        {"a second number of 12 proves nothing", "06/12/10|05/02/2010", Neither, "06/12/2010 05/02/2010",
         "12/06/2010 02/05/2010", unsure.arg("06/12/10", "%1")},
        {"a second number beyond any day proves nothing", "1/32/2010|2/3/2010", Neither, "1/32/2010 2/3/2010",
         "32/1/2010 3/2/2010", unsure.arg("2/3/2010", "%1")},
        {"every date the same either way", "05/05/2010|1/1/2011", Neither, "05/05/2010 1/1/2011",
         "05/05/2010 1/1/2011", {}},
        {"both orders as often", "12/29/10|29/12/10", Neither, "12/29/2010 29/12/2010", "29/12/2010 12/29/2010",
         both.arg("12/29/10", "29/12/10", "%1", asOften)},
        {"both orders, more month first", "12/29/10|29/12/10|11/30/10", Month, nullptr,
         "29/12/2010 12/29/2010 30/11/2010",
         both.arg("12/29/10", "29/12/10", "month first", "as 2 of them are written, against 1"), true},
        {"both orders, more day first", "12/29/10|29/12/10|30/11/10|3/4/10", Day,
         "12/29/2010 29/12/2010 30/11/2010 3/4/2010", nullptr,
         both.arg("12/29/10", "29/12/10", "day first", "as 2 of them are written, against 1"), true},
        {"apostrophe forms, month first", "2/10'2020|1/ 1'00|12/25'2019", Month, nullptr,
         "10/2/2020 1/1/2000 25/12/2019", monthFirst.arg("12/25'2019")},
        {"apostrophe form, unproven", "2/10'2020| 3/ 4'21", Neither, "2/10/2020 3/4/2021", "10/2/2020 4/3/2021",
         unsure.arg("2/10'2020", "%1")},
        {"two-digit years are 20xx", "10/11/97|31/12/99", Day, "10/11/2097 31/12/2099", nullptr,
         dayFirst.arg("31/12/99")},
        {"month first with two-digit years", "10/11/97|12/31/99", Month, nullptr, "11/10/2097 31/12/2099",
         monthFirst.arg("12/31/99")},
    };
    for (const auto &c : cases) {
        for (const DateOrder system : {DateOrder::DayFirst, DateOrder::MonthFirst}) {
            SCOPED_TRACE(std::string(c.name) + (system == DateOrder::DayFirst ? ", day first" : ", month first"));
            QByteArray text = "!Type:Bank\n";
            for (const QByteArray &d : QByteArray(c.dates).split('|'))
                text += "D" + d + "\nT-1.00\nPShop\n^\n";
            const QifFile f = ReadQif(text, system);
            ASSERT_FALSE(f.refused());
            const DateOrder read = c.proves == Day     ? DateOrder::DayFirst
                                 : c.proves == Month ? DateOrder::MonthFirst
                                                       : system;
            EXPECT_EQ(f.order, read);
            const bool ownOrderOnly = c.proves != Neither && !c.bothOrders;
            const QString message = ownOrderOnly && read == system ? QString()
                : c.message.contains(QLatin1String("%1"))
                ? c.message.arg(read == DateOrder::MonthFirst ? "month first" : "day first")
                : c.message;
            EXPECT_EQ(OrderMessage(f), message);
            QStringList dates;
            for (int i = 0; i < f.count(); ++i) {
                QIFRecord r = f.record(i);
                EXPECT_TRUE(SplitImportDate(r, f.order)) << r.Date.toStdString();
                dates << r.Day + QLatin1Char('/') + r.Month + QLatin1Char('/') + r.Year;
            }
            EXPECT_EQ(dates.join(QLatin1Char(' ')),
                      QLatin1String(read == DateOrder::MonthFirst ? c.readMonth : c.readDay));
            EXPECT_TRUE(UnclosedMessage(f).isEmpty());
        }
    }
}

// The order of the user's system is the one the program shows dates in.
TEST(QifReader, TheSystemsOrderIsTheShortDatesOrder)
{
    const struct {
        QLocale locale;
        DateOrder order;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), DateOrder::MonthFirst},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom), DateOrder::DayFirst},
                 {QLocale(QLocale::German, QLocale::Germany), DateOrder::DayFirst},
                 {QLocale(QLocale::Chinese, QLocale::China), DateOrder::MonthFirst},   // year, month, day
                 {QLocale(QLocale::Swedish, QLocale::Sweden), DateOrder::MonthFirst}};
    for (const auto &c : cases)
        EXPECT_EQ(LocaleDateOrder(c.locale), c.order) << c.locale.name().toStdString();
}

// A record the file ends inside, without its "^" line, is not a record of
// the statement; it is said, by its date and payee. Blank lines after the
// last "^" are no record.
TEST(QifReader, ARecordTheFileEndsInsideIsSaid)
{
    const QString ends = QStringLiteral("The statement ends inside a record, which is not offered\n");
    const struct {
        const char *text;
        int records;
        QString message;
    } cases[] = {
        {"!Type:Bank\nD01/02/2006\nPBakery\n^\nD03/02/2006\nPCorner Shop\nT-1.00\n", 1,
         ends + QStringLiteral("The record 03/02/2006 \"Corner Shop\" has no closing line \"^\".")},
        {"!Type:Bank\r\n^\r\nD01/02/2006\r\nPBakery\r\n^\r\nPNo date", 1,
         ends + QStringLiteral("The record without a date \"No date\" has no closing line \"^\".")},
        {"!Type:Bank\nD01/02/2006\nT-1.00", 0,
         ends + QStringLiteral("The record 01/02/2006 \"\" has no closing line \"^\".")},
        {"!Type:Bank\nD01/02/2006\nPBakery\n^\n\n  \r\n", 1, QString()},
        {"!Type:Bank\nD01/02/2006\nPBakery\n^", 1, QString()},
    };
    for (const auto &c : cases) {
        const QifFile f = ReadQif(QByteArray(c.text));
        ASSERT_FALSE(f.refused()) << c.text;
        EXPECT_EQ(f.count(), c.records) << c.text;
        EXPECT_EQ(UnclosedMessage(f), c.message) << c.text;
    }
}

TEST(QifReader, StatementAmounts)
{
    const struct {
        const char *text;
        const char *amount;   // nullptr: not read
    } cases[] = {{"-25.00", "-25.00"},
                 {"1,200.00", "1200.00"},
                 {"-1,234,567.89", "-1234567.89"},
                 {"25.5", "25.50"},
                 {".50", "0.50"},
                 {"-0.05", "-0.05"},
                 {"+3", "3.00"},
                 {" 7.25 ", "7.25"},
                 {"99999999.99", "99999999.99"},
                 {"25,50", nullptr},
                 {"1,2345", nullptr},
                 {"25.505", nullptr},
                 {"100000000.00", nullptr},
                 {"abc", nullptr},
                 {"", nullptr},
                 {"12abc", nullptr},
                 {"-", nullptr},
                 {"1.2.3", nullptr},
                 // Card issuers write the currency sign, before or after the
                 // figure, the minus on either side of it.
                 {"-$41.94", "-41.94"},
                 {"$1,000.00", "1000.00"},
                 {"$-5.25", "-5.25"},
                 {" $ 7.25 ", "7.25"},
                 {"41.94 $-", "-41.94"},
                 {"\u00a312.00", "12.00"},
                 {"-\u00a5 1,000", "-1000.00"},
                 {"+$3", "3.00"},
                 {"($2.50)", "-2.50"},
                 {"$$5.00", nullptr},
                 {"$5.00 \u20ac", nullptr},
                 {"-$-5.00", nullptr},
                 {"USD 5.00", nullptr},
                 {"$", nullptr}};
    for (const auto &c : cases) {
        const std::optional<Money> m = StatementAmount(QString::fromUtf8(c.text));
        if (!c.amount) {
            EXPECT_FALSE(m.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->SaveValue(), QString::fromLatin1(c.amount)) << c.text;
    }
    // In euro, with a decimal comma; and the user's own sign, whatever it is.
    EXPECT_EQ(StatementAmount(QStringLiteral("-41,94 \u20ac"), u',').value_or(Money()).SaveValue(), "-41.94");
    EXPECT_EQ(StatementAmount(QStringLiteral("\u20ac-1.234,56"), u',').value_or(Money()).SaveValue(), "-1234.56");
    EXPECT_FALSE(StatementAmount(QStringLiteral("-41,94 kr"), u','));
    EXPECT_EQ(StatementAmount(QStringLiteral("-41,94 kr"), u',', {QStringLiteral("kr")}).value_or(Money()).SaveValue(),
              "-41.94");
}

// The statement's own reading of the user's currency sign is the one its
// reader was given, whatever the program's number format is now.
TEST(QifReader, TheUsersSignIsTheOneTheStatementIsReadWith)
{
    NumberFormatScope now(CCNumberFormat::fromSymbols(QStringLiteral(","), QStringLiteral("."), QStringLiteral("kr"), 0));
    const QifFile f = ReadQif("!Type:Bank\nD01/02/2026\nT-41,94 kr\n^\nD02/02/2026\nT-12,00 CHF\n^\n",
                              DateOrder::DayFirst, u',', {QStringLiteral("CHF")});
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.ownSigns(), QStringList {QStringLiteral("CHF")});
    EXPECT_FALSE(f.amount(f.record(0).Amount));
    EXPECT_EQ(f.amount(f.record(1).Amount).value_or(Money()).SaveValue(), "-12.00");
}

// A currency sign that ends with another is taken whole, the longer first:
// "41.94 US$" is not "41.94 US" with a dollar sign.
TEST(QifReader, TheLongestCurrencySignIsTaken)
{
    const struct {
        const char *text;
        QChar mark;
        const char *own;
        const char *amount;
    } cases[] = {
        {"41.94 US$", u'.', "US$", "41.94"},
        {"-41.94 US$", u'.', "US$", "-41.94"},
        {"US$-41.94", u'.', "US$", "-41.94"},
        {"41,94 R$", u',', "R$", "41.94"},
        {"R$ -1.234,56", u',', "R$", "-1234.56"},
        {"-41.94 $", u'.', "US$", "-41.94"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Money> m = StatementAmount(QString::fromUtf8(c.text), c.mark, {QString::fromUtf8(c.own)});
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->SaveValue(), QLatin1String(c.amount));
    }
}

// The user's own currency signs are one list, which a typed amount and a
// statement both read: the format's sign, the currency's code and, for a
// dollar, the code's country before the sign. A statement's "41.94 US$" is
// a US user's dollars as the same typed is, and neither is a German's.
TEST(QifReader, TheUsersOwnSignsAreReadAsATypedAmountReadsThem)
{
    const struct {
        QLocale locale;
        QStringList own;
    } users[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"$", "USD", "US$"}},
        {QLocale(QLocale::English, QLocale::Canada), {"$", "CAD", "CA$"}},
        {QLocale(QLocale::German, QLocale::Germany), {"\u20ac", "EUR"}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), {"\u00a3", "GBP"}},
    };
    for (const auto &u : users) {
        SCOPED_TRACE(u.locale.name().toStdString());
        const CCNumberFormat format(u.locale);
        // Then the names the locale's data give its currency ("US dollars").
        const QStringList own = OwnCurrencySigns(format);
        EXPECT_EQ(own.mid(0, u.own.size()), u.own);
        const QChar mark = FormatDecimalMark(format);
        const QString figure = mark == u',' ? QStringLiteral("41,94") : QStringLiteral("41.94");
        for (const QString sign : {"US$", "USD", "CA$", "EUR", "\u20ac"}) {
            for (const QString &text : {figure + QLatin1Char(' ') + sign, sign + QLatin1Char('-') + figure}) {
                SCOPED_TRACE(text.toStdString());
                const TypedAmount typed = ReadTypedAmount(text, format);
                const QifFile f = ReadQif("!Type:Bank\nD01/02/2026\nT" + text.toUtf8() + "\n^\n",
                                          DateOrder::DayFirst, mark, own);
                ASSERT_EQ(f.count(), 1);
                const std::optional<Money> read = f.amount(f.record(0).Amount);
                EXPECT_EQ(typed.ok(), own.contains(sign));
                // The statement takes the euro of anyone, as card issuers write it.
                EXPECT_EQ(read.has_value(), own.contains(sign) || sign == QStringLiteral("\u20ac"));
                if (read && typed.ok()) {
                    EXPECT_EQ(read->SaveValue(), typed.amount.SaveValue());
                }
            }
        }
    }
}

namespace {

// The four systems statements from abroad are tried under: the order they
// write dates in, their decimal mark and their currency sign.
struct UserSystem {
    const char *name;
    QLocale locale;
    DateOrder order() const { return LocaleDateOrder(locale); }
    QChar mark() const { return FormatDecimalMark(CCNumberFormat(locale)); }
    QStringList signs() const { return OwnCurrencySigns(CCNumberFormat(locale)); }
};
const UserSystem kUsers[] = {{"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
                             {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
                             {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                             {"fr_FR", QLocale(QLocale::French, QLocale::France)}};

QifFile readAs(const UserSystem &user, const QByteArray &text)
{
    return ReadQif(text, user.order(), user.mark(), user.signs());
}

}   // namespace

// A date of dots with its year last writes the day first, as every bank that
// writes dots does: it is read so for every user, proves no order, and is
// never read month first by a statement whose other dates are. The note
// before the review says so where the other dates, or the user, would read
// the month first.
TEST(QifReader, DatesOfDotsAreReadDayFirstForEveryUser)
{
    const QString dots =
        QStringLiteral("This statement writes dates with dots, which put the day first, as %1; they are read that way.");
    const struct {
        const char *name;
        const char *dates;        // the D lines, separated by "|"
        const char *read;         // day/month/year of each, for every user; "-" where it cannot be read
        QString saidMonthFirst;   // the note to a user who writes the month first (en_US)
        QString saidDayFirst;     // and to one who writes the day first
    } cases[] = {
        {"early December", "01.12.2025|02.12.2025|10.12.2025", "1/12/2025 2/12/2025 10/12/2025",
         dots.arg("01.12.2025"), {}},
        {"a day beyond 12", "15.12.2025|01.12.2025", "15/12/2025 1/12/2025", dots.arg("01.12.2025"), {}},
        {"two-digit years", "05.04.25|1.2.25", "5/4/2025 1/2/2025", dots.arg("05.04.25"), {}},
        {"beside slashes proven month first", "01.12.2025|12/29/2025|12/01/2025", "1/12/2025 29/12/2025 1/12/2025",
         dots.arg("01.12.2025"),
         "This statement writes the month first, as 12/29/2025; its dates are read that way. "
             + dots.arg("01.12.2025")},
        {"beside slashes proven day first", "01.12.2025|29/12/2025|01/12/2025", "1/12/2025 29/12/2025 1/12/2025",
         "This statement writes the day first, as 29/12/2025; its dates are read that way.", {}},
        {"no day month first", "12.01.2025|04.15.2025", "12/1/2025 -", dots.arg("12.01.2025"), {}},
        {"a year written first is still year, month, day", "2025.12.01|01.12.2025", "1/12/2025 1/12/2025",
         dots.arg("01.12.2025"), {}},
    };
    for (const auto &c : cases) {
        for (const UserSystem &user : kUsers) {
            SCOPED_TRACE(std::string(c.name) + ", " + user.name);
            QByteArray text = "!Type:Bank\n";
            for (const QByteArray &d : QByteArray(c.dates).split('|'))
                text += "D" + d + "\nT-1,00\n^\n";
            const QifFile f = readAs(user, text);
            QStringList read;
            for (int i = 0; i < f.count(); ++i) {
                QIFRecord r = f.record(i);
                if (f.unreadable(i)) {
                    read << QStringLiteral("-");
                    continue;
                }
                EXPECT_TRUE(CheckImportDate(r, 2025, 1, f.order));
                read << QStringLiteral("%1/%2/%3")
                            .arg(DateNumber(r.Day).value_or(0))
                            .arg(DateNumber(r.Month).value_or(0))
                            .arg(r.Year);
            }
            EXPECT_EQ(read.join(QLatin1Char(' ')), QLatin1String(c.read));
            EXPECT_EQ(OrderMessage(f), user.order() == DateOrder::MonthFirst ? c.saidMonthFirst : c.saidDayFirst);
        }
    }
}

// Banks abroad group the digits of an amount with a blank: a space, a
// no-break space or a narrow no-break space between groups of three. Under
// every user's system it groups as the mark's other does, and the mark the
// amounts show is proven over them: a French statement reads whole under a
// US system.
TEST(QifReader, BlanksGroupTheDigitsOfAStatementsAmounts)
{
    const struct {
        const char *name;
        const char *amounts;   // the T lines, separated by "|"
        QChar mark;            // proven; null: the user's
        const char *read;      // each amount read, "-" when it does not read
    } cases[] = {
        {"spaces", "-1 234,56|2 500,00|-20,50", u',', "-1234.56 2500.00 -20.50"},
        {"no-break spaces", "-1\u00a0234,56|1\u00a0000\u00a0000,00", u',', "-1234.56 1000000.00"},
        {"narrow no-break spaces", "-1\u202f234,56 \u20ac|\u20ac 2\u202f500,00", u',', "-1234.56 2500.00"},
        {"with a decimal point", "-1 234.56|$2 500.00", u'.', "-1234.56 2500.00"},
        {"grouping alone shows no mark", "-1 234|2 500", QChar(), "-1234.00 2500.00"},
        {"groups of three only", "-1 234,56|12 34,00|1 2345,00|1  234,00|1\t234,00", u',', "-1234.56 - - - -"},
    };
    for (const auto &c : cases) {
        for (const UserSystem &user : kUsers) {
            SCOPED_TRACE(std::string(c.name) + ", " + user.name);
            QByteArray text = "!Type:Bank\n";
            for (const QByteArray &a : QByteArray(c.amounts).split('|'))
                text += "D01/12/2025\nT" + a + "\n^\n";
            const QifFile f = readAs(user, text);
            EXPECT_EQ(f.decimalMark, c.mark.isNull() ? user.mark() : c.mark);
            QStringList read;
            for (int i = 0; i < f.count(); ++i) {
                const std::optional<Money> m = f.amount(f.record(i).Amount);
                read << (m ? m->SaveValue() : QStringLiteral("-"));
            }
            EXPECT_EQ(read.join(QLatin1Char(' ')), QLatin1String(c.read));
        }
    }
}

TEST(QifReader, AFieldLongerThanATextNamesItsRecordAndField)
{
    // A line that is saved (the payee) or read for a figure (date, amount)
    // skips its record when longer than a text; one only shown (memo, L
    // line, other line) is cut to the limit, and said.
    const QByteArray atLimit(kMaxTextLength, 'm');
    const QByteArray text = "!Type:Bank\n^\nD01/02/2006\nP" + atLimit + "\nM" + atLimit
        + "\n^\nD02/02/2006\nPShop\nM" + atLimit + "m\n^\nL" + atLimit + "l\nX" + atLimit
        + "\n^\nP" + atLimit + "p\nM" + atLimit + "m\n^\nT" + atLimit + "1\n^\n";
    const QifFile f = ReadQif(text);
    ASSERT_FALSE(f.refused());
    ASSERT_EQ(f.count(), 5);
    EXPECT_EQ(TooLongMessage(f, 0), QString());
    EXPECT_EQ(CutShortMessage(f, 0), QString());
    EXPECT_EQ(f.record(0).Description.size(), kMaxTextLength);
    EXPECT_EQ(f.record(0).Memo.size(), kMaxTextLength);

    EXPECT_EQ(TooLongMessage(f, 1), QString());
    EXPECT_EQ(CutShortMessage(f, 1),
              QStringLiteral("The Memo: line of record 2 is 65537 characters long; a text may be at most "
                             "65536 characters long.\nThe record is shown with that line cut to the first "
                             "65536 characters; it is not saved."));
    EXPECT_EQ(f.record(1).Memo, QString::fromLatin1(atLimit));
    EXPECT_EQ(f.record(1).Description, QStringLiteral("Shop"));

    EXPECT_EQ(TooLongMessage(f, 2), QString());
    EXPECT_EQ(CutShortMessage(f, 2),
              QStringLiteral("The Kind: line of record 3 is 65537 characters long; a text may be at most "
                             "65536 characters long.\nThe Other: line of record 3 is 65537 characters long; a "
                             "text may be at most 65536 characters long.\nThe record is shown with those "
                             "lines cut to the first 65536 characters; they are not saved."));
    EXPECT_EQ(f.record(2).Type.size(), kMaxTextLength);
    EXPECT_EQ(f.record(2).Data, "X" + QString::fromLatin1(atLimit.left(kMaxTextLength - 1)));

    EXPECT_EQ(TooLongMessage(f, 3),
              QStringLiteral("The Description: line of record 4 is 65537 characters long; a text may be at "
                             "most 65536 characters long. Skipping record"));
    EXPECT_EQ(TooLongMessage(f, 4),
              QStringLiteral("The Amount: line of record 5 is 65537 characters long; a text may be at "
                             "most 65536 characters long. Skipping record"));
}

// Dates as banks write them: "." and "-" separate as "/" does; a year of four
// digits first is year, month, day; a year of one digit after an apostrophe
// is of this century; a two-digit year after a separator is read in the
// century that puts it in the year imported into, else 20xx. Each is read
// through the statement (its order proven over all its dates) and tested
// against the year, for a system that writes the day first and one that
// writes the month first. A date that is no day of the calendar in either
// order cannot be read, with its line.
TEST(QifReader, DatesAsBanksWriteThem)
{
    const struct {
        const char *dates;   // the D lines, separated by "|"
        int year, start;
        const char *readDay;     // "day/month/year:offered" of each record, read day first
        const char *readMonth;   // and month first; nullptr: as read day first
        const char *unreadable;  // what unreadable() says of each record, separated by "|"
    } cases[] = {
        {"15.04.2026|1.5.2026", 2026, 1, "15/04/2026:1 1/5/2026:1", nullptr, "|"},
        {"15-04-2026|01-05-2026", 2026, 1, "15/04/2026:1 01/05/2026:1", nullptr, "|"},
        {"2026-04-15|2026.4.1|2026/12/31", 2026, 1, "15/04/2026:1 1/4/2026:1 31/12/2026:1", nullptr, "||"},
        // Proven month first over every separator but the dot.
        {"04-15-2026|05-01-2026|6/2/26", 2026, 1, nullptr, "15/04/2026:1 01/05/2026:1 2/6/2026:1", "||"},
        // Unproven: the system's order; dots write the day first.
        {"05-04-2026", 2026, 1, "05/04/2026:1", "04/05/2026:1", ""},
        {"05.04.2026", 2026, 1, "05/04/2026:1", nullptr, ""},
        {"3/ 3' 6|12/ 9' 5", 2006, 1, "3/3/2006:1 12/9/2005:0", "3/3/2006:1 9/12/2005:0", "|"},
        {"1/15/95", 1995, 1, nullptr, "15/1/1995:1", ""},
        {"1/15/95", 2026, 1, nullptr, "15/1/2095:0", ""},
        {"15.03.00|15.08.00", 1999, 7, "15/03/2000:1 15/08/2000:0", nullptr, "|"},
        // January to June of a year that begins in July lie in the calendar
        // year after it, in the same century or not.
        {"15.03.99|15.08.98|15.03.98", 1998, 7, "15/03/1999:1 15/08/1998:1 15/03/1998:0", nullptr, "||"},
        {"15/03/07", 2006, 4, "15/03/2007:1", nullptr, ""},
        {"31.13.2026|30.02.2026|2026-13-01|15.04.2026", 2026, 1,
         "31/13/2026:1 30/02/2026:1 01/13/2026:1 15/04/2026:1", nullptr,
         "cannot read the date \"31.13.2026\" on line 2|cannot read the date \"30.02.2026\" on line 5"
         "|cannot read the date \"2026-13-01\" on line 8|"},
        // Read in the other order, the user mends the date.
        {"12/29/2026|29/12/2026|12/30/2026", 2026, 1, nullptr, "29/12/2026:1 12/29/2026:1 30/12/2026:1", "||"},
        {"15 April 2026|1/2", 2026, 1, "//:0 //:0", nullptr,
         "cannot read the date \"15 April 2026\" on line 2|cannot read the date \"1/2\" on line 5"},
        // 29 February is looked for in the year a two-digit year lands in:
        // 2000 and 2096 are leap years, 1900 and 2100 are not.
        {"2/29/00|2/28/00", 2000, 1, nullptr, "29/2/2000:1 28/2/2000:1", "|"},
        {"2/29/00|2/28/00", 2100, 1, nullptr, "29/2/2100:1 28/2/2100:1",
         "cannot read the date \"2/29/00\" on line 2, as its year 00 is read as 2100, which is no leap "
         "year|"},
        {"29.02.00|28.02.00", 1900, 1, "29/02/1900:1 28/02/1900:1", nullptr,
         "cannot read the date \"29.02.00\" on line 2, as its year 00 is read as 1900, which is no leap "
         "year|"},
        {"29-02-96", 2096, 1, "29/02/2096:1", nullptr, ""},
        {"29.02.96", 1996, 1, "29/02/1996:1", nullptr, ""},
        // A year that begins in July 2099 holds February 2100.
        {"29.02.00|30.02.00", 2099, 7, "29/02/2100:1 30/02/2100:1", nullptr,
         "cannot read the date \"29.02.00\" on line 2, as its year 00 is read as 2100, which is no leap year"
         "|cannot read the date \"30.02.00\" on line 5"},
        // No century puts it in a year of 2150: 2000, a leap year.
        {"29.02.00", 2150, 1, "29/02/2000:0", nullptr, ""},
    };
    for (const auto &c : cases) {
        for (const DateOrder system : {DateOrder::DayFirst, DateOrder::MonthFirst}) {
            SCOPED_TRACE(std::string(c.dates) + (system == DateOrder::DayFirst ? ", day first" : ", month first"));
            QByteArray text = "!Type:Bank\n";
            for (const QByteArray &d : QByteArray(c.dates).split('|'))
                text += "D" + d + "\nT-1.00\n^\n";
            const QifFile f = ReadQif(text, system);
            ASSERT_FALSE(f.refused());
            const char *expected = c.readDay && (system == DateOrder::DayFirst || !c.readMonth) ? c.readDay
                : c.readMonth && (system == DateOrder::MonthFirst || !c.readDay)           ? c.readMonth
                                                                                           : nullptr;
            ASSERT_NE(expected, nullptr);
            QStringList read, unreadable;
            for (int i = 0; i < f.count(); ++i) {
                QIFRecord r = f.record(i);
                const bool offered = CheckImportDate(r, c.year, c.start, f.order);
                read << r.Day + QLatin1Char('/') + r.Month + QLatin1Char('/') + r.Year + QLatin1Char(':')
                        + QLatin1Char(offered ? '1' : '0');
                const std::optional<QifFile::UnreadableDate> date = f.unreadable(i, c.year, c.start);
                unreadable << (date ? UnreadableReason(*date) : QString());
            }
            EXPECT_EQ(read.join(QLatin1Char(' ')), QLatin1String(expected));
            EXPECT_EQ(unreadable.join(QLatin1Char('|')), QLatin1String(c.unreadable));
        }
    }
}

// The message before the review names every record whose date cannot be
// read, by its line; a record without a D line by its payee and first line.
TEST(QifReader, DatesThatCannotBeReadAreSaidOnceWithTheirLines)
{
    const QifFile f = ReadQif("!Type:Bank\nD31.13.2026\nT-1.00\n^\nPNo date\nT-2.00\n^\nD14.04.2026\n^\n");
    ASSERT_EQ(f.count(), 3);
    EXPECT_EQ(UnreadableMessage(f),
              QStringLiteral("Date cannot be read, skipping record\n2 of the statement's records have a date that "
                             "cannot be read, and are not offered.\ncannot read the date \"31.13.2026\" on line "
                             "2\nthe record \"No date\" on line 5 has no date"));
    EXPECT_EQ(UnreadableMessage(ReadQif("!Type:Bank\nD14.04.2026\n^\n")), QString());
    // One record is said as one.
    EXPECT_EQ(UnreadableMessage(ReadQif("!Type:Bank\nD31.13.2026\nT-1.00\n^\nD14.04.2026\n^\n")),
              QStringLiteral("Date cannot be read, skipping record\n1 of the statement's records has a date that "
                             "cannot be read, and is not offered.\ncannot read the date \"31.13.2026\" on line 2"));

    // 29 February of a two-digit year is named before the review of a year
    // it lands in 2100 in, where the review would refuse it on Save.
    const QifFile leap =
        ReadQif("!Type:Bank\nD2/29/00\nT-1.00\n^\nD2/28/00\nT-2.00\n^\n", DateOrder::MonthFirst);
    QStringList said;
    for (const StatementMessage &m : MessagesBeforeReview(leap, ImportYear {2100, 1, QLocale::c()}))
        said << m.text;
    EXPECT_EQ(said,
              QStringList {
                  QStringLiteral("Date cannot be read, skipping record\n1 of the statement's records has a "
                                 "date that cannot be read, and is not offered.\ncannot read the date "
                                 "\"2/29/00\" on line 2, as its year 00 is read as 2100, which is no leap "
                                 "year")});
    for (const int year : {2000, 0}) {
        SCOPED_TRACE(year);
        const std::optional<ImportYear> into =
            year ? std::optional(ImportYear {year, 1, QLocale::c()}) : std::nullopt;
        EXPECT_EQ(MessagesBeforeReview(leap, into).size(), 0);
    }
}

// Characters a data file cannot keep are left out of a statement's text
// before its lines are read, and the message before the review says how many:
// the review shows what Save keeps, and every line keeps its number.
TEST(QifReader, CharactersADataFileCannotKeepAreLeftOutAndCounted)
{
    const QByteArray text = "!Type:Bank\nD01/02/2006\nPCaf\x01\xC3\xA9\x0B M\xEF\xBF\xBE\xC3\xBCller\nMNote\x1F\nT-1.00\n^\n"
                            "D31.13.2006\nPShop\nT-2.00\n^\n";
    const QifFile f = ReadQif(text);
    ASSERT_FALSE(f.refused());
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.charactersDropped(), 4);
    EXPECT_EQ(f.record(0).Description, QString::fromUtf8("Café Müller"));
    EXPECT_EQ(f.record(0).Memo, QStringLiteral("Note"));
    const std::optional<QifFile::UnreadableDate> date = f.unreadable(1);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->line, 7);
    const QVector<StatementMessage> said = MessagesBeforeReview(f, std::nullopt);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first().text, QStringLiteral("The statement held 4 characters that a data file cannot keep (control "
                                                "characters); they were left out."));
    EXPECT_FALSE(said.first().caution);

    const QifFile one = ReadQif("!Type:Bank\nD01/02/2006\nPA\x02\nT-1.00\n^\n");
    EXPECT_EQ(one.record(0).Description, QStringLiteral("A"));
    EXPECT_EQ(MessagesBeforeReview(one, std::nullopt).value(0).text,
              QStringLiteral("The statement held 1 character that a data file cannot keep (a control character); it "
                             "was left out."));
    const QifFile clean = ReadQif("!Type:Bank\nD13/02/2006\nPA\tB\nT-1.00\n^\n");
    EXPECT_EQ(clean.charactersDropped(), 0);
    EXPECT_EQ(clean.record(0).Description, QStringLiteral("A\tB"));
    EXPECT_TRUE(MessagesBeforeReview(clean, std::nullopt).isEmpty());
}

// Lines that begin with "!" are never fields of a record: the account list
// and each account's header are no records, each record stands in its own
// section and the block of the account whose header it follows, and the
// records of sections that are no account's statement are only counted.
TEST(QifReader, SectionsAndAccountBlocks)
{
    const struct {
        const char *name;
        const char *text;
        QStringList records;   // payee, section word and block account of each record, "|"-joined
        QString leftOut;
    } cases[] = {
        {"one statement", "!Type:Bank\n^\nD01/02/2006\nPShop\nN1001\n^\n", {"Shop|Bank|"}, QString()},
        {"the account list and two blocks",
         "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n!Clear:AutoSwitch\n"
         "!Account\nNChecking\nTBank\n^\n!Type:Bank \nD01/02/2006\nPShop\n^\n"
         "!Account\nN Savings \nTBank\nDMy savings\n^\n!Type:Bank\nD01/02/2006\nPInterest\n^\n",
         {"Shop|Bank |Checking", "Interest|Bank|Savings"}, QString()},
        {"a \"^\" line after a section's head closes it", "!Account\nNCard\nTCCard\n^\n!Type:CCard\n^\nPBooks\n^\n",
         {"Books|CCard|Card"}, QString()},
        {"a list alone names no block", "!Option:AutoSwitch\n!Account\nNChecking\n^\n!Clear:AutoSwitch\n"
                                        "!Type:Bank\nPShop\n^\n",
         {"Shop|Bank|"}, QString()},
        {"an option the reader does not know", "!Type:Bank\n!Option:MDY\nPShop\n^\n", {"Shop|Bank|"}, QString()},
        {"sections left out, in any case of their heads",
         "!type:cat\nNFood\nE\n^\nNPay\nI\n^\n!Type:Bank\nPShop\n^\n!TYPE:INVST\nNBuyX\nT1,000.00\n^\n!Type:Cat\n"
         "NRent\n^\n",
         {"Shop|Bank|"},
         "Not offered: 3 categories of the category list and 1 investment record, as this program keeps the "
         "statements of bank, cash and card accounts and of other asset and liability accounts only."},
        {"a record the file ends inside in a section left out is counted", "!Type:Bank\nPShop\n^\n!Type:Memorized\nPGas",
         {"Shop|Bank|"},
         "Not offered: 1 memorised transaction, as this program keeps the statements of bank, cash and card "
         "accounts and of other asset and liability accounts only."},
        {"sections of no list this program knows are records of their sections",
         "!Type:Budget\nNFood\n^\n!Type:Bank\nPShop\n^\n!Type:Class\nNHome\n^\nNWork\n^\n!Type:Invoice\nPX\n^\n"
         "!Type:Prices\nP\"X\",1.5,\"1/ 2'26\"\n^\n!Type:Security\nNX\n^\n!Type:Budget\nNRent\n^\n",
         {"Shop|Bank|"},
         "Not offered: 2 records of the section \"!Type:Budget\", 2 classes of the class list, 1 of \"!Type:Invoice\", "
         "1 security price and 1 security of the security list, as this program keeps the statements of bank, cash "
         "and card accounts and of other asset and liability accounts only."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QifFile f = parse(c.text);
        EXPECT_FALSE(f.refused());
        QStringList records;
        for (int i = 0; i < f.count(); ++i)
            records << QStringList {f.record(i).Description, f.section(i), f.account(i)}.join(QLatin1Char('|'));
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(LeftOutMessage(f), c.leftOut);
        EXPECT_TRUE(UnclosedMessage(f).isEmpty());
        // The blocks' headers are no fields of a record.
        for (int i = 0; i < f.count(); ++i)
            EXPECT_FALSE(f.record(i).Data.startsWith(QLatin1Char('!'))) << f.record(i).Data.toStdString();
    }
    // Records outside any block share the null account; a block's own is named.
    const QifFile f = parse("!Type:Bank\nPShop\n^\n");
    EXPECT_TRUE(f.account(0).isNull());
    EXPECT_TRUE(KeptSection(QStringLiteral(" oth l ")));
    EXPECT_FALSE(KeptSection(QString()));
}

// A statement's decimal mark is proven from its amounts as its order is from
// its dates: the mark more of them prove, the user's when none do or as many
// each. Every amount is read with it by the reader of typed amounts, and
// one message says so when it is not the user's, with the amount as the
// user writes it.
TEST(QifReader, TheDecimalMarkIsProvenFromTheAmounts)
{
    const QString said = QStringLiteral("This statement writes its amounts with a decimal %1, as %2; they are read "
                                        "that way, and shown as you write amounts: %3.");
    const QString unshown = QStringLiteral("This statement's amounts do not show their decimal mark, as %1; they are "
                                           "read as you write amounts.");
    const QString grouped = QStringLiteral("This statement groups the digits of its amounts with %1, as %2, so its "
                                           "decimal mark is a %3; they are read that way, and shown as you write "
                                           "amounts: %4.");
    const struct {
        const char *amounts;   // the T lines, separated by "|"
        QChar user;
        QChar read;
        const char *saved;     // each amount read, "-" when it does not read
        QString message;
    } cases[] = {
        {"1.250,00|-12,50|3", u'.', u',', "1250.00 -12.50 3.00", said.arg("comma", "1.250,00", "1,250.00")},
        {"-12,5|1.250.000", u'.', u',', "-12.50 1250000.00", said.arg("comma", "-12,5", "-12.50")},
        {"1,250.00|-12.50", u'.', u'.', "1250.00 -12.50", {}},
        {"1,250.00|-12.50|+7", u',', u'.', "1250.00 -12.50 7.00", said.arg("point", "1,250.00", "1.250,00")},
        // An amount that writes the mark is named before one that groups with the other.
        {"-1.250.000|-12,50", u'.', u',', "-1250000.00 -12.50", said.arg("comma", "-12,50", "-12.50")},
        {"1,250,000|-12.5", u',', u'.', "1250000.00 -12.50", said.arg("point", "-12.5", "-12,50")},
        // Where none writes it, the grouping is said, not a decimal mark the amount does not show.
        {"1,250,000|3", u',', u'.', "1250000.00 3.00", grouped.arg("commas", "1,250,000", "point", "1.250.000,00")},
        {"-1.250.000", u'.', u',', "-1250000.00", grouped.arg("points", "-1.250.000", "comma", "-1,250,000.00")},
        {"1.250,00", u',', u',', "1250.00", {}},
        // Neither proven: the user's, and said where it matters.
        {"1,250|-12|7", u'.', u'.', "1250.00 -12.00 7.00", unshown.arg("1,250")},
        {"1,250|-12|7", u',', u',', "1.25 -12.00 7.00", unshown.arg("1,250")},
        {"-20|+7|1 250", u'.', u'.', "-20.00 7.00 1250.00", {}},
        {"-20|+7|1 250", u',', u',', "-20.00 7.00 1250.00", {}},
        {"-20|-1,234", u',', u',', "-20.00 -", unshown.arg("-1,234")},
        // Both: the mark more of them prove; an amount of the other does not read.
        {"-12,50|3,10|1.00", u'.', u',', "-12.50 3.10 -", said.arg("comma", "-12,50", "-12.50")},
        {"-12,50|1.00", u',', u',', "-12.50 -", {}},
        {"-12,50|1.50", u'.', u'.', "- 1.50", {}},
        // A currency sign around the figure proves as the figure does.
        {"-41,94 \u20ac|\u20ac-1.234,56|1,250", u'.', u',', "-41.94 -1234.56 1.25",
         said.arg("comma", "-41,94 \u20ac", "-41.94")},
        {"-$41.94|$1,000.00|$-5.25", u',', u'.', "-41.94 1000.00 -5.25",
         said.arg("point", "-$41.94", "-41,94")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.amounts) + ", user " + char(c.user.unicode()));
        // The user's format, which the message writes the amount in.
        NumberFormatScope format(c.user == u',' ? QLocale(QLocale::German, QLocale::Germany) : UsLocale());
        QByteArray text = "!Type:Bank\n";
        for (const QByteArray &a : QByteArray(c.amounts).split('|'))
            text += "D01/02/2026\nT" + a + "\n^\n";
        const QifFile f = ReadQif(text, DateOrder::DayFirst, c.user);
        EXPECT_EQ(f.decimalMark, c.read);
        QStringList saved;
        for (int i = 0; i < f.count(); ++i) {
            const std::optional<Money> m = StatementAmount(f.record(i).Amount, f.decimalMark);
            saved << (m ? m->SaveValue() : QStringLiteral("-"));
        }
        EXPECT_EQ(saved.join(QLatin1Char(' ')), QLatin1String(c.saved));
        EXPECT_EQ(MarkMessage(f), c.message);
    }
}

// The decimal mark is proven over every amount the statement writes: a
// record's T line, its U line (the same amount again) and its split lines'
// "$". A statement whose T lines prove nothing ("-1.250") but whose other
// amounts write a decimal comma reads every amount with the comma: "-1.250"
// is 1,250.00, not 1.25, and the split lines read as figures.
TEST(QifReader, TheDecimalMarkIsProvenOverEveryAmount)
{
    const struct {
        const char *name;
        const char *record;   // the lines after the date
        const char *read;     // the T line's amount, then each split line's, read with the mark proven
    } cases[] = {
        {"split lines", "T-1.250\nSRent\n$-1.000,50\nSFees\n$-249,50\n", "-1250.00 -1000.50 -249.50"},
        {"a U line", "T-1.250\nU-1.250,00\n", "-1250.00"},
        {"split lines with currency signs", "T-1.250\nSRent\n$-1.000,50 \xe2\x82\xac\nSFees\n$-249,50 \xe2\x82\xac\n",
         "-1250.00 -1000.50 -249.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumberFormatScope format(UsLocale());
        const QifFile f = ReadQif(QByteArray("!Type:Bank\nD01/02/2026\n") + c.record + "^\n", DateOrder::DayFirst, u'.');
        ASSERT_EQ(f.count(), 1);
        EXPECT_EQ(f.decimalMark, u',');
        const QIFRecord r = f.record(0);
        QStringList amounts {r.Amount}, read;
        for (const QIFSplit &s : r.Splits)
            amounts << s.Amount;
        for (const QString &amount : std::as_const(amounts)) {
            const std::optional<Money> m = StatementAmount(amount, f.decimalMark);
            read << (m ? m->SaveValue() : QStringLiteral("-"));
        }
        EXPECT_EQ(read.join(QLatin1Char(' ')), QLatin1String(c.read));
        EXPECT_FALSE(MarkMessage(f).isEmpty());
    }
}
