#pragma once
// The data-file object: one open XML data file, all its years, held in memory
// as the text of each year under a QDomDocument of bare elements (the root
// and its children with their attributes). It checks a file when it is
// opened, loads one year into a document's record arrays (getYear), puts a
// document's year back (saveYear, optionally adding the following year with
// every account's final balance carried forward), removes the first or the
// final year, and produces the file's text (getOutput). The file on disk is
// written by the document's writeXML, never here.
//
// Opening a file the program wrote is one byte scan (XmlLaidOut.h): each
// year's text is a view of the file's bytes. Other files are read once by the
// parser, which lays each year's text out. A year's records are read from its
// text each time it is loaded; no elements are built for them, so a file of
// many years costs little more than its bytes in memory.
//
// Years are found by their Date, not by their position among the root's
// children, so a file whose years have a gap (2004, 2005, 2007) never has a
// year's data moved to another year's place by a save, and its real last year
// is never dropped. The gap is still reported when the file is checked.
//
// Saving does not serialise and re-parse the whole file. The text of every
// year is kept from the last time it was written; the saved year is written
// as text straight from the document's arrays and takes the old element's
// place as a bare Year element, whose lists are parsed from that text only
// when something reads them (loading that year, document()). The old text
// goes before the new one is written, and the file's bytes once no year's
// text is a view of them any more. The escaping of
// the writer guarantees that parsing the text gives back exactly the values
// in the arrays, so the document held is always the one a re-parse of the
// file would give.
//
// Messages are told to MessageHost::current() (platform/MessageHost.h); log
// lines go through AppDebug.

#include "datafile/XmlFormat.h"
#include "datafile/XmlNames.h"
#include "platform/HeldFile.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CoinhrbrData;
class QIODevice;

// The years a data file can hold. A file with a year outside them is refused
// on opening, and no year outside them is ever saved, so year arithmetic
// (the following year, the number of years) cannot overflow and a walk over
// the years stays short. Create New Year on the last of them has no year to
// add and must say so.
inline constexpr int kFirstHeldYear = 1900;
inline constexpr int kLastHeldYear = 9999;
inline constexpr bool IsHeldYear(qint64 year)
{
    return year >= kFirstHeldYear && year <= kLastHeldYear;
}

namespace DataFileXml {
struct YearRecords;
}

// The laid-out text of year `year` as saveYear writes it from doc's arrays
// (following: the year a new year appends, without entries). It reads doc
// and nothing else, so a copy of a document's records may be written out on
// a thread of its own.
QByteArray YearText(const CoinhrbrData &doc, int year, bool following);
// The entries' lines of a year's last text in pieces, by a key of the
// entries each piece was made from (TransactionLineKey, with their number).
using KeptEntryLines = QHash<quint64, QByteArray>;

// The same text in pieces, to be written one after the other, for a text
// made again after each change (a recovery copy): the entries' lines in
// runs of a month each (of 64 entries at least), each run made on one of
// `threads` threads side by side, or taken from `kept` where a run of the
// same entries was made for the text before; `kept` then holds this
// text's runs. doc is only read meanwhile.
QList<QByteArray> YearTextPieces(const CoinhrbrData &doc, int year, bool following, int threads,
                                 KeptEntryLines &kept);

// The same text around its entries' lines, and those lines alone, for a
// text kept by its changes (a recovery copy's journal): the head (the Year
// element and the other lists, the Transactions element opened), the end,
// and the lines of entries from..to (1-based, inclusive), one a line. The
// head, the lines of every entry and the end, one after the other, are
// YearText.
struct YearTextEnds {
    QByteArray head;
    QByteArray end;
};
YearTextEnds YearTextAroundEntries(const CoinhrbrData &doc, int year, bool following);
QByteArray EntryLinesText(const CoinhrbrData &doc, int from, int to);

class xmlDataDocument {
public:
    xmlDataDocument() = default;
    explicit xmlDataDocument(CoinhrbrData *owner) : parent(owner) { }

    // Parses and checks the file. False without a message when f does not
    // exist; "File Open Error" when it exists but cannot be read; otherwise
    // false with the check's message ("Unable to parse input file", "Globals
    // missing", "Not a Coinhabor XML file", "No year data included", the
    // message for years out of rising order or outside IsHeldYear, or the
    // message for a start month outside 1..12; a missing or 0 one reads as 1).
    // The file is opened once and read through that descriptor, which the
    // object keeps (takeFileRead): the window that adopts the file holds the
    // very file its books came from.
    // `given`: the file at f already opened by the caller, read through
    // it and left with the caller (takeFileRead then gives nothing).
    bool openXMLFile(const QFileInfo &f, HeldFile *given = nullptr);
    // The file openXMLFile read, still open; null once taken, or when the
    // text came from memory. The caller holds it or lets it go.
    std::unique_ptr<HeldFile> takeFileRead() { return std::move(m_fileRead); }
    // The last openXMLFile was stopped by the user while the bytes travelled
    // (a slow share): nothing was opened, and nothing is to be said.
    bool openStopped() const { return m_openStopped; }
    // The same check on text already in memory (tests, benchmarks, restore).
    bool openXMLText(const QByteArray &text, const QString &displayName = QString());

    int getMajorVersion() const { return MajorVersion; }
    int getMinorVersion() const { return MinorVersion; }
    int getFinalYear() const { return FinalYear; }
    int getStartMonth() const { return StartMonth; }
    int getFirstYear() const { return FirstYear; }

    // Appends year `year` to the document's (emptied) arrays, derives each
    // transaction's Year and the document's Months. A transaction month outside
    // 1..12, or a transaction or automatic whose Kind names no category of the
    // year, is reported in one message naming the year and the records; the
    // records are kept as they are and such a month is never used as an index.
    // With StopForEnd, a year whose reading an end signal stopped is not
    // appended at all: false, the document as it was.
    bool getYear(CoinhrbrData &doc, int year, DataFileXml::YearReading how = DataFileXml::YearReading::Whole);
    void getYear(int year);   // into parent

    // Puts the document's arrays in as year `year`; with newYear (only for the
    // final year) also appends year + 1 with every account's Final as its Init,
    // the same categories, automatics and favourites, and no transactions.
    // startMonth is used only by the first save into an empty object. A year
    // that IsHeldYear refuses is never written: neither year, nor the
    // following one (the year alone is then saved).
    void saveYear(const CoinhrbrData &doc, int year, int startMonth, bool newYear);
    void saveYear(int year, int startMonth, bool newYear);   // from parent

    // The whole file's text, beginning with the XML declaration; empty when the
    // object holds no document.
    QString getOutput();
    // The same text as UTF-8, the bytes of the file. Cheaper than getOutput for
    // writing: the text of every year is kept encoded until that year changes.
    QByteArray getOutputBytes();
    // Writes those bytes to device piece by piece, without building the whole
    // text in memory. False when the device refused a write. Writes nothing
    // (and returns true) when the object holds no document.
    bool writeOutput(QIODevice &device);
    // The file's text as the pieces this object holds (each year's text
    // shared, not copied); false without a document.
    bool outputPieces(QList<QByteArray> &pieces);
    // Those pieces for a writer on another thread, with the index of the
    // piece that holds year `year` (-1 when the file holds no such year),
    // for the writer to put the year's new text (YearText) in its place. A
    // piece may be a view of the bytes the file was read from, which a later
    // save here lets go: the copy keeps them alive for as long as it lives.
    struct PiecesForCopy {
        QList<QByteArray> pieces;
        int yearPiece = -1;
        QList<std::shared_ptr<const void>> keepAlive;
        QByteArray source;
    };
    bool piecesForCopy(int year, PiecesForCopy &copy);

    // False only when doc is not a data file of this program at all (wrong
    // root, no year). Gaps and counts that disagree with their lists are
    // reported and still give true. flag: also take FirstYear and FinalYear
    // from the file.
    // `gaps`: where the messages of years missing are also kept.
    bool IsXmlOK(const QDomDocument &doc, bool flag, QStringList *gaps = nullptr);

    // Removes the first or the final year from the in-memory file. Any other
    // year, or an object without years, changes nothing.
    void removeYear(int year);

    // The years the file holds, by the Dates of its Year elements in file
    // order: FirstYear..FinalYear, less any year a gap leaves out.
    QList<int> YearsHeld() const;

    // True when a parsed or built document is held.
    bool hasDocument() const { return !inputDoc.isNull(); }
    // The document held, every year as elements (tests, the consistency check).
    const QDomDocument &document();

    CoinhrbrData *parent = nullptr;   // the document; not owned

protected:
    QDomDocument inputDoc;   // the file as parsed or last rebuilt
    int FinalYear = 0;
    int FirstYear = 0;
    int StartMonth = 0;
    int MajorVersion = 0;
    int MinorVersion = 0;

private:
    // owner: keeps text's bytes alive when they are lent (fromRawData).
    bool openText(const QByteArray &text, std::shared_ptr<const void> owner, const QString &displayName);
    bool checkParsed(const QString &displayName);
    // A refusal of the file: `text`, then, while a file is being opened, the
    // file named (with `where` it went wrong) and that it is unchanged.
    void refuse(const QString &text, const QString &where = QString()) const;
    // The one reading of the Global element, the root's first child: nothing
    // when that child is not Global ("Globals missing"). With `unread`, each
    // value that does not read as a whole number is added there.
    static std::optional<DataFileXml::GlobalRecord> globalOf(const QDomDocument &doc,
                                                             QList<DataFileXml::UnreadValue> *unread = nullptr);
    // Takes the file's versions and start month from Global. A start month
    // missing, empty or 0 is held as 1; any other text that is not a month
    // from 1 to 12 (a number outside it, or one that does not read whole, as
    // `unread` tells) is said and nothing is taken (false): opening refuses
    // such a file.
    bool takeGlobal(const DataFileXml::GlobalRecord &global, const QList<DataFileXml::UnreadValue> &unread);
    // The steps of getYear: the file's head read and checked (versions, start
    // month, the count of years), the message for a year not found, and the
    // year's records read from its text.
    void readFileHead();
    void reportMissingYear(int year);
    DataFileXml::YearRecords recordsOfYear(int year, const QDomElement &yearElement, DataFileXml::YearReading how);
    // The file's bytes in order: declaration and root tag, each child, end tag.
    // One element child of the root as held here, kept in step with the
    // root by every change made here.
    struct Child {
        QDomElement element;
        // Its laid-out text as UTF-8 (empty = not yet written).
        QByteArray text;
        // Held as text only: the element has no children yet, and has its
        // attributes only when it is Global or a year (built() makes it whole).
        bool unbuilt = false;
        DataFileXml::ListCounts listCounts = DataFileXml::kNoLists;   // when held as text
    };
    // The child's laid-out text, written first when it has none yet.
    static const QByteArray &textOf(Child &child);
    // outputPieces with the text of the child at index `skipped` left empty.
    bool outputPieces(QList<QByteArray> &pieces, int skipped);
    // The child at index as a complete element, built from its text first
    // when it was saved since (null for an index out of range).
    QDomElement built(int index);
    QDomElement findYear(int year);   // first Year element with that Date
    // The place in m_children of the first Year element with that Date; -1: none.
    int yearIndex(int year);
    // The Year element (attributes only) and its laid-out text, lists and all.
    QDomElement buildYear(const CoinhrbrData &doc, int year, bool following, QByteArray &utf8);
    // The one writer of Global, the root's first child, put in the first
    // place instead of the one there: the years held (first, final) and the
    // start month, with the versions of `versions`. A save writes the
    // program's data level (core/DataLevel.h), and an object that holds no
    // version yet (a new file, a Global without one) takes it; removing a
    // year keeps the versions the object holds, the file's own.
    enum class GlobalVersions { DataLevel, Held };
    void writeGlobal(GlobalVersions versions, int first, int final);
    // Lets the file's bytes go once no child's text is a view of them any
    // more (every year they held saved anew since).
    void releaseSourceWhenUnviewed();
    void replaceChild(int index, const Child &child);
    void insertChild(int index, const Child &child);
    void removeChildAt(int index);
    // The children changed: what was found of them is looked for again.
    void childrenChanged();

    // The bytes of the file opened when it was in the writer's layout; the
    // children's texts not written since are views into them (fromRawData),
    // so it is declared before m_children and outlives them. When the bytes are
    // lent, m_sourceOwner holds them.
    std::shared_ptr<const void> m_sourceOwner;
    QByteArray m_source;
    // Holds the texts the reading wrote anew, of which the children's are
    // views until they are written again.
    std::shared_ptr<const void> m_textOwner;
    QList<Child> m_children;
    QSet<QString> m_countsTold;   // count disagreements told since the file was opened
    // What a look over the children found, until they change: each year's
    // place, and the check of the whole (for the first year it was made
    // with) with the years missing it told. Loading every year in turn then
    // costs the years once, not the years times the years.
    std::optional<QHash<int, int>> m_yearPlaces;
    struct HeadCheck {
        int firstYear = 0;
        QStringList gaps;
    };
    std::optional<HeadCheck> m_headChecked;
    QString m_opening;   // the file openXMLFile is reading, while it does
    std::unique_ptr<HeldFile> m_fileRead;   // the file openXMLFile read, until taken
    bool m_openStopped = false;
};
