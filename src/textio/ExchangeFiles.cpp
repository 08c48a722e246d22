#include "textio/ExchangeFiles.h"

#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace textio {

namespace {

const QChar kTab = u'\t';
const QChar kEnd = u'\n';

// Appends the fields of one line, TAB between them and the line end after.
void appendLine(QString &out, std::initializer_list<QString> fields)
{
    bool first = true;
    for (const QString &f : fields) {
        if (!first)
            out += kTab;
        out += f;
        first = false;
    }
    out += kEnd;
}

QString accountNumber(const CoinhrbrData &doc, int bankNo)
{
    const int i = doc.GetBankIndex(bankNo);
    return i > 0 ? WrittenTextField(doc.Accounts[i].Number) : QString();
}

void appendHeader(QString &out, ExchangeList list)
{
    out += ExchangeHeader(list).join(kTab);
    out += kEnd;
}

QString typeWord(DefinitionRules::CategoryKind kind)
{
    switch (kind) {
    case DefinitionRules::CategoryKind::Expense:
        return QStringLiteral("expense");
    case DefinitionRules::CategoryKind::Transfer:
        return QStringLiteral("transfer");
    default:
        return QStringLiteral("income");
    }
}

QString accountsText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.AccountCount <= 0)
        return out;
    appendHeader(out, ExchangeList::Accounts);
    const QString year = QString::number(doc.Year);
    const QString startMonth = QString::number(doc.StartMonth);
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i) {
        const Bank &b = doc.Accounts[i];
        appendLine(
            out,
            {year, startMonth, WrittenTextField(b.Number), WrittenTextField(b.Description), b.Initial.SaveValue()});
    }
    return out;
}

QString categoriesText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.CategoryCount <= 0)
        return out;
    appendHeader(out, ExchangeList::Categories);
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i) {
        const Category &c = doc.Categories[i];
        const DefinitionRules::CategoryKind kind = DefinitionRules::KindOf(c);
        // A transfer carries its To account where the others carry a budget.
        const QString last = kind == DefinitionRules::CategoryKind::Transfer ? accountNumber(doc, c.ToAccount)
                                                                             : c.Budget.SaveValue();
        appendLine(out,
                   {WrittenTextField(c.Description), accountNumber(doc, c.AccountNo), typeWord(kind), last});
    }
    return out;
}

QString transactionsText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.EntryCount <= 0)
        return out;
    appendHeader(out, ExchangeList::Transactions);
    // Category names by key, each looked up once.
    QHash<int, QString> names;
    auto categoryName = [&](int catNo) {
        auto it = names.constFind(catNo);
        if (it != names.cend())
            return *it;
        const int i = doc.GetCatIndex(catNo);
        return *names.insert(catNo, i > 0 ? WrittenTextField(doc.Categories[i].Description) : QString());
    };
    out.reserve(doc.EntryCount * 48);
    for (int i = 1; i <= doc.EntryCount && i < doc.Ledger.size(); ++i) {
        const Transaction &t = doc.Ledger[i];
        appendLine(out,
                   {QString::number(t.Day), QString::number(t.Month), QString::number(t.Year),
                    categoryName(CategoryKeyOf(t.Kind)), WrittenTextField(t.Description), t.Amount.SaveValue()});
    }
    return out;
}

}   // namespace

QString ExchangeField(const QString &text)
{
    if (!text.contains(kTab) && !text.contains(u'\r') && !text.contains(kEnd))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (c == kTab || c == u'\r' || c == kEnd)
            c = u' ';
    return out;
}

QStringList ExchangeHeader(ExchangeList list)
{
    switch (list) {
    case ExchangeList::Accounts:
        return {QStringLiteral("Year"), QStringLiteral("Start Month"), QStringLiteral("Account number"),
                QStringLiteral("Description"), QStringLiteral("Initial value")};
    case ExchangeList::Categories:
        return {QStringLiteral("Description"), QStringLiteral("Account number"), QStringLiteral("Type"),
                QStringLiteral("Budget")};
    case ExchangeList::Transactions:
        return {QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("Category"),
                QStringLiteral("Description"), QStringLiteral("Amount")};
    }
    return {};
}

namespace {

// The words a spreadsheet reads inside a number, date, time or amount, in
// some locale: month names and short names, AM and PM, currency codes and
// the letters of currency signs, case-folded, each run of letters apart
// ("janv." gives "janv"). Every locale's, so the rule is the same
// whatever the locale of the export and of the import.
const QSet<QString> &wordsOfValues()
{
    static const QSet<QString> words = [] {
        QSet<QString> all {QStringLiteral("e")};
        auto add = [&all](const QString &name) {
            QString run;
            for (const QChar c : name.normalized(QString::NormalizationForm_KC).toCaseFolded()) {
                if (c.isLetter()) {
                    run += c;
                } else if (!run.isEmpty()) {
                    all.insert(run);
                    run.clear();
                }
            }
            if (!run.isEmpty())
                all.insert(run);
        };
        for (const QLocale &locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            for (int month = 1; month <= 12; ++month)
                for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    add(locale.monthName(month, format));
                    add(locale.standaloneMonthName(month, format));
                }
            add(locale.amText());
            add(locale.pmText());
            add(locale.currencySymbol(QLocale::CurrencyIsoCode));
            add(locale.currencySymbol(QLocale::CurrencySymbol));
        }
        return all;
    }();
    return words;
}

// The marks numbers, dates, times and amounts are written with, besides
// digits, blanks and currency signs.
bool markOfValues(QChar c)
{
    static const QString marks = QStringLiteral(".,'/:()%+-\u2019\u2018\u2212\u2013\u2044\u2030\u066b\u066c\u00b7");
    return marks.contains(c);
}

// Whether a spreadsheet reads the text as a value: a digit, and otherwise
// only blanks, marks, currency signs and the words of values.
bool readAsValue(QStringView text)
{
    // Full-width and other compatibility forms count as their plain ones;
    // a text of ASCII alone has none.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString plain = ascii ? text.toString().toLower()
                                : text.toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
    bool digit = false;
    QString run;
    auto wordOfValue = [&run] {
        const bool known = run.isEmpty() || wordsOfValues().contains(run);
        run.clear();
        return known;
    };
    for (const QChar c : plain) {
        if (c.isLetter()) {
            run += c;
            continue;
        }
        if (!wordOfValue())
            return false;
        if (c.isNumber())
            digit = true;
        else if (!c.isSpace() && !markOfValues(c) && c.category() != QChar::Symbol_Currency)
            return false;
    }
    return wordOfValue() && digit;
}

}   // namespace

bool SpreadsheetChanges(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text[0];
    if (first.isSpace() || first == u'=' || first == u'+' || first == u'-' || first == u'@')
        return true;
    if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"false", Qt::CaseInsensitive) == 0)
        return true;
    // Digits alone come back as written while they are a number the
    // spreadsheet keeps whole.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits)
        return (first == u'0' && text.size() > 1) || text.size() > 15;
    // Most texts hold no digit: no value, and no closer look.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isNumber(); }))
        return false;
    return readAsValue(text);
}

namespace {

// The apostrophes a text begins with; the guard is one more of them.
qsizetype leadingApostrophes(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u'\'')
        ++n;
    return n;
}

}   // namespace

QString GuardedText(const QString &text)
{
    return SpreadsheetChanges(QStringView(text).sliced(leadingApostrophes(text))) ? QLatin1Char('\'') + text
                                                                                  : text;
}

QStringView UnguardedText(QStringView field)
{
    const qsizetype n = leadingApostrophes(field);
    return n > 0 && SpreadsheetChanges(field.sliced(n)) ? field.sliced(1) : field;
}

QString QuotedField(const QString &text, QChar delimiter)
{
    const bool quoted = text.contains(u'"') || text.contains(delimiter) || text.contains(u'\n')
        || text.contains(u'\r');
    if (!quoted)
        return text;
    QString out = text;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString WrittenTextField(const QString &text)
{
    return QuotedField(GuardedText(ExchangeField(text)), kTab);
}

QString ExchangeText(const CoinhrbrData &doc, ExchangeList list)
{
    switch (list) {
    case ExchangeList::Accounts:
        return accountsText(doc);
    case ExchangeList::Categories:
        return categoriesText(doc);
    case ExchangeList::Transactions:
        return transactionsText(doc);
    }
    return {};
}

QStringList SharedCategoryNames(const CoinhrbrData &doc)
{
    QHash<QString, int> holders;
    QStringList names;
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i) {
        const QString name = ExchangeField(doc.Categories[i].Description);
        if (++holders[name] == 2)
            names.append(name);
    }
    return names;
}

QString ExchangeFileName(ExchangeList list)
{
    switch (list) {
    case ExchangeList::Accounts:
        return QStringLiteral("Coinharbor Accounts");
    case ExchangeList::Categories:
        return QStringLiteral("Coinharbor Categories");
    case ExchangeList::Transactions:
        return QStringLiteral("Coinharbor Transactions");
    }
    return {};
}

bool ExportExchangeFile(const CoinhrbrData &doc, ExchangeList list, const QString &path, QString *error,
                        bool *stopped)
{
    // As private as the books it is taken from.
    WriteOptions options;
    options.madeFrom = doc.DataFilePermissions();
    // Never a file its import would refuse.
    options.readBack = &ReadBounds::ExchangeFile;
    // A year of long notes makes a file of many megabytes, and a folder on
    // a share takes its time: the window keeps answering, and Cancel
    // leaves no file.
    options.carried = true;
    const WriteResult r = WriteFileWhole(path, ExchangeText(doc, list).toUtf8(), options);
    if (stopped)
        *stopped = r.failure == WriteResult::Failure::Stopped;
    if (r.failure == WriteResult::Failure::Stopped)
        return false;
    if (!r.ok()) {
        AppDebug(QStringLiteral("Export to ") + path + QStringLiteral(" failed: ") + r.error);
        if (error)
            *error = r.error;
    }
    return r.ok();
}

}   // namespace textio
