/*
 * Words and marks for the three category kinds. Income is the fall-through after both switches, so
 * a value outside the enum is shown and spoken as Income.
 */
#include "document/CategoryKinds.h"

QString KindWord(CategoryKind kind)
{
    switch (kind) {
    case CategoryKind::Expense:
        return QStringLiteral("Expense");
    case CategoryKind::Transfer:
        return QStringLiteral("Transfer");
    case CategoryKind::Income:
        break;
    }
    return QStringLiteral("Income");
}

QString KindMark(CategoryKind kind)
{
    switch (kind) {
    case CategoryKind::Expense:
        return QStringLiteral("   Exp");
    case CategoryKind::Transfer:
        return QStringLiteral("   Xfr");
    case CategoryKind::Income:
        break;
    }
    return QStringLiteral("   Inc");
}

QHash<QString, QString> KindMarkWords()
{
    QHash<QString, QString> words;
    // Marks are trimmed for the keys, so "Exp" maps to "Expense"; the hash holds three pairs.
    for (CategoryKind kind : {CategoryKind::Expense, CategoryKind::Income, CategoryKind::Transfer})
        words.insert(KindMark(kind).trimmed(), KindWord(kind));
    return words;
}
