#pragma once
// The one rule that sets an account's statement against the books, without
// a window: every record is set against the entries' sides on the
// statement's account (whatever their kind, whoever booked them), each side
// standing for one statement record at most, ever (document/
// StatementSides.h keeps which record holds it). The import's review only
// shows what this decides.

#include "core/Records.h"
#include "document/StatementSides.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <vector>

namespace qif {

// How far a record and its entry may lie apart: a bank books a movement up
// to a week after the other bank, or the user, did (a weekend and holidays).
inline constexpr int kDaysApart = 7;

// A record of the statement to set against the books: a movement of the
// statement's own account (out of it negative).
struct StatementLine {
    int index = 0;   // the caller's: the record's place in the statement
    StatementRecordId id;
    // The other account a transfer record names ("[Savings]"), where the
    // books know it: only an entry that moves that account too is taken
    // for it.
    std::optional<int> other;
};

struct Verdict {
    enum class Kind {
        New,               // no entry's side stands for it: to be booked
        InBooks,           // a free side of `entry` is this record
        ImportedAlready,   // `entry`'s side is held by the same record, `holder`
    };
    Kind kind = Kind::New;
    int entry = -1;   // index into the entries given
    int daysApart = 0;
    HeldSide holder;
};

// What each of `records` (of the statement of `account`, in the
// statement's order) is, among `entries` (the books' entries: the year's
// and the neighbouring years' within reach), with the sides `sides` holds:
//  - a record identical (StatementRecordId) to the record holding a side of
//    the account is that record written again (an overlap, the same file
//    twice): imported already. Sides held by `thisImport` (the import
//    under way) never make a record imported already: two identical
//    records of one statement are two movements.
//  - the other records are set against the free sides (held by no record)
//    of the same amount on the account, within kDaysApart days, in date
//    order without crossing: as many pairs as can be, then the fewest days
//    apart in all.
// One verdict per record, in the order given.
std::vector<Verdict> SetAgainst(int account, const std::vector<StatementLine> &records,
                                const QList<Transaction> &entries, const StatementSides &sides,
                                const QDateTime &thisImport);

// The change entry t makes to account's balance (zero: t does not move it).
Money SideOf(const Transaction &t, int account);

// Pairs dates of records with dates of entries, both in date order, without
// crossing: as many pairs as can be within `window` days, then the fewest
// days apart in all. Pairs of (record, entry) positions.
std::vector<std::pair<size_t, size_t>> PairInOrder(const std::vector<QDate> &records, const std::vector<QDate> &entries,
                                                   int window);

}   // namespace qif
