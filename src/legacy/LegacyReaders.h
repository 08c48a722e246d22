#pragma once
// The readers of the legacy formats, each taking the stream positioned at the
// body (after MAJOR). Called by the dispatch in LegacyYear.cpp; tests and
// fuzzers go through the dispatch.

class BinaryReader;
class CoinhrbrData;
class LegacyHost;

namespace Legacy {

// The tagged formats differ from the reader of 4.4 only in these switches.
struct TaggedFormat {
    const char *name;             // "41" .. "44": the reader's log lines
    bool bankVariable;            // "<Bank>" known; else BankNo by position
    bool catNVariable;            // "<CatN>" known; else CatNo by position
    bool finaVariable;            // "<Fina>" known; else Final -1.00
    bool omitVariable;            // "<Omit>" known
    bool fastCodeStoredMinusOne;  // "<Cate>" holds CatNo - 1
    bool renumberSharedCatNo;     // out-of-range CatN takes its position, then CheckCatNo
    bool unknownMessages;         // a message box for each unknown tag
    bool unknownValueItem;        // an unknown variable's value is read and dropped
    bool sectionWarningWaits;     // the version warning for an unknown section waits
    bool kindMessage;             // "Invalid kind ..." before a transaction's repair
    bool changedAtEnd;            // the records count as changed, preferences too
    bool countDebugLines;         // the counts in the log after "Data integrity error"
    bool emptyKeyEnds;            // an empty key ends the data, even before the stream's end
};

extern const TaggedFormat Tagged44;

bool ReadTagged(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, const TaggedFormat &format);

}  // namespace Legacy
