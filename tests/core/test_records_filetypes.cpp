#include "CoreTestSupport.h"

#include "core/FileTypes.h"
#include "core/Records.h"

namespace {

TEST(Records, NewRecordsAreEmptyAndOwnTheirAmounts)
{
    Transaction t;
    EXPECT_FALSE(t.Expense || t.Transfer || t.OKTick || t.Omit);
    EXPECT_EQ(t.Kind + t.Day + t.Month + t.Year + t.AccountNo + t.ToAccount, 0);
    EXPECT_TRUE(t.Description.isEmpty() && t.KindofDesc.isEmpty());
    EXPECT_EQ(t.Amount, Money());

    // Copies are independent amounts: changing one leaves the other.
    Bank a;
    a.Initial.SetValue(100, 0);
    a.Final.SetValue(-1, 0);
    Bank b = a;
    b.Initial.Add(Money::fromParts(5, 50));
    EXPECT_EQ(a.Initial, M(100, 0));
    EXPECT_EQ(b.Initial, M(105, 50));
    EXPECT_EQ(b.Final, M(-1, 0));

    Category c;
    EXPECT_EQ(c.Budget, M(0, 0));
    EXPECT_TRUE(c.Budget.Positive());   // 0.00 is a budget
    c.Budget.SetValue(-1, 0);           // the marker of no budget
    EXPECT_FALSE(c.Budget.Positive());
}

// An entry's Kind is its category's key less one, both ways; a stored value
// at either end of the 32-bit range wraps instead of overflowing.
TEST(Records, EntryKindAndCategoryKeyAreOneApart)
{
    const struct {
        int32_t catNo, kind;
    } cases[] = {{1, 0}, {2, 1}, {41, 40}, {0, -1}, {INT32_MIN, INT32_MAX}};
    for (const auto &k : cases) {
        Category c;
        c.CatNo = k.catNo;
        EXPECT_EQ(EntryKindOf(c), k.kind) << k.catNo;
        EXPECT_EQ(CategoryKeyOf(k.kind), k.catNo) << k.kind;
    }
}

TEST(FileTypes, DeclaredTypesAndCodes)
{
    EXPECT_EQ(FileTypes::pAccountBinary().Name, "account/binary");
    EXPECT_EQ(FileTypes::pAccountBinary().MacType, "text");
    EXPECT_EQ(FileTypes::pAccountBinary().MacCreator, "Acnt");
    EXPECT_EQ(FileTypes::pText().MacType, "TEXT");
    EXPECT_EQ(FileTypes::pSpecialAny().MacCreator, "????");
    EXPECT_EQ(FileTypes::pAccountText().MacCreator, "Acnt");
}

TEST(FileTypes, EveryFilterOffersAllFiles)
{
    // Legacy data files and imported text files need not have an extension.
    for (const QString &name : {FileTypes::Text, FileTypes::AccountBinary, FileTypes::SpecialAny,
                                FileTypes::AccountText, FileTypes::Xml, FileTypes::Qif, QStringLiteral("unknown")}) {
        const QStringList filters = FileTypes::NameFilters(name);
        ASSERT_FALSE(filters.isEmpty()) << name.toStdString();
        EXPECT_EQ(filters.last(), "All files (*)") << name.toStdString();
    }
    EXPECT_EQ(FileTypes::NameFilters(FileTypes::SpecialAny), QStringList {"All files (*)"});
    EXPECT_TRUE(FileTypes::NameFilters(FileTypes::AccountBinary).first().contains("*.xml"));
}

}   // namespace
