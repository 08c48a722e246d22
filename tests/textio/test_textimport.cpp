// Reading the exchange files: every error of the three imports, the frame
// (delimiters, line ends, Skip and Cancel), the records built, and the round
// trip of a year through its three files.
#include "ExchangeFixture.h"

#include "core/TextLimit.h"
#include "document/DefinitionRules.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"
#include "support/Printers.h"
#include "support/NumberFormatScope.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <ostream>

namespace {

using textio::ExchangeList;
using textio::ImportAnswer;
namespace msg = textio::msg;

textio::ImportResult Import(CoinhrbrData &doc, ExchangeList list, const QString &text, ErrorLog &log)
{
    return textio::ImportExchangeText(doc, list, text, log.handler());
}

// ---- Every error message, one line each -------------------------------------------

struct ErrorRow {
    ExchangeList list;
    const char *line;
    QStringList messages;   // in the order shown; empty: the line is taken
};

const ErrorRow kErrorRows[] = {
    // Transactions of the year July 2006 - June 2007: the first error only.
    {ExchangeList::Transactions, "Day\tMonth\tYear\tCategory\tDescription\tAmount", {msg::InvalidDay}},
    {ExchangeList::Transactions, "0\t8\t2006\tFood\tLunch\t1.00", {msg::InvalidDay}},
    {ExchangeList::Transactions, "32\t8\t2006\tFood\tLunch\t1.00", {msg::InvalidDay}},
    {ExchangeList::Transactions, "3.7\t8\t2006\tFood\tLunch\t1.00", {msg::InvalidDay}},
    {ExchangeList::Transactions, "0\t13\t2006\tFood\tLunch\t1.00", {msg::InvalidDay}},
    {ExchangeList::Transactions, "31\t2\t2007\tFood\tLunch\t1.00", {msg::InvalidDay}},
    {ExchangeList::Transactions, "28\t2\t2007\tFood\tLunch\t1.00", {}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\t1.00", {}},
    {ExchangeList::Transactions, "3\t13\t2006\tFood\tLunch\t1.00", {msg::InvalidMonth}},
    {ExchangeList::Transactions, "3\t2\t2006\tFood\tLunch\t1.00", {msg::InvalidYear}},
    {ExchangeList::Transactions, "3\t8\t2007\tFood\tLunch\t1.00", {msg::InvalidYear}},
    {ExchangeList::Transactions, "3\t8\t2006\tFuel\tLunch\t1.00", {msg::InvalidCategory}},
    {ExchangeList::Transactions, "3\t8\t2006\tfood\tLunch\t1.00", {msg::InvalidCategory}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\t\t1.00", {msg::NoDescription}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch", {msg::NoDescription}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\t", {msg::NoAmount}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\tabc", {msg::InvalidAmount}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\t12,50", {msg::InvalidAmount}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\t1.00\t2.00", {msg::InvalidAmount}},
    {ExchangeList::Transactions, "3\t8\t2006\tFood\tLunch\t100000000.00", {msg::AmountTooLarge}},
    {ExchangeList::Transactions, "3,8", {msg::InvalidDelimiter}},
    {ExchangeList::Transactions, "\t", {msg::InvalidDay}},
    // Accounts: every check of the line reports.
    {ExchangeList::Accounts,
     "Year\tStart Month\tAccount number\tDescription\tInitial value",
     {msg::InvalidYear, msg::InvalidStartMonth}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t-250.00", {}},
    {ExchangeList::Accounts, "2007\t7\t400-4\tLoan\t1.00", {msg::InvalidYear}},
    {ExchangeList::Accounts, "2006\t1\t400-4\tLoan\t1.00", {msg::InvalidStartMonth}},
    {ExchangeList::Accounts, "0\t7\t\tLoan\t1.00", {msg::InvalidYear, msg::InvalidAccountNumber}},
    {ExchangeList::Accounts, "2006\t7\t100-1\tLoan\t1.00", {msg::DuplicateAccountNumber}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan", {msg::InvalidDescription}},
    {ExchangeList::Accounts, "2006\t7\t400-4\t\t1.00", {msg::InvalidDescription}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t", {msg::NoInitialAmount}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t1.2.3", {msg::InvalidInitialValue}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t123456789.00", {}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t-92233720368547758.07", {}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t92233720368547758.08", {msg::InitialTooBig}},
    {ExchangeList::Accounts, "2006\t7\t400-4\tLoan\t-92233720368547758.08", {msg::InitialTooBig}},
    {ExchangeList::Accounts, "2006,7", {msg::InvalidDelimiterCannotProcess}},
    // Categories: the first five checks each report, the last column's
    // only when those passed.
    {ExchangeList::Categories,
     "Description\tAccount number\tType\tBudget",
     {msg::InvalidAccountNumber, msg::InvalidCategoryType}},
    {ExchangeList::Categories, "Fuel\t300-3\texpense\t80.00", {}},
    {ExchangeList::Categories, "\t100-1\tpet\t1.00", {msg::MissingDescription, msg::InvalidCategoryType}},
    {ExchangeList::Categories, "Food\t100-1\texpense\t1.00", {msg::DuplicateCategory}},
    {ExchangeList::Categories,
     "Fuel\t\texpense\t1.00",
     {msg::MissingAccountNumber, msg::InvalidAccountNumber}},
    {ExchangeList::Categories, "Fuel\t999\texpense\t1.00", {msg::InvalidAccountNumber}},
    {ExchangeList::Categories, "Fuel\t100-1\tExpense\t1.00", {msg::InvalidCategoryType}},
    {ExchangeList::Categories, "Fuel\t100-1\texpense\t", {msg::NoBudgetAmount}},
    {ExchangeList::Categories, "Fuel\t100-1\tincome\tabc", {msg::InvalidBudget}},
    {ExchangeList::Categories, "Fuel\t100-1\texpense\t100000000.00", {msg::BudgetTooBig}},
    {ExchangeList::Categories, "Fuel\t100-1\ttransfer\t", {msg::NoToAccount}},
    {ExchangeList::Categories, "Fuel\t100-1\ttransfer\t999", {msg::InvalidToAccount}},
    {ExchangeList::Categories, "Fuel\t100-1\ttransfer\t100-1", {msg::IdenticalToAccount}},
    {ExchangeList::Categories, "Fuel,100", {msg::InvalidDelimiter}},
};

TEST(TextImportErrors, EveryMessageOfTheImports)
{
    QSet<QString> seen;
    for (const ErrorRow &row : kErrorRows) {
        SCOPED_TRACE(row.line);
        CoinhrbrData doc;
        BuildSampleYear(doc);
        const int before = doc.AccountCount + doc.CategoryCount + doc.EntryCount;
        ErrorLog log;
        const textio::ImportResult r = Import(doc, row.list, QString::fromUtf8(row.line), log);
        EXPECT_EQ(log.messages, row.messages);
        // The error window shows the whole line, also for later errors.
        for (const QString &line : log.lines)
            EXPECT_EQ(line, QString::fromUtf8(row.line));
        const int taken = row.messages.isEmpty() ? 1 : 0;
        EXPECT_EQ(r.taken, taken);
        EXPECT_EQ(r.dropped, 1 - taken);
        EXPECT_EQ(doc.AccountCount + doc.CategoryCount + doc.EntryCount, before + taken);
        EXPECT_EQ(doc.DirtyData, taken == 1);
        EXPECT_TRUE(doc.CountsConsistent());
        for (const QString &m : row.messages)
            seen.insert(m);
    }
    for (const QString &m : {msg::InvalidDelimiter,
                             msg::InvalidDelimiterCannotProcess,
                             msg::InvalidDay,
                             msg::InvalidMonth,
                             msg::InvalidYear,
                             msg::InvalidCategory,
                             msg::NoDescription,
                             msg::NoAmount,
                             msg::InvalidAmount,
                             msg::AmountTooLarge,
                             msg::InvalidStartMonth,
                             msg::InvalidAccountNumber,
                             msg::DuplicateAccountNumber,
                             msg::InvalidDescription,
                             msg::NoInitialAmount,
                             msg::InvalidInitialValue,
                             msg::InitialTooBig,
                             msg::MissingDescription,
                             msg::DuplicateCategory,
                             msg::MissingAccountNumber,
                             msg::InvalidCategoryType,
                             msg::NoBudgetAmount,
                             msg::InvalidBudget,
                             msg::BudgetTooBig,
                             msg::NoToAccount,
                             msg::InvalidToAccount,
                             msg::IdenticalToAccount})
        EXPECT_TRUE(seen.contains(m)) << m.toStdString() << " has no row";
}

// ---- The frame ---------------------------------------------------------------------

TEST(TextImportFrame, CommasSwitchOnceAndForAll)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    const textio::ImportResult r =
        Import(doc, ExchangeList::Transactions,
               "Day,Month,Year,Category,Description,Amount\n"
               "4,8,2006,Food,Bread,2.50\n"
               "5\t8\t2006\tFood\tTabbed\t1.00\n"   // no comma: TAB is not taken back
               "6,8\n"                              // one comma: passes, then fails a field
               "7,8,2006,Food,Milk,1.10\n",
               log);
    EXPECT_EQ(log.messages, QStringList({msg::InvalidDay, msg::InvalidDelimiter, msg::InvalidMonth}));
    EXPECT_EQ(log.delimiterErrors, QList<bool>({false, true, false}));
    EXPECT_EQ(r.taken, 2);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(doc.Ledger[1].Description, "Bread");
    EXPECT_EQ(doc.Ledger[2].Description, "Milk");
}

TEST(TextImportFrame, OneCommaUnderTabIsADelimiterError)
{
    CoinhrbrData doc;
    BuildSampleYear(doc);
    ErrorLog log;
    Import(doc, ExchangeList::Transactions,
           "4\t8\t2006\tFood\tBread\t2.50\n4,8\n5\t8\t2006\tFood\tMilk\t1.10\n", log);
    EXPECT_EQ(log.messages, QStringList({msg::InvalidDelimiter}));
    EXPECT_EQ(doc.EntryCount, 7);
}

TEST(TextImportFrame, CancelEndsTheImportAndKeepsWhatWasAdded)
{
    for (ExchangeList list : {ExchangeList::Transactions, ExchangeList::Accounts, ExchangeList::Categories}) {
        CoinhrbrData doc;
        BuildSampleYear(doc);
        const QString good = list == ExchangeList::Transactions ? "4\t8\t2006\tFood\tBread\t2.50"
            : list == ExchangeList::Accounts                    ? "2006\t7\t400-4\tLoan\t1.00"
                                                                : "Fuel\t300-3\texpense\t80.00";
        ErrorLog log;
        log.answer = ImportAnswer::Cancel;
        const int before = doc.AccountCount + doc.CategoryCount + doc.EntryCount;
        const textio::ImportResult r = Import(doc, list, good + "\nbad\tline\n" + good + "\nx\n", log);
        EXPECT_EQ(log.messages.size(), 1);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.lines, 2);
        EXPECT_EQ(r.taken, 1);
        EXPECT_EQ(doc.AccountCount + doc.CategoryCount + doc.EntryCount, before + 1);
    }
}

TEST(TextImportFrame, AnAccountsDelimiterErrorEndsTheImportWhateverTheAnswer)
{
    CoinhrbrData doc;
    BuildSampleYear(doc);
    ErrorLog log;   // answers Skip
    const textio::ImportResult r =
        Import(doc, ExchangeList::Accounts,
               "2006\t7\t400-4\tLoan\t1.00\nno delimiter\n2006\t7\t500-5\tCar\t1.00\n", log);
    EXPECT_EQ(log.messages, QStringList({msg::InvalidDelimiterCannotProcess}));
    EXPECT_EQ(log.lines, QStringList({"no delimiter"}));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(doc.AccountCount, 4);
}

TEST(TextImportFrame, LineEndsOfAnyKind)
{
    for (const char *end : {"\n", "\r\n", "\r"}) {
        const QString e = QString::fromLatin1(end);
        CoinhrbrData doc;
        BuildSampleDefinitions(doc);
        ErrorLog log;
        const textio::ImportResult r =
            Import(doc, ExchangeList::Transactions,
                   "4\t8\t2006\tFood\tBread\t2.50" + e + "5\t8\t2006\tFood\tMilk\t1.10", log);
        EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(',').toStdString();
        EXPECT_EQ(r.lines, 2);
        ASSERT_EQ(doc.EntryCount, 2);
        EXPECT_EQ(doc.Ledger[1].Amount, M(2, 50));
        EXPECT_EQ(doc.Ledger[2].Amount, M(1, 10));
    }
}

TEST(TextImportFrame, BytesDecodeWithoutLosingACharacter)
{
    EXPECT_EQ(textio::DecodeExchangeBytes("\xEF\xBB\xBF"
                                          "Caf\xC3\xA9\t1"),
              QString::fromUtf8("Café\t1"));
    // Not UTF-8: read as Latin-1 rather than with replacement characters.
    EXPECT_EQ(textio::DecodeExchangeBytes("Caf\xE9\t1"), QString::fromUtf8("Café\t1"));
}

// Characters a data file cannot keep are left out of each line before its
// checks, in each list, and counted: a category name that holds one is
// found, a text is taken as Save writes it, an error window shows the line
// without them; a character beyond the Basic Multilingual Plane stays whole.
TEST(TextImportFrame, CharactersADataFileCannotKeepAreLeftOutOfEachLine)
{
    const QString loneSurrogate(QChar(0xDC00));
    const struct {
        const char *name;
        ExchangeList list;
        QString text;
        QString kept;   // the description or number of the last record taken
        qsizetype dropped;
        QStringList errorLines;
    } cases[] = {
        {"transactions", ExchangeList::Transactions,
         QStringLiteral("4\t8\t2006\tFo\u0001od\tBr\u0008ead \U0001F35E\t2.50\n5\t8\t2006\tFood\tMilk\uFFFF\t1.10"),
         QStringLiteral("Milk"), 3, {}},
        {"categories", ExchangeList::Categories, QStringLiteral("Ga\u001Fs\t200-2\texpense\t-1.00"),
         QStringLiteral("Gas"), 1, {}},
        {"accounts", ExchangeList::Accounts, QStringLiteral("2006\t7\t900-9\u000C\tLoan") + loneSurrogate + QStringLiteral("\t1.00"),
         QStringLiteral("900-9"), 2, {}},
        {"a line refused shows without them", ExchangeList::Transactions,
         QStringLiteral("4\t8\t2006\tFood\tBread\u0007\tx"), QString(), 1,
         {QStringLiteral("4\t8\t2006\tFood\tBread\tx")}},
        {"none", ExchangeList::Transactions, QStringLiteral("4\t8\t2006\tFood\tBread\t2.50"),
         QStringLiteral("Bread"), 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoinhrbrData doc;
        BuildSampleDefinitions(doc);
        if (c.list == ExchangeList::Categories) {
            while (doc.CategoryCount > 0)
                doc.RemoveCategory(doc.CategoryCount);
        }
        if (c.list == ExchangeList::Accounts) {
            doc.Year = 2006;
            doc.StartMonth = 7;
        }
        ErrorLog log;
        const textio::ImportResult r = Import(doc, c.list, c.text, log);
        EXPECT_EQ(r.charactersDropped, c.dropped);
        EXPECT_EQ(log.lines, c.errorLines);
        if (c.kept.isNull())
            continue;
        EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(',').toStdString();
        const QString last = c.list == ExchangeList::Transactions ? doc.Ledger[doc.EntryCount].Description
            : c.list == ExchangeList::Categories                  ? doc.Categories[doc.CategoryCount].Description
                                                                  : doc.Accounts[doc.AccountCount].Number;
        EXPECT_EQ(last, c.kept);
    }
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    Import(doc, ExchangeList::Transactions, QStringLiteral("4\t8\t2006\tFood\tBr\u0008ead \U0001F35E\t2.50"), log);
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1].Description, QStringLiteral("Bread \U0001F35E"));
}

// ---- The records ---------------------------------------------------------------------

TEST(TextImportAccounts, ADocumentWithoutAYearTakesItFromTheFirstLineThatPasses)
{
    CoinhrbrData doc;
    ErrorLog log;
    Import(doc, ExchangeList::Accounts,
           "Year\tStart Month\tAccount number\tDescription\tInitial value\n"
           "2006\t7\t100-1\tCheque\t-250.00\n"
           "2007\t7\t200-2\tSavings\t1.00\n"
           "2006\t7\t300-3\tCard\t0.05\n",
           log);
    // No start month yet: the header line reports its year only.
    EXPECT_EQ(log.messages, QStringList({msg::InvalidYear, msg::InvalidYear}));
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.StartMonth, 7);
    EXPECT_EQ(doc.FinalYear, 2006);
    EXPECT_EQ(doc.Month, 7);
    ASSERT_EQ(doc.AccountCount, 2);
    EXPECT_EQ(doc.Accounts[1].BankNo, 1);
    EXPECT_EQ(doc.Accounts[2].BankNo, 2);
    EXPECT_EQ(doc.Accounts[1].Initial, M(-250, 0));
    EXPECT_EQ(doc.Accounts[1].Final, M(0, 0));
    EXPECT_EQ(doc.Accounts[2].Number, "300-3");
}

// The document takes its year and start month from the first line that
// holds both; a line with a year but no real start month cannot give it one
// and is refused; from then on both are checked. A header line, which has no
// year, reports its year only.
TEST(TextImportAccounts, TheYearAndStartMonthComeFromTheFirstLineHoldingBoth)
{
    CoinhrbrData doc;
    ErrorLog log;
    Import(doc, ExchangeList::Accounts,
           "Year\tStart Month\tAccount number\tDescription\tInitial value\n"
           "2006\tJuly\t100-1\tCheque\t1.00\n"
           "2006\t13\t200-2\tSavings\t2.00\n"
           "2006\t7\t300-3\tCard\t3.00\n"
           "2006\t8\t400-4\tLoan\t4.00\n"
           "2006\tJuly\t500-5\tSpare\t5.00\n",
           log);
    EXPECT_EQ(log.messages, QStringList({msg::InvalidYear, msg::InvalidStartMonth, msg::InvalidStartMonth,
                                         msg::InvalidStartMonth, msg::InvalidStartMonth}));
    EXPECT_EQ(log.lines, QStringList({"Year\tStart Month\tAccount number\tDescription\tInitial value",
                                      "2006\tJuly\t100-1\tCheque\t1.00", "2006\t13\t200-2\tSavings\t2.00",
                                      "2006\t8\t400-4\tLoan\t4.00", "2006\tJuly\t500-5\tSpare\t5.00"}));
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.StartMonth, 7);
    ASSERT_EQ(doc.AccountCount, 1);
    EXPECT_EQ(doc.Accounts[1].Number, "300-3");
}

TEST(TextImportCategories, BudgetsAndAccountsByKey)
{
    CoinhrbrData doc;
    BuildSampleYear(doc);
    while (doc.CategoryCount > 0)
        doc.RemoveCategory(doc.CategoryCount);
    ErrorLog log;
    Import(doc, ExchangeList::Categories,
           "Rent\t200-2\texpense\t-1.00\n"   // no budget stays no budget
           "Tips\t300-3\tincome\t-5.00\n"    // another negative budget: 0.00
           "Move\t300-3\ttransfer\t200-2\n"
           "Odd\t100-1\texpense\t.5\n",
           log);
    EXPECT_TRUE(log.messages.isEmpty());
    ASSERT_EQ(doc.CategoryCount, 4);
    const Category &rent = doc.Categories[1];
    EXPECT_EQ(rent.Budget, DefinitionRules::NoBudget());
    EXPECT_TRUE(rent.Expense);
    EXPECT_EQ(rent.AccountNo, 2);   // the key of 200-2, which stands first
    EXPECT_EQ(doc.Categories[2].Budget, M(0, 0));
    EXPECT_FALSE(doc.Categories[2].Expense || doc.Categories[2].Transfer);
    const Category &move = doc.Categories[3];
    EXPECT_TRUE(move.Transfer);
    EXPECT_EQ(move.AccountNo, 3);
    EXPECT_EQ(move.ToAccount, 2);
    EXPECT_EQ(move.Budget, DefinitionRules::NoBudget());
    EXPECT_EQ(doc.Categories[4].Budget, M(0, 50));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(doc.Categories[i].CatNo, i);
}

// The keys of imported records follow the windows' rule record by record,
// also in a list whose keys are damaged (a key above the count taken).
TEST(TextImportKeys, EachNewRecordTakesTheKeyTheWindowsWouldGive)
{
    using DefinitionRules::CategoryKind;
    // Categories keyed 1 and 3: the count + 1 (3) is taken.
    const auto damaged = [](CoinhrbrData &d) {
        BuildSampleDefinitions(d);
        while (d.CategoryCount > 0)
            d.RemoveCategory(d.CategoryCount);
        d.AppendCategory(MakeCategory(1, "Food", CategoryKind::Expense, 1, 0, "1.00"));
        d.AppendCategory(MakeCategory(3, "Rent", CategoryKind::Expense, 1, 0, "1.00"));
    };
    CoinhrbrData doc;
    damaged(doc);
    CoinhrbrData reference;
    damaged(reference);
    ErrorLog log;
    Import(doc, ExchangeList::Categories, "Fuel\t100-1\texpense\t1.00\nTips\t100-1\tincome\t1.00\n", log);
    ASSERT_TRUE(log.messages.isEmpty());
    ASSERT_EQ(doc.CategoryCount, 4);
    for (int i = 3; i <= 4; ++i) {
        Category c = doc.Categories[i];
        c.CatNo = DefinitionRules::NextCategoryKey(reference);
        reference.AppendCategory(c);
        EXPECT_EQ(doc.Categories[i].CatNo, c.CatNo) << "category " << i;
    }
    EXPECT_EQ(doc.Categories[3].CatNo, 4);
    EXPECT_EQ(doc.Categories[4].CatNo, 5);

    // Accounts keyed 2, 1, 3 in dragged order, then one keyed 5: the
    // count + 1 (5) is taken, so the keys go on past the largest.
    CoinhrbrData accounts;
    BuildSampleDefinitions(accounts);
    accounts.AppendAccount(MakeAccount(5, "500-5", "0.00", "Spare"));
    Import(accounts, ExchangeList::Accounts, "2006\t7\t600-6\tA\t1.00\n2006\t7\t700-7\tB\t1.00\n", log);
    ASSERT_TRUE(log.messages.isEmpty());
    ASSERT_EQ(accounts.AccountCount, 6);
    EXPECT_EQ(accounts.Accounts[5].BankNo, 6);
    EXPECT_EQ(accounts.Accounts[6].BankNo, 7);
}

TEST(TextImportTransactions, EntriesFromTheirCategoryInDateOrder)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    Import(doc, ExchangeList::Transactions,
           "9\t11\t2006\tTo savings\tLater\t5.00\n"
           "2\t8\t2006\tFood\tEarlier\t1.00\n"
           "9\t11\t2006\tFood\tSame day\t2.00\n",
           log);
    ASSERT_EQ(doc.EntryCount, 3);
    EXPECT_EQ(doc.Ledger[1].Description, "Earlier");
    EXPECT_EQ(doc.Ledger[2].Description, "Later");
    EXPECT_EQ(doc.Ledger[3].Description, "Same day");
    const Transaction &t = doc.Ledger[2];
    // "To savings" has key 2 at position 3.
    EXPECT_EQ(t.Kind, 1);
    EXPECT_EQ(t.KindofDesc, "To savings");
    EXPECT_TRUE(t.Transfer);
    EXPECT_EQ(t.AccountNo, 1);
    EXPECT_EQ(t.ToAccount, 2);
    EXPECT_EQ(doc.Ledger[1].Kind, 2);
    EXPECT_TRUE(doc.Ledger[1].Expense);
    EXPECT_EQ(doc.Months, 5);   // November in a year begun in July
}

// A file of a million lines with the latest date first: every line is
// taken, the ledger ends in date order and the entries of one date keep the
// order of the file.
TEST(TextImportTransactions, AMillionLinesLatestFirst)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    const int lines = 1000000;
    QString text;
    text.reserve(qsizetype(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        // June 2007 back to July 2006, 28 days a month, each date many times.
        const int step = i / 2977;   // 336 dates
        const int month = (5 - step / 28 + 12) % 12 + 1;
        const int day = 28 - step % 28;
        text += QString::number(day) + u'\t' + QString::number(month) + u'\t'
            + QString::number(month >= 7 ? 2006 : 2007) + QStringLiteral("\tFood\t") + QString::number(i)
            + QStringLiteral("\t1.00\n");
    }
    ErrorLog log;
    const textio::ImportResult r = Import(doc, ExchangeList::Transactions, text, log);
    EXPECT_EQ(r.taken, lines);
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.value(0).toStdString();
    ASSERT_EQ(doc.EntryCount, lines);
    EXPECT_TRUE(doc.CountsConsistent());
    EXPECT_EQ(doc.Ledger[1].Month, 7);
    EXPECT_EQ(doc.Ledger[1].Day, 1);
    EXPECT_EQ(doc.Ledger[lines].Month, 6);
    EXPECT_EQ(doc.Ledger[lines].Day, 28);
    int outOfOrder = 0;
    for (int i = 2; i <= lines; ++i) {
        const Transaction &a = doc.Ledger[i - 1], &b = doc.Ledger[i];
        if (CoinhrbrData::DateBefore(b, a)
            || (!CoinhrbrData::DateBefore(a, b) && a.Description.toInt() > b.Description.toInt()))
            ++outOfOrder;
    }
    EXPECT_EQ(outOfOrder, 0);
}

// ---- Round trip ------------------------------------------------------------------------

// A year exported, then read into an empty document list by list, skipping
// the three header lines, exports the same three files again.
TEST(TextImportRoundTrip, AYearComesBackWholeUnderEitherDecimalSymbol)
{
    for (const CCNumberFormat *format : {&PointFormat(), &CommaFormat()}) {
        NumberFormatScope scope(*format);
        CoinhrbrData original;
        BuildSampleYear(original);
        CoinhrbrData copy;
        ErrorLog log;
        for (ExchangeList list :
             {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
            Import(copy, list, textio::ExchangeText(original, list), log);
        EXPECT_EQ(log.messages,
                  QStringList({msg::InvalidYear, msg::InvalidAccountNumber, msg::InvalidCategoryType,
                               msg::InvalidDay}));
        EXPECT_EQ(copy.Year, 2006);
        EXPECT_EQ(copy.StartMonth, 7);
        EXPECT_EQ(copy.Months, 12);
        for (ExchangeList list :
             {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
            EXPECT_EQ(textio::ExchangeText(copy, list), textio::ExchangeText(original, list));
        // The figures behind the texts: the same balances.
        original.CalculateBalances();
        copy.CalculateBalances();
        for (int i = 1; i <= original.AccountCount; ++i)
            EXPECT_EQ(copy.Accounts[i].Final, original.Accounts[i].Final) << i;
    }
}

// A balance beyond what may be typed (carried forward in a currency of
// large units) comes back from its accounts file to the cent, as the data
// file keeps it; only a figure beyond 64 bits is refused.
TEST(TextImportRoundTrip, AnInitialBalanceBeyondTheTypedLimitComesBackExactly)
{
    for (const char *initial : {"150000000.00", "-150000000.00", "99999999.99", "100000000.00",
                                "92233720368547758.07", "-92233720368547758.07"}) {
        SCOPED_TRACE(initial);
        CoinhrbrData original;
        BuildSampleYear(original);
        original.Accounts[2].Initial = Money::fromText(QString::fromLatin1(initial));
        const QString text = textio::ExchangeText(original, ExchangeList::Accounts);
        EXPECT_TRUE(text.contains(QStringLiteral("\t") + QLatin1String(initial) + QStringLiteral("\n")));
        CoinhrbrData copy;
        ErrorLog log;
        Import(copy, ExchangeList::Accounts, text, log);
        EXPECT_EQ(log.messages, QStringList {msg::InvalidYear});   // the header line
        ASSERT_EQ(copy.AccountCount, original.AccountCount);
        for (int i = 1; i <= original.AccountCount; ++i)
            EXPECT_EQ(copy.Accounts[i].Initial, original.Accounts[i].Initial) << i;
        EXPECT_EQ(copy.Accounts[2].Initial.SaveValue(), QLatin1String(initial));
        EXPECT_EQ(textio::ExchangeText(copy, ExchangeList::Accounts), text);
    }
}

// The transactions file of a year of 440,000 entries, about as many as a
// data file within its bound holds, is larger than 16 MB (here 22 MB):
// written by the export and read back by the import, a piece at a time,
// entry for entry.
TEST(TextImportRoundTrip, TheExportOfTheLargestYearImportsBack)
{
    CoinhrbrData original;
    BuildSampleDefinitions(original);
    const int entries = 440000;
    QList<Transaction> ledger;
    ledger.reserve(entries);
    const Category &food = original.Categories[original.GetCatIndex(3)];
    for (int i = 0; i < entries; ++i) {
        const int month = (6 + i / (entries / 12)) % 12 + 1;
        ledger.append(EntryIn(food, i % 28 + 1, month, month >= 7 ? 2006 : 2007,
                              QStringLiteral("Groceries at the market %1").arg(i), "-12.34"));
    }
    original.AddTransactions(ledger);
    ASSERT_EQ(original.EntryCount, entries);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Transactions"));
    QString error;
    ASSERT_TRUE(textio::ExportExchangeFile(original, ExchangeList::Transactions, path, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), qint64(17) << 20);

    CoinhrbrData copy;
    BuildSampleDefinitions(copy);
    ErrorLog log;
    bool read = false;
    QString why;
    const textio::ImportResult r =
        textio::ImportExchangeFile(copy, ExchangeList::Transactions, path, log.handler(), &read, &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(r.taken, entries);
    EXPECT_EQ(log.messages, QStringList {msg::InvalidDay});   // the header line
    ASSERT_EQ(copy.EntryCount, entries);
    EXPECT_TRUE(textio::ExchangeText(copy, ExchangeList::Transactions)
                == textio::ExchangeText(original, ExchangeList::Transactions));
    copy.CalculateBalances();
    original.CalculateBalances();
    for (int i = 1; i <= original.AccountCount; ++i)
        EXPECT_EQ(copy.Accounts[i].Final, original.Accounts[i].Final) << i;
}

// An export its import would refuse is never written: a year whose every
// entry names a category of the longest name would make a file beyond the
// bound, and the export says so instead, leaving nothing behind.
TEST(TextImportRoundTrip, AnExportBeyondWhatTheImportReadsIsNotWritten)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    doc.Categories[doc.GetCatIndex(3)].Description = QString(kMaxTextLength, QLatin1Char('F'));
    for (int i = 0; i < 1030; ++i)
        AddEntry(doc, 15, 8, 2006, 3, "Groceries", "1.00");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Transactions"));
    QString error;
    EXPECT_FALSE(textio::ExportExchangeFile(doc, ExchangeList::Transactions, path, &error));
    EXPECT_EQ(error, QStringLiteral("it would be 64.4 MB; an exchange file is at most 64 MB"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The accounts and categories of that year are written as ever.
    EXPECT_TRUE(textio::ExportExchangeFile(doc, ExchangeList::Categories, path, &error));
}

TEST(TextImportRoundTrip, EveryLineIsTakenOrReported)
{
    CoinhrbrData original;
    BuildSampleYear(original);
    QString text = textio::ExchangeText(original, ExchangeList::Transactions);
    text += "junk\n\n1\t1\n\t\t\t\t\t\n2,2,2\n";
    CoinhrbrData doc;
    BuildSampleYear(doc);
    ErrorLog log;
    const textio::ImportResult r = Import(doc, ExchangeList::Transactions, text, log);
    EXPECT_EQ(r.lines, 11);
    EXPECT_EQ(r.taken + r.dropped, r.lines);
    EXPECT_EQ(r.taken, 5);
    EXPECT_EQ(r.errors, log.messages.size());
}

}   // namespace

// ---- Reading from the file a piece at a time -------------------------------------------

namespace {

// What an import of `bytes` leaves: the records and every error shown.
struct ImportOutcome {
    QStringList messages, lines;
    QList<Transaction> ledger;
    int taken = 0;
    bool operator==(const ImportOutcome &) const = default;
};

ImportOutcome throughText(const QByteArray &bytes)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    const textio::ImportResult r =
        Import(doc, ExchangeList::Transactions, textio::DecodeExchangeBytes(bytes), log);
    return {log.messages, log.lines, doc.Ledger, r.taken};
}

ImportOutcome throughFile(const QByteArray &bytes, const QTemporaryDir &dir)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    bool read = false;
    const textio::ImportResult r = ImportTransactionsFile(doc, bytes, dir, log, &read);
    EXPECT_TRUE(read);
    return {log.messages, log.lines, doc.Ledger, r.taken};
}

}   // namespace

// A file read a megabyte at a time gives what its whole text gives: line
// ends split between pieces, characters of several bytes split between
// pieces, a byte-order mark, Latin-1, no line end at the end.
TEST(TextImportFile, ReadInPiecesAsTheWholeTextReads)
{
    const QByteArray line = QByteArray("3\t8\t2006\tFood\tCaf\xC3\xA9 ");
    auto big = [&](const QByteArray &end, qsizetype filler) {
        QByteArray bytes;
        int n = 0;
        while (bytes.size() < 2 * (1 << 20) + 4096)
            bytes += line + QByteArray(filler + (n++ % 7), 'x') + "\t1.00" + end;
        return bytes;
    };
    const QList<QByteArray> files = {
        big("\r\n", 10),
        big("\r\n", 11),
        big("\r", 12),
        big("\n", 13),
        "\xEF\xBB\xBF" "Day\tMonth\n3\t8\t2006\tFood\tLunch\t1.00",
        "3\t8\t2006\tFood\tCaf\xE9\t1.00\r\n4\t8\t2006\tFood\tbad\tx\r\n",
        "",
        "\n\n\r\n",
    };
    QTemporaryDir dir;
    for (const QByteArray &bytes : files) {
        const ImportOutcome whole = throughText(bytes);
        const ImportOutcome pieces = throughFile(bytes, dir);
        EXPECT_EQ(pieces.taken, whole.taken) << bytes.left(40).toStdString();
        EXPECT_EQ(pieces.messages, whole.messages);
        EXPECT_EQ(pieces.lines, whole.lines);
        EXPECT_TRUE(pieces.ledger == whole.ledger) << bytes.left(40).toStdString();
    }
    EXPECT_GT(throughText(files[0]).taken, 50000);
}

TEST(TextImportFile, AFileThatCannotBeReadImportsNothing)
{
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    bool read = true;
    QTemporaryDir dir;
    const textio::ImportResult r = textio::ImportExchangeFile(doc, ExchangeList::Transactions,
                                                              dir.filePath("missing"), log.handler(), &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(doc.EntryCount, 0);
    read = true;
    textio::ImportExchangeFile(doc, ExchangeList::Transactions, dir.path(), log.handler(), &read);
    EXPECT_FALSE(read) << "a folder is no file";
    EXPECT_EQ(doc.EntryCount, 0);
}
