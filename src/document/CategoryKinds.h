#pragma once
// The kind of a category, and how it is told: its word ("Expense") where
// there is room, its mark ("   Exp") in a narrow list column. Every window,
// list and report takes both from here, and a screen reader hears the word
// wherever the screen shows the mark.

#include <QHash>
#include <QString>

struct Category;

enum class CategoryKind { Expense, Income, Transfer };

// The kind the two stored flags say, Expense tested first (a damaged file
// may set both).
CategoryKind KindOf(bool expense, bool transfer);
CategoryKind KindOf(const Category &c);

// "Expense", "Income" or "Transfer".
QString KindWord(CategoryKind kind);
// "   Exp", "   Inc" or "   Xfr", blanks and all, as a list column shows it.
QString KindMark(CategoryKind kind);
// Each mark as a list shows it, trimmed, with the word it stands for: what
// a screen reader says for a column of marks.
QHash<QString, QString> KindMarkWords();
