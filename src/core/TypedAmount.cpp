#include "core/TypedAmount.h"

#include <algorithm>
#include <utility>

namespace {

// The symbols a typed amount may use, read once per call from the format.
struct Symbols {
    QChar decimal = u'.';
    QChar otherDecimal;   // the keyboard's "." where the system's symbol is not ASCII
    QChar group;          // null: no grouping
    QChar otherGroup;     // the plain apostrophe for a typographic one
    QChar localeGroup;    // the locale's own, where the display groups with another
    bool blankGroup = false;
    CCNumberFormat::Grouping grouping;   // the locale's own, besides threes
    bool threeDecimals = false;          // the locale's currency writes three decimals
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
    // A locale of digits other than 0-9 is shown with "." and ","; its own
    // marks ("١٬٢٣٤٫٥٠") are typed and written by the system as well.
    if (format.IsValid()) {
        const QString localeDecimal = format.LocaleDecimalSymbol();
        const QString localeGroup = format.LocaleThousandSymbol();
        if (localeDecimal.size() == 1 && localeDecimal.at(0) != s.decimal && localeDecimal.at(0) != s.group)
            s.otherDecimal = localeDecimal.at(0);
        if (localeGroup.size() == 1 && localeGroup.at(0) != s.group && localeGroup.at(0) != s.decimal
            && localeGroup.at(0) != s.otherDecimal)
            s.localeGroup = localeGroup.at(0);
        s.grouping = format.LocaleGrouping();
        s.threeDecimals = format.LocaleCurrencyDecimals() == 3;
    }
    return s;
}

bool isMinus(QChar c)
{
    return c == u'-' || c == QChar(0x2212);
}

// The dashes that stand for the cents of a whole amount after its decimal
// mark ("100,-", "100,--", "100,–", "5.—"): the minus, the hyphens and the
// figure, en and em dashes, as keyboards and word processors type them.
bool isDash(QChar c)
{
    const char16_t u = c.unicode();
    return isMinus(c) || (u >= 0x2010 && u <= 0x2015) || u == 0xFE58 || u == 0xFE63;
}

bool isDecimalMark(QChar c, const Symbols &s)
{
    return c == s.decimal || (!s.otherDecimal.isNull() && c == s.otherDecimal);
}

TypedAmount refused(TypedAmountStatus status)
{
    TypedAmount r;
    r.status = status;
    return r;
}

// The ordinary form of a full-width or half-width character a number holds (a
// digit, a decimal or grouping mark, a minus, a blank, a currency sign), as an
// input method in full-width mode commits it; any other character as it is.
// An input method's own full stop and comma, which a Japanese or Chinese one
// commits for the keys "." and "," in its default mode ("。", half-width
// "｡"; "、", "､"), are the point and the comma as their full-width forms are.
QChar ordinaryForm(QChar c)
{
    switch (c.unicode()) {
    case 0x3002:
    case 0xFF61:
        return u'.';
    case 0x3001:
    case 0xFF64:
        return u',';
    default:
        break;
    }
    const QChar::Decomposition tag = c.decompositionTag();
    if (tag != QChar::Wide && tag != QChar::Narrow)
        return c;
    const QString plain = c.decomposition();
    if (plain.size() != 1)
        return c;
    const QChar p = plain.at(0);
    const bool numberPart = (p >= u'0' && p <= u'9') || p == u'.' || p == u',' || p == u'\'' || p == u'-'
        || p == u' ' || p.category() == QChar::Symbol_Currency;
    return numberPart ? p : c;
}

QString ordinaryForms(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = ordinaryForm(c);
    return out;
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

bool IsDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

bool IsTypedBlank(QChar c)
{
    return c.isSpace() || IsDirectionMark(c);
}

namespace {

// The currency signs a reading takes: the user's own, then the others, each
// also in its ordinary form where it is written full-width ("￥" is "¥" too),
// the longest first, so that a sign is never taken for the end of a longer
// one.
QStringList currencySignsOf(const CCNumberFormat &format, const AmountSigns &signs)
{
    QStringList all;
    for (const QStringList &list : {OwnCurrencySigns(format), signs.currencySigns}) {
        for (QString sign : list) {
            // The marks around a sign ("ج.م.\u200F") are no part of it: the
            // text's own are blanks around the figure and the sign.
            sign.removeIf(IsDirectionMark);
            for (const QString &form : {sign, ordinaryForms(sign)}) {
                if (!form.trimmed().isEmpty() && !all.contains(form))
                    all << form;
            }
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return all;
}

}   // namespace

QStringList OwnCurrencySigns(const CCNumberFormat &format)
{
    QStringList signs;
    const QString own = format.IsValid() ? format.CurrencySymbol() : QStringLiteral("$");
    if (!own.trimmed().isEmpty())
        signs << own;
    if (!format.IsValid())
        return signs;
    const QLocale &locale = format.locale();
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    // A format of symbols of its own (not its locale's) has no other.
    if (symbol.isEmpty() || (own != symbol && own != code && !symbol.startsWith(own)))
        return signs;
    const QString country = symbol == QStringLiteral("$") && code.size() == 3 ? code.left(2) + symbol : QString();
    for (const QString &sign : QStringList {symbol, code, country} + format.LocaleCurrencySigns()) {
        if (!sign.trimmed().isEmpty() && !signs.contains(sign))
            signs << sign;
    }
    return signs;
}

std::optional<AmountFigure> FindAmountFigure(QStringView text, const CCNumberFormat &format, const AmountSigns &signs)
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
        return std::nullopt;

    // The negative marks: parentheses around everything, or one sign at
    // either end; and one currency sign at either end, on either side of
    // the sign.
    AmountFigure out;
    bool hasSign = false;
    if (text[b] == u'(' || text[e - 1] == u')') {
        if (e - b < 2 || text[b] != u'(' || text[e - 1] != u')')
            return std::nullopt;
        out.negative = true;
        hasSign = true;
        ++b;
        --e;
        trim();
    }
    const QStringList currencies = currencySignsOf(format, signs);
    bool currency = false;
    auto isSign = [](QChar c) { return isMinus(c) || c == u'+'; };
    auto takeSign = [&](QChar c) {
        if (hasSign)
            return false;
        hasSign = true;
        out.negative = isMinus(c);
        return true;
    };
    // The front first: a lone "-" is a leading sign with no figure.
    while (b < e) {
        if (isSign(text[b])) {
            if (!takeSign(text[b]))
                return std::nullopt;
            ++b;
        } else if (const auto sign = std::find_if(currencies.begin(), currencies.end(),
                                                  [&](const QString &c) { return text.sliced(b, e - b).startsWith(c); });
                   sign != currencies.end()) {
            if (std::exchange(currency, true))
                return std::nullopt;
            b += sign->size();
        } else {
            break;
        }
        trim();
    }
    // One or two dashes right after the decimal mark are the cents of a
    // whole amount ("100,-", "1.000,– €"), never a minus: the mark stays
    // with the figure, which reads as "100,". More dashes are no amount.
    const Symbols sym = symbolsOf(format);
    auto wholeDashes = [&]() -> qsizetype {
        qsizetype d = e;
        while (d > b && isDash(text[d - 1]))
            --d;
        if (d == e || d == b || !isDecimalMark(text[d - 1], sym))
            return 0;
        return e - d;
    };
    bool trailingMinus = false;
    while (b < e) {
        if (const qsizetype dashes = wholeDashes(); dashes > 0) {
            if (dashes > 2)
                return std::nullopt;
            e -= dashes;
            break;
        }
        if (isSign(text[e - 1])) {
            if (!takeSign(text[e - 1]))
                return std::nullopt;
            trailingMinus = isMinus(text[e - 1]);
            --e;
        } else if (const auto sign = std::find_if(currencies.begin(), currencies.end(),
                                                  [&](const QString &c) { return text.sliced(b, e - b).endsWith(c); });
                   sign != currencies.end()) {
            if (std::exchange(currency, true))
                return std::nullopt;
            e -= sign->size();
        } else {
            break;
        }
        trim();
    }
    if (b == e)
        return std::nullopt;
    // A minus after a figure that ends with its decimal mark, apart from it
    // ("100, -", "100,- -"), may be the dash of a whole amount as well as a
    // minus: neither figure is booked.
    if (trailingMinus && isDecimalMark(text[e - 1], sym))
        return std::nullopt;
    out.figure = text.sliced(b, e - b);
    return out;
}

namespace {

// The blanks other people's amounts group their digits with.
bool isGroupBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The value of the decimal digit of any script at `i`, -1 for anything
// else; `width` is its length, two for a digit beyond the first plane
// (Chakma's, Adlam's).
int digitAt(QStringView text, qsizetype i, qsizetype &width)
{
    width = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        const char32_t u = QChar::surrogateToUcs4(text[i], text[i + 1]);
        return QChar::category(u) == QChar::Number_DecimalDigit ? QChar::digitValue(u) : -1;
    }
    return TypedDigitValue(text[i]);
}

// The lengths of a whole part's groups of digits, first to last, are one to
// three and then threes.
bool groupedInThrees(const QList<int> &groups)
{
    return groups.first() <= 3 && std::all_of(groups.begin() + 1, groups.end(), [](int n) { return n == 3; });
}

// They are as the locale writes them: its last group, inner groups before
// it, and a first group no longer than it writes one.
bool groupedAs(const QList<int> &groups, const CCNumberFormat::Grouping &g)
{
    if (groups.last() != g.lastGroup || groups.first() > g.firstGroupMost)
        return false;
    return std::all_of(groups.begin() + 1, groups.end() - 1, [&g](int n) { return n == g.innerGroup; });
}

TypedAmount readAmount(QStringView text, const CCNumberFormat &format, const AmountSigns &signs)
{
    bool blank = true;
    for (const QChar c : text)
        blank = blank && IsTypedBlank(c);
    if (blank)
        return refused(TypedAmountStatus::Empty);
    const std::optional<AmountFigure> found = FindAmountFigure(text, format, signs);
    if (!found)
        return refused(TypedAmountStatus::NotANumber);
    const bool negative = found->negative;
    text = found->figure;
    const qsizetype b = 0;
    const qsizetype e = text.size();

    const Symbols sym = symbolsOf(format);
    auto isGroup = [&sym, &signs](QChar c) {
        return (c == sym.group && !sym.group.isNull()) || (sym.blankGroup && c.isSpace())
            || (c == sym.otherGroup && !sym.otherGroup.isNull()) || (c == sym.localeGroup && !sym.localeGroup.isNull())
            || (signs.blankGroups && isGroupBlank(c));
    };

    // The whole part: digits, optionally grouped, in threes after a first
    // group of one to three or as the locale groups them (lakhs).
    int64_t whole = 0;
    int wholeDigits = 0;
    QList<int> groups {0};
    bool leadingZero = false;
    qsizetype i = b;
    qsizetype width = 1;
    for (; i < e; i += width) {
        const QChar c = text[i];
        const int d = digitAt(text, i, width);
        if (d >= 0) {
            if (wholeDigits == 0)
                leadingZero = d == 0;
            if (whole <= Money::Limit)   // beyond it the value only has to stay beyond
                whole = whole * 10 + d;
            ++wholeDigits;
            ++groups.last();
            continue;
        }
        if (!isGroup(c))
            break;
        // "0,125" is no thousands: a decimal typed with the grouping mark.
        if (groups.size() == 1 && leadingZero) {
            TypedAmount r = refused(TypedAmountStatus::NotANumber);
            r.marksMixedUp = true;
            return r;
        }
        if (groups.last() == 0)
            return refused(TypedAmountStatus::NotANumber);
        groups << 0;
    }
    if (groups.size() > 1 && !groupedInThrees(groups) && !groupedAs(groups, sym.grouping))
        return refused(TypedAmountStatus::NotANumber);

    // The fraction: the decimal symbol once, then digits only.
    int cents = 0;
    int fractionDigits = 0;
    bool finerThanCents = false;
    QChar decimal;
    if (i < e) {
        const QChar c = text[i];
        if (c != sym.decimal && (sym.otherDecimal.isNull() || c != sym.otherDecimal))
            return refused(TypedAmountStatus::NotANumber);
        decimal = c;
        for (++i; i < e; i += width) {
            const int d = digitAt(text, i, width);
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
    // "1,500" where the comma is the decimal symbol, "1.500" where the point
    // is: no one writes cents with three digits, and it is how the other
    // convention writes thousands; read so it would book a thousandth of the
    // figure meant. Unless the locale's money has three decimals (a dinar),
    // or a whole part that begins with a zero could be no group of thousands.
    if (fractionDigits == 3 && groups.size() == 1 && wholeDigits >= 1 && wholeDigits <= 3 && !leadingZero
        && (decimal == u'.' || decimal == u',') && !sym.threeDecimals && !signs.markKnown) {
        TypedAmount r = refused(TypedAmountStatus::NotANumber);
        r.marksMixedUp = true;
        return r;
    }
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

// A currency sign at one end of the text that the reading does not take:
// what stands between the blanks, parentheses and sign at that end and the
// figure, holding a currency symbol ("€" of "-€12.50", "R$" of "R$ 5",
// "US$" of "12 US$"), as it was typed (`typed`, of which `text` holds the
// ordinary forms, character for character). Empty when neither end has one.
QString otherCurrencySign(QStringView text, QStringView typed, const QStringList &taken)
{
    const auto around = [](QChar c) { return IsTypedBlank(c) || isMinus(c) || c == u'+' || c == u'(' || c == u')'; };
    const auto inSign = [&around](QChar c) {
        return !around(c) && TypedDigitValue(c) < 0 && c != u'.' && c != u',';
    };
    const auto candidate = [&](qsizetype from, qsizetype to) {
        const QStringView run = text.sliced(from, to - from);
        const bool currency =
            std::any_of(run.begin(), run.end(), [](QChar c) { return c.category() == QChar::Symbol_Currency; });
        return currency && !taken.contains(run.toString()) ? typed.sliced(from, to - from).toString() : QString();
    };
    qsizetype b = 0;
    while (b < text.size() && around(text[b]))
        ++b;
    qsizetype e = b;
    while (e < text.size() && inSign(text[e]))
        ++e;
    if (const QString front = candidate(b, e); !front.isEmpty())
        return front;
    e = text.size();
    while (e > 0 && around(text[e - 1]))
        --e;
    b = e;
    while (b > 0 && inSign(text[b - 1]))
        --b;
    return candidate(b, e);
}

// A character some number holds, in some place: a digit of any script, a
// blank, a sign or parenthesis, a currency symbol, a decimal or grouping
// mark of any locale (a point typed where a comma is the decimal is a number
// mark in the wrong place, which the example of the message shows).
bool isNumberCharacter(char32_t u, const Symbols &sym)
{
    switch (QChar::category(u)) {
    case QChar::Number_DecimalDigit:
    case QChar::Symbol_Currency:
        return true;
    default:
        break;
    }
    if (u > 0xFFFF)
        return false;
    const QChar c {char16_t(u)};
    return IsTypedBlank(c) || isDash(c) || c == u'(' || c == u')' || c == u'+' || c == u'.'
        || c == u',' || c == u'\'' || c == QChar(0x2019) || c == QChar(0x066B) || c == QChar(0x066C)
        || c == sym.decimal || c == sym.group || c == sym.otherDecimal || c == sym.otherGroup
        || c == sym.localeGroup;
}

// The one character of the text that no number holds, however often it
// stands ("⁵" of "12,⁵0"); empty where there is none or more than one. The
// currency signs the reading takes are no part of the question.
QString strayCharacter(QString text, const Symbols &sym, const QStringList &currencies)
{
    for (const QString &sign : currencies)
        text.replace(sign, QStringLiteral(" "));
    char32_t stray = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isNumberCharacter(u, sym))
            continue;
        if (stray != 0 && stray != u)
            return {};
        stray = u;
    }
    if (stray == 0)
        return {};
    switch (QChar::category(stray)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        // Nothing to see where it stands: named by its code.
        return QStringLiteral("U+%1").arg(uint(stray), 4, 16, QLatin1Char('0')).toUpper();
    default:
        break;
    }
    return QString::fromUcs4(&stray, 1);
}

}   // namespace

TypedAmount ReadTypedAmount(QStringView typed, const CCNumberFormat &format, const AmountSigns &signs)
{
    // Character for character, so a place in one is the same in the other.
    const QString text = ordinaryForms(typed);
    TypedAmount r = readAmount(text, format, signs);
    if (r.status != TypedAmountStatus::NotANumber || r.marksMixedUp)
        return r;
    // Refused for another currency's sign alone: the reading says which.
    const QStringList currencies = currencySignsOf(format, signs);
    if (const QString sign = otherCurrencySign(text, typed, currencies); !sign.isEmpty()) {
        AmountSigns with = signs;
        with.currencySigns << sign;
        const TypedAmountStatus without = readAmount(text, format, with).status;
        if (without != TypedAmountStatus::NotANumber && without != TypedAmountStatus::Empty) {
            r.otherSign = sign;
            return r;
        }
    }
    r.strayCharacter = strayCharacter(text, symbolsOf(format), currencies);
    return r;
}

TypedAmount ReadTypedAmount(QStringView text)
{
    return ReadTypedAmount(text, IntNumFormat());
}

QChar TypedDecimalSymbol(const CCNumberFormat &format)
{
    return symbolsOf(format).decimal;
}

QChar TypedDecimalSymbol()
{
    return TypedDecimalSymbol(IntNumFormat());
}

namespace {

// A decimal or grouping mark by its name, as a person says it.
QString markName(QChar mark, bool article)
{
    QString name;
    if (mark == u'.')
        name = QStringLiteral("point");
    else if (mark == u',')
        name = QStringLiteral("comma");
    else if (mark == u'\'' || mark == QChar(0x2019))
        return article ? QStringLiteral("an apostrophe") : QStringLiteral("apostrophe");
    else if (mark.isSpace())
        name = QStringLiteral("space");
    else
        return mark;
    return article ? QStringLiteral("a ") + name : name;
}

}   // namespace

QString TypedAmountMessage(const TypedAmount &read, const CCNumberFormat &format)
{
    if (!read.otherSign.isEmpty())
        return QStringLiteral("%1 is not your currency's sign; the program keeps one currency").arg(read.otherSign);
    const Symbols s = symbolsOf(format);
    auto example = [&s] {
        QString t = QStringLiteral("1");
        if (!s.group.isNull())
            t += s.group;
        return t + QStringLiteral("234") + s.decimal + QStringLiteral("56");
    };
    if (read.marksMixedUp && !s.group.isNull()) {
        return QStringLiteral("The cents follow %1 here, as in %2; %3 groups thousands")
            .arg(markName(s.decimal, true), example(), markName(s.group, true));
    }
    if (!read.strayCharacter.isEmpty()) {
        return QStringLiteral("%1 is not a digit; please type the amount as a number, such as %2")
            .arg(read.strayCharacter, example());
    }
    switch (read.status) {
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

QString TypedAmountMessage(const TypedAmount &read)
{
    return TypedAmountMessage(read, IntNumFormat());
}

QString TypedAmountText(const Money &amount, bool grouped)
{
    const QString shown = grouped ? amount.GroupedValue() : amount.FormatValue(false);
    if (shown.size() >= 2 && shown.startsWith(u'(') && shown.endsWith(u')'))
        return QLatin1Char('-') + shown.mid(1, shown.size() - 2);
    return shown;
}
