#pragma once
// The kind of a category, and how it is told: its word ("Expense") where
// there is room, its mark ("   Exp") in a narrow list column. Every window,
// list and report takes both from here, and a screen reader hears the word
// wherever the screen shows the mark.

#include "core/Records.h"

#include <QHash>
#include <QString>

enum class CategoryKind { Expense, Income, Transfer };

// The kind the two stored flags say, Expense tested first: a category or an
// entry that carries both (an old or hand-edited file can hold them) is an
// expense, and its ToAccount plays no part.
constexpr CategoryKind KindOf(bool expense, bool transfer)
{
    return expense ? CategoryKind::Expense : transfer ? CategoryKind::Transfer : CategoryKind::Income;
}
inline CategoryKind KindOf(const Category &c)
{
    return KindOf(c.Expense, c.Transfer);
}
// An entry's own kind, the one every reader of an entry asks: its label in
// the lists and reports, what it does to the balances (the register's, the
// final ones the file keeps and the consistency check reads) and to the
// totals. An entry carrying both flags is an expense of its AccountNo
// account alone, as one made from such a category is.
inline CategoryKind KindOf(const Transaction &t)
{
    return KindOf(t.Expense, t.Transfer);
}
// Whether entry t moves its amount from its AccountNo account into its
// ToAccount account.
inline bool IsTransferEntry(const Transaction &t)
{
    return KindOf(t) == CategoryKind::Transfer;
}

// "Expense", "Income" or "Transfer".
QString KindWord(CategoryKind kind);
// "   Exp", "   Inc" or "   Xfr", blanks and all, as a list column shows it.
QString KindMark(CategoryKind kind);
// Each mark as a list shows it, trimmed, with the word it stands for: what
// a screen reader says for a column of marks.
QHash<QString, QString> KindMarkWords();
