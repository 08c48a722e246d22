// The benchmark data generator: the years it builds must look like a
// household's books and keep every rule of the document.

#include "DataGenerator.h"
#include "document/CoinhrbrData.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// ---- One generated year ------------------------------------------------------------

struct YearCase {
    const char *name;
    int accounts;
    int categories;
    int entries;
    int startMonth;
};

class GeneratedYear : public ::testing::TestWithParam<YearCase> { };

TEST_P(GeneratedYear, IsConsistentAndInDateOrder)
{
    const YearCase &c = GetParam();
    GeneratorOptions o;
    o.accounts = c.accounts;
    o.categories = c.categories;
    o.entries = c.entries;
    o.startMonth = c.startMonth;
    o.firstYear = 2006;
    o.seed = 9;
    CoinhrbrData doc;
    DataGenerator gen(o);
    // Definitions are built before the entries, and each entry is checked below against the
    // accounts and categories built here.
    gen.BuildDefinitions(doc);
    gen.AddYearEntries(doc, o.entries);

    // CountsConsistent is asserted first, so the loops below can trust each count as a bound for
    // its array.
    ASSERT_TRUE(doc.CountsConsistent());
    EXPECT_EQ(doc.Year, 2006);
    EXPECT_EQ(doc.StartMonth, c.startMonth);
    EXPECT_EQ(doc.AccountCount, c.accounts);
    EXPECT_EQ(doc.CategoryCount, c.categories);
    EXPECT_EQ(doc.EntryCount, c.entries);

    // Accounts: keys and numbers unique.
    QSet<int> keys;
    for (int i = 1; i <= doc.AccountCount; ++i) {
        // Collecting BankNo into a set and comparing the set's size with AccountCount proves that
        // no two accounts share a key.
        keys.insert(doc.Accounts[i].BankNo);
        // DuplicateAccounts is given the account's own index, i, alongside its Number.
        EXPECT_FALSE(doc.DuplicateAccounts(doc.Accounts[i].Number, i)) << i;
        EXPECT_FALSE(doc.Accounts[i].Description.isEmpty());
    }
    EXPECT_EQ(keys.size(), doc.AccountCount);

    // Categories: bound to real accounts; transfers between two, without budget.
    int kinds[3] = {0, 0, 0};
    for (int i = 1; i <= doc.CategoryCount; ++i) {
        const Category &cat = doc.Categories[i];
        SCOPED_TRACE(qPrintable(cat.Description));
        EXPECT_EQ(doc.GetCatIndex(cat.CatNo), i);
        // Each its own name, as the category windows keep it.
        EXPECT_FALSE(doc.DuplicateCategories(cat.Description, i));
        EXPECT_GT(doc.GetBankIndex(cat.AccountNo), 0);
        EXPECT_FALSE(cat.Expense && cat.Transfer);
        if (cat.Transfer) {
            EXPECT_GT(doc.GetBankIndex(cat.ToAccount), 0);
            EXPECT_NE(cat.ToAccount, cat.AccountNo);
            // A transfer category's budget is saved as "-1.00".
            EXPECT_EQ(cat.Budget.SaveValue(), QStringLiteral("-1.00"));
        } else {
            EXPECT_EQ(cat.ToAccount, 0);
            // A budget must be positive or exactly "-1.00". No other zero or negative value is
            // allowed.
            EXPECT_TRUE(cat.Budget.Positive() || cat.Budget.SaveValue() == QLatin1String("-1.00"));
        }
        ++kinds[cat.Expense ? 0 : cat.Transfer ? 2 : 1];
    }
    EXPECT_GT(kinds[0], 0) << "no expense category";
    // Only with at least 8 categories must income appear. Transfers must then appear exactly when
    // there are two or more accounts, so OneAccount must have none.
    if (c.categories >= 8) {
        EXPECT_GT(kinds[1], 0) << "no income category";
        EXPECT_EQ(kinds[2] > 0, c.accounts >= 2) << "transfers need two accounts";
    }

    // Automatics in ascending Day, favourites, all naming real categories.
    EXPECT_GT(doc.AutomaticCount, 0);
    for (int i = 1; i <= doc.AutomaticCount; ++i) {
        const Automatic &a = doc.Automatics[i];
        if (i > 1) {
            // Automatics must be in ascending order of Day, with equal days allowed.
            EXPECT_LE(doc.Automatics[i - 1].Day, a.Day);
        }
        // CategoryKeyOf turns an entry's Kind into a CatNo that GetCatIndex looks up. A result of
        // 0 or less means the category is missing.
        EXPECT_GT(doc.GetCatIndex(CategoryKeyOf(a.Kind)), 0);
        EXPECT_TRUE(QStringList({"M", "Q", "S", "A"}).contains(a.Frequency));
    }
    EXPECT_GT(doc.FastCodeCount, 0);
    for (int i = 1; i <= doc.FastCodeCount; ++i)
        EXPECT_GT(doc.GetCatIndex(doc.FastCodes[i].Category), 0);

    // The ledger: date order, inside the accounting year, fields from its category.
    int descriptionsWithMarkup = 0;
    for (int p = 1; p <= doc.EntryCount; ++p) {
        const Transaction &t = doc.Ledger[p];
        SCOPED_TRACE(p);
        if (p > 1) {
            // DateBefore being false for each neighbouring pair keeps the ledger in date order,
            // with equal dates allowed.
            EXPECT_FALSE(CoinhrbrData::DateBefore(t, doc.Ledger[p - 1]));
        }
        EXPECT_TRUE(QDate(t.Year, t.Month, t.Day).isValid());
        // Each entry's calendar year must be the one its month falls in within the accounting year
        // that begins in StartMonth.
        EXPECT_EQ(t.Year, CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth));
        const int ci = doc.GetCatIndex(CategoryKeyOf(t.Kind));
        ASSERT_GT(ci, 0);
        const Category &cat = doc.Categories[ci];
        EXPECT_EQ(t.Expense, cat.Expense);
        EXPECT_EQ(t.Transfer, cat.Transfer);
        EXPECT_EQ(t.AccountNo, cat.AccountNo);
        EXPECT_EQ(t.ToAccount, cat.ToAccount);
        EXPECT_FALSE(t.Description.isEmpty());
        if (t.Description.contains(QRegularExpression(QStringLiteral("[&<>\"]"))))
            ++descriptionsWithMarkup;
    }
    if (c.entries >= 500) {
        // Only the cases with 500 or more entries must contain &, <, > or ", which are the
        // characters that need escaping. OneAccount (300) and TwoCategories (100) are exempt.
        EXPECT_GT(descriptionsWithMarkup, 0) << "descriptions should exercise escaping";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedYear,
                         ::testing::Values(YearCase {"FigureSize", 30, 80, 5000, 1},
                                           YearCase {"YearFromJuly", 6, 20, 800, 7},
                                           YearCase {"OneAccount", 1, 10, 300, 1},
                                           YearCase {"MoreAccountsThanNames", 45, 120, 600, 4},
                                           YearCase {"TwoCategories", 3, 2, 100, 12}),
                         [](const auto &info) { return std::string(info.param.name); });

}   // namespace
