#include "core/TypedAmount.h"

namespace {

// The symbols a typed amount may use, read once per call from the format.
struct Symbols {
    QChar decimal = u'.';
    QChar otherDecimal;   // the keyboard's "." where the system's symbol is not ASCII
    QChar group;          // null: no grouping
    QChar otherGroup;     // the plain apostrophe for a typographic one
    bool blankGroup = false;
};

Symbols symbolsOf(const CCNumberFormat &format)
{
    QString decimal = QStringLiteral(".");
    QString group = QStringLiteral(",");
    if (format.IsValid()) {
        decimal = format.DecimalSymbol();
        group = format.ThousandSymbol();
    }
    Symbols s;
    if (!decimal.isEmpty() && !decimal.at(0).isNull())
        s.decimal = decimal.at(0);
    if (!group.isEmpty() && !group.at(0).isNull() && group.at(0) != s.decimal)
        s.group = group.at(0);
    s.blankGroup = !s.group.isNull() && s.group.isSpace();
    if (s.group == QChar(0x2019))
        s.otherGroup = u'\'';
    if (s.decimal.unicode() > 0x7F && s.group != u'.')
        s.otherDecimal = u'.';
    return s;
}

// Invisible marks that systems writing right to left put around numbers and
// signs; they carry no value.
bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

bool isMinus(QChar c)
{
    return c == u'-' || c == QChar(0x2212);
}

TypedAmount refused(TypedAmountStatus status)
{
    TypedAmount r;
    r.status = status;
    return r;
}

}   // namespace

int TypedDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c.unicode() > 0x7F && c.category() == QChar::Number_DecimalDigit)
        return c.digitValue();
    return -1;
}

bool IsTypedBlank(QChar c)
{
    return c.isSpace() || isDirectionMark(c);
}

TypedAmount ReadTypedAmount(QStringView text, const CCNumberFormat &format)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    auto trim = [&] {
        while (b < e && IsTypedBlank(text[b]))
            ++b;
        while (e > b && IsTypedBlank(text[e - 1]))
            --e;
    };
    trim();
    if (b == e)
        return refused(TypedAmountStatus::Empty);

    // The negative marks: parentheses around everything, or one minus sign
    // at either end.
    bool negative = false;
    if (text[b] == u'(' || text[e - 1] == u')') {
        if (e - b < 2 || text[b] != u'(' || text[e - 1] != u')')
            return refused(TypedAmountStatus::NotANumber);
        negative = true;
        ++b;
        --e;
        trim();
    }
    const bool leadingMinus = b < e && isMinus(text[b]);
    const bool trailingMinus = e - b > 1 && isMinus(text[e - 1]);
    if (leadingMinus || trailingMinus) {
        if (negative || (leadingMinus && trailingMinus))
            return refused(TypedAmountStatus::NotANumber);
        negative = true;
        if (leadingMinus)
            ++b;
        else
            --e;
        trim();
    }

    const Symbols sym = symbolsOf(format);
    auto isGroup = [&sym](QChar c) {
        return (c == sym.group && !sym.group.isNull()) || (sym.blankGroup && c.isSpace())
            || (c == sym.otherGroup && !sym.otherGroup.isNull());
    };

    // The whole part: digits, optionally grouped in threes after a first
    // group of one to three.
    int64_t whole = 0;
    int wholeDigits = 0;
    int groupLength = 0;
    int separators = 0;
    qsizetype i = b;
    for (; i < e; ++i) {
        const QChar c = text[i];
        const int d = TypedDigitValue(c);
        if (d >= 0) {
            if (whole <= Money::Limit)   // beyond it the value only has to stay beyond
                whole = whole * 10 + d;
            ++wholeDigits;
            ++groupLength;
            continue;
        }
        if (!isGroup(c))
            break;
        if (groupLength == 0 || (separators == 0 ? groupLength > 3 : groupLength != 3))
            return refused(TypedAmountStatus::NotANumber);
        ++separators;
        groupLength = 0;
    }
    if (separators > 0 && groupLength != 3)
        return refused(TypedAmountStatus::NotANumber);

    // The fraction: the decimal symbol once, then digits only.
    int cents = 0;
    int fractionDigits = 0;
    bool finerThanCents = false;
    if (i < e) {
        const QChar c = text[i];
        if (c != sym.decimal && (sym.otherDecimal.isNull() || c != sym.otherDecimal))
            return refused(TypedAmountStatus::NotANumber);
        for (++i; i < e; ++i) {
            const int d = TypedDigitValue(text[i]);
            if (d < 0)
                return refused(TypedAmountStatus::NotANumber);
            if (fractionDigits < 2)
                cents = cents * 10 + d;
            else if (d != 0)
                finerThanCents = true;
            ++fractionDigits;
        }
        if (fractionDigits == 1)
            cents *= 10;   // tenths
    }
    if (wholeDigits + fractionDigits == 0)
        return refused(TypedAmountStatus::NotANumber);
    if (whole > Money::Limit)
        return refused(TypedAmountStatus::TooLarge);
    if (finerThanCents)
        return refused(TypedAmountStatus::TooManyDecimals);

    TypedAmount r;
    r.status = TypedAmountStatus::Read;
    // Within the limit here, so the amount is exact.
    const int64_t total = int64_t(whole) * 100 + cents;
    r.amount = Money::fromCents(negative ? -total : total);
    return r;
}

TypedAmount ReadTypedAmount(QStringView text)
{
    return ReadTypedAmount(text, IntNumFormat());
}

QString TypedAmountMessage(TypedAmountStatus status, const CCNumberFormat &format)
{
    auto example = [&format] {
        const Symbols s = symbolsOf(format);
        QString t = QStringLiteral("1");
        if (!s.group.isNull())
            t += s.group;
        return t + QStringLiteral("234") + s.decimal + QStringLiteral("56");
    };
    switch (status) {
    case TypedAmountStatus::Read:
        return {};
    case TypedAmountStatus::Empty:
        return QStringLiteral("Please specify an amount");
    case TypedAmountStatus::NotANumber:
        return QStringLiteral("Please type the amount as a number, such as %1").arg(example());
    case TypedAmountStatus::TooManyDecimals:
        return QStringLiteral("Please type the amount with no more than two decimals, such as %1")
            .arg(example());
    case TypedAmountStatus::TooLarge:
        break;
    }
    return QStringLiteral("Amount is too large");
}

QString TypedAmountMessage(TypedAmountStatus status)
{
    return TypedAmountMessage(status, IntNumFormat());
}

QString TypedAmountText(const Money &amount, bool grouped)
{
    const QString shown = grouped ? amount.GroupedValue() : amount.FormatValue(false);
    if (shown.size() >= 2 && shown.startsWith(u'(') && shown.endsWith(u')'))
        return QLatin1Char('-') + shown.mid(1, shown.size() - 2);
    return shown;
}
