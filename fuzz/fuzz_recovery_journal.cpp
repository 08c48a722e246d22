// Fuzz target: a recovery copy's journal as a killed program, a damaged
// disk or a sync tool leaves it beside its copy.
//
// The input's first two bytes give how many of the rest are the copy; the
// others are the journal. The journal is read onto the copy as the offer
// reads it: one that does not begin as a journal puts nothing in, and no
// reading that puts nothing in changes the copy.

#include "FuzzCheck.h"
#include "recovery/RecoveryJournal.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype copySize = std::min<qsizetype>(bytes.size(), qsizetype(data[0]) | qsizetype(data[1]) << 8);
    const QByteArray copy = bytes.first(copySize);
    const QByteArrayView journal = QByteArrayView(bytes).sliced(copySize);
    const JournalReplay replay = ReplayJournal(copy, journal);
    if (!journal.startsWith("Coinharbor recovery journal "))
        fuzzCheck(replay.entries == 0, "a file that is no journal put changes in", copy);
    if (replay.entries == 0)
        fuzzCheck(replay.books == copy, "a journal that put nothing in changed the copy", copy);
    return 0;
}
