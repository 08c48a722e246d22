#include "core/CCNumberFormat.h"

#include <memory>

namespace {

constexpr int32_t kLeadsBit = 16;       // the currency symbol stands before the amount
constexpr int32_t kMinusSignBit = 32;   // negative currency amounts take a minus sign

// The currency symbol in at most three characters, as the rest of the program
// expects (the column offset counts its length). A longer local symbol gives
// way to the three-letter ISO code, which stays recognisable.
QString shortCurrencySymbol(const QLocale &locale)
{
    QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.size() <= 3)
        return symbol;
    const QString iso = locale.currencySymbol(QLocale::CurrencyIsoCode);
    if (!iso.isEmpty() && iso.size() <= 3)
        return iso;
    qsizetype n = 3;
    if (symbol.at(n - 1).isHighSurrogate())
        --n;
    return symbol.left(n);
}

qsizetype firstDigit(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isDigit())
            return i;
    }
    return -1;
}

int32_t currencyFormatBits(const QLocale &locale)
{
    int32_t bits = 0;
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty()) {
        const QString sample = locale.toCurrencyString(1234.5);
        const qsizetype at = sample.indexOf(symbol);
        const qsizetype digit = firstDigit(sample);
        if (at >= 0 && digit >= 0 && at < digit)
            bits |= kLeadsBit;
    }
    const QString negative = locale.toCurrencyString(-1.5);
    const QString sign = locale.negativeSign();
    if ((!sign.isEmpty() && negative.contains(sign)) || negative.contains(u'-')
        || negative.contains(QChar(0x2212)))
        bits |= kMinusSignBit;
    return bits;
}

}   // namespace

CCNumberFormat::CCNumberFormat(const QLocale &locale) : fLocale(locale)
{
    fLocaleDecimal = locale.decimalPoint();
    fLocaleThousand = locale.groupSeparator();
    fDecimal = fLocaleDecimal;
    fThousand = fLocaleThousand;
    // One system in a figure: the display writes 0-9 (as every date, file
    // and statement of the program does), so a locale of other digits has
    // the marks of 0-9 too. The system's own digits and marks still read.
    if (locale.zeroDigit() != QStringLiteral("0")) {
        fDecimal = QStringLiteral(".");
        fThousand = QStringLiteral(",");
    }
    fCurrency = shortCurrencySymbol(locale);
    fCurrencyFormat = currencyFormatBits(locale);
    // Qt always answers for a locale, also for one that has no currency (the
    // C locale): settings without a one-character decimal symbol and a
    // currency symbol of one to three characters are no usable number format.
    fValid = fDecimal.size() == 1 && !fCurrency.isEmpty() && fCurrency.size() <= 3;
}

CCNumberFormat::CCNumberFormat(const QLocale &locale, bool valid) : fLocale(locale), fValid(valid) { }

CCNumberFormat CCNumberFormat::fromSymbols(const QString &decimalSymbol, const QString &thousandSymbol,
                                           const QString &currencySymbol, int32_t currencyFormatBits,
                                           const QLocale &locale)
{
    CCNumberFormat f(locale, true);
    f.fDecimal = decimalSymbol;
    f.fThousand = thousandSymbol;
    f.fLocaleDecimal = decimalSymbol;
    f.fLocaleThousand = thousandSymbol;
    f.fCurrency = currencySymbol;
    f.fCurrencyFormat = currencyFormatBits;
    return f;
}

CCNumberFormat CCNumberFormat::invalid(const QLocale &locale)
{
    return CCNumberFormat(locale, false);
}

namespace {
std::unique_ptr<CCNumberFormat> &currentFormat()
{
    static std::unique_ptr<CCNumberFormat> format;
    return format;
}
}   // namespace

CCNumberFormat &IntNumFormat()
{
    auto &format = currentFormat();
    if (!format)
        format = std::make_unique<CCNumberFormat>(QLocale::system());
    return *format;
}

void SetIntNumFormat(const CCNumberFormat &format)
{
    auto &current = currentFormat();
    if (current)
        *current = format;
    else
        current = std::make_unique<CCNumberFormat>(format);
}

int NumberFormatOffset(const CCNumberFormat &format)
{
    if (!format.IsValid() || format.CurrencySymbolLeads())
        return -30;
    return format.CurrencySymbol().size() > 2 ? -48 : -42;
}
