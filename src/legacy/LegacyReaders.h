#pragma once
// The readers of the legacy formats, each taking the stream positioned at the
// body (after MAJOR). Called by the dispatch in LegacyYear.cpp; tests and
// fuzzers go through the dispatch.

#include <QString>
#include <QStringList>
#include <QtEndian>
#include <optional>

class BinaryReader;
struct Transaction;
class CoinhrbrData;
class LegacyHost;

namespace Legacy {

// The tagged formats differ from the reader of 4.4 only in these switches.
struct TaggedFormat {
    const char *name;              // "41" .. "44": the reader's log lines
    bool bankVariable;             // "<Bank>" known; else BankNo by position
    bool catNVariable;             // "<CatN>" known; else CatNo by position
    bool finaVariable;             // "<Fina>" known; else Final -1.00
    bool omitVariable;             // "<Omit>" known
    bool fastCodeStoredMinusOne;   // "<Cate>" holds CatNo - 1
    bool renumberSharedCatNo;      // out-of-range CatN takes its position, then CheckCatNo
    bool unknownMessages;          // a message box for each unknown tag
    bool unknownValueItem;         // an unknown variable's value is read and dropped
    bool sectionWarningWaits;      // the version warning for an unknown section waits
    bool kindMessage;              // "Invalid kind ..." before a transaction's repair
    bool changedAtEnd;             // the records count as changed, preferences too
    bool countDebugLines;          // the counts in the log after "Data integrity error"
    bool emptyKeyEnds;             // an empty key ends the data, even before the stream's end
};

extern const TaggedFormat Tagged41, Tagged42, Tagged43, Tagged44;

bool ReadTagged(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, const TaggedFormat &format);

// The positional formats 1, 2, 3 and 4 (4.0).
bool ReadPositional(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, int version);

// What a body's first integers say about its byte order: each integer is
// read as both orders give it, and counts in the order where it reads as
// what it must be (a year, a start month, a count the bytes left can hold).
struct OrderEvidence {
    int tests = 0;
    int bigEndian = 0;
    int littleEndian = 0;

    // v as the big-endian order reads it.
    template<class Fits> void judge(qint32 v, Fits fits)
    {
        ++tests;
        bigEndian += fits(v) ? 1 : 0;
        littleEndian += fits(qbswap(v)) ? 1 : 0;
    }
};
// The reader `body` is big-endian and positioned at the body; it is read on.
OrderEvidence PositionalOrderEvidence(BinaryReader &body, int version);
OrderEvidence TaggedOrderEvidence(BinaryReader &body);

// The tests of that evidence. A year of the calendar, not only one a data
// file keeps: a file's year outside those is refused with its own message.
inline bool ReadsAsYear(qint32 v)
{
    return v >= 1 && v <= 9999;
}
inline bool ReadsAsMonth(qint32 v)
{
    return v >= 1 && v <= 12;
}
// A count of records of at least recordBytes each that bytesLeft can hold.
inline bool CountFits(qint32 n, qint64 bytesLeft, int recordBytes)
{
    return n >= 0 && qint64(n) * recordBytes <= bytesLeft;
}

// A Kind (CatNo - 1) that names none of `declared` categories. Compared
// without `declared - 1`, which overflows for the least integer.
inline bool KindOutOfRange(qint32 kind, qint32 declared)
{
    return kind < 0 || kind >= declared;
}

// The Invalid window for one record (Errorname := kindWord, InvalidName :=
// name), offering the categories held, at most `declared` of them. The
// chosen category's own CatNo; nullopt when there is none to choose from:
// the window is not shown and the record keeps its reference.
std::optional<int> RepairCategory(CoinhrbrData &doc, LegacyHost &host, const QString &kindWord,
                                  const QString &name, int declared);

// A favourite's category as a file stores it: CatNo - 1 where
// `storedMinusOne`. A stored number with no integer one above it gives 0,
// a number no category has, so it is repaired like any other out of range.
int FavouriteCategory(qint32 stored, bool storedMinusOne);

// An entry whose Kind names no category: "Invalid kind ..." when `message`,
// then the Invalid window; Kind becomes the chosen category's CatNo - 1.
void RepairEntryKind(Transaction &t, CoinhrbrData &doc, LegacyHost &host, int declared, bool message);

// The year's start month must be 1..12 and its year one a data file keeps
// (IsHeldYear): false after a message naming the value, and the read is
// refused.
bool CheckYearSettings(CoinhrbrData &doc, LegacyHost &host);

// "Database Content Error" with its reason on a line of its own.
QString ContentError(const QString &reason);

// An entry as a message names it: its description, its date as stored and
// its amount.
QString EntryLine(const Transaction &t);

// Entries whose month is not 1..12 cannot be put in any month of the year.
// Each costs only itself: it is left out, and once the year is read one
// message names them all (description, the date as stored, the amount), so
// the user can enter them again by hand.
class LeftOutEntries {
public:
    // True when t's month is 1..12; otherwise t is noted for the message.
    bool keep(const Transaction &t);
    // The message, when an entry was left out.
    void report(LegacyHost &host) const;
    int count() const { return m_count; }

private:
    QStringList m_named;   // the first ones, each a line of the message
    int m_count = 0;
};

}   // namespace Legacy
