#include "CoreTestSupport.h"

#include "core/TypedAmount.h"

#include <QLocale>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace {

const CCNumberFormat &Format(const std::string &name)
{
    static std::map<std::string, CCNumberFormat> formats;
    auto it = formats.find(name);
    if (it == formats.end())
        it = formats.emplace(name, CCNumberFormat(QLocale(QString::fromStdString(name)))).first;
    return it->second;
}

const char *const kLocales[] = {"en_US", "de_DE", "fr_FR", "ar_EG", "C"};

// What the reader gives: the storage text of the amount, or the refusal.
QString Outcome(const TypedAmount &r)
{
    switch (r.status) {
    case TypedAmountStatus::Read:
        return r.amount.SaveValue();
    case TypedAmountStatus::Empty:
        return QStringLiteral("empty");
    case TypedAmountStatus::NotANumber:
        return QStringLiteral("nan");
    case TypedAmountStatus::TooManyDecimals:
        return QStringLiteral("decimals");
    case TypedAmountStatus::TooLarge:
        return QStringLiteral("large");
    }
    return {};
}

struct Row {
    const char *text;
    // en_US, de_DE, fr_FR, ar_EG, C
    const char *want[5];
};

// Every row a person could type, read under each locale.
const std::vector<Row> kRows = {
    // Grouping is grouping, where the locale groups that way, and nothing else.
    {"1,250.00", {"1250.00", "nan", "nan", "1250.00", "1250.00"}},
    {"1.250,00", {"nan", "1250.00", "nan", "nan", "nan"}},
    {"1 234,56", {"nan", "nan", "1234.56", "nan", "nan"}},
    {"1\u00a0234,56", {"nan", "nan", "1234.56", "nan", "nan"}},
    {"1\u202f234,56", {"nan", "nan", "1234.56", "nan", "nan"}},
    {"12,345,678.90", {"12345678.90", "nan", "nan", "12345678.90", "12345678.90"}},
    {"12,50", {"nan", "12.50", "12.50", "nan", "nan"}},
    {"1,2345", {"nan", "decimals", "decimals", "nan", "nan"}},
    {"1,234,", {"nan", "nan", "nan", "nan", "nan"}},
    {",123", {"nan", "decimals", "decimals", "nan", "nan"}},
    {"1,234.5", {"1234.50", "nan", "nan", "1234.50", "1234.50"}},
    // Anything that is not a number.
    {"12abc", {"nan", "nan", "nan", "nan", "nan"}},
    {"7.5.3", {"nan", "nan", "nan", "nan", "nan"}},
    {"abc", {"nan", "nan", "nan", "nan", "nan"}},
    {"1e5", {"nan", "nan", "nan", "nan", "nan"}},
    {".", {"nan", "nan", "nan", "nan", "nan"}},
    {"-", {"nan", "nan", "nan", "nan", "nan"}},
    {"()", {"nan", "nan", "nan", "nan", "nan"}},
    {"--12", {"nan", "nan", "nan", "nan", "nan"}},
    {"-12-", {"nan", "nan", "nan", "nan", "nan"}},
    {"-(12)", {"nan", "nan", "nan", "nan", "nan"}},
    {"(12", {"nan", "nan", "nan", "nan", "nan"}},
    {"1 2", {"nan", "nan", "nan", "nan", "nan"}},
    // Signs: leading or trailing minus, with blanks between; parentheses.
    {"5.5-", {"-5.50", "nan", "nan", "-5.50", "-5.50"}},
    {"12.5 -", {"-12.50", "nan", "nan", "-12.50", "-12.50"}},
    {"5,5-", {"nan", "-5.50", "-5.50", "nan", "nan"}},
    {"- 12", {"-12.00", "-12.00", "-12.00", "-12.00", "-12.00"}},
    {"+12", {"12.00", "12.00", "12.00", "12.00", "12.00"}},
    {"12 +", {"12.00", "12.00", "12.00", "12.00", "12.00"}},
    {"+-12", {"nan", "nan", "nan", "nan", "nan"}},
    {"\u221212", {"-12.00", "-12.00", "-12.00", "-12.00", "-12.00"}},
    {"(12.50)", {"-12.50", "nan", "nan", "-12.50", "-12.50"}},
    {"( 250 )", {"-250.00", "-250.00", "-250.00", "-250.00", "-250.00"}},
    {"-0", {"0.00", "0.00", "0.00", "0.00", "0.00"}},
    {"-.5", {"-0.50", "nan", "nan", "-0.50", "-0.50"}},
    // The format's own currency sign, as the display writes a full amount
    // (the "$" of the defaults where the format is not valid), before or
    // after the figure, on either side of the minus; once, and no other.
    {"$12", {"12.00", "nan", "nan", "nan", "12.00"}},
    {"-$1,234.50", {"-1234.50", "nan", "nan", "nan", "-1234.50"}},
    {"$-5.25", {"-5.25", "nan", "nan", "nan", "-5.25"}},
    {"$ 5.25 -", {"-5.25", "nan", "nan", "nan", "-5.25"}},
    {"($12.50)", {"-12.50", "nan", "nan", "nan", "-12.50"}},
    {"12,50 €", {"nan", "12.50", "12.50", "nan", "nan"}},
    {"-1.234,56€", {"nan", "-1234.56", "nan", "nan", "nan"}},
    {"€-1.234,56", {"nan", "-1234.56", "nan", "nan", "nan"}},
    {"1.234,56 €-", {"nan", "-1234.56", "nan", "nan", "nan"}},
    {"$$12", {"nan", "nan", "nan", "nan", "nan"}},
    {"$12$", {"nan", "nan", "nan", "nan", "nan"}},
    {"-$12-", {"nan", "nan", "nan", "nan", "nan"}},
    {"$(12)", {"nan", "nan", "nan", "nan", "nan"}},
    {"$", {"nan", "nan", "nan", "nan", "nan"}},
    {"-$", {"nan", "nan", "nan", "nan", "nan"}},
    {"£12", {"nan", "nan", "nan", "nan", "nan"}},
    {"€12", {"nan", "12.00", "12.00", "nan", "nan"}},
    // Decimals: tenths, zeros beyond the cents, finer digits refused.
    {"12.5", {"12.50", "nan", "nan", "12.50", "12.50"}},
    {"12.", {"12.00", "nan", "nan", "12.00", "12.00"}},
    {".75", {"0.75", "nan", "nan", "0.75", "0.75"}},
    {"1234.500", {"1234.50", "nan", "nan", "1234.50", "1234.50"}},
    {"1234.345", {"decimals", "nan", "nan", "decimals", "decimals"}},
    {"1234,500", {"nan", "1234.50", "1234.50", "nan", "nan"}},
    // Three decimals after a short whole part are thousands written the
    // other way, never a thousandth of them.
    {"12.500", {"nan", "12500.00", "nan", "nan", "nan"}},
    {"12.345", {"nan", "12345.00", "nan", "nan", "nan"}},
    {"12,345", {"12345.00", "nan", "nan", "12345.00", "12345.00"}},
    {"12٫500", {"nan", "nan", "nan", "12.50", "nan"}},
    {"0012", {"12.00", "12.00", "12.00", "12.00", "12.00"}},
    // The limit, either way.
    {"99999999.99", {"99999999.99", "nan", "nan", "99999999.99", "99999999.99"}},
    {"-99,999,999.99", {"-99999999.99", "nan", "nan", "-99999999.99", "-99999999.99"}},
    {"99.999.999,99", {"nan", "99999999.99", "nan", "nan", "nan"}},
    {"123456789.05", {"large", "nan", "nan", "large", "large"}},
    {"123456789,05", {"nan", "large", "large", "nan", "nan"}},
    {"100000000", {"large", "large", "large", "large", "large"}},
    {"-100000000", {"large", "large", "large", "large", "large"}},
    {"2147483648", {"large", "large", "large", "large", "large"}},
    {"99999999999999999999999", {"large", "large", "large", "large", "large"}},
    // The locale's own decimal symbol and digits, and the keyboard's point
    // where that symbol is not on it.
    {"12٫50", {"nan", "nan", "nan", "12.50", "nan"}},
    {"١٢٫٥٠", {"nan", "nan", "nan", "12.50", "nan"}},
    {"١٬٢٣٤٫٥٦", {"nan", "nan", "nan", "1234.56", "nan"}},
    {"\u061c-١٢", {"-12.00", "-12.00", "-12.00", "-12.00", "-12.00"}},
    // Blanks around the text; nothing at all.
    {"  12 ", {"12.00", "12.00", "12.00", "12.00", "12.00"}},
    {"\t3\n", {"3.00", "3.00", "3.00", "3.00", "3.00"}},
    {"", {"empty", "empty", "empty", "empty", "empty"}},
    {"   ", {"empty", "empty", "empty", "empty", "empty"}},
};

TEST(TypedAmount, EveryRowUnderEveryLocale)
{
    for (int l = 0; l < 5; ++l) {
        const CCNumberFormat &format = Format(kLocales[l]);
        for (const Row &row : kRows) {
            SCOPED_TRACE(std::string(kLocales[l]) + " \"" + row.text + "\"");
            const TypedAmount r = ReadTypedAmount(QString::fromUtf8(row.text), format);
            EXPECT_EQ(Outcome(r), QString::fromLatin1(row.want[l]));
            EXPECT_TRUE(OneSign(r.amount));
            if (!r.ok()) {
                EXPECT_EQ(r.amount, Money());
            }
        }
    }
}

TEST(TypedAmount, AnInvalidFormatReadsWithTheDisplaysDefaults)
{
    const CCNumberFormat invalid = CCNumberFormat::invalid(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Outcome(ReadTypedAmount(u"1,234.50", invalid)), "1234.50");
    EXPECT_EQ(Outcome(ReadTypedAmount(u"12,50", invalid)), "nan");
}

TEST(TypedAmount, WhatTheWindowsShowReadsBackUpToTheLimit)
{
    const Money amounts[] = {M(0, 0),         M(0, 5),          M(0, -50),     M(12, 34),
                             M(-1234, -56),   M(999999, 99),    M(1000000, 0), M(21474836, 48),
                             M(99999999, 99), M(-99999999, -99)};
    for (const char *name : kLocales) {
        NumberFormatScope scope(Format(name));
        for (const Money &a : amounts) {
            SCOPED_TRACE(std::string(name) + " " + a.SaveValue().toStdString());
            for (const bool grouped : {false, true}) {
                const TypedAmount r = ReadTypedAmount(TypedAmountText(a, grouped));
                EXPECT_TRUE(r.ok()) << grouped;
                EXPECT_EQ(r.amount, a) << grouped;
            }
        }
    }
}

// A full amount as the summaries show it and a double-click copies it, its
// currency sign included, reads back as the same amount when typed.
TEST(TypedAmount, AFullAmountAsTheDisplayWritesItReadsBack)
{
    const Money amounts[] = {M(0, 5), M(-1234, -56), M(99999999, 99), M(-99999999, -99)};
    for (const char *name : kLocales) {
        NumberFormatScope scope(Format(name));
        for (const Money &a : amounts) {
            const QString full = a.FormatValue(true);
            SCOPED_TRACE(std::string(name) + " " + full.toStdString());
            const TypedAmount r = ReadTypedAmount(full);
            EXPECT_EQ(Outcome(r), a.SaveValue());
        }
    }
}

// A reader of another's amounts names the further signs it takes: a "+"
// where a minus may stand, and currency signs besides the format's own,
// each once; the figure between them is what the reader reads.
TEST(TypedAmount, FurtherSignsAreTakenOnlyWhereNamed)
{
    const AmountSigns card {{QStringLiteral("€"), QStringLiteral("£"), QStringLiteral("kr")}};
    const struct {
        const char *text;
        const char *plain, *card;   // read without and with the further signs
        const char *figure;         // FindAmountFigure with them: the figure, "-" before a negative one
    } cases[] = {
        {"+12.50", "12.50", "12.50", "12.50"},
        {"12.50+", "12.50", "12.50", "12.50"},
        {"+-12.50", "nan", "nan", nullptr},
        {"£-12.50", "nan", "-12.50", "-12.50"},
        {"- € 1,234.50", "nan", "-1234.50", "-1,234.50"},
        {"12.50 kr", "nan", "12.50", "12.50"},
        {"$12.50 €", "nan", "nan", nullptr},
        {"(£12.50)", "nan", "-12.50", "-12.50"},
        {"$+12.50", "12.50", "12.50", "12.50"},
        {"££12.50", "nan", "nan", nullptr},
        // Dashes after the decimal mark are a whole amount's, no sign.
        {"12.50.-", "nan", "nan", "12.50."},
        {"12.50.- kr", "nan", "nan", "12.50."},
        {"12. -", "nan", "nan", nullptr},
        {"  ", "empty", "empty", nullptr},
    };
    const CCNumberFormat &us = Format("en_US");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Outcome(ReadTypedAmount(text, us)), QLatin1String(c.plain));
        EXPECT_EQ(Outcome(ReadTypedAmount(text, us, card)), QLatin1String(c.card));
        const std::optional<AmountFigure> f = FindAmountFigure(text, us, card);
        ASSERT_EQ(f.has_value(), c.figure != nullptr);
        if (f) {
            EXPECT_EQ((f->negative ? QStringLiteral("-") : QString()) + f->figure.toString(), QLatin1String(c.figure));
        }
    }
}

// The grouped form keeps the system's thousands separator and leaves out
// its currency symbol; the short form has neither.
TEST(TypedAmount, TheGroupedFormKeepsTheThousandsSeparator)
{
    const struct {
        const char *locale;
        Money amount;
        const char *grouped, *plain;
    } cases[] = {{"en_US", M(-1250, 0), "-1,250.00", "-1250.00"},
                 {"en_US", M(999, 99), "999.99", "999.99"},
                 {"en_US", M(1234567, 8), "1,234,567.08", "1234567.08"},
                 {"de_DE", M(-1250, -5), "-1.250,05", "-1250,05"},
                 {"de_DE", M(0, -50), "-0,50", "-0,50"}};
    for (const auto &c : cases) {
        NumberFormatScope scope(Format(c.locale));
        EXPECT_EQ(TypedAmountText(c.amount, true), QString::fromLatin1(c.grouped)) << c.locale;
        EXPECT_EQ(TypedAmountText(c.amount), QString::fromLatin1(c.plain)) << c.locale;
    }
    NumberFormatScope invalid(CCNumberFormat::invalid());
    EXPECT_EQ(M(-1234567, -8).GroupedValue(), QStringLiteral("(1,234,567.08)"));
}

TEST(TypedAmount, TheDisplayIsRightUpToTheLimit)
{
    NumberFormatScope scope(CCNumberFormat::invalid());
    const TypedAmount top = ReadTypedAmount(u"99,999,999.99");
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(top.amount.FormatValue(true), "$99,999,999.99");
    const TypedAmount bottom = ReadTypedAmount(u"(99,999,999.99)");
    ASSERT_TRUE(bottom.ok());
    EXPECT_EQ(bottom.amount.FormatValue(true), "($99,999,999.99)");
    // One more and it is refused rather than shown as another figure.
    EXPECT_EQ(ReadTypedAmount(u"2147483648").status, TypedAmountStatus::TooLarge);
}

TEST(TypedAmount, MessagesGiveAnExampleInTheLocalesOwnSymbols)
{
    EXPECT_EQ(TypedAmountMessage({TypedAmountStatus::NotANumber}, Format("en_US")),
              "Please type the amount as a number, such as 1,234.56");
    EXPECT_EQ(TypedAmountMessage({TypedAmountStatus::TooManyDecimals}, Format("de_DE")),
              "Please type the amount with no more than two decimals, such as 1.234,56");
    EXPECT_EQ(TypedAmountMessage({TypedAmountStatus::TooLarge}, Format("fr_FR")), "Amount is too large");
    EXPECT_EQ(TypedAmountMessage({TypedAmountStatus::Empty}, Format("C")), "Please specify an amount");
    EXPECT_EQ(TypedAmountMessage({TypedAmountStatus::Read}, Format("C")), "");
}

// A figure that reads but for a currency sign other than the user's is
// refused naming that sign, at either end and on either side of the minus;
// anything else that is no number keeps the message that asks for one.
TEST(TypedAmount, AnotherCurrencysSignIsNamed)
{
    const QString number = QStringLiteral("Please type the amount as a number, such as %1");
    const QString other = QStringLiteral("%1 is not your currency's sign; the program keeps one currency");
    const struct {
        const char *locale, *text;
        QString message;   // empty: read
    } cases[] = {
        {"en_US", "€12.50", other.arg("€")},
        {"en_US", "-€12.50", other.arg("€")},
        {"en_US", "12.50 €", other.arg("€")},
        {"en_US", "(£12.50)", other.arg("£")},
        {"en_US", "R$ 5", other.arg("R$")},
        // The user's own currency by its code and its dollar of a country:
        // a statement reads them too (OwnCurrencySigns).
        {"en_US", "12 US$", {}},
        {"en_US", "US$5", {}},
        {"en_US", "-5 USD", {}},
        {"en_US", "CA$5", other.arg("CA$")},
        {"de_DE", "12,50 EUR", {}},
        {"de_DE", "US$5", other.arg("US$")},
        {"en_US", "$12.50", {}},
        {"en_US", "€12,50", number.arg("1,234.56")},   // no figure of the user's without it either
        {"en_US", "€", number.arg("1,234.56")},
        {"en_US", "$12.50 €", number.arg("1,234.56")},
        {"en_US", "12abc", number.arg("1,234.56")},
        {"de_DE", "$12,50", other.arg("$")},
        {"de_DE", "-1.234,56 $", other.arg("$")},
        {"de_DE", "12,50 €", {}},
        {"de_DE", "$12.50", number.arg("1.234,56")},
        {"en_GB", "€12.50", other.arg("€")},
        {"en_GB", "$-5.25", other.arg("$")},
        {"en_GB", "£12.50", {}},
        {"fr_FR", "£1\u00a0234,56", other.arg("£")},
        {"fr_FR", "12,50 $", other.arg("$")},
        {"fr_FR", "12,50 €", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const TypedAmount r = ReadTypedAmount(QString::fromUtf8(c.text), Format(c.locale));
        EXPECT_EQ(r.ok(), c.message.isEmpty());
        EXPECT_EQ(TypedAmountMessage(r, Format(c.locale)), c.message);
    }
}

}   // namespace

namespace {

const char *const kAbroad[] = {"en_US", "en_GB", "de_DE", "de_CH", "fr_FR", "ja_JP", "zh_CN"};

// The reading of a typed text, with the reason of a refusal where the reader
// gives one: "marks" for the other convention's marks, "not X" for the one
// character no number holds, "sign X" for another currency's sign.
QString Reading(const TypedAmount &r)
{
    if (r.marksMixedUp)
        return QStringLiteral("marks");
    if (!r.strayCharacter.isEmpty())
        return QStringLiteral("not ") + r.strayCharacter;
    if (!r.otherSign.isEmpty())
        return QStringLiteral("sign ") + r.otherSign;
    return Outcome(r);
}

// A text and its reading under each of N locales.
template <size_t N>
struct LocaleRow {
    const char *text;
    const char *want[N];
};

// Each row's text read under each of `locales` gives the reading of its
// column; a refused text holds no figure, a read one has one sign.
template <size_t N>
void ExpectReadings(const char *const (&locales)[N], const std::vector<LocaleRow<N>> &rows)
{
    for (size_t l = 0; l < N; ++l) {
        const CCNumberFormat &format = Format(locales[l]);
        ASSERT_TRUE(format.IsValid()) << locales[l];
        for (const LocaleRow<N> &row : rows) {
            SCOPED_TRACE(std::string(locales[l]) + " \"" + row.text + "\"");
            const TypedAmount r = ReadTypedAmount(QString::fromUtf8(row.text), format);
            EXPECT_EQ(Reading(r), QString::fromUtf8(row.want[l]));
            EXPECT_TRUE(OneSign(r.amount));
            if (!r.ok()) {
                EXPECT_EQ(r.amount, Money());
            }
        }
    }
}

// en_US, en_GB, de_DE, de_CH, fr_FR, ja_JP, zh_CN
using AbroadRow = LocaleRow<7>;

// What users abroad type, on their own keyboards and input methods, under
// their own locales: every figure read is the one meant, every other text
// refused with its reason.
const std::vector<AbroadRow> kAbroadRows = {
    // A group after a lone zero, or a first group with a leading zero, is a
    // decimal typed with the other mark, never thousands.
    {"0.125", {"decimals", "decimals", "marks", "decimals", "nan", "decimals", "decimals"}},
    {"00.125", {"decimals", "decimals", "marks", "decimals", "nan", "decimals", "decimals"}},
    {"0.50", {"0.50", "0.50", "marks", "0.50", "nan", "0.50", "0.50"}},
    {"0,125", {"marks", "marks", "decimals", "nan", "decimals", "marks", "marks"}},
    {"0,050", {"marks", "marks", "0.05", "nan", "0.05", "marks", "marks"}},
    {"-0,125", {"marks", "marks", "decimals", "nan", "decimals", "marks", "marks"}},
    {"$0,125", {"marks", "nan", "sign $", "nan", "sign $", "nan", "nan"}},
    {"0'125", {"nan", "nan", "nan", "marks", "nan", "nan", "nan"}},
    {"0\u2019125", {"nan", "nan", "nan", "marks", "nan", "nan", "nan"}},
    {"0\u202f125", {"nan", "nan", "nan", "nan", "marks", "nan", "nan"}},
    {"01,250", {"marks", "marks", "1.25", "nan", "1.25", "marks", "marks"}},
    {"01.250", {"1.25", "1.25", "marks", "1.25", "nan", "1.25", "1.25"}},
    {"001,250.00", {"marks", "marks", "nan", "nan", "nan", "marks", "marks"}},
    // As the display writes thousands, they stay thousands.
    {"1,250", {"1250.00", "1250.00", "marks", "nan", "marks", "1250.00", "1250.00"}},
    {"1.250", {"marks", "marks", "1250.00", "marks", "nan", "marks", "marks"}},
    {"1,25", {"nan", "nan", "1.25", "nan", "1.25", "nan", "nan"}},
    {"1,2", {"nan", "nan", "1.20", "nan", "1.20", "nan", "nan"}},
    {"1.500,00", {"nan", "nan", "1500.00", "nan", "nan", "nan", "nan"}},
    {"1,500.00", {"1500.00", "1500.00", "nan", "nan", "nan", "1500.00", "1500.00"}},
    {"999,999", {"999999.00", "999999.00", "marks", "nan", "marks", "999999.00", "999999.00"}},
    {"-12,000 €", {"sign €", "sign €", "marks", "nan", "marks", "sign €", "sign €"}},
    {"1'250.50", {"nan", "nan", "nan", "1250.50", "nan", "nan", "nan"}},
    {"1\u202f250,50", {"nan", "nan", "nan", "nan", "1250.50", "nan", "nan"}},
    {"0", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    {"0012", {"12.00", "12.00", "12.00", "12.00", "12.00", "12.00", "12.00"}},
    // Full-width forms, as an input method in full-width mode commits them:
    // the digits, the marks, the minus and the signs as their ordinary forms.
    {"１２．５０", {"12.50", "12.50", "nan", "12.50", "nan", "12.50", "12.50"}},
    {"１，２５０", {"1250.00", "1250.00", "marks", "nan", "marks", "1250.00", "1250.00"}},
    {"１２，５", {"nan", "nan", "12.50", "nan", "12.50", "nan", "nan"}},
    {"－１２.５０", {"-12.50", "-12.50", "nan", "-12.50", "nan", "-12.50", "-12.50"}},
    {"１２.５０－", {"-12.50", "-12.50", "nan", "-12.50", "nan", "-12.50", "-12.50"}},
    {"０．１２５", {"decimals", "decimals", "marks", "decimals", "nan", "decimals", "decimals"}},
    {"０，１２５", {"marks", "marks", "decimals", "nan", "decimals", "marks", "marks"}},
    {"１２\u3000", {"12.00", "12.00", "12.00", "12.00", "12.00", "12.00", "12.00"}},
    {"＄１２", {"12.00", "sign ＄", "sign ＄", "sign ＄", "sign ＄", "sign ＄", "sign ＄"}},
    {"￡５", {"sign ￡", "5.00", "sign ￡", "sign ￡", "sign ￡", "sign ￡", "sign ￡"}},
    {"１＇２５０.５", {"nan", "nan", "nan", "1250.50", "nan", "nan", "nan"}},
    // The user's own sign in either width: "¥" and "￥".
    {"￥12.50", {"sign ￥", "sign ￥", "nan", "sign ￥", "nan", "12.50", "12.50"}},
    {"¥12", {"sign ¥", "sign ¥", "sign ¥", "sign ¥", "sign ¥", "12.00", "12.00"}},
    {"-￥1,000.00", {"sign ￥", "sign ￥", "nan", "nan", "nan", "-1000.00", "-1000.00"}},
    {"￥１，０００", {"sign ￥", "sign ￥", "nan", "nan", "nan", "1000.00", "1000.00"}},
    {"12,50 ￥", {"nan", "nan", "sign ￥", "nan", "sign ￥", "nan", "nan"}},
    {"£12.50", {"sign £", "12.50", "nan", "sign £", "nan", "sign £", "sign £"}},
    // Nothing else is taken for its ordinary form.
    {"（１２）", {"nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"12\u2075", {"not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075"}},
    // One character no number holds is named; a point or comma in the
    // wrong place is not a stray character but a number typed the other way.
    {"12,\u20750", {"not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075", "not \u2075"}},
    {"1e5", {"not e", "not e", "not e", "not e", "not e", "not e", "not e"}},
    {"12\u200b5", {"not U+200B", "not U+200B", "not U+200B", "not U+200B", "not U+200B", "not U+200B", "not U+200B"}},
    {"1x2x", {"not x", "not x", "not x", "not x", "not x", "not x", "not x"}},
    {"12abc", {"nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"12.50", {"12.50", "12.50", "nan", "12.50", "nan", "12.50", "12.50"}},
    {"12,50", {"nan", "nan", "12.50", "nan", "12.50", "nan", "nan"}},
    {"12;50", {"not ;", "not ;", "not ;", "not ;", "not ;", "not ;", "not ;"}},
};

TEST(TypedAmount, WhatUsersAbroadTypeReadsAsMeantOrIsRefusedWithItsReason)
{
    ExpectReadings(kAbroad, kAbroadRows);
}

const char *const kWholeLocales[] = {"de_DE", "de_CH", "fr_FR", "es_ES", "it_IT", "nl_NL", "pt_BR", "en_US"};

// de_DE, de_CH, fr_FR, es_ES, it_IT, nl_NL, pt_BR, en_US
using WholeRow = LocaleRow<8>;

// A whole amount as cheques and price tags write it where the decimal mark
// is followed by dashes for its cents: a positive figure, never a minus. A
// trailing minus after digits alone keeps its meaning; a text that could be
// either is refused.
const std::vector<WholeRow> kWholeRows = {
    {"100,-", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    {"100,--", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    {"100,\u2013", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    {"100,\u2014", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    {"100,\u2212", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    {"5.-", {"nan", "5.00", "nan", "nan", "nan", "nan", "nan", "5.00"}},
    {"5.\u2013", {"nan", "5.00", "nan", "nan", "nan", "nan", "nan", "5.00"}},
    {"5.--", {"nan", "5.00", "nan", "nan", "nan", "nan", "nan", "5.00"}},
    {"1.000,-", {"1000.00", "nan", "nan", "1000.00", "1000.00", "1000.00", "1000.00", "nan"}},
    {"1\u2019000.\u2013", {"nan", "1000.00", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"1,000.-", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "1000.00"}},
    {"1\u202f000,-", {"nan", "nan", "1000.00", "nan", "nan", "nan", "nan", "nan"}},
    // With the currency's sign on either side, and a sign of its own.
    {"100,- \u20ac", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "sign \u20ac", "nan"}},
    {"\u20ac 100,-", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "sign \u20ac", "nan"}},
    {"R$ 100,-", {"sign R$", "not R", "sign R$", "sign R$", "sign R$", "sign R$", "100.00", "not R"}},
    {"CHF 5.\u2013", {"nan", "5.00", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"$5.-", {"nan", "sign $", "nan", "nan", "nan", "nan", "nan", "5.00"}},
    {"-100,-", {"-100.00", "nan", "-100.00", "-100.00", "-100.00", "-100.00", "-100.00", "nan"}},
    {"(100,\u2013)", {"-100.00", "nan", "-100.00", "-100.00", "-100.00", "-100.00", "-100.00", "nan"}},
    {"-5.-", {"nan", "-5.00", "nan", "nan", "nan", "nan", "nan", "-5.00"}},
    {"１００，－", {"100.00", "nan", "100.00", "100.00", "100.00", "100.00", "100.00", "nan"}},
    // A minus after digits stays a minus.
    {"100-", {"-100.00", "-100.00", "-100.00", "-100.00", "-100.00", "-100.00", "-100.00", "-100.00"}},
    {"100,50-", {"-100.50", "nan", "-100.50", "-100.50", "-100.50", "-100.50", "-100.50", "nan"}},
    {"5.50 -", {"nan", "-5.50", "nan", "nan", "nan", "nan", "nan", "-5.50"}},
    {"100,5\u2013", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    // Either a whole amount or a minus: neither is booked.
    {"100, -", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"100,- -", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"5. -", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"100,---", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {",-", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
    {"100-,-", {"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan"}},
};

TEST(TypedAmount, DashesAfterTheDecimalMarkAreAWholeAmountNeverAMinus)
{
    ExpectReadings(kWholeLocales, kWholeRows);
}

const char *const kInputMethodLocales[] = {"en_US", "ja_JP", "zh_CN", "zh_TW", "de_DE", "fr_FR"};

// en_US, ja_JP, zh_CN, zh_TW, de_DE, fr_FR
using InputMethodRow = LocaleRow<6>;

// A Japanese or Chinese input method in its default mode commits its own full
// stop and comma for the keys "." and ",": they are the point and the comma,
// as the full-width forms are, and read where the display's marks are those.
const std::vector<InputMethodRow> kInputMethodRows = {
    {"１２３。４５", {"123.45", "123.45", "123.45", "123.45", "nan", "nan"}},
    {"123\uff6145", {"123.45", "123.45", "123.45", "123.45", "nan", "nan"}},
    {"１２。５", {"12.50", "12.50", "12.50", "12.50", "nan", "nan"}},
    {"１２。", {"12.00", "12.00", "12.00", "12.00", "nan", "nan"}},
    {"。５０", {"0.50", "0.50", "0.50", "0.50", "nan", "nan"}},
    {"１、２３４。５６", {"1234.56", "1234.56", "1234.56", "1234.56", "nan", "nan"}},
    {"1\uff64234\uff6156", {"1234.56", "1234.56", "1234.56", "1234.56", "nan", "nan"}},
    {"１、２５０", {"1250.00", "1250.00", "1250.00", "1250.00", "marks", "marks"}},
    {"１２、５", {"nan", "nan", "nan", "nan", "12.50", "12.50"}},
    {"０、１２５", {"marks", "marks", "marks", "marks", "decimals", "decimals"}},
    {"１２３。４５６", {"marks", "marks", "marks", "marks", "123456.00", "nan"}},
    {"－１２。５０", {"-12.50", "-12.50", "-12.50", "-12.50", "nan", "nan"}},
    {"１２。５０円", {"not 円", "12.50", "not 円", "not 円", "not 円", "not 円"}},
    {"１２。５。０", {"nan", "nan", "nan", "nan", "nan", "nan"}},
    {"１２、、５", {"nan", "nan", "nan", "nan", "nan", "nan"}},
    {"１２。５０点", {"not \u70b9", "not \u70b9", "not \u70b9", "not \u70b9", "not \u70b9", "not \u70b9"}},
    // Other ideographic marks are no point.
    {"１２\u30fb５０", {"not \u30fb", "not \u30fb", "not \u30fb", "not \u30fb", "not \u30fb", "not \u30fb"}},
};

TEST(TypedAmount, AnInputMethodsFullStopAndCommaAreThePointAndTheComma)
{
    ExpectReadings(kInputMethodLocales, kInputMethodRows);
}

// A decimal typed with the grouping mark is refused saying which mark does
// what under the user's own format; one character no number holds is named.
TEST(TypedAmount, ARefusalSaysWhichMarkIsWhichAndNamesAStrayCharacter)
{
    const struct {
        const char *locale, *text, *message;
    } cases[] = {
        {"en_US", "0,125", "The cents follow a point here, as in 1,234.56; a comma groups thousands"},
        {"zh_CN", "０，５０", "The cents follow a point here, as in 1,234.56; a comma groups thousands"},
        {"de_DE", "0.125", "The cents follow a comma here, as in 1.234,56; a point groups thousands"},
        {"de_CH", "0'125", "The cents follow a point here, as in 1\u2019234.56; an apostrophe groups thousands"},
        {"fr_FR", "0\u202f125", "The cents follow a comma here, as in 1\u202f234,56; a space groups thousands"},
        {"de_DE", "12,\u20750", "\u2075 is not a digit; please type the amount as a number, such as 1.234,56"},
        {"en_US", "12.5\u00b2", "\u00b2 is not a digit; please type the amount as a number, such as 1,234.56"},
        {"en_US", "12\u200b.50", "U+200B is not a digit; please type the amount as a number, such as 1,234.56"},
        {"ja_JP", "１２．５０点", "\u70b9 is not a digit; please type the amount as a number, such as 1,234.56"},
        {"ja_JP", "１２。５０点", "\u70b9 is not a digit; please type the amount as a number, such as 1,234.56"},
        {"en_US", "12.\U0001F4B05",
         "\U0001F4B0 is not a digit; please type the amount as a number, such as 1,234.56"},
        {"de_CH", "12;50", "; is not a digit; please type the amount as a number, such as 1\u2019234.56"},
        {"fr_FR", "12\u300250\u00d7", "\u00d7 is not a digit; please type the amount as a number, such as 1\u202f234,56"},
        {"de_DE", "1,500", "The cents follow a comma here, as in 1.234,56; a point groups thousands"},
        {"en_US", "1.500", "The cents follow a point here, as in 1,234.56; a comma groups thousands"},
        {"fr_FR", "-12,000", "The cents follow a comma here, as in 1\u202f234,56; a space groups thousands"},
        {"de_DE", "12.50", "Please type the amount as a number, such as 1.234,56"},
        {"fr_FR", "12.50", "Please type the amount as a number, such as 1\u202f234,56"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const TypedAmount r = ReadTypedAmount(QString::fromUtf8(c.text), Format(c.locale));
        EXPECT_EQ(r.status, TypedAmountStatus::NotANumber);
        EXPECT_EQ(TypedAmountMessage(r, Format(c.locale)), QString::fromUtf8(c.message));
    }
}

}   // namespace

namespace {

// What people type and their system writes under their own locales: the
// grouping and the currency signs of their country, the marks that writing
// right to left puts around figures and signs, a "+" before a credit; and
// three decimals after a short whole part, thousands of the other convention.
// Each reads as the figure meant or is refused with its reason (Reading).
TEST(TypedAmount, TheLocalesOwnWritingReadsAsMeant)
{
    const struct {
        const char *locale, *text, *want;
    } cases[] = {
        // Thousands the other way round are refused, never read as decimals.
        {"de_DE", "1,500", "marks"},
        {"de_DE", "12,000", "marks"},
        {"de_DE", "999,999", "marks"},
        {"de_DE", "(1,500 €)", "marks"},
        {"de_DE", "1,50", "1.50"},
        {"de_DE", "1,5", "1.50"},
        {"de_DE", "1.500,00", "1500.00"},
        {"de_DE", "1.500", "1500.00"},
        {"de_DE", "0,125", "decimals"},
        {"de_DE", "1500,000", "1500.00"},
        {"fr_FR", "1,500", "marks"},
        {"fr_FR", "1\u202f500", "1500.00"},
        {"en_US", "1.500", "marks"},
        {"en_US", "-999.999", "marks"},
        {"en_US", "1,500", "1500.00"},
        {"ja_JP", "1.500", "marks"},
        {"de_CH", "1.500", "marks"},
        {"de_CH", "1\u2019500", "1500.00"},
        {"ar_EG", "1.500", "marks"},
        {"ar_EG", "١٫٥٠٠", "1.50"},
        {"tr_TR", "1,500", "marks"},
        // A locale whose money has three decimals writes them so.
        {"ar_TN", "12,500", "12.50"},
        {"ar_TN", "12,345", "decimals"},
        {"ar_TN", "د.ت.\u200f12,500", "12.50"},
        // Lakhs and crores, where the locale groups so; threes as well.
        {"en_IN", "1,00,000.00", "100000.00"},
        {"en_IN", "12,34,567.89", "1234567.89"},
        {"en_IN", "₹1,00,000", "100000.00"},
        {"en_IN", "-₹1,00,00,000", "-10000000.00"},
        {"en_IN", "(₹12,34,567.50)", "-1234567.50"},
        {"en_IN", "1,234,567.89", "1234567.89"},
        {"en_IN", "1,00,0000", "nan"},
        {"en_IN", "100,00,000", "nan"},
        {"en_IN", "1,0,000", "nan"},
        {"hi_IN", "1,00,000.00", "100000.00"},
        {"hi_IN", "₹-12,34,567.89", "-1234567.89"},
        {"hi_IN", "१,००,०००", "100000.00"},
        {"en_US", "1,00,000.00", "nan"},
        {"de_DE", "1.00.000,00", "nan"},
        // Where no lone digit leads, the locale writes four in front.
        {"pl_PL", "1234\u00a0567,50", "1234567.50"},
        {"pl_PL", "1\u00a0234\u00a0567,50", "1234567.50"},
        {"pl_PL", "12345\u00a0678", "nan"},
        // The locale's own currency text, its marks around sign and figure.
        {"ar_EG", "١٬٢٣٤٫٥٠\u00a0ج.م.\u200f", "1234.50"},
        {"ar_EG", "\u061c-١٬٢٣٤٫٥٠\u00a0ج.م.\u200f", "-1234.50"},
        {"ar_EG", "١٬٢٣٤٫٥٠ ج.م.", "1234.50"},
        {"ar_EG", "12.50 EGP", "12.50"},
        {"ar_SA", "١٢٫٥٠\u00a0ر.س.\u200f", "12.50"},
        {"ar_SA", "\u061c-١٢٫٥٠ ر.س.\u200f", "-12.50"},
        {"fa_IR", "\u200eریال\u00a0۱٬۲۳۵", "1235.00"},
        {"fa_IR", "\u200e(ریال\u00a0۱٬۲۳۵)", "-1235.00"},
        {"fa_IR", "\u200e\u2212۱٬۲۳۴٫۵۰", "-1234.50"},
        {"he_IL", "\u200e-1,234.50\u00a0₪", "-1234.50"},
        {"ja_JP", "￥1,235", "1235.00"},
        {"ja_JP", "1,235円", "1235.00"},
        {"ja_JP", "１２．５０円", "12.50"},
        {"ko_KR", "1,235원", "1235.00"},
        {"ko_KR", "-1,235 원", "-1235.00"},
        {"ko_KR", "(₩1,235)", "-1235.00"},
        {"th_TH", "฿1,234.50", "1234.50"},
        {"tr_TR", "1.234,50 TL", "1234.50"},
        {"tr_TR", "₺1.234,50", "1234.50"},
        {"tr_TR", "-1.234,50 ₺", "-1234.50"},
        {"de_CH", "1\u2019234.50\u00a0CHF", "1234.50"},
        {"de_CH", "-1\u2019234.50 CHF", "-1234.50"},
        {"fr_CH", "1\u202f234,50\u00a0CHF", "1234.50"},
        {"fr_CH", "(1\u202f234,50\u00a0CHF)", "-1234.50"},
        {"pl_PL", "1234,50\u00a0zł", "1234.50"},
        {"cs_CZ", "1\u00a0234,50\u00a0Kč", "1234.50"},
        {"sv_SE", "\u22121\u00a0234,50\u00a0kr", "-1234.50"},
        {"vi_VN", "1.235\u00a0₫", "1235.00"},
        {"da_DK", "1.234,50 kr.", "1234.50"},
        // Only the sign of the user's own currency and its own names.
        {"pl_PL", "12,50 polski", "nan"},
        {"vi_VN", "12 Nam", "nan"},
        {"ko_KR", "12 €", "sign €"},
        {"tr_TR", "12 $", "sign $"},
        // A "+", as statements mark a credit, before or after the figure.
        {"en_US", "+12", "12.00"},
        {"en_US", "+$12.50", "12.50"},
        {"de_DE", "+1.234,50 €", "1234.50"},
        {"ar_EG", "\u061c+١٢", "12.00"},
        {"en_US", "++12", "nan"},
        {"en_US", "+(12)", "nan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const CCNumberFormat &format = Format(c.locale);
        ASSERT_TRUE(format.IsValid());
        const TypedAmount r = ReadTypedAmount(QString::fromUtf8(c.text), format);
        EXPECT_EQ(Reading(r), QString::fromUtf8(c.want));
        EXPECT_NE(r.strayCharacter, QStringLiteral("+"));
    }
}

// A text the program shows and one the system writes for the user's locale,
// for every locale the system knows: a reading of the user's own writing
// that refuses or changes one of them is a fault.
TEST(TypedAmount, EveryLocalesOwnTextsOfAmountsReadBack)
{
    const Money amounts[] = {M(0, 0),       M(0, 5),         M(0, -50),      M(7, 0),          M(12, 34),
                             M(-999, -99),  M(1000, 0),      M(-1234, -56),  M(123456, 78),    M(-1234567, -89),
                             M(10000000, 0), M(99999999, 99), M(-99999999, -99)};
    QStringList faults;
    qsizetype tried = 0;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const CCNumberFormat format(locale);
        NumberFormatScope scope(format);
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const Money &a : amounts) {
            const double value = double(a.totalCents()) / 100;
            const bool whole = a.CentsOnly() == 0;
            QStringList texts = {a.FormatValue(true), a.FormatValue(false), a.GroupedValue(),
                                 TypedAmountText(a), TypedAmountText(a, true)};
            if (format.IsValid()) {
                // The system's own texts: the number with and without its
                // groups, with a "+" before a credit, the currency text in
                // the locale's own decimals (of a whole amount) and in two.
                texts << locale.toString(value, 'f', 2) << plain.toString(value, 'f', 2)
                      << locale.toCurrencyString(value, QString(), 2);
                if (value > 0)
                    texts << locale.positiveSign() + locale.toString(value, 'f', 2);
                if (whole) {
                    texts << locale.toCurrencyString(value) << locale.toCurrencyString(qlonglong(a.DollarsOnly()))
                          << locale.toString(qlonglong(a.DollarsOnly()));
                }
            }
            for (const QString &text : std::as_const(texts)) {
                ++tried;
                const TypedAmount r = ReadTypedAmount(text, format);
                if (!r.ok() || r.amount != a) {
                    faults << QStringLiteral("%1 \"%2\": %3 for %4")
                                  .arg(locale.name(), text, Reading(r), a.SaveValue());
                }
            }
        }
    }
    EXPECT_GT(tried, 10000);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts not read back, among them:\n"
                                  << faults.mid(0, 4000).join(u'\n').toStdString();
}

}   // namespace
