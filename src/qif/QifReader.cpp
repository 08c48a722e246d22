#include "qif/QifReader.h"

#include "core/KeptText.h"
#include "core/TextLimit.h"
#include "core/TypedAmount.h"
#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"
#include "document/TypedDate.h"
#include "platform/FoldedText.h"
#include "platform/OutsideText.h"

#include <QDate>

#include <limits>

namespace qif {

namespace {

// The lines that begin with "^".
qsizetype caretLines(QStringView text)
{
    qsizetype n = 0;
    QChar before = u'\n';
    for (const QChar c : text) {
        if (c == u'^' && (before == u'\n' || before == u'\r'))
            ++n;
        before = c;
    }
    return n;
}

}   // namespace

namespace {

// Calls fn with every line of text (see the header for what ends a line).
template<typename Fn> void forEachLine(QStringView text, Fn &&fn)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        fn(QStringView(p + start, i - start));
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is a line all the same.
    if (start < n)
        fn(QStringView(p + start, n - start));
}

}   // namespace

// Takes the lines of a file one by one.
class Reader {
public:
    explicit Reader(QifFile &f) : m_f(f) { }

    void line(QStringView line)
    {
        const qsizetype index = m_index++;
        if (index == 0) {
            header(line);
            if (!m_f.refused())
                sectionLine(line);
            return;
        }
        if (m_f.refused())
            return;
        // Every line that begins with "!" heads what follows: a section of
        // records, an account's block, or the account list. None is a field
        // of a record.
        if (line.startsWith(QLatin1Char('!'))) {
            sectionLine(line);
            return;
        }
        // A header's next line is a "^" in some statements; in those that
        // banks and most programs write, the first record begins there.
        if (std::exchange(m_afterHeader, false) && !m_open && line.startsWith(QLatin1Char('^')))
            return;
        const qint32 pos = qint32(line.data() - m_f.m_text.constData());
        const qint32 len = qint32(line.size());
        const char16_t code = line.isEmpty() ? 0 : line[0].unicode();
        if (code != u'^' && !line.trimmed().isEmpty())
            m_open = true;
        if (m_r.firstLine == 0)
            m_r.firstLine = qint32(index + 1);
        switch (code) {
        case u'^':
            closeRecord();
            break;
        case u'N':
            // An account record's N line names the account; in a record of
            // a statement it is another line (a cheque number).
            if (m_accounts)
                m_blockName = line.mid(1).trimmed().toString();
            m_r.other = {pos, len};
            break;
        case u'P':
            m_r.description = {pos + 1, len - 1};
            break;
        case u'T':
            m_r.amount = {pos + 1, len - 1};
            break;
        case u'D':
            m_r.date = {pos + 1, len - 1};
            m_r.dateLine = qint32(index + 1);
            break;
        case u'L':
            m_r.category = {pos + 1, len - 1};
            break;
        case u'M':
            m_r.memo = {pos + 1, len - 1};
            break;
        case u'U':
            // The amount again, as newer programs write it beside the T
            // line: shown as the record's other line, and one more amount
            // the decimal mark is proven over.
            m_r.amountAgain = {pos + 1, len - 1};
            m_r.other = {pos, len};
            break;
        case u'S':
        case u'E':
        case u'$':
            if (m_r.splitCount++ == 0)
                m_r.splitFirst = qint32(m_f.m_splitLines.size());
            m_f.m_splitLines.append({pos, len});
            break;
        default:
            m_r.other = {pos, len};
            break;
        }
    }

    // What follows the last "^" is no record; a file of fewer than two lines
    // fails its header.
    void finish()
    {
        if (m_index < 2 && !m_f.refused())
            m_f.refusal = m_index == 0 ? QifFile::Refusal::Empty : QifFile::Refusal::HeaderOnly;
        // Blank lines after the last "^" are no record; anything else is one
        // the file ends inside, which is not offered but said.
        if (m_open && !m_f.refused() && !m_accounts) {
            if (keptSection())
                m_f.m_unclosed = m_r;
            else
                leaveOut();
        }
    }

private:
    void header(QStringView line)
    {
        m_f.m_lineOne = {qint32(line.data() - m_f.m_text.constData()), qint32(line.size())};
        if (!line.startsWith(QLatin1Char('!'))) {
            m_f.refusal = QifFile::Refusal::NoHeader;
            return;
        }
        m_f.typeRead = true;
        m_f.type = typeWord(line);
        m_firstLine = line.trimmed().toString();
    }

    // A line that begins with "!": the account list's bounds, an account's
    // header, or the head of a section of records (line 1 among them).
    void sectionLine(QStringView line)
    {
        m_afterHeader = true;
        const QStringView head = line.trimmed();
        const auto is = [&head](const char *word) { return SameName(head, QString::fromLatin1(word)); };
        if (is("!Option:AutoSwitch"))
            return;
        if (is("!Clear:AutoSwitch")) {
            // The list named every account; none of its names heads a block.
            m_blockName = QString();
            m_account = QString();
            return;
        }
        if (is("!Account")) {
            m_accounts = true;
            m_blockName = QString();
            return;
        }
        if (head.startsWith(QLatin1String("!Option:"), Qt::CaseInsensitive)
            || head.startsWith(QLatin1String("!Clear:"), Qt::CaseInsensitive))
            return;
        // The records of a section that follows an account's header are
        // that account's.
        if (m_accounts && !m_blockName.isNull())
            m_account = m_blockName;
        m_accounts = false;
        newSection(typeWord(line), head.toString());
    }

    void newSection(const QString &word, const QString &head)
    {
        QifFile::Section s;
        s.word = word;
        s.head = head;
        s.account = m_account;
        s.kept = KeptSection(word);
        m_f.m_sections.append(s);
        m_section = qint32(m_f.m_sections.size() - 1);
    }

    bool keptSection()
    {
        // Records before any section's head (a file that begins with the
        // account list's option) stand under the file's first line.
        if (m_section < 0)
            newSection(m_f.type, m_firstLine);
        return m_f.m_sections[m_section].kept;
    }

    void leaveOut()
    {
        const QifFile::Section &section = m_f.m_sections[m_section];
        for (QifFile::LeftOut &counted : m_f.leftOut) {
            if (SameName(counted.head, section.head)) {
                ++counted.count;
                return;
            }
        }
        m_f.leftOut.append({section.head, section.word, 1});
    }

    // Records of an account's header or of the account list describe
    // accounts; records of a section this program does not keep are counted.
    void closeRecord()
    {
        if (!m_accounts) {
            if (keptSection()) {
                m_r.section = m_section;
                m_f.m_records.append(m_r);
            } else if (m_open) {
                leaveOut();
            }
        }
        m_r = QifFile::Spans();
        m_open = false;
    }

    // The type word of a line that begins with "!": the line without its
    // first six characters ("Bank" of "!Type:Bank").
    static QString typeWord(QStringView line) { return line.mid(qMin<qsizetype>(6, line.size())).toString(); }

    QifFile &m_f;
    QifFile::Spans m_r;
    bool m_open = false;   // a line other than blank read since the last "^"
    qsizetype m_index = 0;
    bool m_afterHeader = false;   // the line before was a "!" line
    QString m_firstLine;
    qint32 m_section = -1;   // the section records are read into
    bool m_accounts = false;   // reading account records: after "!Account", up to a section's head
    QString m_blockName;   // the N of the account record read last
    QString m_account;     // the account whose block is being read; null outside any block
};

QStringList DecodeLines(const QByteArray &bytes)
{
    QStringList lines;
    forEachLine(ReadOutsideText(bytes).text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QifFile ReadQif(const QByteArray &bytes, DateOrder systemOrder, QChar systemMark, const QStringList &ownSigns)
{
    QifFile f;
    f.m_ownSigns = ownSigns;
    OutsideText read = ReadOutsideText(bytes);
    f.m_text = std::move(read.text);
    f.textGuess = std::move(read.guess);
    // What a record cannot keep is left out before the lines are read, so
    // the review shows what is saved; line ends stay, and so every line's
    // number.
    if (!IsXmlSafe(f.m_text))
        f.m_text = xmlSafe(f.m_text, &f.m_charactersDropped);
    if (f.m_text.size() > std::numeric_limits<qint32>::max()) {
        f.refusal = QifFile::Refusal::TooMuchText;
        f.m_text.clear();
        return f;
    }
    // At most one record per line that begins with "^" (reserved at once, so
    // the list is not copied as it grows): counting every "^" would reserve
    // for a line of carets as though each were a record.
    f.m_records.reserve(caretLines(f.m_text) + 1);
    Reader reader(f);
    forEachLine(f.m_text, [&](QStringView line) { reader.line(line); });
    reader.finish();
    if (!f.refused()) {
        f.findOrder(systemOrder);
        f.findMark(systemMark);
    }
    return f;
}

namespace {

bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-';
}

bool fourDigits(QStringView text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}   // namespace

std::optional<int> DateNumber(QStringView part)
{
    bool ok = false;
    const int v = part.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

bool SameName(QStringView a, QStringView b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString FoldedName(QStringView name)
{
    return FoldedText(name.trimmed());
}

DateOrder LocaleDateOrder(const QLocale &locale)
{
    const ShortDateFormat format = ShortDateFormat::fromLocale(locale);
    for (const ShortDateFormat::Field f : format.order) {
        if (f == ShortDateFormat::Month)
            return DateOrder::MonthFirst;
        if (f == ShortDateFormat::Day)
            return DateOrder::DayFirst;
    }
    return DateOrder::DayFirst;
}

void QifFile::findOrder(DateOrder systemOrder)
{
    OrderProof &proof = orderProof;
    proof.systemOrder = systemOrder;
    const auto isMonth = [](int v) { return v >= 1 && v <= 12; };
    const auto isDayOnly = [](int v) { return v > 12 && v <= 31; };
    for (const Spans &s : std::as_const(m_records)) {
        if (s.date.pos < 0 || !TextFits(s.date.len))
            continue;
        const std::optional<StatementDate> d = ReadStatementDate(QStringView(m_text).mid(s.date.pos, s.date.len));
        if (!d || d->yearFirst)
            continue;
        const int a = DateNumber(d->firstWritten).value_or(0), b = DateNumber(d->secondWritten).value_or(0);
        // A date of dots writes the day first whatever the others write.
        if (d->dotted()) {
            const std::optional<int> y = DateNumber(d->year);
            if (!proof.firstDotted && y && QDate(*y, b, a).isValid())
                proof.firstDotted = d;
            if (isMonth(a) && isMonth(b) && a != b && !proof.firstDottedUnsure)
                proof.firstDottedUnsure = d;
            continue;
        }
        if (isMonth(a) && isDayOnly(b)) {
            if (proof.monthFirst++ == 0)
                proof.firstMonthFirst = d;
        } else if (isMonth(b) && isDayOnly(a)) {
            if (proof.dayFirst++ == 0)
                proof.firstDayFirst = d;
        } else if (isMonth(a) && isMonth(b) && a != b && !proof.firstUnsure) {
            proof.firstUnsure = d;
        }
    }
    if (proof.monthFirst > proof.dayFirst)
        order = DateOrder::MonthFirst;
    else if (proof.dayFirst > proof.monthFirst)
        order = DateOrder::DayFirst;
    else
        order = systemOrder;
}

namespace {

// The format a statement's amounts are read in: its decimal mark, and the
// other of "." and "," grouping (blanks group too: statementSigns).
const CCNumberFormat &statementFormat(QChar decimalMark)
{
    static const CCNumberFormat comma = CCNumberFormat::fromSymbols(QStringLiteral(","), QStringLiteral("."),
                                                                    QStringLiteral("$"), 0);
    static const CCNumberFormat point = CCNumberFormat::fromSymbols(QStringLiteral("."), QStringLiteral(","),
                                                                    QStringLiteral("$"), 0);
    return decimalMark == u',' ? comma : point;
}

// What a statement writes around and in its figures besides a sign and
// the mark's other: the currency sign card issuers write ("T-$41.94",
// "T-41,94 €"), the user's own (`own`) among them, and the blanks banks
// abroad group digits with ("T-1 234,56"). Its mark is the one its amounts
// prove (or the user's, said where it matters), so three decimals are
// decimals.
AmountSigns statementSigns(const QStringList &own)
{
    AmountSigns signs;
    signs.blankGroups = true;
    signs.markKnown = true;
    signs.currencySigns = {QStringLiteral("$"), QStringLiteral("€"), QStringLiteral("£"), QStringLiteral("¥")};
    signs.currencySigns << own;
    return signs;
}

// The decimal mark an amount proves (see QifFile::decimalMark); null when it
// proves none.
QChar provenMark(QStringView text, const AmountSigns &signs)
{
    // The figure alone: "-41,94 €" proves the comma as "-41,94" does.
    const std::optional<AmountFigure> figure = FindAmountFigure(text, statementFormat(u'.'), signs);
    if (!figure)
        return {};
    text = figure->figure;
    qsizetype last = -1;
    int points = 0, commas = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'.')
            ++points;
        else if (text[i] == u',')
            ++commas;
        else
            continue;
        last = i;
    }
    if (last < 0)
        return {};
    const qsizetype after = text.size() - last - 1;
    for (qsizetype i = last + 1; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return {};
    const QChar separator = text[last];
    if (after == 1 || after == 2)
        return separator;
    // Three digits after a separator written more than once, with none of
    // the other, are a group ("1,250,000"): the other is the mark. After a
    // separator written once they may be a group or three decimals
    // ("1,250"), and prove nothing.
    if (after == 3 && (separator == u'.' ? points : commas) > 1 && (separator == u'.' ? commas : points) == 0)
        return separator == u'.' ? u',' : u'.';
    return {};
}

}   // namespace

QChar FormatDecimalMark(const CCNumberFormat &format)
{
    return format.IsValid() && format.DecimalSymbol() == QStringLiteral(",") ? u',' : u'.';
}

void QifFile::findMark(QChar systemMark)
{
    m_systemMark = systemMark;
    const AmountSigns signs = statementSigns(m_ownSigns);
    int commas = 0, points = 0;
    // The first amount that reads with each mark and writes it ("-12,50"),
    // and the first that proves it only by grouping with the other
    // ("1.250.000"), which the message names only when no amount writes it.
    QString firstComma, firstPoint, groupedComma, groupedPoint, unshown;
    auto prove = [&](Span amount) {
        if (amount.pos < 0 || !TextFits(amount.len))
            return;
        const QChar mark = provenMark(QStringView(m_text).mid(amount.pos, amount.len), signs);
        if (mark.isNull()) {
            // The first amount the mark would change ("-1,234", not "-20").
            if (unshown.isEmpty()) {
                const QString text = field(amount).trimmed();
                if (StatementAmount(text, u'.', m_ownSigns) != StatementAmount(text, u',', m_ownSigns))
                    unshown = text;
            }
            return;
        }
        ++(mark == u',' ? commas : points);
        // The message names an amount that reads with the mark.
        const QString text = field(amount).trimmed();
        const bool written = text.contains(mark);
        QString &first = mark == u',' ? (written ? firstComma : groupedComma) : (written ? firstPoint : groupedPoint);
        if (first.isEmpty() && StatementAmount(text, mark, m_ownSigns))
            first = text;
    };
    // Every amount the statement writes: the record's, the same again on a
    // U line, and each split line's.
    for (const Spans &s : std::as_const(m_records)) {
        prove(s.amount);
        prove(s.amountAgain);
        for (qint32 k = 0; k < s.splitCount; ++k) {
            const Span line = m_splitLines[s.splitFirst + k];
            if (m_text[line.pos] == u'$')
                prove({line.pos + 1, line.len - 1});
        }
    }
    decimalMark = commas > points ? u',' : points > commas ? u'.' : systemMark;
    if (decimalMark == u',')
        m_markProof = firstComma.isEmpty() ? groupedComma : firstComma;
    else
        m_markProof = firstPoint.isEmpty() ? groupedPoint : firstPoint;
    if (commas + points == 0)
        m_markUnshown = unshown;
}

std::optional<Money> QifFile::amount(const QString &text) const
{
    return StatementAmount(text, decimalMark, m_ownSigns);
}

namespace {

// Whether a statement's day and month are a day of the calendar year they
// are written in, by the check every window applies to a typed date.
bool isCalendarDay(const QString &day, const QString &month, const QString &year)
{
    const std::optional<int> y = DateNumber(year);
    return y && ReadTypedDayMonth(day, month, *y, 1).ok();
}

}   // namespace

std::optional<QifFile::UnreadableDate> QifFile::unreadable(int i, int year, int startMonth) const
{
    const Spans &s = m_records[i];
    if (s.date.pos < 0)
        return UnreadableDate {QString(), shown(s.description), s.firstLine, QString()};
    UnreadableDate why {field(s.date), QString(), s.dateLine, QString()};
    // A date of the other order than the statement's is offered as read, for
    // the user to mend; one that is no day either way is no date at all. The
    // day is looked for in the year the date lands in: a two-digit year read
    // in the year imported into may lie in 1900 or 2100, which have no 29
    // February.
    if (const std::optional<StatementDate> d = ReadStatementDate(why.date, year, startMonth)) {
        const DateOrder orders[] = {DateOrder::DayFirst, DateOrder::MonthFirst};
        for (const DateOrder o : orders) {
            if (isCalendarDay(d->day(o), d->month(o), d->year))
                return std::nullopt;
        }
        const std::optional<StatementDate> as20xx = ReadStatementDate(why.date);
        for (const DateOrder o : orders) {
            if (as20xx && as20xx->year != d->year && isCalendarDay(d->day(o), d->month(o), as20xx->year))
                why.landsIn = d->year;
        }
    }
    return why;
}

bool KeptSection(QStringView word)
{
    static const char *const kept[] = {"Bank", "Cash", "CCard", "Oth A", "Oth L"};
    for (const char *k : kept) {
        if (SameName(word, QString::fromLatin1(k)))
            return true;
    }
    return false;
}

std::optional<QifFile::Unclosed> QifFile::unclosed() const
{
    if (!m_unclosed)
        return std::nullopt;
    return Unclosed {shown(m_unclosed->date), shown(m_unclosed->description)};
}

QString QifFile::field(Span s) const
{
    if (s.pos < 0)
        return QString();
    // An empty line is an empty text, not a missing one.
    return s.len == 0 ? QString(QLatin1String("")) : m_text.mid(s.pos, s.len);
}

const QifFile::FieldLine QifFile::kFields[] = {
    {&Spans::date, Line::Date, true},     {&Spans::description, Line::Description, true},
    {&Spans::amount, Line::Amount, true}, {&Spans::memo, Line::Memo, false},
    {&Spans::category, Line::Kind, false}, {&Spans::other, Line::Other, false},
};

QString QifFile::shown(Span s) const
{
    return field({s.pos, qMin<qint32>(s.len, qint32(kMaxTextLength))});
}

namespace {

// Some programs write a text they hold none of as "(null)": it is empty,
// never a payee or a memo of that name. Empty but present, as a line of
// nothing after its code is.
QString notNull(QString text)
{
    if (text.trimmed() == u"(null)")
        text = QStringLiteral("");
    return text;
}

}   // namespace

QIFRecord QifFile::record(int i) const
{
    const Spans &s = m_records[i];
    QIFRecord r;
    r.Date = field(s.date);
    r.Description = notNull(field(s.description));
    r.Amount = field(s.amount);
    r.Memo = notNull(shown(s.memo));
    r.Type = shown(s.category);
    r.Data = shown(s.other);
    for (qint32 k = 0; k < s.splitCount; ++k) {
        const Span line = m_splitLines[s.splitFirst + k];
        const QString text = shown({line.pos + 1, line.len - 1});
        const char16_t code = m_text[line.pos].unicode();
        QIFSplit *last = r.Splits.isEmpty() ? nullptr : &r.Splits.last();
        if (code == u'S' || !last || (code == u'E' ? !last->Memo.isNull() : !last->Amount.isNull()))
            last = &r.Splits.emplace_back();
        (code == u'S' ? last->Category : code == u'E' ? last->Memo : last->Amount) = code == u'E' ? notNull(text) : text;
    }
    return r;
}

std::optional<QifFile::LongLine> QifFile::tooLong(int i) const
{
    const Spans &s = m_records[i];
    for (const FieldLine &f : kFields) {
        const Span &span = s.*f.span;
        if (f.saved && span.pos >= 0 && !TextFits(span.len))
            return LongLine {f.line, span.len};
    }
    return std::nullopt;
}

QVector<QifFile::LongLine> QifFile::cutShort(int i) const
{
    const Spans &s = m_records[i];
    QVector<LongLine> cut;
    for (const FieldLine &f : kFields) {
        const Span &span = s.*f.span;
        if (!f.saved && span.pos >= 0 && !TextFits(span.len))
            cut.append({f.line, span.len});
    }
    for (qint32 k = 0; k < s.splitCount; ++k) {
        const Span &line = m_splitLines[s.splitFirst + k];
        if (!TextFits(line.len - 1))
            cut.append({Line::Splits, line.len - 1});
    }
    return cut;
}

void ReadInYear(StatementDate &d, int year, int startMonth)
{
    if (!d.centuryAdded || d.apostrophe || year <= 0)
        return;
    const QStringView digits = QStringView(d.year).right(2);
    for (const int calendar : {year, startMonth > 1 ? year + 1 : year}) {
        if (QString::number(calendar % 100).rightJustified(2, u'0') == digits) {
            d.year = QString::number(calendar);
            return;
        }
    }
}

std::optional<StatementDate> ReadStatementDate(QStringView date, int year, int startMonth)
{
    // Banks separate the parts with ".", "-" or "/", the same one twice.
    qsizetype first = 0;
    while (first < date.size() && !isDateSeparator(date[first]))
        ++first;
    if (first == date.size())
        return std::nullopt;
    StatementDate d;
    d.written = date.trimmed().toString();
    d.separator = date[first];
    qsizetype second = date.indexOf(d.separator, first + 1);
    // The form that marks the year with an apostrophe: "2/10'2020".
    if (second < 0) {
        second = date.indexOf(QLatin1Char('\''), first + 1);
        d.apostrophe = true;
    }
    if (second < 0)
        return std::nullopt;
    const QStringView a = date.left(first).trimmed(), b = date.mid(first + 1, second - first - 1).trimmed(),
                      c = date.mid(second + 1).trimmed();
    // A year of four digits written first leaves no order to find: year,
    // month, day, as "2026-04-15".
    d.yearFirst = !d.apostrophe && fourDigits(a);
    d.firstWritten = (d.yearFirst ? b : a).toString();
    d.secondWritten = (d.yearFirst ? c : b).toString();
    d.year = (d.yearFirst ? a : c).toString();
    if (d.year.size() == 2 && !d.yearFirst) {
        d.year.prepend(QLatin1String("20"));
        d.centuryAdded = true;
    } else if (d.year.size() == 1 && d.apostrophe) {
        // The apostrophe marks a year of this century: " 3/ 3' 6" is 2006.
        d.year.prepend(QLatin1String("200"));
        d.centuryAdded = true;
    }
    ReadInYear(d, year, startMonth);
    return d;
}

bool SplitImportDate(QIFRecord &r, DateOrder order, int year, int startMonth)
{
    const std::optional<StatementDate> d = ReadStatementDate(r.Date, year, startMonth);
    if (!d)
        return false;
    r.Day = d->day(order);
    r.Month = d->month(order);
    r.Year = d->year;
    return true;
}

bool CheckImportDate(QIFRecord &r, int year, int startMonth, DateOrder order)
{
    if (!SplitImportDate(r, order, year, startMonth))
        return false;
    const std::optional<int> m = DateNumber(r.Month);
    const std::optional<int> y = DateNumber(r.Year);
    if (!m || !y)
        return false;
    // A year beginning in January has no month before its start, not even
    // for a month that is no month at all.
    if (startMonth <= 1)
        return *y == year;
    return *y == CoinhrbrData::CalendarYearOf(*m, year, startMonth);
}

std::optional<Money> StatementAmount(const QString &text, QChar decimalMark, const QStringList &ownSigns)
{
    const TypedAmount read = ReadTypedAmount(text, statementFormat(decimalMark), statementSigns(ownSigns));
    if (!read.ok())
        return std::nullopt;
    return read.amount;
}

}   // namespace qif
