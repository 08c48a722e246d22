// The three exchange files as written: columns, header, order, names found
// by key, amounts as storage text whatever the number format, and the file
// written as a whole.
#include "ExchangeFixture.h"

#include "platform/SafeWrite.h"
#include "textio/ExchangeFiles.h"
#include "support/NumberFormatScope.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

using textio::ExchangeList;

TEST(ExchangeFiles, EachListInItsLayout)
{
    // Written under a "," number format: amounts stay storage text. The
    // account numbers are guarded: a spreadsheet may read "100-1" as a
    // date in a locale that writes dates with dashes.
    NumberFormatScope scope(CommaFormat());
    CoinhrbrData doc;
    BuildSampleYear(doc);
    const struct {
        ExchangeList list;
        QString text;
    } files[] = {
        {ExchangeList::Accounts,
         "Year\tStart Month\tAccount number\tDescription\tInitial value\n"
         "2006\t7\t'200-2\tSavings\t1500.00\n"
         "2006\t7\t'100-1\tCheque account\t12.34\n"
         "2006\t7\t'300-3\tCard\t-250.00\n"},
        // Names come by key: Food's account is key 1, at position 2.
        {ExchangeList::Categories,
         "Description\tAccount number\tType\tBudget\n"
         "Food\t'100-1\texpense\t200.00\n"
         "Salary\t'100-1\tincome\t-1.00\n"
         "To savings\t'100-1\ttransfer\t'200-2\n"
         "Gifts\t'300-3\texpense\t0.50\n"},
        // A February entry of the year begun in July 2006 is of 2007.
        {ExchangeList::Transactions,
         "Day\tMonth\tYear\tCategory\tDescription\tAmount\n"
         "1\t7\t2006\tSalary\tJuly pay\t3000.00\n"
         "15\t8\t2006\tFood\tGroceries\t45.67\n"
         "3\t2\t2007\tTo savings\tMonthly\t100.00\n"
         "28\t6\t2007\tGifts\tFlowers, roses\t0.05\n"
         "28\t6\t2007\tFood\tRefund\t-3.10\n"},
    };
    for (const auto &f : files)
        EXPECT_EQ(textio::ExchangeText(doc, f.list), f.text) << int(f.list);
}

TEST(ExchangeFiles, TextFieldsKeepTheirColumnsAndLines)
{
    CoinhrbrData doc;
    BuildSampleYear(doc);
    doc.Accounts[1].Description = QStringLiteral("Joint\tsavings\r\nold");
    doc.Accounts[2].Description.clear();
    EXPECT_EQ(textio::ExchangeText(doc, ExchangeList::Accounts).section(u'\n', 1, 2),
              "2006\t7\t'200-2\tJoint savings  old\t1500.00\n"
              "2006\t7\t'100-1\t\t12.34");
}

TEST(ExchangeFiles, EmptyListsGiveEmptyFiles)
{
    CoinhrbrData doc;
    for (ExchangeList list : {ExchangeList::Accounts, ExchangeList::Categories, ExchangeList::Transactions})
        EXPECT_TRUE(textio::ExchangeText(doc, list).isEmpty());
}

TEST(ExchangeFiles, RecordsNamingNoRecordExportEmptyNames)
{
    CoinhrbrData doc;
    BuildSampleYear(doc);
    doc.Categories[1].AccountNo = 99;
    doc.Ledger[1].Kind = 41;
    EXPECT_TRUE(textio::ExchangeText(doc, ExchangeList::Categories).contains("\nFood\t\texpense\t"));
    EXPECT_TRUE(textio::ExchangeText(doc, ExchangeList::Transactions).contains("\n1\t7\t2006\t\tJuly pay\t"));
}

TEST(ExchangeFiles, WrittenAsAWholeOrNotAtAll)
{
    QTemporaryDir dir;
    CoinhrbrData doc;
    BuildSampleYear(doc);
    const QString path = dir.filePath(textio::ExchangeFileName(ExchangeList::Categories));
    ASSERT_TRUE(textio::ExportExchangeFile(doc, ExchangeList::Categories, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), textio::ExchangeText(doc, ExchangeList::Categories));
    f.close();

    // An empty list: an existing, empty file.
    CoinhrbrData empty;
    ASSERT_TRUE(textio::ExportExchangeFile(empty, ExchangeList::Categories, path));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    QString error;
    EXPECT_FALSE(
        textio::ExportExchangeFile(doc, ExchangeList::Accounts, dir.filePath("missing/folder/file"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A disk that fails part-way leaves the file there as it was.
    ASSERT_TRUE(textio::ExportExchangeFile(doc, ExchangeList::Categories, path));
    {
        ScopedWriteFault fault(ScopedWriteFault::Step::Write, 10);
        EXPECT_FALSE(textio::ExportExchangeFile(doc, ExchangeList::Transactions, path));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), textio::ExchangeText(doc, ExchangeList::Categories));
}

}   // namespace
