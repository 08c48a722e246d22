#pragma once
// The readers of the legacy formats, each taking the stream positioned at the
// body (after MAJOR). Called by the dispatch in LegacyYear.cpp; tests and
// fuzzers go through the dispatch.

#include <QString>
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

// An entry's month must be 1..12, the year's start month too and its year
// above 0: false after the message, and the read is refused.
bool CheckEntryMonth(const Transaction &t, CoinhrbrData &doc, LegacyHost &host);
bool CheckYearSettings(CoinhrbrData &doc, LegacyHost &host);

}   // namespace Legacy
