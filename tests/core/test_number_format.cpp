#include "CoreTestSupport.h"

#include "core/TypedAmount.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Decimal comma, group point, "DM" after the amount.
CCNumberFormat FormatA()
{
    return CCNumberFormat::fromSymbols(",", ".", "DM", 0);
}
// Decimal point, group comma, "£" before the amount.
CCNumberFormat FormatB()
{
    return CCNumberFormat::fromSymbols(".", ",", QStringLiteral("£"), 16);
}

// The format of every locale the system knows that gives a valid one, each
// under its name in the failure messages.
void ForEveryValidFormat(const std::function<void(const QLocale &, const CCNumberFormat &)> &check)
{
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const CCNumberFormat f(locale);
        if (!f.IsValid())
            continue;
        SCOPED_TRACE(locale.name().toStdString());
        check(locale, f);
    }
}

struct FormatCase {
    Money amount;
    bool full;
    const char *text;
};

void ExpectFormatted(const CCNumberFormat &format, const std::vector<FormatCase> &cases)
{
    NumberFormatScope scope(format);
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.amount.DollarsOnly() << "/" << c.amount.CentsOnly() << (c.full ? " full" : " short"));
        EXPECT_EQ(c.amount.FormatValue(c.full), QString::fromUtf8(c.text));
    }
}

TEST(FormatValue, DefaultsWhenTheNumberFormatIsInvalid)
{
    ExpectFormatted(CCNumberFormat::invalid(),
                    {
                        {M(0, 0), true, "$0.00"},
                        {M(0, 0), false, "0.00"},
                        {M(5, 7), true, "$5.07"},
                        {M(0, -50), true, "($0.50)"},
                        {M(0, -50), false, "(0.50)"},
                        {M(-12, -5), true, "($12.05)"},
                        {M(999, 99), true, "$999.99"},
                        {M(1000, 0), true, "$1,000.00"},
                        {M(1005, 0), true, "$1,005.00"},
                        {M(1234, 56), false, "1234.56"},
                        {M(-1234, -56), true, "($1,234.56)"},
                        {M(-250, 0), false, "(250.00)"},
                        {M(999999, 99), true, "$999,999.99"},
                        {M(1000000, 0), true, "$1,000,000.00"},
                        {M(-1000000, 0), true, "($1,000,000.00)"},
                        {M(1002003, 0), true, "$1,002,003.00"},
                        {M(99999999, 99), true, "$99,999,999.99"},
                        // Every group of three is separated, at any size.
                        {M(100000000, 0), true, "$100,000,000.00"},
                        {M(1234567890, 0), true, "$1,234,567,890.00"},
                        {M(-1234567890, 0), false, "(1234567890.00)"},
                        {M(-10000000000, -1), true, "($10,000,000,000.01)"},
                        {M(2147483647, 99), true, "$2,147,483,647.99"},
                        {Money::fromCents(std::numeric_limits<int64_t>::max()), true,
                         "$92,233,720,368,547,758.07"},
                        {Money::fromCents(-std::numeric_limits<int64_t>::max()), false,
                         "(92233720368547758.07)"},
                    });
}

TEST(FormatValue, SymbolsGivenOneByOne)
{
    ExpectFormatted(FormatA(),
                    {
                        {M(1234, 56), true, "1.234,56DM"},
                        {M(-1234, -56), true, "(1.234,56DM)"},
                        {M(1234, 56), false, "1234,56"},
                        {M(0, -1), true, "(0,01DM)"},
                    });
    ExpectFormatted(FormatB(),
                    {
                        {M(-5, -25), true, "(£5.25)"},
                        {M(1234567, 8), true, "£1,234,567.08"},
                        {M(1234567, 8), false, "1234567.08"},
                    });
}

TEST(FormatValue, PointLocaleWithLeadingDollar)
{
    ExpectFormatted(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)),
                    {
                        {M(0, 0), true, "$0.00"},
                        {M(1234, 56), true, "$1,234.56"},
                        {M(-1234, -56), true, "($1,234.56)"},
                        {M(0, -50), true, "($0.50)"},
                        {M(-1000000, 0), true, "($1,000,000.00)"},
                        {M(1234, 56), false, "1234.56"},
                        {M(-7, -5), false, "(7.05)"},
                    });
}

TEST(FormatValue, CommaLocaleWithTrailingEuro)
{
    ExpectFormatted(CCNumberFormat(QLocale(QLocale::German, QLocale::Germany)),
                    {
                        {M(0, 0), true, "0,00€"},
                        {M(1234, 56), true, "1.234,56€"},
                        {M(-1234, -56), true, "(1.234,56€)"},
                        {M(0, -50), true, "(0,50€)"},
                        {M(12345678, 9), true, "12.345.678,09€"},
                        {M(-123456789012, -9), true, "(123.456.789.012,09€)"},
                        {M(1234, 56), false, "1234,56"},
                        {M(-250, 0), false, "(250,00)"},
                    });
}

TEST(FormatValue, ReadsTheNumberFormatOnEveryCall)
{
    const Money m = M(-1234, -5);
    {
        NumberFormatScope scope(FormatA());
        EXPECT_EQ(m.FormatValue(true), "(1.234,05DM)");
    }
    {
        NumberFormatScope scope(FormatB());
        EXPECT_EQ(m.FormatValue(true), QString::fromUtf8("(£1,234.05)"));
    }
}

// An amount 64-bit cents cannot hold says so in every form, never a figure.
TEST(FormatValue, AnAmountNotHeldShowsNoFigure)
{
    Money m = Money::fromCents(std::numeric_limits<int64_t>::max());
    m.Add(M(0, 1));
    ASSERT_FALSE(m.Held());
    for (const CCNumberFormat *f : {&PointFormat(), &CommaFormat()}) {
        NumberFormatScope scope(*f);
        EXPECT_EQ(m.FormatValue(true), QStringLiteral("too large to show"));
        EXPECT_EQ(m.FormatValue(false), QStringLiteral("too large to show"));
    }
}

TEST(FormatValue, NeverShowsAMinusSign)
{
    // Even a format whose currency amounts take a minus sign gets parentheses.
    NumberFormatScope scope(CCNumberFormat::fromSymbols(".", ",", "$", 48));
    for (const Money &m : {M(0, -1), M(-1, 0), M(-999, -99), M(-1000, 0), M(-1000000, -1)}) {
        for (bool full : {true, false}) {
            const QString text = m.FormatValue(full);
            EXPECT_FALSE(text.contains(u'-')) << text.toStdString();
            EXPECT_TRUE(text.startsWith(u'(') && text.endsWith(u')')) << text.toStdString();
        }
    }
}

struct LocaleCase {
    QLocale::Language language;
    QLocale::Territory territory;
    const char *decimal;
    const char *thousand;
    const char *currency;
    bool leads;
    bool minusSign;
    int offset;
};

TEST(CCNumberFormat, FromExplicitLocales)
{
    const LocaleCase cases[] = {
        {QLocale::English, QLocale::UnitedStates, ".", ",", "$", true, false, -30},
        {QLocale::English, QLocale::UnitedKingdom, ".", ",", "£", true, false, -30},
        {QLocale::German, QLocale::Germany, ",", ".", "€", false, true, -42},
        {QLocale::Swedish, QLocale::Sweden, ",", "\u00a0", "kr", false, true, -42},
        {QLocale::German, QLocale::Switzerland, ".", "’", "CHF", false, true, -48},
        // A local symbol longer than three characters gives way to the ISO code.
        {QLocale::Albanian, QLocale::Albania, ",", "\u00a0", "ALL", false, false, -48},
    };
    for (const LocaleCase &c : cases) {
        const QLocale locale(c.language, c.territory);
        SCOPED_TRACE(locale.name().toStdString());
        const CCNumberFormat f(locale);
        EXPECT_TRUE(f.IsValid());
        EXPECT_EQ(f.DecimalSymbol(), QString::fromUtf8(c.decimal));
        EXPECT_EQ(f.ThousandSymbol(), QString::fromUtf8(c.thousand));
        EXPECT_EQ(f.CurrencySymbol(), QString::fromUtf8(c.currency));
        EXPECT_EQ(f.CurrencySymbolLeads(), c.leads);
        EXPECT_EQ(f.UseNegativeSymbolForCurrency(), c.minusSign);
        EXPECT_EQ(NumberFormatOffset(f), c.offset);
        EXPECT_EQ(f.locale(), locale);
    }
}

TEST(CCNumberFormat, EverySymbolHasItsForm)
{
    // Whatever the locale, one-character decimal and group symbols and a
    // currency symbol of at most three characters.
    ForEveryValidFormat([](const QLocale &, const CCNumberFormat &f) {
        EXPECT_EQ(f.DecimalSymbol().size(), 1);
        EXPECT_LE(f.CurrencySymbol().size(), 3);
    });
}

// A figure is written in one system: the digits 0-9 with the marks that go
// with them. A locale of its own digits gave 0-9 with its own marks,
// "(330٬616٫71EGP)", which reads as 330'616,71; the display now writes "."
// and "," there, the keypad types that ".", and the locale's own digits and
// marks, as the system writes them, still read.
TEST(FormatValue, AFigureIsInOneSystemOfDigitsAndMarks)
{
    const struct {
        const char *locale;
        const char *full;   // of -330,616.71
        const char *keypad;
    } cases[] = {
        {"ar_EG", "(330,616.71EGP)", "."}, {"ar_SA", "(330,616.71SAR)", "."},
        {"fa_IR", "(IRR330,616.71)", "."}, {"ps_AF", "(؋330,616.71)", "."},
        {"bn_BD", "(330,616.71৳)", "."},   {"ar_MA", "(MAD330.616,71)", ","},
        {"de_DE", "(330.616,71€)", ","},   {"en_US", "($330,616.71)", "."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const CCNumberFormat f {QLocale(QString::fromLatin1(c.locale))};
        NumberFormatScope scope(f);
        EXPECT_EQ(M(-330616, -71).FormatValue(true), QString::fromUtf8(c.full));
        EXPECT_EQ(QString(TypedDecimalSymbol()), QString::fromLatin1(c.keypad));
    }

    ForEveryValidFormat([](const QLocale &locale, const CCNumberFormat &f) {
        NumberFormatScope scope(f);
        // The marks of 0-9 belong to no script of other digits.
        for (const QString &mark : {f.DecimalSymbol(), f.ThousandSymbol()}) {
            for (const QChar ch : mark)
                EXPECT_TRUE(ch.script() == QChar::Script_Common || ch.script() == QChar::Script_Latin)
                    << mark.toStdString();
        }
        if (locale.zeroDigit() != QStringLiteral("0")) {
            EXPECT_EQ(M(1234567, 89).GroupedValue(), QStringLiteral("1,234,567.89"));
        }
        // What the display writes, and the system's own text of a locale of
        // its own digits (of the first plane: the reader of the others'
        // digits is tested with the reader), both read.
        const Money amount = M(-1234, -56);
        QStringList texts {amount.FormatValue(true), amount.GroupedValue()};
        if (locale.zeroDigit() != QStringLiteral("0") && locale.zeroDigit().size() == 1)
            texts << locale.toString(-1234.56, 'f', 2);
        for (const QString &text : texts) {
            const TypedAmount read = ReadTypedAmount(text);
            EXPECT_TRUE(read.ok() && read.amount == amount) << text.toStdString();
        }
    });
}

// The C locale (LANG=C on a minimal install) has no currency symbol: no
// usable number format, so amounts take the defaults instead of showing
// without a symbol.
TEST(CCNumberFormat, LocaleWithoutCurrencyIsNotValid)
{
    const CCNumberFormat f(QLocale::c());
    EXPECT_FALSE(f.IsValid());
    NumberFormatScope scope(f);
    EXPECT_EQ(M(-1234, -5).FormatValue(true), "($1,234.05)");
    EXPECT_EQ(NumberFormatOffset(f), -30);
}

TEST(CCNumberFormat, CurrencyFormatBits)
{
    struct Case {
        int32_t bits;
        bool leads;
        bool minusSign;
    };
    const Case cases[] = {{16, true, false},  {48, true, true},   {0, false, false},
                          {216, true, false}, {15, false, false}, {32, false, true}};
    for (const Case &c : cases) {
        const CCNumberFormat f = CCNumberFormat::fromSymbols(".", ",", "$", c.bits);
        EXPECT_EQ(f.CurrencySymbolLeads(), c.leads) << c.bits;
        EXPECT_EQ(f.UseNegativeSymbolForCurrency(), c.minusSign) << c.bits;
    }
}

TEST(NumberFormatOffset, ByValidityPlaceAndLengthOfTheSymbol)
{
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::invalid()), -30);
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::fromSymbols(".", ",", "Fr.", 16)), -30);
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::fromSymbols(",", ".", "kr", 0)), -42);
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::fromSymbols(",", ".", "$", 32)), -42);
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::fromSymbols(",", ".", "Fr.", 0)), -48);
    EXPECT_EQ(NumberFormatOffset(CCNumberFormat::fromSymbols(",", ".", QString(QChar(0)), 0)), -42);
}

TEST(IntNumFormat, SetReplacesTheOneFormat)
{
    const CCNumberFormat saved = IntNumFormat();
    SetIntNumFormat(FormatA());
    EXPECT_EQ(IntNumFormat().CurrencySymbol(), "DM");
    EXPECT_FALSE(IntNumFormat().CurrencySymbolLeads());
    SetIntNumFormat(CCNumberFormat::invalid());
    EXPECT_FALSE(IntNumFormat().IsValid());
    SetIntNumFormat(saved);
    EXPECT_EQ(IntNumFormat().locale(), saved.locale());
}

}   // namespace

// A figure among others of its kind (a graph's axis): grouped with the
// format's symbols, no currency symbol, no cents where there are none.
TEST(FormatFigure, GroupsWithTheFormatsSymbolsAndLeavesOutWhatIsNotThere)
{
    struct Case {
        Money m;
        const char *us, *german;
    } cases[] = {
        {M(0, 0), "0", "0"},
        {M(1500, 0), "1,500", "1.500"},
        {M(0, 50), "0.50", "0,50"},
        {M(-2000, 0), "(2,000)", "(2.000)"},
        {M(1234567, 89), "1,234,567.89", "1.234.567,89"},
        {Money::fromCents(900000000000000000), "9,000,000,000,000,000", "9.000.000.000.000.000"},
    };
    for (const Case &c : cases) {
        {
            NumberFormatScope us(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)));
            EXPECT_EQ(c.m.FormatFigure(), QString::fromLatin1(c.us));
        }
        {
            NumberFormatScope german(CCNumberFormat(QLocale(QLocale::German, QLocale::Germany)));
            EXPECT_EQ(c.m.FormatFigure(), QString::fromLatin1(c.german));
        }
    }
    Money unheld = Money::fromCents(std::numeric_limits<int64_t>::max());
    unheld.Add(M(0, 1));
    EXPECT_EQ(unheld.FormatFigure(), Money::UnheldDisplay());
}
