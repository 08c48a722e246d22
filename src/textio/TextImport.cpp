#include "textio/TextImport.h"

#include "core/KeptText.h"
#include "core/TextLimit.h"
#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "document/NewTransaction.h"
#include "document/TypedDate.h"
#include "platform/FileToRead.h"
#include "platform/OutsideText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <optional>

namespace textio {

namespace {

// An error line reads "Error: " and a sentence; a sentence made elsewhere
// starts lower-case when it names a column ("the description is ...").
QString capitalised(QString sentence)
{
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

// Where the lines of an import come from. A line ends with LF, CR LF or CR.
// Text after the last line end is a line of its own; a text that ends with a
// line end has no empty line after it. A line handed out stays valid until
// the next call.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool next(QStringView &line) = 0;
    // Sizes known before the first line: line ends and characters at most.
    virtual qsizetype lineEnds() const = 0;
    virtual qsizetype characters() const = 0;
};

// The end of the line that starts at `from` in `text`: the position of its
// line end character, or -1 when the text holds none after `from`.
qsizetype lineEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == u'\n' || text[i] == u'\r')
            return i;
    return -1;
}

// The lines of a text held whole.
class TextLines : public LineSource {
public:
    explicit TextLines(QStringView text) : m_text(text) { }

    bool next(QStringView &line) override
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        qsizetype i = lineEnd(m_text, m_pos);
        if (i < 0)
            i = n;
        line = m_text.sliced(m_pos, i - m_pos);
        if (i < n && m_text[i] == u'\r' && i + 1 < n && m_text[i + 1] == u'\n')
            ++i;
        m_pos = i + 1;
        return true;
    }
    qsizetype lineEnds() const override { return m_text.count(u'\n') + m_text.count(u'\r'); }
    qsizetype characters() const override { return m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The lines of a file, read and decoded a piece at a time, so an import never
// holds the whole file (a million-line file is 40 MB of bytes and twice that
// as text). The file is read twice: first for the one reader of outside text
// to see which lines are not UTF-8 and how they read (DecodeExchangeBytes
// reads the same bytes to the same text) and to count its line ends, then
// line by line.
class FileLines : public LineSource {
public:
    static constexpr qint64 kPiece = 1 << 20;

    // False, with why(), when the file cannot be opened or read. Both
    // passes end at the size the file had when it was opened.
    bool open(const QString &path)
    {
        if (!m_file.openToRead(path, ReadBounds::ExchangeFile)) {
            m_why = m_file.why();
            return false;
        }
        QByteArray piece;
        for (;;) {
            piece = m_file.read(kPiece);
            if (m_file.failed()) {
                m_why = m_file.errorString();
                return false;
            }
            if (piece.isEmpty())
                break;
            m_bytes += piece.size();
            m_lineEnds += piece.count('\n') + piece.count('\r');
            m_reader.look(piece);
        }
        m_reader.lookedAll();
        if (!m_file.seek(0)) {
            m_why = m_file.errorString();
            return false;
        }
        return true;
    }

    bool next(QStringView &line) override
    {
        for (;;) {
            // A long line is looked through once, not again with each piece.
            const qsizetype i = lineEnd(m_text, std::max(m_pos, m_scanned));
            // A CR at the end of what is read may be the first half of CR LF.
            if (i >= 0 && !(m_text[i] == u'\r' && i + 1 == m_text.size() && !m_atEnd)) {
                line = QStringView(m_text).sliced(m_pos, i - m_pos);
                qsizetype after = i + 1;
                if (m_text[i] == u'\r' && after < m_text.size() && m_text[after] == u'\n')
                    ++after;
                m_pos = after;
                m_scanned = 0;
                return true;
            }
            if (m_atEnd) {
                if (m_pos >= m_text.size())
                    return false;
                line = QStringView(m_text).sliced(m_pos);
                m_pos = m_text.size();
                return true;
            }
            readPiece();
        }
    }
    qsizetype lineEnds() const override { return m_lineEnds; }
    qsizetype characters() const override { return m_bytes; }   // at most one character a byte
    bool failed() const { return m_failed; }
    const QString &why() const { return m_why; }
    const TextGuess &guess() const { return m_reader.guess(); }

private:
    void readPiece()
    {
        m_text.remove(0, m_pos);
        m_pos = 0;
        // A CR last may be the first half of CR LF: looked at again.
        m_scanned = std::max<qsizetype>(0, m_text.size() - 1);
        const QByteArray piece = m_file.read(kPiece);
        if (m_file.failed()) {
            m_failed = true;
            m_why = m_file.errorString();
        }
        if (piece.isEmpty() || m_failed) {
            m_text += m_reader.readRest();
            m_atEnd = true;
            return;
        }
        m_text += m_reader.read(piece);
    }

    FileToRead m_file;
    QString m_why;
    OutsideTextReader m_reader;
    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_scanned = 0;   // m_text from m_pos to here holds no line end but a CR last
    qsizetype m_bytes = 0;
    qsizetype m_lineEnds = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

// The length of the quoted field at the start of `text`, both quotes
// included, as a spreadsheet writes one (RFC 4180: a quote inside is
// doubled); -1 when the text does not begin with a quote or no closing quote
// follows.
qsizetype quotedLength(QStringView text)
{
    if (text.isEmpty() || text[0] != u'"')
        return -1;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'"')
            ++i;
        else
            return i + 1;
    }
    return -1;
}

// The fields of one line, taken from the left. A field that begins with a
// quote and ends with one before the delimiter (or, for the last column, at
// the end of the line) is read as a spreadsheet reads it: the text between
// the quotes, each doubled quote one quote, delimiters inside it part of the
// text. Any other field, one that begins with a quote included, is read as
// written, as files without quoted fields always were.
class Fields {
public:
    Fields(QStringView line, QChar delimiter) : m_rest(line), m_delimiter(delimiter) { }

    // The text up to the next delimiter. With no delimiter left the field is
    // empty and the rest stays whole for the next field.
    QStringView take(bool *delimited = nullptr)
    {
        const qsizetype quoted = quotedLength(m_rest);
        if (quoted > 0 && (quoted == m_rest.size() || m_rest[quoted] == m_delimiter)) {
            if (delimited)
                *delimited = quoted < m_rest.size();
            if (quoted == m_rest.size())
                return {};
            const QStringView field = unquoted(m_rest.first(quoted));
            m_rest = m_rest.sliced(quoted + 1);
            return field;
        }
        const qsizetype p = m_rest.indexOf(m_delimiter);
        if (delimited)
            *delimited = p >= 0;
        if (p < 0)
            return {};
        const QStringView field = m_rest.first(p);
        m_rest = m_rest.sliced(p + 1);
        return field;
    }

    // The last column: the whole rest of the line, delimiters included, or
    // the text of the one quoted field it is.
    QStringView rest()
    {
        return quotedLength(m_rest) == m_rest.size() ? unquoted(m_rest) : m_rest;
    }

private:
    // The text of a quoted field; valid as long as this line's fields.
    QStringView unquoted(QStringView field)
    {
        const QStringView inner = field.sliced(1, field.size() - 2);
        if (!inner.contains(u'"'))
            return inner;
        m_kept.append(inner.toString().replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        return m_kept.constLast();
    }

    QStringView m_rest;
    QChar m_delimiter;
    QStringList m_kept;   // unquoted texts handed out (their characters stay put as the list grows)
};

// A number field: a whole number (blanks around it allowed), else nothing.
std::optional<int> wholeNumber(QStringView field)
{
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// ---- What the import reads, said with a file's first refusal ---------------------------

QString readsSentence(ExchangeList list)
{
    const QString fields = QStringLiteral(", the fields separated by TAB or by comma, and ");
    const QString amount = QStringLiteral(" written as 1234.56, with a point and no thousands separator.");
    switch (list) {
    case ExchangeList::Accounts:
        return QStringLiteral("The import reads one account a line: Year, Start Month, Account number, "
                              "Description and Initial value")
            + fields + QStringLiteral("the initial value") + amount;
    case ExchangeList::Categories:
        return QStringLiteral("The import reads one category a line: Description, Account number, Type "
                              "(expense, income or transfer) and Budget (for a transfer, the To account's "
                              "number)")
            + fields + QStringLiteral("the budget") + amount;
    case ExchangeList::Transactions:
        break;
    }
    return QStringLiteral("The import reads one transaction a line: Day, Month and Year as numbers in "
                          "columns of their own, then Category, Description and Amount")
        + fields + QStringLiteral("the amount") + amount;
}

// A date written in one column: "1/5/2026", "2026-01-05", "5.1.26".
bool isOneColumnDate(QStringView field)
{
    static const QRegularExpression date(QStringLiteral("^\\d{1,4}[./-]\\d{1,2}([./-]\\d{1,4})?$"));
    return date.match(field.trimmed()).hasMatch();
}

// An amount written with a comma, as a decimal or a thousands separator:
// "12,50", "1,234.56", "-1.234,56".
bool isAmountWithComma(QStringView field)
{
    const QStringView t = field.trimmed();
    if (!t.contains(u',') || !std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!(t[i].isDigit() || t[i] == u',' || t[i] == u'.' || t[i] == u' ' || (i == 0 && t[i] == u'-')))
            return false;
    return true;
}

QString quotedText(QStringView text)
{
    return QLatin1Char('"') + text.trimmed().toString() + QLatin1Char('"');
}

// Which of the rules of readsSentence the line breaks, as the words of one
// sentence: fields separated by ";", a date in one column, an amount with a
// comma. Empty when it breaks none of these.
QString brokenRules(ExchangeList list, QStringView line, QChar delimiter, bool delimiterError)
{
    QStringList said;
    // A line of ";" is looked into field by field as the user wrote it.
    const bool semicolons = line.count(u';') > line.count(delimiter);
    if (semicolons)
        said << QStringLiteral("the fields are separated by \";\"");
    else if (delimiterError)
        return QString();
    const QChar by = semicolons ? QChar(u';') : delimiter;

    Fields fields(line, by);
    // The fields before the amount's column.
    int before = list == ExchangeList::Accounts ? 4 : 3;
    if (list == ExchangeList::Transactions) {
        const QStringView first = fields.take();
        before = 2;   // the category and the description after a one-column date
        if (isOneColumnDate(first))
            said << QStringLiteral("the date ") + quotedText(first) + QStringLiteral(" is one column");
        else
            before = 4;
    }
    bool transfer = false;
    for (int i = 0; i < before; ++i)
        transfer = fields.take() == u"transfer";
    const QStringView amount = fields.rest();
    if (!(list == ExchangeList::Categories && transfer) && isAmountWithComma(amount))
        said << QStringLiteral("the amount ") + quotedText(amount) + QStringLiteral(" holds a comma");
    if (said.isEmpty())
        return QString();
    const QString last = said.takeLast();
    return QStringLiteral("In this line ") + (said.isEmpty() ? last : said.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
        + QLatin1Char('.');
}

// The export's header line, with TAB or comma, as a spreadsheet saves it.
bool isHeading(ExchangeList list, QStringView line)
{
    const QStringList header = ExchangeHeader(list);
    return line == header.join(u'\t') || line == header.join(u',');
}

// One run of an import: the delimiter, the error protocol and the counts.
class Run {
public:
    Run(CoinhrbrData &doc, ExchangeList list, const ImportErrorHandler &onError)
        : doc(doc), m_list(list), m_onError(onError)
    {
    }

    CoinhrbrData &doc;
    ImportResult result;

    // Reports one error of the current line; true when the import is to end.
    bool report(const QString &message, bool delimiterError = false)
    {
        doc.ImportError = message;
        // The first refusal says what the import reads; a file's heading
        // line is refused as every line is, but is no sign of a wrong file.
        doc.ImportNote.clear();
        if (!m_noted && !isHeading(m_list, m_line)) {
            m_noted = true;
            const QString broken = brokenRules(m_list, m_line, m_delimiter, delimiterError);
            doc.ImportNote = readsSentence(m_list) + (broken.isEmpty() ? QString() : QLatin1Char(' ') + broken);
        }
        ++result.errors;
        if (!m_lineFailed)
            m_firstError = message;
        m_lineFailed = true;
        const ImportAnswer answer = m_onError ? m_onError(doc, delimiterError) : ImportAnswer::Skip;
        if (answer == ImportAnswer::Cancel)
            result.cancelled = true;
        return result.cancelled;
    }

    bool lineFailed() const { return m_lineFailed; }

    // A text field longer than a record keeps (TextLimit.h) is an error of
    // its line, named by its column; true when the import is to end.
    bool reportTooLong(QStringView field, const char *column)
    {
        return !TextFits(field.size())
            && report(QStringLiteral("Error: ")
                      + capitalised(TextTooLongMessage(QLatin1String(column), field.size())));
    }

    // The document is marked changed with its first new record; the flag
    // stays set for the rest of the run, so one call is enough.
    void added()
    {
        ++result.taken;
        if (!m_marked) {
            doc.WindowModified(Changed::Data, true);
            m_marked = true;
        }
    }

    // Reads every line. `check` gets each line that passes the delimiter
    // rule with its fields, reports its errors through report() and adds its
    // record when it passes.
    template<class Check>
    ImportResult readAll(LineSource &lines, const QString &delimiterMessage, bool delimiterEndsImport,
                         Check check)
    {
        QStringView line;
        QString kept;
        while (!result.cancelled && lines.next(line)) {
            ++result.lines;
            doc.ImportLine = result.lines;
            m_lineFailed = false;
            if (!IsXmlSafe(line)) {
                qsizetype dropped = 0;
                kept = xmlSafe(line.toString(), &dropped);
                result.charactersDropped += dropped;
                line = kept;
            }
            // What the error window shows of the line: a line of any length
            // shows its beginning.
            doc.ImportData = TextFits(line.size())
                ? line.toString()
                : line.first(kMaxTextLength).toString() + QStringLiteral("...");
            m_line = line;
            if (delimiterFits(line)) {
                Fields fields(line, m_delimiter);
                check(fields);
            } else {
                report(delimiterMessage, true);
                if (delimiterEndsImport)
                    result.cancelled = true;
            }
            if (m_lineFailed) {
                ++result.dropped;
                QString why = m_firstError;
                if (why.startsWith(QLatin1String("Error: ")))
                    why.remove(0, 7);
                result.tally.refuse(why, result.lines);
            }
            if (result.cancelled)
                result.tally.cancelledAt = result.lines;
        }
        result.tally.booked = result.taken;
        return result;
    }

private:
    // TAB until a line without TAB holds two commas or more; from then on
    // commas, for the rest of the file.
    bool delimiterFits(QStringView line)
    {
        if (line.contains(m_delimiter))
            return true;
        if (m_delimiter == u'\t' && line.count(u',') >= 2) {
            m_delimiter = u',';
            return true;
        }
        return false;
    }

    ExchangeList m_list;
    const ImportErrorHandler &m_onError;
    QStringView m_line;   // the line being read
    QString m_firstError;   // of the line being read
    bool m_noted = false;
    QChar m_delimiter = u'\t';
    bool m_lineFailed = false;
    bool m_marked = false;
};

// An amount column read strictly: the amount, or the error to report.
std::optional<Money> readAmount(QStringView text, const QString &notANumber, const QString &tooLarge,
                                QString *error, Money::Bound bound = Money::Bound::TypedLimit)
{
    bool overLimit = false;
    std::optional<Money> m = Money::fromStorageText(text, &overLimit, bound);
    if (!m)
        *error = overLimit ? tooLarge : notANumber;
    return m;
}

// Positions by a text key, the last record of that key winning, as the
// readers search from the end of the list.
template<class Record, class KeyOf>
QHash<QString, int> lastPositions(const QList<Record> &records, int count, KeyOf keyOf)
{
    QHash<QString, int> positions;
    for (int i = 1; i <= count && i < records.size(); ++i)
        positions.insert(keyOf(records[i]), i);
    return positions;
}

// The lines of a text that can each hold a record of at least `shortest`
// characters, line end included: room taken once for what a file can add,
// where growing a list or set record by record moves it to fresh memory
// again and again (a file of 100,000 lines took up to four times as long per
// line as one of 10,000). A file of empty lines reserves nothing much.
qsizetype recordsAtMost(const LineSource &lines, qsizetype shortest)
{
    return std::min(lines.lineEnds() + 1, lines.characters() / shortest + 1);
}

bool holdsYear(const CoinhrbrData &doc)
{
    return doc.Year > 0 && doc.StartMonth >= 1 && doc.StartMonth <= 12;
}

}   // namespace

// ---- Accounts ------------------------------------------------------------------------

static ImportResult importAccounts(CoinhrbrData &doc, LineSource &text, const ImportErrorHandler &onError)
{
    Run run(doc, ExchangeList::Accounts, onError);
    // Account numbers so far, for the duplicate check over the accounts the
    // document holds and those added in this run (linear in the file).
    QSet<QString> numbers;
    numbers.reserve(doc.AccountCount + recordsAtMost(text, 10));
    DefinitionRules::NewKeys keys = DefinitionRules::NewKeys::ForAccounts(doc);
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i)
        numbers.insert(doc.Accounts[i].Number);

    return run.readAll(text, msg::InvalidDelimiterCannotProcess, true, [&](Fields &f) {
        // A document without a year takes it from the first line that passes.
        const bool held = holdsYear(doc);
        // Every check runs and reports its own error, unless the user cancels.
        const std::optional<int> year = wholeNumber(f.take());
        if ((!year || *year < 1 || *year > 9999 || (held && *year != doc.Year))
            && run.report(msg::InvalidYear))
            return;
        const std::optional<int> startMonth = wholeNumber(f.take());
        const bool monthValid = startMonth && *startMonth >= 1 && *startMonth <= 12;
        if (monthValid)
            doc.Month = *startMonth;
        // A document without a start month takes one from the first line that
        // passes, so a line that could give it a year but no start month is
        // refused (its accounts would sit in a year that cannot be saved or
        // exported). A header line has no year either, so it reports its
        // year only.
        const bool yearValid = year && *year >= 1 && *year <= 9999;
        const bool monthRefused = doc.StartMonth != 0 ? (!monthValid || *startMonth != doc.StartMonth)
                                                      : (yearValid && !monthValid);
        if (monthRefused && run.report(msg::InvalidStartMonth))
            return;
        const QString number = UnguardedText(f.take()).toString();
        if (number.isEmpty() && run.report(msg::InvalidAccountNumber))
            return;
        if (run.reportTooLong(number, "the account number"))
            return;
        if (numbers.contains(number) && run.report(msg::DuplicateAccountNumber))
            return;
        bool delimited = false;
        const QString description = UnguardedText(f.take(&delimited)).toString();
        if (description.isEmpty() && run.report(msg::InvalidDescription))
            return;
        if (run.reportTooLong(description, "the description"))
            return;
        // A line that ends at the description has no initial value column;
        // it is dropped for its description already. The amount itself is
        // read only on a line that passed so far: a header line shows its
        // year and start month, not a third window for its last column.
        if (delimited && f.rest().isEmpty() && run.report(msg::NoInitialAmount))
            return;
        if (run.lineFailed())
            return;
        QString error;
        const std::optional<Money> initial =
            // A balance, carried forward or typed, passes the typed limit
            // and a data file keeps it exactly: so does its exchange file.
            readAmount(f.rest(), msg::InvalidInitialValue, msg::InitialTooBig, &error, Money::Bound::Held);
        if (!initial) {
            run.report(error);
            return;
        }

        // The year and start month are taken from a line that holds both.
        if (!held && monthValid) {
            doc.Year = *year;
            doc.StartMonth = *startMonth;
            if (doc.FinalYear == 0)
                doc.FinalYear = doc.Year;
        }
        Bank b;
        b.Number = number;
        b.Description = description;
        b.Initial = *initial;
        b.Final.SetValue(0, 0);
        b.BankNo = keys.Next();
        doc.AppendAccount(b);
        numbers.insert(number);
        run.added();
    });
}

// ---- Categories ----------------------------------------------------------------------

static ImportResult importCategories(CoinhrbrData &doc, LineSource &text, const ImportErrorHandler &onError)
{
    using DefinitionRules::CategoryKind;
    Run run(doc, ExchangeList::Categories, onError);
    const QHash<QString, int> accountAt =
        lastPositions(doc.Accounts, doc.AccountCount, [](const Bank &b) { return b.Number; });
    QSet<QString> descriptions;
    descriptions.reserve(doc.CategoryCount + recordsAtMost(text, 10));
    DefinitionRules::NewKeys keys = DefinitionRules::NewKeys::ForCategories(doc);
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i)
        descriptions.insert(doc.Categories[i].Description);

    return run.readAll(text, msg::InvalidDelimiter, false, [&](Fields &f) {
        // The first five checks each run and report; the last column's only
        // when those passed.
        const QString description = UnguardedText(f.take()).toString();
        if (description.isEmpty() && run.report(msg::MissingDescription))
            return;
        if (run.reportTooLong(description, "the description"))
            return;
        if (descriptions.contains(description) && run.report(msg::DuplicateCategory))
            return;
        const QString number = UnguardedText(f.take()).toString();
        if (number.isEmpty() && run.report(msg::MissingAccountNumber))
            return;
        const int from = accountAt.value(number, 0);
        if (from == 0 && run.report(msg::InvalidAccountNumber))
            return;
        const QStringView type = f.take();
        std::optional<CategoryKind> kind;
        if (type == u"expense")
            kind = CategoryKind::Expense;
        else if (type == u"income")
            kind = CategoryKind::Income;
        else if (type == u"transfer")
            kind = CategoryKind::Transfer;
        if (!kind && run.report(msg::InvalidCategoryType))
            return;
        if (run.lineFailed())
            return;

        Category c;
        c.Description = description;
        c.AccountNo = doc.Accounts[from].BankNo;
        const QStringView last = f.rest();
        if (*kind == CategoryKind::Transfer) {
            if (last.isEmpty()) {
                run.report(msg::NoToAccount);
                return;
            }
            const int to = accountAt.value(UnguardedText(last).toString(), 0);
            if (to == 0) {
                run.report(msg::InvalidToAccount);
                return;
            }
            if (doc.Accounts[to].BankNo == c.AccountNo) {
                run.report(msg::IdenticalToAccount);
                return;
            }
            c.ToAccount = doc.Accounts[to].BankNo;
            c.Budget = DefinitionRules::NoBudget();
        } else {
            if (last.isEmpty()) {
                run.report(msg::NoBudgetAmount);
                return;
            }
            QString error;
            const std::optional<Money> budget =
                readAmount(last, msg::InvalidBudget, msg::BudgetTooBig, &error);
            if (!budget) {
                run.report(error);
                return;
            }
            // The no-budget mark comes back as no budget; any other negative
            // budget is no budget amount at all and becomes 0.00.
            if (*budget == DefinitionRules::NoBudget())
                c.Budget = *budget;
            else if (budget->Positive())
                c.Budget = *budget;
            else
                c.Budget.SetValue(0, 0);
        }
        DefinitionRules::SetKind(c, *kind);
        c.CatNo = keys.Next();
        doc.AppendCategory(c);
        descriptions.insert(description);
        run.added();
    });
}

// ---- Transactions --------------------------------------------------------------------

static ImportResult importTransactions(CoinhrbrData &doc, LineSource &text, const ImportErrorHandler &onError)
{
    Run run(doc, ExchangeList::Transactions, onError);
    const QHash<QString, int> categoryAt =
        lastPositions(doc.Categories, doc.CategoryCount, [](const Category &c) { return c.Description; });
    // Put in all at once at the end: one by one, a file in no date order
    // would move the ledger's tail for every line.
    QList<Transaction> taken;
    // A line that passes holds at least 14 characters and its line end.
    taken.reserve(recordsAtMost(text, 15));

    const ImportResult result = run.readAll(text, msg::InvalidDelimiter, false, [&](Fields &f) {
        // The checks stop at the line's first error.
        const std::optional<int> day = wholeNumber(f.take());
        if (!day || *day < 1 || *day > 31) {
            run.report(msg::InvalidDay);
            return;
        }
        const std::optional<int> month = wholeNumber(f.take());
        if (!month || *month < 1 || *month > 12) {
            run.report(msg::InvalidMonth);
            return;
        }
        const std::optional<int> year = wholeNumber(f.take());
        if (!year || *year != doc.CalendarYear(*month)) {
            run.report(msg::InvalidYear);
            return;
        }
        // A day its month has not (31 June, 29 February of a common year)
        // would be booked where no sheet could book or edit it.
        if (!MonthLengthMessage(*day, *month, *year).isEmpty()) {
            run.report(msg::InvalidDay);
            return;
        }
        const QString categoryText = UnguardedText(f.take()).toString();
        const int at = categoryAt.value(categoryText, 0);
        if (at == 0) {
            run.report(msg::InvalidCategory);
            return;
        }
        const QString description = UnguardedText(f.take()).toString();
        if (description.isEmpty()) {
            run.report(msg::NoDescription);
            return;
        }
        if (!TextFits(description.size())) {
            run.reportTooLong(description, "the description");
            return;
        }
        if (f.rest().isEmpty()) {
            run.report(msg::NoAmount);
            return;
        }
        QString error;
        const std::optional<Money> amount =
            readAmount(f.rest(), msg::InvalidAmount, msg::AmountTooLarge, &error);
        if (!amount) {
            run.report(error);
            return;
        }

        const Category &c = doc.Categories[at];
        Transaction t = BuildTransaction(doc, *day, *month, description, c, *amount, false, false);
        t.KindofDesc = c.Description;   // the same text, shared rather than one more string a line
        doc.Months = std::max(doc.Months, doc.FiscalMonth(*month));
        taken.append(std::move(t));
        run.added();
    });
    // The register's scroll position moves as it did with each entry put in
    // on its own: AddTransaction's step, then the import's own.
    for (int count = doc.EntryCount + 1; count <= doc.EntryCount + int(taken.size()); ++count) {
        if (count > 1 && doc.TransScrollPosition > 0)
            ++doc.TransScrollPosition;
        ++doc.TransScrollPosition;
    }
    doc.AddTransactions(std::move(taken));
    return result;
}

namespace {

ImportResult importList(CoinhrbrData &doc, ExchangeList list, LineSource &lines, const ImportErrorHandler &onError)
{
    switch (list) {
    case ExchangeList::Accounts:
        return importAccounts(doc, lines, onError);
    case ExchangeList::Categories:
        return importCategories(doc, lines, onError);
    case ExchangeList::Transactions:
        return importTransactions(doc, lines, onError);
    }
    return {};
}

}   // namespace

ImportResult ImportAccounts(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError)
{
    TextLines lines(text);
    return importAccounts(doc, lines, onError);
}

ImportResult ImportCategories(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError)
{
    TextLines lines(text);
    return importCategories(doc, lines, onError);
}

ImportResult ImportTransactions(CoinhrbrData &doc, QStringView text, const ImportErrorHandler &onError)
{
    TextLines lines(text);
    return importTransactions(doc, lines, onError);
}

ImportResult ImportExchangeText(CoinhrbrData &doc, ExchangeList list, QStringView text,
                                const ImportErrorHandler &onError)
{
    TextLines lines(text);
    return importList(doc, list, lines, onError);
}

ImportResult ImportExchangeFile(CoinhrbrData &doc, ExchangeList list, const QString &path,
                                const ImportErrorHandler &onError, bool *read, QString *why,
                                const GuessHandler &onGuess)
{
    FileLines lines;
    if (!lines.open(path)) {
        if (read)
            *read = false;
        if (why)
            *why = lines.why();
        return {};
    }
    if (const QString note = EncodingNote(lines.guess()); !note.isEmpty() && onGuess && !onGuess(note)) {
        if (read)
            *read = true;
        ImportResult none;
        none.cancelled = true;
        return none;
    }
    const ImportResult result = importList(doc, list, lines, onError);
    if (read)
        *read = !lines.failed();
    if (why && lines.failed())
        *why = lines.why();
    return result;
}

QString EncodingNote(const TextGuess &guess)
{
    if (!guess.guessed())
        return QString();
    // The sample is the field that holds the first character not ASCII.
    const QString &line = guess.line;
    const QChar delimiter = line.contains(u'\t') || !line.contains(u',') ? u'\t' : u',';
    const qsizetype begin = line.lastIndexOf(delimiter, guess.column) + 1;
    qsizetype end = line.indexOf(delimiter, guess.column);
    if (end < 0)
        end = line.size();
    // Left as the imported lines are, without what a record cannot keep.
    return xmlSafe(GuessSentence(guess, begin, end));
}

QString DecodeExchangeBytes(const QByteArray &bytes)
{
    return ReadOutsideText(bytes).text;
}

bool ReadExchangeFile(const QString &path, QString *text)
{
    const std::optional<QByteArray> bytes = ReadFileToRead(path, ReadBounds::ExchangeFile);
    if (!bytes)
        return false;
    if (text)
        *text = DecodeExchangeBytes(*bytes);
    return true;
}

}   // namespace textio
