#include "datafile/xmlDataDocument.h"

#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <limits>
#include <numeric>
#include <QIODevice>

using namespace DataFileXml;

namespace {

void message(const QString &text)
{
    Interaction::current().message(text);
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

bool isYear(const QDomElement &e)
{
    return e.tagName() == QLatin1String("Year");
}

// Kind holds the category's CatNo - 1.
bool namesCategory(const CoinhrbrData &doc, int kind)
{
    return kind != std::numeric_limits<int>::max() && doc.GetCatIndex(kind + 1) != 0;
}

QString startMonthRefused(int start)
{
    return QStringLiteral("The start month of this data file is %1, which is not a month from 1 to 12. "
                          "The file cannot be opened.")
        .arg(start);
}

// One record's description in a message: its kind, its place in its list and
// its name, e.g. transaction 12 "Rent".
QString recordName(const char *kind, int index, const QString &name)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(kind)).arg(index).arg(name);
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

// The size of each list of a year saved from doc; the following year of a
// new year has no transactions.
ListCounts listCountsOf(const CoinhrbrData &doc, bool following)
{
    return {doc.AccountCount, doc.CategoryCount, doc.AutomaticCount, doc.FastCodeCount,
            following ? 0 : doc.EntryCount};
}

// ---- The steps of loading a year: load, check, report --------------------------------------

// The problems found in a year's records. The message names the first ones
// and counts the rest: a damaged year may hold a problem in every record.
struct YearProblems {
    static constexpr int shown = 20;
    QStringList problems;
    qsizetype problemCount = 0;
    int overLimit = 0;

    template <typename Describe>
    void problem(Describe &&describe)
    {
        if (problems.size() < shown)
            problems.append(describe());
        ++problemCount;
    }
};

// Appends the year's records to the document's arrays; a transaction's
// month that is not a month is a problem.
void appendYearRecords(CoinhrbrData &doc, const YearRecords &records, int year, int fileStart,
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
    for (qsizetype k = 0; k < records.transactions.size(); ++k) {
        Transaction t = records.transactions[k];
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, year, fileStart);
        if (isMonth(t.Month)) {
            doc.Months = CoinhrbrData::FiscalMonthOf(t.Month, docStart);
        } else {
            found.problem([&] {
                return recordName("transaction", int(k) + 1, t.Description)
                    + QStringLiteral(": month %1 is not a month from 1 to 12").arg(t.Month);
            });
        }
        doc.AppendLedgerEntry(t);
    }
}

// Every automatic and transaction of the year names a category of the document.
void checkCategoryNumbers(const CoinhrbrData &doc, int firstEntry, int firstAutomatic, YearProblems &found)
{
    auto checkKind = [&](const char *kind, int index, const QString &name, int category) {
        if (!namesCategory(doc, category))
            found.problem([&] {
                return recordName(kind, index, name)
                    + QStringLiteral(": category number %1 names no category").arg(qint64(category) + 1);
            });
    };
    for (int i = firstAutomatic; i <= doc.AutomaticCount; ++i)
        checkKind("automatic", i - firstAutomatic + 1, doc.Automatics[i].Name, doc.Automatics[i].Kind);
    for (int i = firstEntry; i <= doc.EntryCount; ++i)
        checkKind("transaction", i - firstEntry + 1, doc.Ledger[i].Description, doc.Ledger[i].Kind);
}

// An amount beyond the limit cannot be written back as it stands (the
// money text stops at 99999999.99): say so now, not after a save.
void checkAmountLimits(const YearRecords &records, YearProblems &found)
{
    auto checkLimit = [&](const char *kind, int index, const QString &name, const char *what,
                          const Money &m) {
        if (m.WithinLimit())
            return;
        ++found.overLimit;
        found.problem([&] {
            return recordName(kind, index, name)
                + QStringLiteral(": %1 is more than 99999999.99").arg(QLatin1String(what));
        });
    };
    for (qsizetype k = 0; k < records.accounts.size(); ++k) {
        const Bank &b = records.accounts[k];
        checkLimit("account", int(k) + 1, b.Description, "initial balance", b.Initial);
        checkLimit("account", int(k) + 1, b.Description, "final balance", b.Final);
    }
    for (qsizetype k = 0; k < records.categories.size(); ++k)
        checkLimit("category", int(k) + 1, records.categories[k].Description, "budget",
                   records.categories[k].Budget);
    for (qsizetype k = 0; k < records.automatics.size(); ++k)
        checkLimit("automatic", int(k) + 1, records.automatics[k].Name, "amount",
                   records.automatics[k].Amount);
    for (qsizetype k = 0; k < records.transactions.size(); ++k)
        checkLimit("transaction", int(k) + 1, records.transactions[k].Description, "amount",
                   records.transactions[k].Amount);
}

// A value that does not read whole was read as far as it goes (or as 0,
// or as False): a figure the user never wrote, so it is named here rather
// than used without a word.
void checkUnreadValues(const YearRecords &records, YearProblems &found)
{
    static const char *const kRecordKinds[kListCount] = {"account", "category", "automatic", "favourite",
                                                         "transaction"};
    for (const YearRecords::Unread &u : std::as_const(records.unread)) {
        found.problem([&] {
            return recordName(kRecordKinds[u.list], int(u.index) + 1, u.record)
                + QStringLiteral(": %1=\"%2\" does not read whole and is read as %3")
                      .arg(u.value.attribute, u.value.text, u.value.readAs);
        });
    }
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
        text += QStringLiteral(" An amount more than 99999999.99 is saved as 99999999.99 "
                               "(or -99999999.99) unless it is corrected first.");
    if (unreadValues)
        text += QStringLiteral(" A value that does not read whole is saved as it is read "
                               "unless it is corrected first.");
    message(text);
}

}   // namespace

// ---- Opening and checking ------------------------------------------------------------

bool xmlDataDocument::openXMLFile(const QFileInfo &f)
{
    AppDebug(QStringLiteral("xmlData Method:openXMLfile = ") + f.fileName());
    if (f.filePath().isEmpty() || !f.exists() || f.isDir())
        return false;
    QFile file(f.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("File Open Error"));
        return false;
    }
    const std::shared_ptr<const WholeFile> whole = WholeFile::read(file);
    if (!whole) {
        message(QStringLiteral("File Open Error"));
        return false;
    }
    return openText(whole->bytes(), whole, f.fileName());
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
        message(refusal);
        return false;
    default:
        message(QStringLiteral("Unable to parse input file"));
        return false;
    }
    QDomDocument doc;
    m_children.clear();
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
        const bool read = c.name == QLatin1String("Global") || c.name == QLatin1String("Year");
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
    const QDomElement root = inputDoc.documentElement();
    const QDomElement global = root.firstChildElement();
    if (global.isNull() || global.tagName() != QLatin1String("Global")) {
        message(QStringLiteral("Globals missing"));
        return false;
    }
    MajorVersion = readInt(global, QStringLiteral("Major"));
    MinorVersion = readInt(global, QStringLiteral("Minor"));
    StartMonth = readInt(global, QStringLiteral("Start"));
    if (!IsXmlOK(inputDoc, true))
        return false;
    // Every fiscal month computation divides the year at this month; a file
    // whose start month is not a month cannot be read sensibly.
    if (!isMonth(StartMonth)) {
        message(startMonthRefused(StartMonth));
        return false;
    }
    return true;
}

bool xmlDataDocument::IsXmlOK(const QDomDocument &doc, bool flag)
{
    AppDebug(QStringLiteral("xmlData Method:isXmlOK called."));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("Coinharbor")) {
        // Spelt as earlier versions wrote it: users and other tools match this text.
        message(QStringLiteral("Not a Coinhabor XML file"));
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
        message(QStringLiteral("No year data included"));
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
        const int y = readInt(children[i], QStringLiteral("Date"));
        if (!IsHeldYear(y)) {
            // Named as the file writes it: a year too long for a number
            // would otherwise read, and be named, as 0.
            const QString written = children[i].attribute(QStringLiteral("Date")).trimmed();
            message(QStringLiteral("The year %1 in this data file is not a year from %2 to %3. "
                                   "The file cannot be opened.")
                        .arg(written.isEmpty() ? QString::number(y) : written)
                        .arg(kFirstHeldYear)
                        .arg(kLastHeldYear));
            return false;
        }
        if (previous != 0 && y <= previous) {
            message(QStringLiteral("The years in this data file are not in rising order: %1 follows %2. "
                                   "The file cannot be opened.")
                        .arg(y)
                        .arg(previous));
            return false;
        }
        previous = y;
    }
    if (flag && firstYearPos > 0) {
        FirstYear = readInt(children[firstYearPos], QStringLiteral("Date"));
        FinalYear = readInt(children[lastYearPos], QStringLiteral("Date"));
    }

    for (int i = 1; i < n; ++i) {
        const QDomElement &c = children[i];
        if (!isYear(c))
            continue;
        const int y = readInt(c, QStringLiteral("Date"));
        const qint64 expected = qint64(FirstYear) + i - (firstYearPos > 0 ? firstYearPos : 1);
        if (y != expected)
            message(QStringLiteral("Year %1 is missing").arg(expected));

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
            if (readInt(c, QLatin1String(kYearLists[k].list)) != counts[k])
                message(QLatin1String(kYearLists[k].record) + QLatin1String(" missing in year ")
                        + QString::number(y));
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

void xmlDataDocument::getYear(CoinhrbrData &doc, int year)
{
    AppDebug(QStringLiteral("Method:XML.getYear %1 called.").arg(year));
    if (inputDoc.isNull() || year < FirstYear || year > FinalYear)
        return;

    readFileHead();
    const QDomElement yearElement = findYear(year);
    if (yearElement.isNull()) {
        reportMissingYear(year);
        return;
    }
    const YearRecords records = recordsOfYear(yearElement);

    // Load, check, report. Positions of this year's transactions and
    // automatics in the arrays are checked against the categories once every
    // list is loaded (the lists may stand in any order in a file edited by hand).
    YearProblems problems;
    const int firstEntry = doc.EntryCount + 1;
    const int firstAutomatic = doc.AutomaticCount + 1;
    appendYearRecords(doc, records, year, StartMonth, problems);
    checkCategoryNumbers(doc, firstEntry, firstAutomatic, problems);
    checkAmountLimits(records, problems);
    checkUnreadValues(records, problems);
    reportYearProblems(year, problems, !records.unread.isEmpty());
}

void xmlDataDocument::readFileHead()
{
    if (!IsXmlOK(inputDoc, false))
        message(QStringLiteral("Input document check failed"));

    const QDomElement root = inputDoc.documentElement();
    const QDomElement global = root.firstChildElement();
    if (global.isNull() || global.tagName() != QLatin1String("Global")) {
        message(QStringLiteral("Globals missing"));
    } else {
        MajorVersion = readInt(global, QStringLiteral("Major"));
        MinorVersion = readInt(global, QStringLiteral("Minor"));
        const int start = readInt(global, QStringLiteral("Start"));
        if (isMonth(start))
            StartMonth = start;
        else
            message(startMonthRefused(start));
    }

    if (countElementChildren(root) != qint64(FinalYear) - FirstYear + 2)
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
                + QString::number(readInt(atPosition, QStringLiteral("Date")))
                + QStringLiteral(" at Node ") + atPosition.tagName());
    }
}

YearRecords xmlDataDocument::recordsOfYear(const QDomElement &yearElement)
{
    // The records come from the year's text; only a text the quick reader
    // does not take (comments, character data: a file edited by hand) is
    // parsed into elements, and those are not kept.
    const Child &child = m_children[indexOfChild(yearElement)];
    YearRecords records;
    // The lists' sizes were counted when the file was read (elements of the
    // file, so never more than its bytes allow).
    if (child.unbuilt)
        records.reserve(child.listCounts);
    if (!child.unbuilt || !readLaidOutYear(child.text, records)) {
        QDomDocument piece;
        if (child.unbuilt && piece.setContent(child.text))
            records = recordsOf(piece.documentElement());
        else
            records = recordsOf(yearElement);
    }
    return records;
}

// ---- Saving a year --------------------------------------------------------------------------

void xmlDataDocument::saveYear(int year, int startMonth, bool newYear)
{
    if (parent)
        saveYear(*parent, year, startMonth, newYear);
}

QDomElement xmlDataDocument::buildGlobal(int minor, int major, int first, int final, int start)
{
    QDomElement g = inputDoc.createElement(QStringLiteral("Global"));
    g.setAttribute(QStringLiteral("Minor"), QString::number(minor));
    g.setAttribute(QStringLiteral("Major"), QString::number(major));
    g.setAttribute(QStringLiteral("First"), QString::number(first));
    g.setAttribute(QStringLiteral("Final"), QString::number(final));
    g.setAttribute(QStringLiteral("Start"), QString::number(start));
    return g;
}

QDomElement xmlDataDocument::buildYear(const CoinhrbrData &doc, int year, bool following, QByteArray &utf8)
{
    // Only the Year element itself, with its attributes, goes into the
    // document now; its lists are written as text and become elements when
    // something reads them (built()). Saving so costs the text alone.
    QDomElement y = inputDoc.createElement(QStringLiteral("Year"));
    const ListCounts counts = listCountsOf(doc, following);
    // The text goes into UTF-8 a piece at a time: the whole year as UTF-16
    // beside its UTF-8 took three times the file's size at once (a million
    // entries: 440 MB).
    utf8.reserve(256 + 160 * qsizetype(std::accumulate(counts.begin(), counts.end(), 0)));
    QString text;
    auto flush = [&] {
        utf8 += text.toUtf8();
        text.resize(0);
    };
    text += eol();
    text += QLatin1String("<Year");
    auto yearAttr = [&](const QString &name, int value) {
        const QString v = QString::number(value);
        y.setAttribute(name, v);
        appendAttribute(text, name, v);
    };
    yearAttr(QStringLiteral("Date"), year);
    for (int k = 0; k < kListCount; ++k)
        yearAttr(QLatin1String(kYearLists[k].list), counts[k]);
    text += QLatin1Char('>');

    // A list with records: "\n<Name>" + one line per record + "</Name>";
    // an empty list: "\n<Name/>\n" (the layout rules applied to compact text).
    auto list = [&](int k, auto &&record) {
        const char *name = kYearLists[k].list;
        const int count = counts[k];
        text += eol();
        text += QLatin1Char('<');
        text += QLatin1String(name);
        if (count == 0) {
            text += QLatin1String("/>");
            text += eol();
            return;
        }
        text += QLatin1Char('>');
        for (int i = 1; i <= count; ++i) {
            record(i);
            if (text.size() >= 1 << 16)
                flush();
        }
        text += QLatin1String("</");
        text += QLatin1String(name);
        text += QLatin1Char('>');
    };
    // In kYearLists' order.
    list(0, [&](int i) { appendAccountLine(text, doc.Accounts[i], following); });
    list(1, [&](int i) { appendCategoryLine(text, doc.Categories[i]); });
    list(2, [&](int i) { appendAutomaticLine(text, doc.Automatics[i]); });
    list(3, [&](int i) { appendFastcodeLine(text, doc.FastCodes[i]); });
    list(4, [&](int i) { appendTransactionLine(text, doc.Ledger[i]); });
    text += QLatin1String("</Year>");
    text += eol();
    flush();
    utf8.squeeze();
    return y;
}

QDomElement xmlDataDocument::built(int index)
{
    if (index < 0 || index >= m_children.size())
        return QDomElement();
    Child &child = m_children[index];
    if (!child.unbuilt)
        return child.element;
    // The text is exactly what a parse of the written file reads for this
    // year, so parsing it gives the element the file will hold.
    child.unbuilt = false;
    QDomDocument piece;
    if (!piece.setContent(child.text))
        return child.element;   // cannot happen: the text is our own writing
    const QDomElement e = inputDoc.importNode(piece.documentElement(), true).toElement();
    inputDoc.documentElement().replaceChild(e, child.element);
    child.element = e;
    return e;
}

const QDomDocument &xmlDataDocument::document()
{
    for (int i = 0; i < m_children.size(); ++i)
        built(i);
    return inputDoc;
}

void xmlDataDocument::saveYear(const CoinhrbrData &doc, int year, int startMonth, bool newYear)
{
    // A file with such a year could not be opened again.
    if (!IsHeldYear(year))
        return;
    if (newYear && !IsHeldYear(qint64(year) + 1))
        newYear = false;
    if (FirstYear == 0 && FinalYear == 0) {
        FirstYear = year;
        FinalYear = year;
        StartMonth = startMonth;
    }
    if (year < FirstYear || year > FinalYear)
        return;
    if (newYear && year != FinalYear)
        return;
    AppDebug(QStringLiteral("Method:xmlData.saveYear ") + QString::number(year)
             + (newYear ? QStringLiteral(" called with newYear set.")
                        : QStringLiteral(" called with newYear reset.")));

    if (inputDoc.isNull()) {
        inputDoc = QDomDocument();
        inputDoc.appendChild(inputDoc.createElement(QStringLiteral("Coinharbor")));
        m_children.clear();
    }

    putGlobal(buildGlobal(0, 5, FirstYear, newYear ? FinalYear + 1 : FinalYear, StartMonth));
    if (MajorVersion == 0 || MinorVersion == 0) {
        MajorVersion = 5;
        MinorVersion = 0;
    }

    // The saved year takes the place of the element with its Date; a year the
    // file lacks goes in before the first later year, so no other year moves.
    auto put = [this, &doc](int date, bool following) {
        QByteArray text;
        const QDomElement built = buildYear(doc, date, following, text);
        const Child child {built, std::move(text), true, listCountsOf(doc, following)};
        const QDomElement existing = findYear(date);
        if (!existing.isNull()) {
            replaceChild(indexOfChild(existing), child);
            return;
        }
        int at = int(m_children.size());
        for (int i = 1; i < m_children.size(); ++i) {
            if (isYear(m_children[i].element)
                && readInt(m_children[i].element, QStringLiteral("Date")) > date) {
                at = i;
                break;
            }
        }
        insertChild(at, child);
    };
    put(year, false);
    if (newYear) {
        put(year + 1, true);
        FinalYear = FinalYear + 1;
    }
    AppDebug(QStringLiteral("Method:xmlData.saveYear finished."));
}

// ---- Removing a year ---------------------------------------------------------------------------

void xmlDataDocument::removeYear(int year)
{
    if (year < FirstYear || year > FinalYear || (FirstYear < year && year < FinalYear) || FirstYear == 0
        || FinalYear == 0 || inputDoc.isNull())
        return;
    // The only year stays: a file without years could not be opened again.
    if (FirstYear == FinalYear)
        return;
    AppDebug(QStringLiteral("xmlData Method:removeYear called with year = ") + QString::number(year));
    const int first = year == FirstYear ? FirstYear + 1 : FirstYear;
    const int final = year == FinalYear ? FinalYear - 1 : FinalYear;

    // The removed year is the element with that Date; where the file lacks it
    // (a gap at its end), no other year's data goes instead.
    const QDomElement gone = findYear(year);
    if (!gone.isNull())
        removeChildAt(indexOfChild(gone));
    putGlobal(buildGlobal(MinorVersion, MajorVersion, first, final, StartMonth));
    FirstYear = first;
    FinalYear = final;
    AppDebug(QStringLiteral("xmlData Method:removeYear finished."));
}

// ---- Output --------------------------------------------------------------------------------------

QString xmlDataDocument::getOutput()
{
    return QString::fromUtf8(getOutputBytes());
}

QByteArray xmlDataDocument::getOutputBytes()
{
    QList<QByteArray> pieces;
    if (!outputPieces(pieces))
        return QByteArray();
    qsizetype total = 0;
    for (const QByteArray &p : std::as_const(pieces))
        total += p.size();
    QByteArray out;
    out.reserve(total);
    for (const QByteArray &p : std::as_const(pieces))
        out += p;
    return out;
}

bool xmlDataDocument::writeOutput(QIODevice &device)
{
    QList<QByteArray> pieces;
    if (!outputPieces(pieces))
        return true;
    for (const QByteArray &p : std::as_const(pieces)) {
        if (device.write(p) != p.size())
            return false;
    }
    return true;
}

bool xmlDataDocument::outputPieces(QList<QByteArray> &pieces)
{
    if (inputDoc.isNull()) {
        AppDebug(QStringLiteral("Method:getOutput called with nil document."));
        return false;
    }
    AppDebug(QStringLiteral("Method:getOutput called."));
    const QDomElement root = inputDoc.documentElement();

    QString open;
    {
        // The root's own start tag, attributes and all, without its children.
        const QDomElement bare = root.cloneNode(false).toElement();
        appendElement(open, bare);
        if (open.endsWith(QLatin1String("/>"))) {
            open.chop(2);
            open += QLatin1Char('>');
        }
    }
    pieces.append((declaration() + open).toUtf8());
    for (Child &child : m_children)
        pieces.append(textOf(child));
    pieces.append((QLatin1String("</") + root.tagName() + QLatin1Char('>')).toUtf8());
    return true;
}

// ---- The root's children and their texts ------------------------------------------------------------

const QByteArray &xmlDataDocument::textOf(Child &child)
{
    if (child.text.isEmpty()) {
        QString text;
        appendLaidOut(text, child.element);
        child.text = text.toUtf8();
    }
    return child.text;
}

QList<int> xmlDataDocument::YearsHeld() const
{
    QList<int> years;
    for (int i = 1; i < m_children.size(); ++i) {
        if (isYear(m_children[i].element))
            years.append(readInt(m_children[i].element, QStringLiteral("Date")));
    }
    return years;
}

QDomElement xmlDataDocument::findYear(int year) const
{
    for (int i = 1; i < m_children.size(); ++i) {
        const QDomElement &e = m_children[i].element;
        if (isYear(e) && readInt(e, QStringLiteral("Date")) == year)
            return e;
    }
    return QDomElement();
}

int xmlDataDocument::indexOfChild(const QDomElement &e) const
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children[i].element == e)
            return i;
    }
    return -1;
}

void xmlDataDocument::putGlobal(const QDomElement &global)
{
    if (!m_children.isEmpty() && m_children.first().element.tagName() == QLatin1String("Global"))
        replaceChild(0, {global});
    else
        insertChild(0, {global});
}

void xmlDataDocument::replaceChild(int index, const Child &child)
{
    inputDoc.documentElement().replaceChild(child.element, m_children[index].element);
    m_children[index] = child;
}

void xmlDataDocument::insertChild(int index, const Child &child)
{
    QDomElement root = inputDoc.documentElement();
    if (index < m_children.size())
        root.insertBefore(child.element, m_children[index].element);
    else
        root.appendChild(child.element);
    m_children.insert(index, child);
}

void xmlDataDocument::removeChildAt(int index)
{
    inputDoc.documentElement().removeChild(m_children[index].element);
    m_children.removeAt(index);
}
