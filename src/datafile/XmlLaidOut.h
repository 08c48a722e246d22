#pragma once
// Reading the data file's text at the speed of a byte scan, whatever its
// layout.
//
// A file of many years is nearly all records, one per line. The quick reader
// takes any well-formed document without a document type declaration: white
// space and line breaks anywhere, attributes in any order, either quote,
// character references, comments, CDATA sections, processing instructions,
// any encoding the platform can decode (other encodings are turned into UTF-8
// first). In one pass it checks the bytes, finds each child of the root,
// reads the attributes of the root and its children, counts each year's lists
// and works out each child's laid-out text (what the writer, appendLaidOut,
// writes for it). Where the file already holds that text, as every file the
// program wrote does, the text is not copied: it is the bytes [begin, end) of
// the file. Elsewhere it is written as the pass goes.
//
// A file with a document type declaration (entities, attribute defaults) is
// read by the full parser (scanFile). The quick reader first checks its
// structure, so the full parse too only ever sees a file within the limits.
//
// Limits that keep every opening linear in the file's size whatever its
// shape: elements nest at most kMaxDepth deep (the data file needs 4) and
// carry at most kMaxAttributes attributes, the root holds at most
// kMaxRootChildren elements (each costs a record of its own); names are XML names, the ones the
// writer can write back; entities may hold text only and may not grow the
// file past kMaxExpansion; no attribute value, as read, is longer than a
// record's text may be (kMaxTextLength, core/TextLimit.h). A file beyond them
// is refused with a message.

#include "core/Records.h"
#include "datafile/XmlFormat.h"
#include "datafile/XmlNames.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <optional>

namespace DataFileXml {

inline constexpr int kMaxDepth = 32;         // the root is at depth 1
inline constexpr int kMaxAttributes = 256;   // of one element
// Elements side by side under the root: Global and every year a file can
// hold (1900..9999) fit with room to spare.
inline constexpr int kMaxRootChildren = 10000;
// Characters that entity references in a file may add, beyond the file's own.
inline qsizetype kMaxExpansion(qsizetype fileSize)
{
    return 4 * fileSize + (qsizetype(1) << 20);
}

// One element child of the root: its name and attributes, whether it holds
// anything (elements, text that is not only white space, comments), its
// laid-out text, and, for a Year, the number of element children of each of
// its five lists (-1 for a list it lacks; a later list of the same name
// counts instead).
struct ChildText {
    QString name;
    QList<QPair<QString, QString>> attributes;   // in document order
    bool hasContent = false;
    qsizetype begin = 0;   // the laid-out text is the bytes [begin, end) of FileText::source...
    qsizetype end = 0;
    QByteArray text;   // ...unless the file holds it otherwise: then it is here
    bool ownText = false;
    ListCounts listCounts = kNoLists;
    QByteArray laidOut(const QByteArray &source) const
    {
        return ownText ? text : source.mid(begin, end - begin);
    }
};
struct FileText {
    QString rootName;
    QList<QPair<QString, QString>> rootAttributes;
    QList<ChildText> children;
    QByteArray source;   // the bytes read, as UTF-8
    // Holds the children's texts written anew where they are views (a
    // ChildText's text lives as long as its FileText or a copy of this).
    std::shared_ptr<const void> textOwner;
    bool fullParse = false;
};

enum class ReadOutcome {
    Read,             // out describes the file
    Malformed,        // not a well-formed XML document
    Refused,          // well-formed, but beyond the limits: *refusal says why
    FullParseNeeded   // quickRead only: a document type declaration
};

// The whole reading: quick, or full where a document type declaration asks
// for it.
ReadOutcome readFileText(const QByteArray &bytes, FileText &out, QString *refusal);

// The quick reader alone, on UTF-8 bytes. transcoded: the bytes were turned
// into UTF-8 from the encoding their declaration names.
ReadOutcome quickRead(const QByteArray &utf8, FileText &out, QString *refusal, bool transcoded = false);

// The bytes as UTF-8, from the encoding their byte order mark or declaration
// names. False when that encoding is unknown or the bytes are not in it.
bool toUtf8(const QByteArray &bytes, QByteArray &utf8, bool &transcoded);

// Where a file's bytes first leave the encoding they are read in (toUtf8): a
// byte that is not in it, or an unpaired surrogate of UTF-16 or UTF-32. Its
// line (line ends as XML reads them: CR LF, LF or a lone CR) and its column,
// both from 1, the column in characters as an editor counts them; and the
// file's text with a replacement character for each such byte or
// surrogate. Nothing when every byte is in the encoding, or the encoding is
// unknown.
struct Undecodable {
    qsizetype line = 1;
    qsizetype column = 1;
    QString text;
};
std::optional<Undecodable> firstUndecodable(const QByteArray &bytes);

// The messages of a refusal.
QString depthRefused();
QString attributesRefused();
QString rootChildrenRefused();
QString entitiesRefused();
QString expansionRefused();

// The full parser: a document type declaration, its entities and attribute
// defaults. Each child's laid-out text is written from what the parser
// gives. It keeps the limits too: an entity reference the parser leaves
// unresolved (declared in a file it does not read) is refused.
struct ScannedChild {
    QString name;
    QList<QPair<QString, QString>> attributes;   // in document order
    bool hasContent = false;
    QString laidOut;
    ListCounts listCounts = kNoLists;
};
struct ScannedFile {
    QString rootName;
    QList<QPair<QString, QString>> rootAttributes;
    QList<ScannedChild> children;
};
// White space between elements is no content, as in a DOM parse: a run of
// character data (text, references, CDATA sections) between two pieces of
// markup is dropped when it is white space only.
ReadOutcome scanFile(const QByteArray &bytes, ScannedFile &out, QString *refusal = nullptr);
ReadOutcome scanFile(const QString &text, ScannedFile &out, QString *refusal = nullptr);

// XML name rules (without namespaces), on one code point.
bool isNameStartChar(char32_t c);
bool isNameChar(char32_t c);

// A record element's attributes as read from the text: names and values.
// Nothing is decoded or allocated while a record is read: a value is its
// bytes in the text until it is asked for.
struct RecordAttributes {
    struct Item {
        QLatin1StringView name;
        QByteArrayView bytes;   // between the quotes, as written (UTF-8)
        bool plain = false;     // no reference in them: the value is these bytes
    };
    QVarLengthArray<Item, 12> items;
    // Texts already made from the same bytes, while the records of one text
    // are read: a payee written on a thousand entries becomes one shared
    // QString rather than a thousand (none: each value is made anew).
    class SharedTexts *texts = nullptr;
    // The value, or a null string when the element lacks the attribute (as
    // QDomElement::attribute gives it).
    QString attribute(QLatin1StringView name) const;
    // The attribute, or null when the element lacks it. Asked for in the
    // order the writer writes them, as a rule: the search starts after the
    // last one found. Inline, and names compared without a call: it is asked
    // for every value of every record.
    const Item *find(QLatin1StringView name) const
    {
        auto same = [&](QLatin1StringView a) {
            if (a.size() != name.size())
                return false;
            for (qsizetype c = 0; c < a.size(); ++c) {
                if (a.data()[c] != name.data()[c])
                    return false;
            }
            return true;
        };
        const qsizetype n = items.size();
        qsizetype at = m_next < n ? m_next : 0;
        for (qsizetype k = 0; k < n; ++k) {
            if (same(items[at].name)) {
                m_next = at + 1;
                return &items[at];
            }
            if (++at == n)
                at = 0;
        }
        return nullptr;
    }

private:
    mutable qsizetype m_next = 0;
};

// A year's records in file order, list by list.
struct YearRecords {
    QList<Bank> accounts;
    QList<Category> categories;
    QList<Automatic> automatics;
    QList<FastCode> fastcodes;
    QList<Transaction> transactions;
    // The values that did not read whole, each with its record: the list's
    // index in kYearLists, the record's position in that list and its name
    // (description or name), as a message names it.
    struct Unread {
        int list = 0;
        qsizetype index = 0;
        QString record;
        UnreadValue value;
    };
    QList<Unread> unread;
    // The reading stopped for an end signal (YearReading::StopForEnd): the
    // lists hold only part of the year.
    bool stopped = false;

    // Room for the lists' sizes as counted (a list the year lacks: none).
    void reserve(const ListCounts &counts);
    // Emptied, keeping the room made.
    void clear();   // and not stopped
    // One record of the list at index `list` of kYearLists, read from an
    // element or from attributes read from the text (readAccount etc.).
    template<class Source> void append(int list, const Source &source);
};

// Reads the records of one Year element's laid-out text (UTF-8): each element
// child named after its list (Account in Accounts, ...) of each list element
// child of the year, as getYear reads them from the element. False, with out
// unspecified, when the text is not in the writer's layout; parse it then.
// With StopForEnd (XmlNames.h), the reading stops once an end signal has
// come (platform/EndSignals.h), out.stopped set.
bool readLaidOutYear(const QByteArray &text, YearRecords &out, YearReading how = YearReading::Whole);

template<class Source> void YearRecords::append(int list, const Source &source)
{
    QList<UnreadValue> found;
    // The record just appended, the size-th of its list, named `name`.
    auto note = [&](qsizetype size, const QString &name) {
        // Nearly always none; a QList without items is not walked by its
        // non-const begin(), which makes it an allocation of its own first.
        if (found.isEmpty())
            return;
        for (UnreadValue &v : found)
            unread.append({list, size - 1, name, std::move(v)});
    };
    switch (list) {
    case 0:
        accounts.append(readAccount(source, &found));
        note(accounts.size(), accounts.constLast().Description);
        break;
    case 1:
        categories.append(readCategory(source, &found));
        note(categories.size(), categories.constLast().Description);
        break;
    case 2:
        automatics.append(readAutomatic(source, &found));
        note(automatics.size(), automatics.constLast().Name);
        break;
    case 3:
        fastcodes.append(readFastcode(source, &found));
        note(fastcodes.size(), fastcodes.constLast().Name);
        break;
    case 4:
        transactions.append(readTransaction(source, &found));
        note(transactions.size(), transactions.constLast().Description);
        break;
    }
}

}   // namespace DataFileXml
