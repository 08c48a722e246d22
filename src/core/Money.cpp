#include "core/Money.h"

#include "core/CCNumberFormat.h"
#include "core/TypedAmount.h"

#include <limits>
namespace {

uint64_t magnitude(int64_t v)
{
    return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

// The magnitude of the integer part of the decimal number at the start of
// s: optional sign, digits (a "." and what follows are not read). Text that
// does not start with a number gives 0. *beyond is set when the digits pass
// what 64-bit cents can hold; reading stops adding there, so absurd input
// cannot overflow.
// The readings below take text (QStringView) and ASCII text (a
// QLatin1StringView, read from a file's bytes without making it text first)
// the same way.
template<class View> char16_t unitAt(View s, qsizetype i)
{
    return char16_t(s[i].unicode());
}

template<class View> uint64_t leadingMagnitude(View s, bool *beyond)
{
    constexpr uint64_t most = uint64_t(std::numeric_limits<int64_t>::max()) / 100;
    qsizetype i = 0;
    if (i < s.size() && (unitAt(s, i) == u'-' || unitAt(s, i) == u'+'))
        ++i;
    uint64_t value = 0;
    for (; i < s.size() && unitAt(s, i) >= u'0' && unitAt(s, i) <= u'9'; ++i) {
        if (value > most) {
            *beyond = true;
            continue;
        }
        value = value * 10 + (unitAt(s, i) - u'0');
    }
    if (value > most)
        *beyond = true;
    return value;
}

QString twoDigits(uint64_t v)
{
    return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v);
}

// The digits of v with the separator between every group of three.
QString grouped(uint64_t v, const QString &separator)
{
    const QString digits = QString::number(v);
    if (separator.isEmpty())
        return digits;
    QString out;
    const qsizetype first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.left(first);
    for (qsizetype i = first; i < digits.size(); i += 3)
        out += separator + digits.mid(i, 3);
    return out;
}

// Parses storage text, "." as the separator on every system. The magnitude
// comes from the dollar digits before the point and at most two cent digits
// after it (one digit means tenths); a "-" anywhere in the text makes a
// non-zero amount negative. Both parts then share that sign, whatever the
// order of the characters ("5.50-", "-0.5"). The whole units are not limited:
// a stored balance may pass what can be typed, and the data file reports an
// entry beyond that limit. Beyond 64-bit cents the text reads as no figure.
template<class View> qsizetype indexOfUnit(View s, char16_t u)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (unitAt(s, i) == u)
            return i;
    }
    return -1;
}

template<class View> Money parseStored(View text)
{
    const View t = text.trimmed();
    const bool minus = indexOfUnit(t, u'-') >= 0;
    const qsizetype p = indexOfUnit(t, u'.');

    bool beyond = false;
    uint64_t dollars = 0;
    uint64_t cents = 0;
    if (p < 0) {
        dollars = leadingMagnitude(t, &beyond);
    } else {
        const View after = t.mid(p + 1);
        dollars = leadingMagnitude(t.left(p), &beyond);
        cents = leadingMagnitude(after.left(2), &beyond);   // at most two digits
        if (after.size() == 1)
            cents *= 10;   // tenths; a sign alone reads as 0 either way
    }
    const uint64_t total = dollars * 100 + cents;
    if (beyond || total > uint64_t(std::numeric_limits<int64_t>::max()))
        return Money::fromCents(std::numeric_limits<int64_t>::min());   // not held
    return Money::fromCents(minus ? -int64_t(total) : int64_t(total));
}

}   // namespace

QString Money::UnheldDisplay()
{
    return QStringLiteral("too large to show");
}

QString Money::UnheldText()
{
    // One cent more than 64-bit cents hold.
    return QStringLiteral("92233720368547758.08");
}

void Money::SetValue(int64_t dollars, int32_t cents)
{
    uint64_t c = magnitude(cents);
    if (c > 99)
        c = 99;
    int64_t total = 0;
    if (__builtin_mul_overflow(dollars, int64_t(100), &total)
        || __builtin_add_overflow(total, dollars < 0 ? -int64_t(c) : int64_t(c), &total))
        total = kUnheld;
    Total = total;
}

bool Money::LoadValue(const QString &text)
{
    const TypedAmount typed = ReadTypedAmount(text);
    *this = typed.amount;
    return typed.ok();
}

void Money::ReadValue(const QString &text)
{
    *this = parseStored(QStringView(text));
}

void Money::Add(const Money &other)
{
    int64_t total = 0;
    if (!Held() || !other.Held() || __builtin_add_overflow(Total, other.Total, &total))
        total = kUnheld;
    Total = total;
}

void Money::Subtract(const Money &other)
{
    int64_t total = 0;
    if (!Held() || !other.Held() || __builtin_sub_overflow(Total, other.Total, &total))
        total = kUnheld;
    Total = total;
}

std::optional<Money> Money::CheckedAdd(const Money &other) const
{
    const Money sum = *this + other;
    if (!sum.WithinLimit())
        return std::nullopt;
    return sum;
}

std::optional<Money> Money::CheckedSubtract(const Money &other) const
{
    const Money difference = *this - other;
    if (!difference.WithinLimit())
        return std::nullopt;
    return difference;
}

void Money::Multiply(int32_t n)
{
    int64_t total = 0;
    if (!Held() || __builtin_mul_overflow(Total, int64_t(n), &total))
        total = kUnheld;
    Total = total;
}

void Money::Divide(int32_t n)
{
    if (n == 0 || !Held())
        return;
    // By magnitude, so a negative quotient rounds to the nearest cent
    // exactly as a positive one does (halves away from zero); in unsigned
    // 128 bits, so the doubling cannot overflow at any amount.
    const unsigned __int128 an = magnitude(n);
    const unsigned __int128 q = (2 * (unsigned __int128)magnitude(Total) + an) / (2 * an);
    const bool negative = (Total < 0) != (n < 0);
    Total = negative ? -int64_t(q) : int64_t(q);
}

QString Money::SaveValue() const
{
    if (!Held())
        return UnheldText();
    // Amounts below one unit are written with a 0 before the point ("0.50",
    // "-0.50", "0.00"); readers take the form without it as well.
    const uint64_t m = magnitude(Total);
    QString s;
    if (Total < 0)
        s += u'-';
    s += QString::number(m / 100);
    s += u'.';
    s += twoDigits(m % 100);
    return s;
}

bool Money::Positive() const
{
    return Total >= 0;
}

QString Money::FormatValue(bool full) const
{
    return Display(full, full);
}

QString Money::GroupedValue() const
{
    return Display(true, false);
}

QString Money::FormatFigure() const
{
    return Display(true, false, true);
}

QString Money::Display(bool withGroups, bool currency, bool wholeWithoutCents) const
{
    if (!Held())
        return UnheldDisplay();
    const CCNumberFormat &format = IntNumFormat();
    QString decimal;
    QString group;
    QString leading;
    QString trailing;
    if (format.IsValid()) {
        decimal = format.DecimalSymbol();
        if (withGroups)
            group = format.ThousandSymbol();
        if (currency) {
            if (format.CurrencySymbolLeads())
                leading = format.CurrencySymbol();
            else
                trailing = format.CurrencySymbol();
        }
    } else {
        decimal = QStringLiteral(".");
        if (withGroups)
            group = QStringLiteral(",");
        if (currency)
            leading = QStringLiteral("$");
    }

    const uint64_t m = magnitude(Total);
    QString text = leading + grouped(m / 100, group);
    if (!wholeWithoutCents || m % 100 != 0)
        text += decimal + twoDigits(m % 100);
    text += trailing;
    if (Total < 0)
        text = u'(' + text + u')';
    return text;
}

bool Money::Compare(const Money &other) const
{
    return Total == other.Total;
}

int64_t Money::DollarsOnly() const
{
    return Held() ? Total / 100 : 0;   // truncating: the sign of the total
}

int32_t Money::CentsOnly() const
{
    return Held() ? int32_t(Total % 100) : 0;
}

Money Money::fromParts(int64_t dollars, int32_t cents)
{
    Money m;
    m.SetValue(dollars, cents);
    return m;
}

Money Money::fromText(const QString &moneyText)
{
    Money m;
    m.ReadValue(moneyText);
    return m;
}

Money Money::fromText(QLatin1StringView asciiText)
{
    return parseStored(asciiText);
}

std::optional<Money> Money::fromSavedText(QLatin1StringView text)
{
    const qsizetype minus = !text.isEmpty() && text[0] == QLatin1Char('-') ? 1 : 0;
    const qsizetype point = text.size() - 3;
    if (point - minus < 1 || point - minus > 15 || text[point] != QLatin1Char('.'))
        return std::nullopt;
    int64_t cents = 0;
    for (qsizetype k = minus; k < text.size(); ++k) {
        if (k == point)
            continue;
        const char c = text[k].toLatin1();
        if (c < '0' || c > '9')
            return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    return fromCents(minus ? -cents : cents);
}

namespace {

template<class View> bool isStorageText(View text)
{
    const View t = text.trimmed();
    auto digitAt = [&](qsizetype i) { return i < t.size() && unitAt(t, i) >= u'0' && unitAt(t, i) <= u'9'; };
    qsizetype i = 0;
    if (i < t.size() && unitAt(t, i) == u'-')
        ++i;
    qsizetype digits = 0;
    for (; digitAt(i); ++i)
        ++digits;
    if (i < t.size() && unitAt(t, i) == u'.') {
        qsizetype cents = 0;
        for (++i; digitAt(i); ++i)
            ++cents;
        if (cents < 1 || cents > 2)
            return false;
        digits += cents;
    }
    return digits > 0 && i == t.size();
}

}   // namespace

bool Money::IsStorageText(QStringView text)
{
    return isStorageText(text);
}

bool Money::IsStorageText(QLatin1StringView asciiText)
{
    return isStorageText(asciiText);
}

std::optional<Money> Money::fromStorageText(QStringView text, bool *overLimit, Bound bound)
{
    if (overLimit)
        *overLimit = false;
    if (!IsStorageText(text))
        return std::nullopt;
    const QStringView t = text.trimmed();
    Money m;
    m.ReadValue(t.toString());
    if (bound == Bound::TypedLimit ? !m.WithinLimit() : !m.Held()) {
        if (overLimit)
            *overLimit = true;
        return std::nullopt;
    }
    return m;
}
