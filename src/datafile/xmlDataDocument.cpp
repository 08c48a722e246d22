#include "datafile/xmlDataDocument.h"

#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/XmlYearElement.h"
#include "document/CoinhrbrData.h"
#include "platform/DataFileTransfer.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/MessageHost.h"
#include "platform/Transit.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <numeric>
#include <QIODevice>

using namespace DataFileXml;

namespace {

// Every message here tells of a problem with the file.
void message(const QString &text)
{
    MessageHost::current().Warn(text);
}

// Where a file that is no well-formed XML first goes wrong, as the parser
// says it: "line 3, column 12: Opening and ending tag mismatch". Asked only
// of a file already refused, so the second reading costs nothing otherwise.
// The parser names a byte that is not in the file's encoding at the end of
// the XML declaration, where it decodes the rest: such a byte is named at
// its own line and column, unless the markup goes wrong before it.
QString whereNotWellFormed(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    const std::optional<Undecodable> undecodable = firstUndecodable(bytes);
    QXmlStreamReader reader;
    if (undecodable)
        reader.addData(undecodable->text);
    else
        reader.addData(bytes);
    while (!reader.atEnd())
        reader.readNext();
    const auto where = [](qint64 line, qint64 column, const QString &what) {
        return QStringLiteral("line %1, column %2: %3").arg(line).arg(std::max<qint64>(1, column)).arg(what);
    };
    if (undecodable
        && (!reader.hasError() || reader.lineNumber() > undecodable->line
            || (reader.lineNumber() == undecodable->line && reader.columnNumber() >= undecodable->column)))
        return where(undecodable->line, undecodable->column,
                     QStringLiteral("Encountered incorrectly encoded content"));
    if (!reader.hasError())
        return {};
    QString why = reader.errorString().trimmed();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return where(reader.lineNumber(), reader.columnNumber(), why);
}

QList<QDomElement> elementChildren(const QDomNode &node)
{
    QList<QDomElement> out;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

int countElementChildren(const QDomNode &node)
{
    int n = 0;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++n;
    return n;
}

bool isMonth(int m)
{
    return m >= 1 && m <= 12;
}

bool namesCategory(const CoinhrbrData &doc, int kind)
{
    return doc.GetCatIndex(CategoryKeyOf(kind)) != 0;
}

// A year's declared count of a list against the records the list holds, in
// the windows' words.
QString countsDisagree(int list, int declared, int held)
{
    static const char *const plural[kListCount] = {"accounts", "categories", "automatic transactions", "defines",
                                                   "transactions"};
    const QString what = QLatin1String(plural[list]);
    if (held < 0)
        return QStringLiteral("The year declares %1 %2 but holds no list of them: none are loaded").arg(declared).arg(what);
    return QStringLiteral("The year declares %1 and holds %2 %3: all %2 are loaded, and the next save of the year "
                          "writes %2")
        .arg(declared)
        .arg(held)
        .arg(what);
}

QString globalsMissing()
{
    return QStringLiteral("Globals missing");
}

QString startMonthRefused(const QString &start)
{
    return QStringLiteral("The start month of this data file is %1, which is not a month from 1 to 12. "
                          "The file cannot be opened.")
        .arg(start);
}

// One record's description in a message: its kind, its place in its list and
// its name, e.g. transaction 12 "Rent".
// The lists of a year, in kYearLists' order.
enum YearList { Accounts, Categories, Automatics, Defines, Entries };

// A record as the windows show it: an entry by its date, description and
// amount, as the register shows them; the others by their kind and name, in
// the windows' words ("define" where the file says favourite).
QString shownRecord(const CoinhrbrData &doc, int list, const QString &name, const Transaction *entry = nullptr)
{
    switch (list) {
    case Accounts:
        return QStringLiteral("the account \"%1\"").arg(name);
    case Categories:
        return QStringLiteral("the category \"%1\"").arg(name);
    case Automatics:
        return QStringLiteral("the automatic transaction \"%1\"").arg(name);
    case Defines:
        return QStringLiteral("the define \"%1\"").arg(name);
    default:
        break;
    }
    if (!entry)
        return QStringLiteral("the entry \"%1\"").arg(name);
    const QString amount = entry->Amount.FormatValue(true);
    if (!isMonth(entry->Month) || entry->Day < 1 || entry->Day > 31)
        return QStringLiteral("the entry \"%1\" of %2").arg(entry->Description, amount);
    return QStringLiteral("the entry of %1 \"%2\" %3")
        .arg(doc.SetDate(entry->Day, entry->Month, entry->Year), entry->Description, amount);
}

// What the windows call a stored field, by its list and its attribute.
QString fieldWords(int list, const QString &attribute)
{
    if (attribute == QLatin1String("Amnt"))
        return list == Categories ? QStringLiteral("budget") : QStringLiteral("amount");
    if (attribute == QLatin1String("Numb"))
        return list == Accounts ? QStringLiteral("account number") : QStringLiteral("account");
    static const std::pair<const char *, const char *> words[] = {
        {"Init", "initial balance"}, {"Final", "final balance"}, {"Bank", "account's key"},
        {"ToAcnt", "account to"},    {"CatNum", "category's key"}, {"Exp", "expense mark"},
        {"Trans", "transfer mark"},  {"Kind", "category"},        {"Cat", "category"},
        {"Start", "start month"},    {"Day", "day"},              {"Mnth", "month"},
        {"Acnt", "account"},         {"Tick", "tick"},            {"Omit", "omit mark"},
    };
    for (const auto &[name, word] : words)
        if (attribute == QLatin1String(name))
            return QLatin1String(word);
    return attribute;
}

// A Year element's records, list by list in file order: the element children
// named after their list's records, of each list among the year's children.
YearRecords recordsOf(const QDomElement &year)
{
    YearRecords out;
    for (QDomElement list = year.firstChildElement(); !list.isNull(); list = list.nextSiblingElement()) {
        const QString name = list.tagName();
        for (int k = 0; k < kListCount; ++k) {
            if (name != QLatin1String(kYearLists[k].list))
                continue;
            const QString tag = QLatin1String(kYearLists[k].record);
            for (QDomElement r = list.firstChildElement(tag); !r.isNull(); r = r.nextSiblingElement(tag))
                out.append(k, r);
            break;
        }
    }
    return out;
}

// ---- The steps of loading a year: load, check, report --------------------------------------

// The problems found in a year's records. The message names the first ones
// and counts the rest: a damaged year may hold a problem in every record.
struct YearProblems {
    static constexpr int shown = 20;
    QStringList problems;
    qsizetype problemCount = 0;
    int overLimit = 0;
    int unheld = 0;

    template <typename Describe>
    void problem(Describe &&describe)
    {
        if (problems.size() < shown)
            problems.append(describe());
        ++problemCount;
    }
};

// Appends the year's records to the document's arrays; a transaction's
// month that is not a month is a problem. The transactions are moved there:
// records keeps only their number.
void appendYearRecords(CoinhrbrData &doc, YearRecords &records, int year, int fileStart,
                       YearProblems &found)
{
    const int docStart = isMonth(doc.StartMonth) ? doc.StartMonth : fileStart;

    doc.Accounts.reserve(doc.Accounts.size() + records.accounts.size() + 1);
    doc.Categories.reserve(doc.Categories.size() + records.categories.size() + 1);
    doc.Automatics.reserve(doc.Automatics.size() + records.automatics.size() + 1);
    doc.FastCodes.reserve(doc.FastCodes.size() + records.fastcodes.size() + 1);
    doc.Ledger.reserve(doc.Ledger.size() + records.transactions.size() + 1);
    for (const Bank &b : std::as_const(records.accounts))
        doc.AppendAccount(b);
    for (const Category &c : std::as_const(records.categories))
        doc.AppendCategory(c);
    for (const Automatic &a : std::as_const(records.automatics))
        doc.AppendAutomatic(a);
    for (const FastCode &f : std::as_const(records.fastcodes))
        doc.AppendFastCode(f);
    for (Transaction &t : records.transactions) {
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, year, fileStart);
        if (isMonth(t.Month)) {
            doc.Months = CoinhrbrData::FiscalMonthOf(t.Month, docStart);
        } else {
            found.problem([&] {
                return shownRecord(doc, Entries, t.Description, &t)
                    + QStringLiteral(": its month, %1, is not a month from 1 to 12, so no month shows it").arg(t.Month);
            });
        }
        doc.AppendLedgerEntry(std::move(t));
    }
}

// Every automatic and transaction of the year names a category of the document.
void checkCategoryNumbers(const CoinhrbrData &doc, int firstEntry, int firstAutomatic, YearProblems &found)
{
    // A year's many entries name few categories: each is looked up once.
    QHash<int, bool> named;
    auto names = [&](int kind) {
        auto known = named.constFind(kind);
        if (known == named.cend())
            known = named.insert(kind, namesCategory(doc, kind));
        return *known;
    };
    for (int i = firstAutomatic; i <= doc.AutomaticCount; ++i)
        if (!names(doc.Automatics[i].Kind))
            found.problem([&] {
                return shownRecord(doc, Automatics, doc.Automatics[i].Name)
                    + QStringLiteral(": its category is none of the year's; edit it in Transactions > Automatic "
                                     "Transactions and choose a category");
            });
    for (int i = firstEntry; i <= doc.EntryCount; ++i)
        if (!names(doc.Ledger[i].Kind))
            found.problem([&] {
                return shownRecord(doc, Entries, doc.Ledger[i].Description, &doc.Ledger[i])
                    + QStringLiteral(": its category is none of the year's; edit it and choose a category");
            });
}

// What may be typed into an entry, an automatic or a budget is limited, so
// such an amount beyond the limit comes from a file edited by hand: named
// here, and kept as the file holds it. A balance is a sum and has no such
// limit (a year carries its final balances forward as the next's initial
// ones). An amount beyond what 64-bit cents hold is no figure at all.
// The year's entries are the document's from firstEntry on, in the file's
// order, their calendar year derived.
void checkAmountLimits(const CoinhrbrData &doc, const YearRecords &records, int firstEntry, YearProblems &found)
{
    auto checkHeld = [&](const QString &record, const char *what, const Money &m) {
        if (m.Held())
            return true;
        ++found.unheld;
        found.problem([&] {
            // The text is no figure, so its sign is not known here: the bound
            // is said both ways.
            return record + QStringLiteral(": its %1 is beyond %2 either way and cannot be held")
                                .arg(QLatin1String(what), Money::fromCents(std::numeric_limits<int64_t>::max()).SaveValue());
        });
        return false;
    };
    auto checkLimit = [&](const QString &record, const char *what, const Money &m) {
        if (!checkHeld(record, what, m) || m.WithinLimit())
            return;
        ++found.overLimit;
        found.problem([&] {
            return record
                + (m.Positive() ? QStringLiteral(": its %1 is more than 99999999.99")
                                : QStringLiteral(": its %1 is less than -99999999.99"))
                      .arg(QLatin1String(what));
        });
    };
    for (const Bank &b : std::as_const(records.accounts)) {
        checkHeld(shownRecord(doc, Accounts, b.Description), "initial balance", b.Initial);
        checkHeld(shownRecord(doc, Accounts, b.Description), "final balance", b.Final);
    }
    for (const Category &c : std::as_const(records.categories))
        checkLimit(shownRecord(doc, Categories, c.Description), "budget", c.Budget);
    for (const Automatic &a : std::as_const(records.automatics))
        checkLimit(shownRecord(doc, Automatics, a.Name), "amount", a.Amount);
    for (qsizetype k = 0; k < records.transactions.size(); ++k) {
        const Transaction &t = doc.Ledger[firstEntry + int(k)];
        if (!t.Amount.WithinLimit())
            checkLimit(shownRecord(doc, Entries, t.Description, &t), "amount", t.Amount);
    }
}

// A value that does not read whole was read as far as it goes (or as 0,
// or as False): a figure the user never wrote, so it is named here rather
// than used without a word.
void checkUnreadValues(const CoinhrbrData &doc, const YearRecords &records, int firstEntry, YearProblems &found)
{
    for (const YearRecords::Unread &u : std::as_const(records.unread)) {
        found.problem([&] {
            const Transaction *entry = u.list == Entries ? &doc.Ledger[firstEntry + int(u.index)] : nullptr;
            const QString field = fieldWords(u.list, u.value.attribute);
            QString what;
            if (u.value.text.trimmed().isEmpty())
                what = QStringLiteral("its %1 is empty").arg(field);
            else if (u.value.flag)
                what = QStringLiteral("its %1 \"%2\" is neither True nor False").arg(field, u.value.text);
            else
                what = QStringLiteral("its %1 \"%2\" is not a whole figure").arg(field, u.value.text);
            return shownRecord(doc, u.list, u.record, entry) + QStringLiteral(": ") + what
                + QStringLiteral(" and is read as %1; edit it if that is not right").arg(u.value.readAs);
        });
    }
}

// A day that is no day of a month (a file edited by hand: "-5", "40"),
// named as the month beside it is; the record keeps it as the file holds it.
// A day already named as no whole figure is not named twice.
void checkDays(const CoinhrbrData &doc, const YearRecords &records, int firstEntry, int firstAutomatic,
               YearProblems &found)
{
    QSet<QPair<int, qsizetype>> unreadDays;
    for (const YearRecords::Unread &u : std::as_const(records.unread))
        if (u.value.attribute == QLatin1String("Day"))
            unreadDays.insert({u.list, u.index});
    auto isDay = [](int day) { return day >= 1 && day <= 31; };
    for (int i = firstAutomatic; i <= doc.AutomaticCount; ++i)
        if (!isDay(doc.Automatics[i].Day) && !unreadDays.contains({Automatics, qsizetype(i - firstAutomatic)}))
            found.problem([&] {
                return shownRecord(doc, Automatics, doc.Automatics[i].Name)
                    + QStringLiteral(": its day, %1, is not a day from 1 to 31; edit it and choose its day")
                          .arg(doc.Automatics[i].Day);
            });
    for (int i = firstEntry; i <= doc.EntryCount; ++i)
        if (!isDay(doc.Ledger[i].Day) && !unreadDays.contains({Entries, qsizetype(i - firstEntry)}))
            found.problem([&] {
                return shownRecord(doc, Entries, doc.Ledger[i].Description, &doc.Ledger[i])
                    + QStringLiteral(": its day, %1, is not a day from 1 to 31; edit it and give its date")
                          .arg(doc.Ledger[i].Day);
            });
}

// One message for all the year's problems; the records are kept as they are.
void reportYearProblems(int year, const YearProblems &found, bool unreadValues)
{
    if (found.problemCount == 0)
        return;
    QString text = QStringLiteral("Year %1 holds records that cannot be used as they are:\n").arg(year);
    for (const QString &p : std::as_const(found.problems))
        text += p + QLatin1Char('\n');
    if (found.problemCount > YearProblems::shown)
        text += QStringLiteral("and %1 more.\n").arg(found.problemCount - YearProblems::shown);
    text += QStringLiteral("The records are kept unchanged.");
    if (found.overLimit > 0)
        text += QStringLiteral(" An amount beyond 99999999.99 either way is shown and saved as the file holds it, "
                               "but no window takes one that large: correct it to a smaller amount.");
    if (found.unheld > 0)
        text += QStringLiteral(" An amount that cannot be held shows as \"%1\", makes every total it is in "
                               "show so too, and is saved as %2 unless it is corrected first.")
                    .arg(Money::UnheldDisplay(), Money::UnheldText());
    if (unreadValues)
        text += QStringLiteral(" A value that does not read whole is saved as it is read "
                               "unless it is corrected first.");
    message(text);
}

}   // namespace

// ---- Opening and checking ------------------------------------------------------------

bool xmlDataDocument::openXMLFile(const QFileInfo &f, HeldFile *given)
{
    AppDebug(QStringLiteral("xmlData Method:openXMLfile = ") + f.fileName());
    m_openStopped = false;
    if (f.filePath().isEmpty())
        return false;
    // A name that gives no file, or a folder, is nothing to read. On a share
    // the look may hang: it is made off the window's thread, and one that
    // got no answer is left to the open below, which says so.
    if (!given) {
        const QString path = f.absoluteFilePath();
        const std::optional<bool> aFile = CarryLook<bool>(f.fileName(), [path](Transit &) {
            LookedAtByName(path);
            const QFileInfo there(path);
            return there.exists() && !there.isDir();
        });
        if (aFile == false)
            return false;
    }
    // Held first and read through the held descriptor: a version renamed
    // into the file's place meanwhile is never taken for the one read.
    QString why;
    std::unique_ptr<HeldFile> held = given ? nullptr : HeldFile::Open(f.absoluteFilePath(), &why);
    HeldFile *reading = given ? given : held.get();
    if (!reading) {
        message(FileOpenError(f.absoluteFilePath(), why));
        return false;
    }
    // Over a slow share the read takes seconds: the bytes travel off the
    // window's thread, and the user may stop them.
    bool stopped = false;
    const std::shared_ptr<const WholeFile> whole = ReadDataFileBytes(*reading, ReadBounds::DataFile, &why, &stopped);
    m_openStopped = stopped;
    if (stopped)
        return false;
    if (!whole) {
        message(FileOpenError(f.absoluteFilePath(), why));
        return false;
    }
    AtFileMoment(FileMoment::Read, f.absoluteFilePath());
    // A refusal from here on names the file.
    m_opening = f.absoluteFilePath();
    const bool opened = openText(whole->bytes(), whole, f.fileName());
    m_opening.clear();
    if (opened && held)
        m_fileRead = std::move(held);
    return opened;
}

void xmlDataDocument::refuse(const QString &text, const QString &where) const
{
    if (m_opening.isEmpty()) {
        message(WithReason(text, where));
        return;
    }
    // The file stays as it was: saying so, with the way on, keeps a refused
    // file at start-up from looking like lost books.
    const QString file = QLatin1Char('"') + QDir::toNativeSeparators(m_opening) + QLatin1Char('"');
    const QString tail = QStringLiteral("open a backup copy, or mend the file and open it again");
    message(WithReason(text, where.isEmpty()
                                 ? file + QStringLiteral(" was not opened and is unchanged on disk; ") + tail
                                 : file + QStringLiteral(", ") + where
                                       + QStringLiteral(". The file was not opened and is unchanged on disk; ")
                                       + tail));
}

bool xmlDataDocument::openXMLText(const QByteArray &text, const QString &displayName)
{
    return openText(text, nullptr, displayName);
}

bool xmlDataDocument::openText(const QByteArray &text, std::shared_ptr<const void> owner,
                               const QString &displayName)
{
    // One pass reads the file whatever its layout (XmlLaidOut.h): each
    // child of the root with its attributes and its laid-out text, which is
    // a view of the file's bytes wherever the file holds it as the writer
    // writes it (every file this program wrote). The document gets the
    // root's children as bare elements; a year's records are read from its
    // text when it is loaded.
    FileText file;
    QString refusal;
    switch (readFileText(text, file, &refusal)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::Refused:
        refuse(refusal);
        return false;
    default:
        refuse(QStringLiteral("Unable to parse input file"), whereNotWellFormed(text));
        return false;
    }
    QDomDocument doc;
    m_children.clear();
    childrenChanged();
    m_countsTold.clear();
    // The years' texts are views of the file's bytes, which are shared with
    // the caller's, not copied; bytes the caller merely lends (fromRawData)
    // are copied, as they may go when the call returns, unless their owner
    // comes with them.
    m_source = file.source;
    m_sourceOwner = std::move(owner);
    m_textOwner = file.textOwner;
    if (!m_sourceOwner && !m_source.isEmpty() && !m_source.data_ptr().isMutable())
        m_source = QByteArray(m_source.constData(), m_source.size());
    QDomElement root = doc.createElement(file.rootName);
    for (const auto &[name, value] : std::as_const(file.rootAttributes))
        root.setAttribute(name, value);
    doc.appendChild(root);
    for (const ChildText &c : std::as_const(file.children)) {
        // Only Global's and the years' attributes are ever read; any other
        // element is written back from its text, and gets its attributes
        // from there only when the whole document is asked for. An element
        // costs little more than its bytes then, whatever it carries.
        const bool read = c.name == QLatin1String(kGlobalTag) || c.name == QLatin1String(kYearTag);
        QDomElement e = doc.createElement(c.name);
        if (read) {
            for (const auto &[n, value] : c.attributes)
                e.setAttribute(n, value);
        }
        root.appendChild(e);
        m_children.append(
            {e, c.ownText ? c.text : QByteArray::fromRawData(m_source.constData() + c.begin, c.end - c.begin),
             c.hasContent || !read, c.listCounts});
    }
    inputDoc = doc;
    return checkParsed(displayName);
}

bool xmlDataDocument::checkParsed(const QString &)
{
    // Global is looked for before the root's name is checked, so a file of
    // another kind whose first child is not Global is named as such.
    QList<UnreadValue> unread;
    const std::optional<GlobalRecord> global = globalOf(inputDoc, &unread);
    if (!global) {
        refuse(globalsMissing());
        return false;
    }
    if (!IsXmlOK(inputDoc, true))
        return false;
    return takeGlobal(*global, unread);
}

std::optional<GlobalRecord> xmlDataDocument::globalOf(const QDomDocument &doc, QList<UnreadValue> *unread)
{
    const QDomElement global = doc.documentElement().firstChildElement();
    if (global.isNull() || global.tagName() != QLatin1String(kGlobalTag))
        return std::nullopt;
    return readGlobal(global, unread);
}

bool xmlDataDocument::takeGlobal(const GlobalRecord &global, const QList<UnreadValue> &unread)
{
    // A start month that is no whole number ("July", "7.5", a number too
    // large to hold) reads as 0; taking it as January would move every entry
    // before the real start month a calendar year on the next save.
    // An empty one reads as a missing one.
    for (const UnreadValue &u : unread) {
        if (u.attribute == QLatin1String("Start") && !u.text.trimmed().isEmpty()) {
            refuse(startMonthRefused(QLatin1Char('"') + u.text + QLatin1Char('"')));
            return false;
        }
    }
    // Every fiscal month computation divides the year at this month; a file
    // whose start month is not a month cannot be read sensibly, and nothing
    // of its Global is taken. No start month (Start missing or 0, as a year
    // made by an accounts import into an empty document is written) puts no
    // month before it: every entry belongs to the year of its Year element,
    // as with January, so it is held as January and saved so.
    const int start = global.Start == 0 ? 1 : global.Start;
    if (!isMonth(start)) {
        refuse(startMonthRefused(QString::number(global.Start)));
        return false;
    }
    MajorVersion = global.Major;
    MinorVersion = global.Minor;
    StartMonth = start;
    return true;
}

bool xmlDataDocument::IsXmlOK(const QDomDocument &doc, bool flag, QStringList *gaps)
{
    AppDebug(QStringLiteral("xmlData Method:isXmlOK called."));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(kRootTag)) {
        // Spelt as earlier versions wrote it: users and other tools match this text.
        refuse(QStringLiteral("Not a Coinhabor XML file"));
        return false;
    }
    // The document held here may have years that were saved and not yet
    // built as elements (see saveYear); their lists agree with their counts.
    const bool own = doc == inputDoc && root == inputDoc.documentElement();
    QList<QDomElement> children;
    if (own) {
        children.reserve(m_children.size());
        for (const Child &c : std::as_const(m_children))
            children.append(c.element);
    } else {
        children = elementChildren(root);
    }
    const int n = int(children.size());
    if (n <= 1) {
        refuse(QStringLiteral("No year data included"));
        return false;
    }

    // The first and final year are the Dates of the first and last Year
    // element; other elements keep their positions but hold no year.
    int firstYearPos = -1;
    int lastYearPos = -1;
    for (int i = 1; i < n; ++i) {
        if (isYear(children[i])) {
            if (firstYearPos < 0)
                firstYearPos = i;
            lastYearPos = i;
        }
    }
    // Years out of order, or so far from today that year arithmetic would
    // overflow, cannot be held: the final year would lie before the first,
    // nothing would load and nothing could be saved.
    int previous = 0;
    for (int i = firstYearPos > 0 ? firstYearPos : n; i < n; ++i) {
        if (!isYear(children[i]))
            continue;
        const int y = readInt(children[i], QLatin1String(kYearDate));
        if (!IsHeldYear(y)) {
            // Named as the file writes it: a year too long for a number
            // would otherwise read, and be named, as 0.
            const QString written = children[i].attribute(QLatin1String(kYearDate)).trimmed();
            refuse(QStringLiteral("The year %1 in this data file is not a year from %2 to %3. "
                                   "The file cannot be opened.")
                        .arg(written.isEmpty() ? QString::number(y) : written)
                        .arg(kFirstHeldYear)
                        .arg(kLastHeldYear));
            return false;
        }
        if (previous != 0 && y <= previous) {
            refuse(QStringLiteral("The years in this data file are not in rising order: %1 follows %2. "
                                   "The file cannot be opened.")
                        .arg(y)
                        .arg(previous));
            return false;
        }
        previous = y;
    }
    if (flag && firstYearPos > 0) {
        FirstYear = readInt(children[firstYearPos], QLatin1String(kYearDate));
        FinalYear = readInt(children[lastYearPos], QLatin1String(kYearDate));
    }

    for (int i = 1; i < n; ++i) {
        const QDomElement &c = children[i];
        if (!isYear(c))
            continue;
        const int y = readInt(c, QLatin1String(kYearDate));
        const qint64 expected = qint64(FirstYear) + i - (firstYearPos > 0 ? firstYearPos : 1);
        if (y != expected) {
            const QString gap = QStringLiteral("Year %1 is missing").arg(expected);
            message(gap);
            if (gaps)
                gaps->append(gap);
        }

        const bool asText = own && m_children[i].unbuilt;
        ListCounts counts = asText ? m_children[i].listCounts : kNoLists;
        for (QDomElement e = c.firstChildElement(); !e.isNull() && !asText; e = e.nextSiblingElement()) {
            const QString name = e.tagName();
            for (int k = 0; k < kListCount; ++k) {
                if (name == QLatin1String(kYearLists[k].list)) {
                    counts[k] = countElementChildren(e);
                    break;
                }
            }
        }
        for (int k = 0; k < kListCount; ++k) {
            const int declared = readInt(c, QLatin1String(kYearLists[k].list));
            if (declared == counts[k])
                continue;
            const QString text =
                QLatin1String(kYearLists[k].record) + QLatin1String(" missing in year ") + QString::number(y);
            // Every load checks the file again: a disagreement is told once
            // for each open, not at each load of a year.
            if (m_countsTold.contains(text))
                continue;
            m_countsTold.insert(text);
            message(WithReason(text, countsDisagree(k, declared, counts[k])));
        }
    }
    return true;
}

// ---- Loading a year ------------------------------------------------------------------------

void xmlDataDocument::getYear(int year)
{
    if (parent)
        getYear(*parent, year);
}

bool xmlDataDocument::getYear(CoinhrbrData &doc, int year, YearReading how)
{
    AppDebug(QStringLiteral("Method:XML.getYear %1 called.").arg(year));
    if (inputDoc.isNull() || year < FirstYear || year > FinalYear)
        return true;

    readFileHead();
    const QDomElement yearElement = findYear(year);
    if (yearElement.isNull()) {
        reportMissingYear(year);
        return true;
    }
    YearRecords records = recordsOfYear(year, yearElement, how);
    if (records.stopped) {
        AppDebug(QStringLiteral("Method:XML.getYear stopped for the end."));
        return false;
    }

    // Load, check, report. Positions of this year's transactions and
    // automatics in the arrays are checked against the categories once every
    // list is loaded (the lists may stand in any order in a file edited by hand).
    YearProblems problems;
    const int firstEntry = doc.EntryCount + 1;
    const int firstAutomatic = doc.AutomaticCount + 1;
    appendYearRecords(doc, records, year, StartMonth, problems);
    checkCategoryNumbers(doc, firstEntry, firstAutomatic, problems);
    checkAmountLimits(doc, records, firstEntry, problems);
    checkUnreadValues(doc, records, firstEntry, problems);
    checkDays(doc, records, firstEntry, firstAutomatic, problems);
    reportYearProblems(year, problems, !records.unread.isEmpty());
    return true;
}

void xmlDataDocument::readFileHead()
{
    // The whole is checked again only once it changed; what the check told
    // of years missing is told again at every load, as a check would.
    if (m_headChecked && m_headChecked->firstYear == FirstYear) {
        for (const QString &gap : std::as_const(m_headChecked->gaps))
            message(gap);
    } else {
        HeadCheck check {.firstYear = FirstYear, .gaps = {}};
        if (IsXmlOK(inputDoc, false, &check.gaps))
            m_headChecked = std::move(check);
        else
            message(QStringLiteral("Input document check failed"));
    }

    // A save rewrites Global: its versions are taken again here.
    QList<UnreadValue> unread;
    if (const std::optional<GlobalRecord> global = globalOf(inputDoc, &unread))
        takeGlobal(*global, unread);
    else
        message(globalsMissing());

    // The root's elements are the children held, one for one.
    if (m_children.size() != qint64(FinalYear) - FirstYear + 2)
        message(QStringLiteral("File inconsistent"));
}

void xmlDataDocument::reportMissingYear(int year)
{
    // The year is found by its Date. Where the position a gapless file would
    // give holds another year and no element has this Date, the position's
    // year is named, as a gapless file expects it there.
    QDomElement atPosition = inputDoc.documentElement().firstChildElement();
    for (int i = 0; i < year - FirstYear + 1 && !atPosition.isNull(); ++i)
        atPosition = atPosition.nextSiblingElement();
    if (atPosition.isNull() || !isYear(atPosition)) {
        message(QStringLiteral("Year missing"));
    } else {
        // No blank before "but", as earlier versions wrote it: logs and tools match this text.
        message(QStringLiteral("Expected year ") + QString::number(year) + QStringLiteral("but got year ")
                + QString::number(readInt(atPosition, QLatin1String(kYearDate)))
                + QStringLiteral(" at Node ") + atPosition.tagName());
    }
}

YearRecords xmlDataDocument::recordsOfYear(int year, const QDomElement &yearElement, YearReading how)
{
    // The records come from the year's text; only a text the quick reader
    // does not take (comments, character data: a file edited by hand) is
    // parsed into elements, and those are not kept.
    const Child &child = m_children[yearIndex(year)];
    YearRecords records;
    // The lists' sizes were counted when the file was read (elements of the
    // file, so never more than its bytes allow).
    if (child.unbuilt)
        records.reserve(child.listCounts);
    if (!child.unbuilt || !readLaidOutYear(child.text, records, how)) {
        QDomDocument piece;
        if (child.unbuilt && piece.setContent(child.text))
            records = recordsOf(piece.documentElement());
        else
            records = recordsOf(yearElement);
    }
    return records;
}
