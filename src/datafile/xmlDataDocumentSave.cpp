// Saving, removing and writing out years: the other half of the data file
// object; opening, checking and loading a year are in xmlDataDocument.cpp.
#include "datafile/xmlDataDocument.h"

#include "datafile/XmlFormat.h"
#include "datafile/XmlLaidOut.h"
#include "datafile/XmlYearElement.h"
#include "core/DataLevel.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

using namespace DataFileXml;

namespace {

// The size of each list of a year saved from doc; the following year of a
// new year has no transactions.
ListCounts listCountsOf(const CoinhrbrData &doc, bool following)
{
    return {doc.AccountCount, doc.CategoryCount, doc.AutomaticCount, doc.FastCodeCount,
            following ? 0 : doc.EntryCount};
}

}   // namespace

// ---- Saving a year --------------------------------------------------------------------------

void xmlDataDocument::saveYear(int year, int startMonth, bool newYear)
{
    if (parent)
        saveYear(*parent, year, startMonth, newYear);
}

namespace {

// Text made as UTF-16 goes into UTF-8 a piece at a time: the whole year as
// UTF-16 beside its UTF-8 took three times the file's size at once (a
// million entries: 440 MB).
class Utf8Text {
public:
    explicit Utf8Text(qsizetype expected) { m_utf8.reserve(expected); }
    QString &text() { return m_text; }
    // After a whole record: never between the two halves of a character.
    void recordDone()
    {
        if (m_text.size() >= 1 << 16)
            flush();
    }
    QByteArray take()
    {
        flush();
        m_utf8.squeeze();
        return std::move(m_utf8);
    }

private:
    void flush()
    {
        m_utf8 += m_text.toUtf8();
        m_text.resize(0);
    }
    QByteArray m_utf8;
    QString m_text;
};

constexpr qsizetype kBytesPerRecord = 160;

// The lines of the entries from..to (1-based, inclusive).
QByteArray entryLines(const CoinhrbrData &doc, int from, int to)
{
    Utf8Text out(kBytesPerRecord * qsizetype(to - from + 1));
    for (int i = from; i <= to; ++i) {
        appendTransactionLine(out.text(), doc.Ledger[i]);
        out.recordDone();
    }
    return out.take();
}

}   // namespace

namespace {

// The year's text with the entries' lines left to `entries`, which makes
// them, one piece or more, from the lines' text so far (the head: the Year
// element and the other lists, the Transactions element opened) and
// closes the text.
template<class Entries>
QList<QByteArray> yearText(const CoinhrbrData &doc, int year, bool following, bool whole, Entries &&entries)
{
    const ListCounts counts = listCountsOf(doc, following);
    Utf8Text head(256
                  + kBytesPerRecord
                      * qsizetype(std::accumulate(counts.begin(), whole ? counts.end() : counts.end() - 1, 0)));
    QString &text = head.text();
    text += eol();
    text += QLatin1Char('<');
    text += QLatin1String(kYearTag);
    appendAttribute(text, QLatin1String(kYearDate), QString::number(year));
    for (int k = 0; k < kListCount; ++k)
        appendAttribute(text, QLatin1String(kYearLists[k].list), QString::number(counts[k]));
    text += QLatin1Char('>');

    // A list with records: "\n<Name>" + one line per record + "</Name>";
    // an empty list: "\n<Name/>\n" (the layout rules applied to compact text).
    auto open = [&](int k) {
        text += eol();
        text += QLatin1Char('<');
        text += QLatin1String(kYearLists[k].list);
        if (counts[k] == 0) {
            text += QLatin1String("/>");
            text += eol();
            return false;
        }
        text += QLatin1Char('>');
        return true;
    };
    auto close = [&](QString &to, int k) {
        if (counts[k] == 0)
            return;
        to += QLatin1String("</");
        to += QLatin1String(kYearLists[k].list);
        to += QLatin1Char('>');
    };
    auto list = [&](int k, auto &&record) {
        if (open(k)) {
            for (int i = 1; i <= counts[k]; ++i) {
                record(i);
                head.recordDone();
            }
        }
        close(text, k);
    };
    // In kYearLists' order.
    list(0, [&](int i) { appendAccountLine(text, doc.Accounts[i], following); });
    list(1, [&](int i) { appendCategoryLine(text, doc.Categories[i]); });
    list(2, [&](int i) { appendAutomaticLine(text, doc.Automatics[i]); });
    list(3, [&](int i) { appendFastcodeLine(text, doc.FastCodes[i]); });
    const bool anyEntries = open(4);
    QList<QByteArray> pieces;
    if (anyEntries)
        entries(head, pieces);
    QString tail;
    close(tail, 4);
    tail += QLatin1String("</");
    tail += QLatin1String(kYearTag);
    tail += QLatin1Char('>');
    tail += eol();
    if (whole) {
        text += tail;
        return {head.take()};
    }
    pieces.prepend(head.take());
    pieces += tail.toUtf8();
    return pieces;
}

// A run of entries, from..to (1-based, inclusive), and its lines.
struct EntryRun {
    int from = 0;
    int to = 0;
    quint64 key = 0;
    QByteArray lines;
};

// A run ends where the month changes once it holds kShortestRun entries:
// one month each in a year kept in date order, and no file, however its
// entries are ordered, makes a piece of every entry.
QList<EntryRun> monthRuns(const CoinhrbrData &doc, int entries)
{
    constexpr int kShortestRun = 64;
    QList<EntryRun> runs;
    int from = 1;
    for (int i = 1; i <= entries; ++i) {
        if (i == entries || (doc.Ledger[i + 1].Month != doc.Ledger[i].Month && i - from + 1 >= kShortestRun)) {
            runs.append(EntryRun {from, i, 0, QByteArray()});
            from = i + 1;
        }
    }
    return runs;
}

quint64 runKey(const CoinhrbrData &doc, const EntryRun &run)
{
    quint64 key = quint64(run.to - run.from + 1);
    for (int i = run.from; i <= run.to; ++i)
        key = (key ^ TransactionLineKey(doc.Ledger[i])) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
    return key;
}

}   // namespace

QList<QByteArray> YearTextPieces(const CoinhrbrData &doc, int year, bool following, int threads,
                                 KeptEntryLines &kept)
{
    const int entries = listCountsOf(doc, following)[4];
    return yearText(doc, year, following, false, [&](Utf8Text &, QList<QByteArray> &pieces) {
        QList<EntryRun> runs = monthRuns(doc, entries);
        EntryRun *const run = runs.data();
        const qsizetype count = runs.size();
        const KeptEntryLines &before = kept;
        std::atomic<qsizetype> next {0};
        auto work = [&doc, &before, &next, run, count] {
            for (qsizetype r = next++; r < count; r = next++) {
                run[r].key = runKey(doc, run[r]);
                const auto found = before.constFind(run[r].key);
                run[r].lines = found != before.cend() ? *found : entryLines(doc, run[r].from, run[r].to);
            }
        };
        // This thread and up to threads - 1 others, or this one alone
        // where the system makes no more.
        std::vector<std::thread> others;
        for (int t = 1; t < std::min<qsizetype>(threads, count); ++t) {
            try {
                others.emplace_back(work);
            } catch (const std::system_error &) {
                break;
            }
        }
        work();
        for (std::thread &t : others)
            t.join();
        kept.clear();
        for (const EntryRun &r : std::as_const(runs)) {
            kept.insert(r.key, r.lines);
            pieces += r.lines;
        }
    });
}

YearTextEnds YearTextAroundEntries(const CoinhrbrData &doc, int year, bool following)
{
    const QList<QByteArray> pieces = yearText(doc, year, following, false, [](Utf8Text &, QList<QByteArray> &) {});
    return {pieces.constFirst(), pieces.constLast()};
}

QByteArray EntryLinesText(const CoinhrbrData &doc, int from, int to)
{
    return to < from ? QByteArray() : entryLines(doc, from, to);
}

QByteArray YearText(const CoinhrbrData &doc, int year, bool following)
{
    const int entries = listCountsOf(doc, following)[4];
    return yearText(doc, year, following, true, [&](Utf8Text &head, QList<QByteArray> &) {
               for (int i = 1; i <= entries; ++i) {
                   appendTransactionLine(head.text(), doc.Ledger[i]);
                   head.recordDone();
               }
           })
        .constFirst();
}

QDomElement xmlDataDocument::buildYear(const CoinhrbrData &doc, int year, bool following, QByteArray &utf8)
{
    // Only the Year element itself, with its attributes, goes into the
    // document now; its lists are written as text and become elements when
    // something reads them (built()). Saving so costs the text alone.
    QDomElement y = inputDoc.createElement(QLatin1String(kYearTag));
    const ListCounts counts = listCountsOf(doc, following);
    y.setAttribute(QLatin1String(kYearDate), QString::number(year));
    for (int k = 0; k < kListCount; ++k)
        y.setAttribute(QLatin1String(kYearLists[k].list), QString::number(counts[k]));
    utf8 = YearText(doc, year, following);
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
        inputDoc.appendChild(inputDoc.createElement(QLatin1String(kRootTag)));
        m_children.clear();
        childrenChanged();
    }

    writeGlobal(GlobalVersions::DataLevel, FirstYear, newYear ? FinalYear + 1 : FinalYear);

    // The saved year takes the place of the element with its Date; a year the
    // file lacks goes in before the first later year, so no other year moves.
    auto put = [this, &doc](int date, bool following) {
        // The text the saved year replaces goes first, and the file's bytes
        // with it once no other text is a view of them: a large year is
        // never held three times over (the file's bytes, its old text, its
        // new text) while it is saved.
        if (const int existing = yearIndex(date); existing >= 0) {
            m_children[existing].text = QByteArray();
            releaseSourceWhenUnviewed();
        }
        QByteArray text;
        const QDomElement built = buildYear(doc, date, following, text);
        const Child child {built, std::move(text), true, listCountsOf(doc, following)};
        if (const int existing = yearIndex(date); existing >= 0) {
            replaceChild(existing, child);
            return;
        }
        int at = int(m_children.size());
        for (int i = 1; i < m_children.size(); ++i) {
            if (isYear(m_children[i].element)
                && readInt(m_children[i].element, QLatin1String(kYearDate)) > date) {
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

void xmlDataDocument::releaseSourceWhenUnviewed()
{
    if (m_source.isNull())
        return;
    const auto begin = reinterpret_cast<uintptr_t>(m_source.constData());
    const auto end = begin + uintptr_t(m_source.size());
    for (const Child &child : std::as_const(m_children)) {
        const auto at = reinterpret_cast<uintptr_t>(child.text.constData());
        if (!child.text.isEmpty() && at >= begin && at < end)
            return;
    }
    m_source = QByteArray();
    m_sourceOwner.reset();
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
    if (const int gone = yearIndex(year); gone >= 0)
        removeChildAt(gone);
    writeGlobal(GlobalVersions::Held, first, final);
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

bool xmlDataDocument::piecesForCopy(int year, PiecesForCopy &copy)
{
    copy = PiecesForCopy();
    const int skipped = yearIndex(year);
    if (!outputPieces(copy.pieces, skipped))
        return false;
    // The declaration first, then one piece per child.
    if (skipped >= 0)
        copy.yearPiece = 1 + skipped;
    copy.keepAlive = {m_sourceOwner, m_textOwner};
    copy.source = m_source;
    return true;
}

bool xmlDataDocument::outputPieces(QList<QByteArray> &pieces)
{
    return outputPieces(pieces, -1);
}

bool xmlDataDocument::outputPieces(QList<QByteArray> &pieces, int skipped)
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
    // A year whose text the caller writes anew is not laid out here: a
    // loaded year has no text of its own until it is saved.
    for (int i = 0; i < m_children.size(); ++i)
        pieces.append(i == skipped ? QByteArray() : textOf(m_children[i]));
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
            years.append(readInt(m_children[i].element, QLatin1String(kYearDate)));
    }
    return years;
}

QDomElement xmlDataDocument::findYear(int year)
{
    const int index = yearIndex(year);
    return index < 0 ? QDomElement() : m_children[index].element;
}

int xmlDataDocument::yearIndex(int year)
{
    if (!m_yearPlaces) {
        // Inserted from the last to the first, so the first of a Date stays.
        QHash<int, int> first;
        for (int i = int(m_children.size()) - 1; i >= 1; --i) {
            const QDomElement &e = m_children[i].element;
            if (isYear(e))
                first.insert(readInt(e, QLatin1String(kYearDate)), i);
        }
        m_yearPlaces = std::move(first);
    }
    return m_yearPlaces->value(year, -1);
}

void xmlDataDocument::childrenChanged()
{
    m_yearPlaces.reset();
    m_headChecked.reset();
}

void xmlDataDocument::writeGlobal(GlobalVersions versions, int first, int final)
{
    const bool dataLevel = versions == GlobalVersions::DataLevel;
    const GlobalRecord global {.Minor = dataLevel ? kDataLevelMinor : MinorVersion,
                               .Major = dataLevel ? kDataLevelMajor : MajorVersion,
                               .First = first,
                               .Final = final,
                               .Start = StartMonth};
    if (dataLevel && (MajorVersion == 0 || MinorVersion == 0)) {
        MajorVersion = kDataLevelMajor;
        MinorVersion = kDataLevelMinor;
    }
    Child child;
    child.element = globalElement(inputDoc, global);
    if (!m_children.isEmpty() && m_children.first().element.tagName() == QLatin1String(kGlobalTag))
        replaceChild(0, child);
    else
        insertChild(0, child);
}

void xmlDataDocument::replaceChild(int index, const Child &child)
{
    // Global, or a year put back in its own place, leaves every year where
    // it was, and the check of the whole as it was (a year we write agrees
    // with its counts).
    const QDomElement &old = m_children[index].element;
    const bool samePlaces = index == 0
        || (isYear(old) && isYear(child.element)
            && readInt(old, QLatin1String(kYearDate)) == readInt(child.element, QLatin1String(kYearDate)));
    inputDoc.documentElement().replaceChild(child.element, m_children[index].element);
    m_children[index] = child;
    if (!samePlaces)
        childrenChanged();
}

void xmlDataDocument::insertChild(int index, const Child &child)
{
    QDomElement root = inputDoc.documentElement();
    if (index < m_children.size())
        root.insertBefore(child.element, m_children[index].element);
    else
        root.appendChild(child.element);
    m_children.insert(index, child);
    childrenChanged();
}

void xmlDataDocument::removeChildAt(int index)
{
    inputDoc.documentElement().removeChild(m_children[index].element);
    m_children.removeAt(index);
    childrenChanged();
}
