#include "qif/QifReader.h"

#include <QStringDecoder>

namespace qif {

QString FileErrorMessage() { return QStringLiteral("File Error"); }
QString FormatErrorMessage() { return QStringLiteral("File Format Error"); }
QString DateOutsideMessage() { return QStringLiteral("Date outside valid range, skipping record"); }

namespace {

QString decode(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    if (windows.isValid())
        return windows.decode(view);
    return QString::fromLatin1(view);
}

// A whole number with an optional sign and nothing else; nothing otherwise.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

bool asciiDigit(const QString &text, qsizetype i)
{
    return i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
}

// Exactly three digits from position i, and no fourth.
bool groupFollows(const QString &text, qsizetype i)
{
    return asciiDigit(text, i) && asciiDigit(text, i + 1) && asciiDigit(text, i + 2) && !asciiDigit(text, i + 3);
}

} // namespace

QStringList DecodeLines(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    QStringList lines;
    lines.reserve(int(bytes.size() / 12) + 1);
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(QString(p + start, i - start));
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is a line all the same.
    if (start < n)
        lines.append(QString(p + start, n - start));
    return lines;
}

QifFile ParseQif(const QStringList &lines)
{
    QifFile f;
    if (lines.isEmpty() || !lines[0].startsWith(QLatin1Char('!'))) {
        f.error = FormatErrorMessage();
        return f;
    }
    f.typeRead = true;
    f.type = lines[0].mid(6);
    if (lines.size() < 2 || lines[1] != QLatin1String("^")) {
        f.error = FormatErrorMessage();
        return f;
    }
    QIFRecord r;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QChar code = line.isEmpty() ? QChar() : line[0];
        switch (code.unicode()) {
        case u'^':
            f.records.append(r);
            r = QIFRecord();
            break;
        case u'P':
            r.Description = line.mid(1);
            break;
        case u'T':
            r.Amount = line.mid(1);
            break;
        case u'D':
            r.Date = line.mid(1);
            break;
        case u'L':
            r.Type = line.mid(1);
            break;
        case u'M':
            r.Memo = line.mid(1);
            break;
        default:
            r.Data = line;
            break;
        }
    }
    // What follows the last "^" is no record.
    return f;
}

bool SplitImportDate(QIFRecord &r)
{
    const qsizetype first = r.Date.indexOf(QLatin1Char('/'));
    if (first < 0)
        return false;
    const qsizetype second = r.Date.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0)
        return false;
    r.Day = r.Date.left(first);
    r.Month = r.Date.mid(first + 1, second - first - 1);
    r.Year = r.Date.mid(second + 1);
    if (r.Year.size() == 2)
        r.Year.prepend(QLatin1String("20"));
    return true;
}

bool CheckImportDate(QIFRecord &r, int year, int startMonth)
{
    if (!SplitImportDate(r))
        return false;
    const std::optional<int> m = wholeNumber(r.Month);
    const std::optional<int> y = wholeNumber(r.Year);
    if (!m || !y)
        return false;
    if (startMonth > 1 && *m < startMonth)
        return *y == year + 1;
    return *y == year;
}

std::optional<Money> StatementAmount(const QString &input)
{
    const QString text = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t units = 0;
    int digits = 0;
    bool lastWasDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (asciiDigit(text, i)) {
            units = units * 10 + (c.unicode() - u'0');
            if (units > Money::Limit)
                return std::nullopt;
            ++digits;
            lastWasDigit = true;
        } else if (c == QLatin1Char(',') && lastWasDigit && groupFollows(text, i + 1)) {
            // Grouping only: "25,50" is no amount here, never 2550.
            lastWasDigit = false;
        } else {
            break;
        }
    }
    int cents = 0;
    int decimals = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        for (++i; asciiDigit(text, i); ++i) {
            if (++decimals > 2)
                return std::nullopt;
            cents = cents * 10 + (text[i].unicode() - u'0');
        }
        if (decimals == 1)
            cents *= 10;
    }
    if (i != text.size() || digits + decimals == 0)
        return std::nullopt;
    const int64_t total = units * 100 + cents;
    return Money::fromCents(negative ? -total : total);
}

} // namespace qif
