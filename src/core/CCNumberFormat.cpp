#include "core/CCNumberFormat.h"

#include "core/TypedAmount.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <unicode/uenum.h>
#include <unicode/uloc.h>
#include <unicode/ucurr.h>
#include <unicode/uversion.h>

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

bool isDigit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// The lengths of the runs of digits of a text, in order.
QList<int> digitRuns(const QString &text)
{
    QList<int> runs;
    bool inRun = false;
    for (const char32_t c : text.toUcs4()) {
        if (isDigit(c)) {
            if (!inRun)
                runs << 0;
            ++runs.last();
            inRun = true;
        } else {
            inRun = false;
        }
    }
    return runs;
}

// The groups the locale writes whole numbers in, from its own texts of
// numbers of four to ten digits.
CCNumberFormat::Grouping localeGrouping(const QLocale &locale)
{
    CCNumberFormat::Grouping g;
    int firstMost = 0;
    qlonglong value = 1234;
    for (int digits = 4; digits <= 10; ++digits, value = value * 10 + digits % 10) {
        const QList<int> groups = digitRuns(locale.toString(value));
        if (groups.size() < 2)
            continue;
        g.lastGroup = groups.last();
        if (groups.size() > 2)
            g.innerGroup = groups[groups.size() - 2];
        firstMost = std::max(firstMost, int(groups.first()));
    }
    if (firstMost > 0)
        g.firstGroupMost = std::max(firstMost, g.innerGroup);
    return g;
}

// The digits after the decimal symbol in the locale's currency text of 1.
int currencyDecimals(const QLocale &locale)
{
    const QString one = locale.toCurrencyString(1.0);
    const QString point = locale.decimalPoint();
    qsizetype i = 0;
    auto digitAt = [&one](qsizetype at) {
        return QChar::isHighSurrogate(one[at].unicode()) && at + 1 < one.size()
            ? isDigit(QChar::surrogateToUcs4(one[at], one[at + 1]))
            : isDigit(one[at].unicode());
    };
    auto skipDigits = [&] {
        int n = 0;
        while (i < one.size() && digitAt(i)) {
            i += QChar::isHighSurrogate(one[i].unicode()) ? 2 : 1;
            ++n;
        }
        return n;
    };
    while (i < one.size() && !digitAt(i))
        ++i;
    skipDigits();
    if (point.isEmpty() || !QStringView(one).sliced(i).startsWith(point))
        return 0;
    i += point.size();
    return skipDigits();
}

QString fromIcu(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// ICU's name of the currency `code` of this kind; empty where it has none
// of its own (it then answers with the code).
QString icuName(const UChar *code, const char *icuLocale, UCurrNameStyle style)
{
    UErrorCode error = U_ZERO_ERROR;
    UBool choice = false;
    int32_t length = 0;
    const UChar *name = ucurr_getName(code, icuLocale, style, &choice, &length, &error);
    if (U_FAILURE(error) || name == nullptr || choice)
        return {};
    const QString text = fromIcu(name, length);
    return text == fromIcu(code, 3) ? QString() : text;
}

QString lastWord(const QString &name)
{
    const qsizetype space = name.lastIndexOf(u' ');
    return space > 0 ? name.mid(space + 1) : QString();
}

// The last words two or more currencies' names share in this language
// ("원" of the won of both Koreas, "Dollar" of many), read once a language.
QSet<QString> sharedUnitWords(const QByteArray &icuLocale)
{
    static QMutex mutex;
    static QHash<QByteArray, QSet<QString>> known;
    const QMutexLocker lock(&mutex);
    if (const auto it = known.constFind(icuLocale); it != known.constEnd())
        return *it;
    QHash<QString, int> count;
    UErrorCode error = U_ZERO_ERROR;
    UEnumeration *codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &error);
    while (U_SUCCESS(error)) {
        int32_t length = 0;
        const UChar *code = uenum_unext(codes, &length, &error);
        if (code == nullptr || U_FAILURE(error))
            break;
        if (length != 3)
            continue;
        if (const QString word = lastWord(icuName(code, icuLocale.constData(), UCURR_LONG_NAME)); !word.isEmpty())
            ++count[word];
    }
    uenum_close(codes);
    QSet<QString> shared;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > 1)
            shared.insert(it.key());
    }
    known.insert(icuLocale, shared);
    return shared;
}

// The signs ICU's locale data know for the locale's currency beyond Qt's
// symbol: see LocaleCurrencySigns.
QStringList localeCurrencySigns(const QLocale &locale)
{
    const QString iso = locale.currencySymbol(QLocale::CurrencyIsoCode);
    if (iso.size() != 3)
        return {};
    char icuLocale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode error = U_ZERO_ERROR;
    uloc_forLanguageTag(locale.bcp47Name().toLatin1().constData(), icuLocale, sizeof icuLocale, nullptr, &error);
    if (U_FAILURE(error))
        return {};
    const UChar code[4] = {iso[0].unicode(), iso[1].unicode(), iso[2].unicode(), 0};
    QStringList names;
    for (const UCurrNameStyle style : {UCURR_SYMBOL_NAME, UCURR_NARROW_SYMBOL_NAME, UCURR_LONG_NAME,
#if U_ICU_VERSION_MAJOR_NUM >= 68
                                       UCURR_FORMAL_SYMBOL_NAME, UCURR_VARIANT_SYMBOL_NAME,
#endif
         })
        names << icuName(code, icuLocale, style);
    for (const char *count : {"zero", "one", "two", "few", "many", "other"}) {
        UBool choice = false;
        int32_t length = 0;
        error = U_ZERO_ERROR;
        const UChar *name = ucurr_getPluralName(code, icuLocale, &choice, count, &length, &error);
        if (U_SUCCESS(error) && name != nullptr && !choice && fromIcu(name, length) != iso)
            names << fromIcu(name, length);
    }
    const QString word = lastWord(icuName(code, icuLocale, UCURR_LONG_NAME));
    if (!word.isEmpty() && sharedUnitWords(icuLocale).contains(word))
        names << word;

    QStringList signs;
    for (QString name : std::as_const(names)) {
        name.removeIf(IsDirectionMark);
        name = name.trimmed();
        const bool digit = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit(); });
        if (!name.isEmpty() && !digit && name != iso && !signs.contains(name))
            signs << name;
    }
    return signs;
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
    if (fValid) {
        fGrouping = localeGrouping(locale);
        fCurrencyDecimals = currencyDecimals(locale);
        fLocaleSigns = localeCurrencySigns(locale);
    }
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
