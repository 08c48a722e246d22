#include "core/Money.h"

#include "core/CCNumberFormat.h"
#include "core/TypedAmount.h"

#include <limits>

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int64_t magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

// The integer part of the decimal number at the start of s: optional sign,
// digits, optional "." and digits (the fraction is dropped toward zero).
// Text that does not start with a number gives 0. Saturates far beyond the
// 32-bit range so that absurd input cannot overflow.
int64_t leadingInteger(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        if (value < (int64_t(1) << 40))
            value = value * 10 + (s[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

int32_t toInt32Saturated(int64_t v)
{
    if (v > kInt32Max)
        return std::numeric_limits<int32_t>::max();
    if (v < -kInt32Max)
        return -std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

QString twoDigits(int64_t v)
{
    return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v);
}

QString threeDigits(int64_t v)
{
    return QString::number(v).rightJustified(3, u'0');
}

// Parses storage text, "." as the separator on every system. The magnitude
// comes from the dollar digits before the point and at most two cent digits
// after it (one digit means tenths); a "-" anywhere in the text makes a
// non-zero amount negative. Both fields then share that sign, whatever the
// order of the characters ("5.50-", "-0.5"). The whole units are not limited:
// the data file reports a stored amount beyond the limit.
struct StoredParts {
    int32_t dollars;
    int32_t cents;
};

StoredParts parseStored(const QString &text)
{
    const QString t = text.trimmed();
    const bool minus = t.contains(u'-');
    const qsizetype p = t.indexOf(u'.');

    int64_t dollars = 0;
    int64_t cents = 0;
    if (p < 0) {
        dollars = leadingInteger(t);
    } else {
        const QStringView after = QStringView(t).mid(p + 1);
        QString centText = after.left(2).toString();
        if (after.size() == 1)
            centText += u'0';
        dollars = leadingInteger(QStringView(t).left(p));
        cents = leadingInteger(centText);
    }

    const int32_t d = toInt32Saturated(magnitude(dollars));
    const int32_t c = int32_t(magnitude(cents));   // at most two digits
    const bool negative = minus && (d != 0 || c != 0);
    return {negative ? -d : d, negative ? -c : c};
}

}   // namespace

void Money::SetValue(int32_t dollars, int32_t cents)
{
    int64_t c = magnitude(cents);
    if (c > 99)
        c = 99;
    Dollars = dollars;
    Cents = dollars < 0 ? int32_t(-c) : int32_t(c);
}

bool Money::LoadValue(const QString &text)
{
    const TypedAmount typed = ReadTypedAmount(text);
    *this = typed.amount;
    return typed.ok();
}

void Money::ReadValue(const QString &text)
{
    const StoredParts parts = parseStored(text);
    Dollars = parts.dollars;
    Cents = parts.cents;
}

void Money::Add(const Money &other)
{
    *this = fromCents(totalCents() + other.totalCents());
}

void Money::Subtract(const Money &other)
{
    *this = fromCents(totalCents() - other.totalCents());
}

std::optional<Money> Money::CheckedAdd(const Money &other) const
{
    // Totals stay far inside 64 bits, so the exact sum cannot overflow.
    const int64_t total = totalCents() + other.totalCents();
    if (total > LimitCents || total < -LimitCents)
        return std::nullopt;
    return fromCents(total);
}

std::optional<Money> Money::CheckedSubtract(const Money &other) const
{
    const int64_t total = totalCents() - other.totalCents();
    if (total > LimitCents || total < -LimitCents)
        return std::nullopt;
    return fromCents(total);
}

void Money::Multiply(int32_t n)
{
    int64_t total = 0;
    if (__builtin_mul_overflow(totalCents(), int64_t(n), &total)) {
        // Far beyond the limit either way: the limit's largest amount.
        const bool negative = (totalCents() < 0) != (n < 0);
        Dollars = negative ? -Limit : Limit;
        Cents = negative ? -99 : 99;
        return;
    }
    *this = fromCents(total);
}

void Money::Divide(int32_t n)
{
    if (n == 0)
        return;
    // In 64 bits, so amounts above 21 474 836.47 divide correctly, and by
    // magnitude, so a negative quotient rounds to the nearest cent exactly
    // as a positive one does (halves away from zero).
    const int64_t t = totalCents();
    const int64_t an = magnitude(n);
    const int64_t q = (2 * magnitude(t) + an) / (2 * an);
    const bool negative = (t < 0) != (n < 0);
    *this = fromCents(negative ? -q : q);
}

QString Money::SaveValue() const
{
    const int64_t d = magnitude(Dollars);
    if (d > Limit)
        return Dollars > 0 ? QStringLiteral("99999999.99") : QStringLiteral("-99999999.99");
    // Amounts below one unit are written with a 0 before the point ("0.50",
    // "-0.50", "0.00"); readers take the form without it as well.
    QString s;
    if (Dollars < 0 || Cents < 0)
        s += u'-';
    s += QString::number(d);
    s += u'.';
    s += twoDigits(magnitude(Cents));
    return s;
}

bool Money::Positive() const
{
    return !(Dollars < 0 || Cents < 0);
}

QString Money::FormatValue(bool full) const
{
    const CCNumberFormat &format = IntNumFormat();
    QString decimal;
    QString group;
    QString leading;
    QString trailing;
    if (format.IsValid()) {
        decimal = format.DecimalSymbol();
        if (full) {
            group = format.ThousandSymbol();
            if (format.CurrencySymbolLeads())
                leading = format.CurrencySymbol();
            else
                trailing = format.CurrencySymbol();
        }
    } else {
        decimal = QStringLiteral(".");
        if (full) {
            group = QStringLiteral(",");
            leading = QStringLiteral("$");
        }
    }

    const QString tail = decimal + twoDigits(magnitude(Cents)) + trailing;
    const int64_t d = magnitude(Dollars);
    const bool negative = Dollars < 0 || Cents < 0;
    QString text;
    if (d < 1000) {
        text = leading + QString::number(d) + tail;
    } else if (d < 1000000) {
        const int64_t low = d % 1000;
        const int64_t high = d / 1000;
        text = leading + QString::number(high) + group + threeDigits(low) + tail;
    } else {
        const int64_t low = d % 1000;
        const int64_t high = d / 1000;
        const int64_t middle = high % 1000;
        const int64_t top = high / 1000;
        text = leading + QString::number(top) + group + threeDigits(middle) + group + threeDigits(low) + tail;
    }
    if (negative)
        text = u'(' + text + u')';
    return text;
}

bool Money::Compare(const Money &other) const
{
    return Dollars == other.Dollars && Cents == other.Cents;
}

int32_t Money::DollarsOnly() const
{
    return Dollars;
}

Money Money::fromParts(int32_t dollars, int32_t cents)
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

bool Money::IsStorageText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t[i] == u'-')
        ++i;
    qsizetype digits = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == u'.') {
        qsizetype cents = 0;
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            ++cents;
        if (cents < 1 || cents > 2)
            return false;
        digits += cents;
    }
    return digits > 0 && i == t.size();
}

std::optional<Money> Money::fromStorageText(QStringView text, bool *overLimit)
{
    if (overLimit)
        *overLimit = false;
    if (!IsStorageText(text))
        return std::nullopt;
    const QStringView t = text.trimmed();
    Money m;
    m.ReadValue(t.toString());
    if (magnitude(m.Dollars) > Limit) {
        if (overLimit)
            *overLimit = true;
        return std::nullopt;
    }
    return m;
}
