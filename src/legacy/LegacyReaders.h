#pragma once
// The readers of the legacy formats, each taking the stream positioned at the
// body (after MAJOR). Called by the dispatch in LegacyYear.cpp; tests and
// fuzzers go through the dispatch.

#include <QtEndian>

class BinaryReader;
class CoinhrbrData;
class LegacyHost;

namespace Legacy {

// The tagged formats differ from the reader of 4.4 only in these switches,
// grouped by what they describe.
struct TaggedFormat {
    const char *name;   // "41" .. "44": the reader's log lines

    // The record variables the format knows beyond those all four know.
    struct Variables {
        bool bank;   // "<Bank>"; else BankNo by position
        bool catN;   // "<CatN>"; else CatNo by position
        bool fina;   // "<Fina>"; else Final -1.00
        bool omit;   // "<Omit>"
    } knows;

    // How the format numbers categories.
    struct Numbering {
        bool fastCodeStoredMinusOne;   // "<Cate>" holds CatNo - 1
        bool renumberSharedCatNo;      // an out-of-range CatN takes its position, then CheckCatNo
    } numbering;

    // What data the reader does not know costs.
    struct Unknown {
        bool messages;              // a message box for each unknown tag
        bool valueItem;             // an unknown variable's value is read and dropped
        bool sectionWarningWaits;   // the version warning for an unknown section waits
    } unknown;

    // What the reader tells beyond the messages every format gives.
    struct Telling {
        bool kindMessage;       // "Invalid kind ..." before a transaction's repair
        bool countDebugLines;   // the counts in the log after "Data integrity error"
    } tells;

    // How the data ends.
    struct Ending {
        bool emptyKeyEnds;   // an empty key ends the data, even before the stream's end
        bool changedAtEnd;   // the records then count as changed, the preferences too
    } end;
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

}   // namespace Legacy
