/*
 * Tests Money, an amount held as whole units and cents that share one sign, with an unheld state
 * for figures beyond 64-bit cents. Parsing is checked through several readers: ReadValue, fromText
 * on QString or Latin-1 bytes, the stricter fromSavedText and fromStorageText, and LoadValue.
 * Formatting goes through SaveValue; arithmetic, ordering and negation go through tables.
 * NumberFormatScope sets the active number format for a scope, so many tests run under both the
 * point and the comma format to show that stored text ignores the locale. OneSign checks the split
 * after each reading or operation.
 */
#include "CoreTestSupport.h"

#include "core/TypedAmount.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// An expected reading; both fields carry the sign, as M and OneSign expect.
struct ParseCase {
    const char *text;
    int64_t dollars;
    int32_t cents;
};

// Stored amounts: "." as the separator on every system.
const std::vector<ParseCase> kPointCases = {
    {"12", 12, 0},
    {"12.5", 12, 50},
    {"12.05", 12, 5},
    {"12.345", 12, 34},
    {"12.", 12, 0},
    {".5", 0, 50},
    {"-0.5", 0, -50},
    {"-.75", 0, -75},
    {"-12.5", -12, -50},
    {"-5", -5, 0},
    {"12,50", 12, 0},
    {"1.2.3", 1, 2},
    {"abc", 0, 0},
    {"(250.00)", 0, 0},
    {"", 0, 0},
    {"-", 0, 0},
    {"123456789.00", 123456789, 0},
    // Whole units beyond the typed limit and beyond 32 bits read exactly.
    {"12345678901.23", 12345678901, 23},
    {"-98765432109876.5", -98765432109876, -50},
    {"92233720368547758.07", 92233720368547758, 7},
    {"-92233720368547758.07", -92233720368547758, -7},
    {"12abc", 12, 0},
    {"12.5x", 12, 5},   // one cent digit followed by another character is not tenths
    {"0.50", 0, 50},
    {".50", 0, 50},
    {"-.50", 0, -50},
    {"-0.05", 0, -5},
    // Blanks around the text do not change the reading.
    {"12.5 ", 12, 50},
    {"  12.5", 12, 50},
    {"\t-3.5\n", -3, -50},
    // A trailing minus makes the whole amount negative.
    {"5.50-", -5, -50},
    {"5-", -5, 0},
    {"0.50-", 0, -50},
    {"-0", 0, 0},
};

// Runs each case through the given reader and checks both fields and the one-sign rule; the trace
// names the text.
void ExpectParsed(const std::vector<ParseCase> &cases, const std::function<Money(const QString &)> &parse)
{
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const Money m = parse(QString::fromUtf8(c.text));
        EXPECT_EQ(m.DollarsOnly(), c.dollars);
        EXPECT_EQ(m.CentsOnly(), c.cents);
        EXPECT_TRUE(OneSign(m));
    }
}

// ReadValue takes "." as the separator under both formats. For example, "12.345" keeps two cent
// digits (12.34), while "12,50" stops at the comma and gives 12.00.
TEST(MoneyParse, ReadValueUsesPointOnEverySystem)
{
    for (const CCNumberFormat *f : {&PointFormat(), &CommaFormat()}) {
        NumberFormatScope scope(*f);
        SCOPED_TRACE(f->locale().name().toStdString());
        ExpectParsed(kPointCases, [](const QString &t) {
            // Preset to a nonzero amount, so each case must overwrite both fields, even one that
            // reads as zero.
            Money m = M(-77, -77);
            m.ReadValue(t);
            return m;
        });
    }
}

// A file's bytes are read without making them a QString first: the same
// amounts, and the same texts taken as storage text.
TEST(MoneyParse, AsciiTextReadsAsText)
{
    // Reading through the Latin-1 view must give the same amount as the QString path and the same
    // answer on storage text.
    ExpectParsed(kPointCases, [](const QString &t) {
        const QByteArray bytes = t.toLatin1();
        EXPECT_EQ(Money::IsStorageText(QLatin1StringView(bytes)), Money::IsStorageText(t)) << bytes.constData();
        return Money::fromText(QLatin1StringView(bytes));
    });
    // Extra texts must read alike on both paths, Held included: one past 64-bit cents, a plus
    // sign, a doubled minus, inner and vertical whitespace.
    for (const char *text : {"92233720368547758.08", "-99999999999999999999", "12.", ".", "+5", "5.00-",
                             " -7.25 ", "--5", "1 000.00", "\v5.5\f"}) {
        SCOPED_TRACE(text);
        const QLatin1StringView ascii(text);
        EXPECT_EQ(Money::fromText(ascii), Money::fromText(QString(ascii)));
        EXPECT_EQ(Money::fromText(ascii).Held(), Money::fromText(QString(ascii)).Held());
        EXPECT_EQ(Money::IsStorageText(ascii), Money::IsStorageText(QString(ascii)));
    }
}

// The saved form is read in a few steps: every amount SaveValue writes reads
// back from it, and any text it takes reads as ReadValue reads it.
TEST(MoneyParse, SavedTextReadsAsItWasWritten)
{
    // Every amount SaveValue writes, from zero to beyond the typed limit, must read back equal
    // through fromSavedText.
    for (const Money &m : {M(0, 0), M(0, 5), M(0, -50), M(12, 34), M(-12, -34), M(99999999, 99),
                           M(-99999999, -99), M(123456789012345, 67), M(-999999999999999, -99)}) {
        const QByteArray saved = m.SaveValue().toLatin1();
        SCOPED_TRACE(saved.constData());
        const std::optional<Money> read = Money::fromSavedText(QLatin1StringView(saved));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, m);
    }
    std::vector<std::string> texts;
    for (const ParseCase &c : kPointCases)
        texts.push_back(c.text);
    for (const char *t : {"007.50", "-0.00", "1.5.", "-.50", "1234567890123456.00", "12.3x", "1x.30", "--1.00",
                          "+1.00", "1 .00", "\t1.00"})
        texts.push_back(t);
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        const QLatin1StringView text(t.data(), qsizetype(t.size()));
        // fromSavedText may refuse a text, but whatever it accepts must equal the fromText reading
        // and count as storage text.
        if (const std::optional<Money> read = Money::fromSavedText(text)) {
            EXPECT_EQ(*read, Money::fromText(QString(text)));
            EXPECT_TRUE(Money::IsStorageText(QString(text)));
        }
    }
    // Refused: a single cent digit, which SaveValue never writes, and sixteen whole digits;
    // leading zeros are accepted.
    EXPECT_FALSE(Money::fromSavedText(QLatin1StringView("12.5")).has_value());
    EXPECT_FALSE(Money::fromSavedText(QLatin1StringView("1234567890123456.00")).has_value());
    EXPECT_EQ(Money::fromSavedText(QLatin1StringView("007.50")), M(7, 50));
}

TEST(MoneyParse, LoadValueIsTheTypedAmountReader)
{
    NumberFormatScope scope(CommaFormat());
    Money m = M(77, 77);
    // Under the comma format a point groups thousands and a trailing minus negates: "1.234,5-"
    // gives -1234.50.
    EXPECT_TRUE(m.LoadValue(QStringLiteral("1.234,5-")));
    EXPECT_EQ(m, M(-1234, -50));
    // A failed read returns false and leaves the amount at zero, not at its earlier value.
    EXPECT_FALSE(m.LoadValue(QStringLiteral("12.50")));   // a point groups in threes here
    EXPECT_EQ(m, M(0, 0));
}

// SetValue gives the cents the dollars' sign and caps them at 99: (-3, 50) gives -3.50 and (5,
// 250) gives 5.99; with zero dollars, negative cents become positive.
TEST(MoneyValue, SetValueTakesTheSignFromTheDollars)
{
    struct Case {
        int64_t dollars;
        int32_t cents;
        int64_t wantDollars;
        int32_t wantCents;
    };
    const Case cases[] = {
        {0, -50, 0, 50},
        {-3, 50, -3, -50},
        {5, 250, 5, 99},
        {-1, 0, -1, 0},
        {0, 0, 0, 0},
        {-2, -7, -2, -7},
        {123456789, 1, 123456789, 1},   // no limit on the whole units
        {-12345678901, 5, -12345678901, -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "SetValue(" << c.dollars << ", " << c.cents << ")");
        Money m = M(9, 9);
        m.SetValue(c.dollars, c.cents);
        EXPECT_EQ(m.DollarsOnly(), c.wantDollars);
        EXPECT_EQ(m.CentsOnly(), c.wantCents);
        EXPECT_TRUE(OneSign(m));
    }
}

enum class Op { Add, Subtract, Multiply, Divide };

// other is read only by Add and Subtract, n only by Multiply and Divide.
struct ArithCase {
    Op op;
    Money self;
    Money other;   // Add, Subtract
    int32_t n;     // Multiply, Divide
    Money want;
};

// An amount that 64-bit cents cannot hold.
Money NotHeld()
{
    // UnheldText reads back as the unheld amount; its saved form is one cent above the largest
    // 64-bit cent count.
    return Money::fromText(Money::UnheldText());
}

TEST(MoneyArithmetic, Table)
{
    // The rows show that M(L, 99) plus one cent is 100000000.00, so sums cross L exactly. Top is
    // the largest cent count 64 bits hold.
    constexpr int64_t L = Money::Limit;
    constexpr int64_t Top = std::numeric_limits<int64_t>::max();   // in cents
    const Money most = Money::fromCents(Top);
    // Division rounds to the nearest cent, halves away from zero: 10.00 / 3 is 333.33 cents,
    // giving 3.33, and 20.00 / 3 gives 6.67. Top is odd, so most / 2 ends in a half and rounds to
    // Top / 2 + 1. A result past 64 bits, or any operation on an unheld amount, is unheld;
    // dividing by zero leaves the amount unchanged.
    const std::vector<ArithCase> cases = {
        {Op::Add, M(0, 60), M(0, 70), 0, M(1, 30)},
        {Op::Subtract, M(1, 0), M(1, 50), 0, M(0, -50)},
        {Op::Add, M(-2, -30), M(5, 10), 0, M(2, 80)},
        {Op::Add, M(-1, 0), M(0, 1), 0, M(0, -99)},
        {Op::Add, M(0, -50), M(0, 50), 0, M(0, 0)},
        {Op::Subtract, M(5, 5), M(5, 10), 0, M(0, -5)},
        {Op::Add, M(-3, -40), M(-2, -70), 0, M(-6, -10)},
        {Op::Subtract, M(0, 0), M(12, 34), 0, M(-12, -34)},
        // The typed limit is no limit of the arithmetic: sums pass it exactly.
        {Op::Add, M(L, 50), M(0, 60), 0, M(L + 1, 10)},
        {Op::Subtract, M(-L, -50), M(0, 60), 0, M(-L - 1, -10)},
        {Op::Add, M(L, 99), M(L, 99), 0, M(199999999, 98)},
        {Op::Add, M(L, 99), M(0, 1), 0, M(100000000, 0)},
        {Op::Subtract, M(-90000000, 0), M(140000000, 0), 0, M(-230000000, 0)},
        {Op::Add, M(9999999999, 99), M(0, 1), 0, M(10000000000, 0)},
        {Op::Subtract, M(10000000000, 0), M(10000000000, 1), 0, M(0, -1)},
        // Up to what 64 bits hold, and no figure beyond.
        {Op::Add, Money::fromCents(Top - 1), M(0, 1), 0, most},
        {Op::Subtract, -most, M(0, 0), 0, -most},
        {Op::Add, most, M(0, 1), 0, NotHeld()},
        {Op::Subtract, -most, M(0, 1), 0, NotHeld()},
        {Op::Add, most, most, 0, NotHeld()},
        {Op::Add, NotHeld(), M(0, 1), 0, NotHeld()},
        {Op::Subtract, M(5, 0), NotHeld(), 0, NotHeld()},
        {Op::Multiply, M(0, 75), {}, 4, M(3, 0)},
        {Op::Multiply, M(5, 50), {}, -2, M(-11, 0)},
        {Op::Multiply, M(1, 50), {}, 0, M(0, 0)},
        {Op::Multiply, M(-0, -99), {}, 3, M(-2, -97)},
        {Op::Multiply, M(50000000, 75), {}, 2, M(100000001, 50)},
        {Op::Multiply, M(L, 99), {}, 2147483647, NotHeld()},
        {Op::Divide, M(10, 0), {}, 3, M(3, 33)},
        {Op::Divide, M(20, 0), {}, 3, M(6, 67)},
        {Op::Divide, M(10, 1), {}, 2, M(5, 1)},
        {Op::Divide, M(0, 5), {}, 2, M(0, 3)},
        {Op::Divide, M(0, 1), {}, 2, M(0, 1)},
        {Op::Divide, M(7, 0), {}, 1, M(7, 0)},
        {Op::Divide, M(120000, 0), {}, 12, M(10000, 0)},
        // Negative quotients round to the nearest cent like positive ones.
        {Op::Divide, M(-10, 0), {}, 3, M(-3, -33)},
        {Op::Divide, M(-20, 0), {}, 3, M(-6, -67)},
        {Op::Divide, M(0, -5), {}, 2, M(0, -3)},
        {Op::Divide, M(0, -1), {}, 3, M(0, 0)},
        // Totals beyond 32 bits of cents, and the largest of 64.
        {Op::Divide, M(30000000, 0), {}, 2, M(15000000, 0)},
        {Op::Divide, M(L, 99), {}, 12, M(8333333, 33)},
        {Op::Divide, M(-L, -99), {}, 1, M(-L, -99)},
        {Op::Divide, M(140000055, 39), {}, 12, M(11666671, 28)},
        {Op::Divide, most, {}, 2, Money::fromCents(Top / 2 + 1)},
        {Op::Divide, -most, {}, 1, -most},
        {Op::Divide, NotHeld(), {}, 3, NotHeld()},
        {Op::Divide, M(12, 34), {}, 0, M(12, 34)},   // nothing to divide by: unchanged
    };
    for (const ArithCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " on " << c.self.SaveValue().toStdString()
                                        << " with " << c.other.SaveValue().toStdString() << " n " << c.n);
        Money m = c.self;
        const Money other = c.other;
        switch (c.op) {
        case Op::Add:
            m.Add(other);
            break;
        case Op::Subtract:
            m.Subtract(other);
            break;
        case Op::Multiply:
            m.Multiply(c.n);
            break;
        case Op::Divide:
            m.Divide(c.n);
            break;
        }
        // Held is compared first, so unheld results match whatever their fields hold.
        EXPECT_EQ(m.Held(), c.want.Held());
        EXPECT_EQ(m.DollarsOnly(), c.want.DollarsOnly());
        EXPECT_EQ(m.CentsOnly(), c.want.CentsOnly());
        EXPECT_EQ(m, c.want);
        EXPECT_TRUE(OneSign(m));
        // Operations change only the target, never the operand passed.
        EXPECT_EQ(other, c.other);   // the operand is left alone

        // The operators and compound forms must match Add and Subtract. The checked forms give a
        // value only when the result is within the typed limit, so unheld results give nullopt
        // too.
        if (c.op == Op::Add || c.op == Op::Subtract) {
            const bool add = c.op == Op::Add;
            // The operators are Add and Subtract.
            EXPECT_EQ(add ? c.self + other : c.self - other, c.want);
            Money compound = c.self;
            if (add)
                compound += other;
            else
                compound -= other;
            EXPECT_EQ(compound, c.want);
            // The checked forms give the result only within the typed limit.
            const std::optional<Money> checked = add ? c.self.CheckedAdd(other) : c.self.CheckedSubtract(other);
            if (!c.want.WithinLimit()) {
                EXPECT_FALSE(checked.has_value());
            } else {
                ASSERT_TRUE(checked.has_value());
                EXPECT_EQ(*checked, c.want);
            }
        }
    }
}

// Amounts order by value, whatever the split between units and cents, and a
// stored amount beyond the limit still sorts above (or below) every other.
TEST(MoneyArithmetic, OrderAndNegation)
{
    constexpr int64_t L = Money::Limit;
    // Sorted from a text below -L to one above L; for every pair, <, == and >= must match the
    // index order.
    const std::vector<Money> ascending = {
        Money::fromText(QStringLiteral("-1234567890.00")), M(-L, -99), M(-1, 0), M(0, -99), M(0, -50),
        M(0, 0), M(0, 1), M(0, 99), M(1, 0), M(1, 1), M(L, 99), Money::fromText(QStringLiteral("100000000.00")),
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(testing::Message() << ascending[i].SaveValue().toStdString() << " against "
                                            << ascending[j].SaveValue().toStdString());
            EXPECT_EQ(ascending[i] < ascending[j], i < j);
            EXPECT_EQ(ascending[i] == ascending[j], i == j);
            EXPECT_EQ(ascending[i] >= ascending[j], i >= j);
        }
    }
    // Negation flips both fields, and the default amount is its own negation.
    EXPECT_EQ(-M(1, 50), M(-1, -50));
    EXPECT_EQ(-M(0, 50), M(0, -50));
    EXPECT_EQ(-M(-L, -99), M(L, 99));
    EXPECT_EQ(-Money(), Money());
    EXPECT_TRUE(OneSign(-M(0, 50)));
}

// Adding an amount to itself doubles it (-4.60 to -9.20), and subtracting itself gives zero, so
// the operand must be read before the target changes.
TEST(MoneyArithmetic, AddingToItselfDoubles)
{
    Money m = M(-4, -60);
    m.Add(m);
    EXPECT_EQ(m, M(-9, -20));
    m.Subtract(m);
    EXPECT_EQ(m, M(0, 0));
}

TEST(MoneyArithmetic, DivideAgreesWithExactRoundingOverManyAmounts)
{
    // Every quotient is the nearest cent, halves away from zero, for both signs.
    for (int64_t total = -250000; total <= 250000; total += 37) {
        // Totals step by 37 cents across both signs, each divided by several small divisors.
        for (int32_t n : {1, 2, 3, 7, 12, 13}) {
            Money m = Money::fromCents(total);
            m.Divide(n);
            const int64_t mag = total < 0 ? -total : total;
            // Reference rounding: (2|t| + n) / (2n) is |t| / n rounded half up, then the sign is
            // restored; for example, 5 cents / 2 gives 12 / 4 = 3.
            const int64_t q = (mag * 2 + n) / (2 * n);
            const int64_t want = total < 0 ? -q : q;
            ASSERT_EQ(m.totalCents(), want) << total << " / " << n;
            ASSERT_TRUE(OneSign(m));
        }
    }
}

TEST(MoneyValue, SignTestEqualityAndWholeUnits)
{
    // Positive is true for zero, so it means not negative.
    EXPECT_TRUE(M(0, 0).Positive());
    EXPECT_TRUE(M(0, 1).Positive());
    EXPECT_FALSE(M(0, -1).Positive());
    EXPECT_FALSE(M(-1, 0).Positive());

    // Compare is an equality test on the whole amount.
    EXPECT_TRUE(M(1, 50).Compare(M(1, 50)));
    EXPECT_FALSE(M(1, 50).Compare(M(-1, -50)));
    EXPECT_FALSE(M(1, 50).Compare(M(1, 5)));

    // Below one unit the whole units read 0, and the sign sits only in the cents.
    EXPECT_EQ(M(0, -99).DollarsOnly(), 0);
    EXPECT_EQ(M(0, -50).DollarsOnly(), 0);
    EXPECT_EQ(M(12, 99).DollarsOnly(), 12);
    EXPECT_EQ(M(-12, -99).DollarsOnly(), -12);

    const Money fresh;
    EXPECT_EQ(fresh.DollarsOnly(), 0);
    EXPECT_EQ(fresh.CentsOnly(), 0);
}

// SaveValue writes a leading minus, a point and always two cent digits, with whole units in full
// beyond the typed limit; the unheld amount writes as 92233720368547758.08.
TEST(MoneyText, Table)
{
    struct Case {
        Money amount;
        const char *text;
    };
    const Case cases[] = {
        {M(5, 5), "5.05"},
        {M(1234, 50), "1234.50"},
        {M(-12, -50), "-12.50"},
        {M(-1, 0), "-1.00"},
        {M(99999999, 99), "99999999.99"},
        // Written in full beyond the typed limit: a carried balance can be.
        {M(123456789, 1), "123456789.01"},
        {M(-123456789, -1), "-123456789.01"},
        {M(100000000, 0), "100000000.00"},
        {M(-10000000000, -5), "-10000000000.05"},
        {Money::fromCents(std::numeric_limits<int64_t>::max()), "92233720368547758.07"},
        {Money::fromCents(-std::numeric_limits<int64_t>::max()), "-92233720368547758.07"},
        {NotHeld(), "92233720368547758.08"},
        {M(0, 0), "0.00"},
        {M(0, 50), "0.50"},
        {M(0, -50), "-0.50"},
        {M(0, -5), "-0.05"},
        {M(10000000, 0), "10000000.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.amount.SaveValue(), QString::fromLatin1(c.text));
    }
}

TEST(MoneyText, WrittenWithAPointWhateverTheLocale)
{
    // Even under the comma format the saved text uses a point and no grouping.
    NumberFormatScope scope(CommaFormat());
    EXPECT_EQ(M(-1234, -5).SaveValue(), "-1234.05");
}

TEST(MoneyText, RoundTripOverEdgeAmounts)
{
    const Money amounts[] = {
        M(0, -5),        M(0, 0),         M(0, 1),         M(0, -1),          M(0, 99),       M(0, -99),
        M(1, 0),         M(-1, 0),        M(12, 34),       M(-12, -34),       M(999, 99),     M(1000, 0),
        M(21474836, 47), M(21474836, 48), M(99999999, 99), M(-99999999, -99), M(99999999, 0), M(-99999999, 0),
        M(100000000, 0), M(-230000000, 0), M(2147483648, 1), M(-10000000000, -99),
        Money::fromCents(std::numeric_limits<int64_t>::max()), Money::fromCents(-std::numeric_limits<int64_t>::max()),
    };
    // fromText reads back every saved text under either format, the 64-bit extremes included.
    for (const CCNumberFormat *f : {&PointFormat(), &CommaFormat()}) {
        NumberFormatScope scope(*f);
        for (const Money &a : amounts) {
            SCOPED_TRACE(a.SaveValue().toStdString());
            EXPECT_EQ(Money::fromText(a.SaveValue()), a);
        }
    }
    // Typed back in the "." convention, the storage text gives the same
    // amount within the typed limit, and is refused as too large beyond it.
    NumberFormatScope scope(PointFormat());
    for (const Money &a : amounts) {
        // ReadTypedAmount returns the amount within the typed limit and TooLarge past it.
        const TypedAmount typed = ReadTypedAmount(a.SaveValue());
        if (a.WithinLimit())
            EXPECT_EQ(typed.amount, a) << a.SaveValue().toStdString();
        else
            EXPECT_EQ(typed.status, TypedAmountStatus::TooLarge) << a.SaveValue().toStdString();
    }
}

// Stored text beyond what 64-bit cents hold reads as no figure, and the
// text written for that reads back as no figure.
TEST(MoneyText, BeyondSixtyFourBitsIsNoFigure)
{
    // Each text is past 64-bit cents: it reads unheld and outside the limit, its saved text reads
    // unheld again, and it displays as UnheldDisplay.
    for (const char *text : {"92233720368547758.08", "-92233720368547758.08", "92233720368547759",
                             "123456789012345678901234567890.00", "-99999999999999999999"}) {
        SCOPED_TRACE(text);
        const Money m = Money::fromText(QString::fromLatin1(text));
        EXPECT_FALSE(m.Held());
        EXPECT_FALSE(m.WithinLimit());
        EXPECT_FALSE(Money::fromText(m.SaveValue()).Held());
        EXPECT_EQ(m.FormatValue(true), Money::UnheldDisplay());
    }
    EXPECT_TRUE(Money::fromText(QStringLiteral("92233720368547758.07")).Held());
}

TEST(MoneyText, StrictStorageReaderTakesStorageTextOnly)
{
    enum Outcome { Taken, NotANumber, OverLimit };
    struct Row {
        const char *text;
        Outcome outcome;
        Money amount;
    };
    // fromStorageText accepts one leading minus, at most two cent digits and blanks around the
    // text, and it enforces the typed limit. It refuses a trailing point, three cent digits,
    // grouping, currency signs, a plus sign, a trailing or doubled minus and inner spaces.
    const Row rows[] = {
        {"12.50", Taken, M(12, 50)},
        {"-0.05", Taken, M(0, -5)},
        {"12", Taken, M(12, 0)},
        {"12.5", Taken, M(12, 50)},
        {".50", Taken, M(0, 50)},
        {" -7.25 ", Taken, M(-7, -25)},
        {"99999999.99", Taken, M(99999999, 99)},
        {"-99999999.99", Taken, M(-99999999, -99)},
        {"100000000.00", OverLimit, {}},
        {"-100000000", OverLimit, {}},
        {"123456789012345678901234567890", OverLimit, {}},
        {"", NotANumber, {}},
        {"-", NotANumber, {}},
        {".", NotANumber, {}},
        {"12.", NotANumber, {}},
        {"12.345", NotANumber, {}},
        {"1,250.00", NotANumber, {}},
        {"12,50", NotANumber, {}},
        {"abc", NotANumber, {}},
        {"12abc", NotANumber, {}},
        {"7.5.3", NotANumber, {}},
        {"$5.00", NotANumber, {}},
        {"5.00-", NotANumber, {}},
        {"--5", NotANumber, {}},
        {"+5", NotANumber, {}},
        {"1 000.00", NotANumber, {}},
    };
    for (const CCNumberFormat *f : {&PointFormat(), &CommaFormat()}) {
        NumberFormatScope scope(*f);
        for (const Row &r : rows) {
            SCOPED_TRACE(r.text);
            // Preset to true, so a row that is not over the limit shows that the reader clears it.
            bool overLimit = true;
            const std::optional<Money> m = Money::fromStorageText(QString::fromUtf8(r.text), &overLimit);
            ASSERT_EQ(m.has_value(), r.outcome == Taken);
            EXPECT_EQ(overLimit, r.outcome == OverLimit);
            if (m) {
                EXPECT_EQ(*m, r.amount);
            }
        }
    }
}

}   // namespace
