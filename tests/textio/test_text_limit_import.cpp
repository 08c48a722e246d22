// The exchange-file imports take a text at the limit of what a record keeps
// and report one character more as an error of its line, naming the field;
// a line of any length is read once, a piece at a time.

#include "ExchangeFixture.h"

#include "core/TextLimit.h"
#include "textio/TextImport.h"

#include <gtest/gtest.h>

using textio::ExchangeList;

namespace {

QString TooLong(const char *field)
{
    return QStringLiteral(
               "Error: The %1 is 65537 characters long; a text may be at most 65536 characters long.")
        .arg(QLatin1String(field));
}

}   // namespace

TEST(TextLimitImport, EachListTakesATextAtTheLimitAndRefusesOneMore)
{
    const QString atLimit(kMaxTextLength, QLatin1Char('d'));
    const QString oneMore(kMaxTextLength + 1, QLatin1Char('d'));
    struct Case {
        const char *name;
        ExchangeList list;
        bool definitionsFirst;
        QString line;   // "%1": the long text
        QStringList errors;
    };
    const QList<Case> cases = {
        {"transaction description",
         ExchangeList::Transactions,
         true,
         QStringLiteral("1\t8\t2006\tFood\t%1\t5.00"),
         {TooLong("description")}},
        {"category description",
         ExchangeList::Categories,
         true,
         QStringLiteral("%1\t100-1\texpense\t10.00"),
         {TooLong("description")}},
        {"account description",
         ExchangeList::Accounts,
         false,
         QStringLiteral("2006\t7\t900-9\t%1\t1.00"),
         {TooLong("description")}},
        {"account number",
         ExchangeList::Accounts,
         false,
         QStringLiteral("2006\t7\t%1\tCash\t1.00"),
         {TooLong("account number")}},
    };
    for (const Case &c : cases) {
        for (const bool fits : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fits ? " at the limit" : " one more"));
            CoinhrbrData doc;
            if (c.definitionsFirst)
                BuildSampleDefinitions(doc);
            else
                BuildSampleYear(doc);
            // The records of the list imported into.
            auto held = [&]() -> int {
                return c.list == ExchangeList::Transactions ? doc.EntryCount
                    : c.list == ExchangeList::Categories    ? doc.CategoryCount
                                                            : doc.AccountCount;
            };
            const int before = held();
            ErrorLog log;
            const QString line = c.line.arg(fits ? atLimit : oneMore);
            const textio::ImportResult r = textio::ImportExchangeText(doc, c.list, line, log.handler());
            const int after = held();
            if (fits) {
                EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('/')).toStdString();
                EXPECT_EQ(after, before + 1);
                EXPECT_EQ(r.taken, 1);
            } else {
                EXPECT_EQ(log.messages, c.errors);
                EXPECT_EQ(after, before);
                EXPECT_EQ(r.dropped, 1);
                // The error window shows the line's beginning, not all of it.
                ASSERT_EQ(log.lines.size(), 1);
                EXPECT_EQ(log.lines[0], line.first(kMaxTextLength) + QStringLiteral("..."));
            }
        }
    }
}

TEST(TextLimitImport, ALineOfManyPiecesIsReadOnceAndTheLinesAfterItStill)
{
    // A description of three million characters spans several of the pieces
    // the file is read in; a CR LF falls where one piece ends.
    QByteArray bytes = "1\t8\t2006\tFood\t" + QByteArray(3 * 1024 * 1024, 'x') + "\t5.00\r\n";
    const qsizetype pad = (1 << 20) - 1 - (bytes.size() % (1 << 20));
    bytes += "2\t8\t2006\tFood\t" + QByteArray(pad - 19, 'y') + "\t6.00\r\n";
    bytes += "3\t8\t2006\tFood\tLast\t7.00\n";

    QTemporaryDir dir;
    CoinhrbrData doc;
    BuildSampleDefinitions(doc);
    ErrorLog log;
    bool read = false;
    const textio::ImportResult r = ImportTransactionsFile(doc, bytes, dir, log, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(r.lines, 3);
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_EQ(log.messages[0],
              QStringLiteral("Error: The description is 3145728 characters long; a text may be "
                             "at most 65536 characters long."));
    ASSERT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Ledger[1].Description, QStringLiteral("Last"));
}
