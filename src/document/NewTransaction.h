#pragma once
// The one builder of a new ledger entry from a category: the entry sheet, the
// automatic transactions and the imports all make their records here.

#include "core/Money.h"
#include "core/Records.h"
#include "document/CategoryKinds.h"
#include "document/CoinhrbrData.h"

#include <QString>

// Whether a category is shown as a transfer: not an expense and a transfer.
inline bool IsTransferCategory(const Category &c)
{
    return KindOf(c) == CategoryKind::Transfer;
}

// Books t to category c: its key, its kind and its accounts, as every window
// and import that makes or edits an entry from a category does.
void BookToCategory(Transaction &t, const Category &c);

// A new transaction for category c. Year follows the accounting year; the flags
// and accounts come from the category; KindofDesc stays empty.
Transaction BuildTransaction(const CoinhrbrData &doc, int day, int month, const QString &description,
                             const Category &c, const Money &amount, bool okTick, bool omit);
