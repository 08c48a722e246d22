#pragma once
// The plain records of an accounting year and of the QIF import. Value types:
// every Money field is an amount of its own; two records are equal when every
// field is.

#include "core/Money.h"

#include <QList>
#include <QString>
#include <cstdint>

// One ledger entry; a transfer between two accounts is one entry.
struct Transaction {
    bool Expense = false;
    QString Description;
    Money Amount;
    int32_t Kind = 0;   // the category's CatNo - 1
    int32_t Day = 0;
    int32_t Month = 0;
    int32_t Year = 0;        // calendar year
    QString KindofDesc;      // category name, set only by the text import
    int32_t AccountNo = 0;   // BankNo; for a transfer the account the money leaves
    bool Transfer = false;
    bool OKTick = false;
    int32_t ToAccount = 0;   // BankNo the money enters; 0 = none
    bool Omit = false;

    bool operator==(const Transaction &) const = default;
};

struct Category {
    int32_t Type = 0;   // never given a value
    QString Description;
    Money Budget;   // -1.00 = no budget (set by whoever creates one)
    bool Expense = false;
    int32_t AccountNo = 0;
    int32_t ToAccount = 0;
    bool Transfer = false;
    int32_t CatNo = 0;   // the key

    bool operator==(const Category &) const = default;
};

// One account.
struct Bank {
    Money Initial;
    QString Description;
    QString Number;       // the user's account number, as text
    int32_t BankNo = 0;   // the key
    Money Final;          // -1.00 = not yet computed

    bool operator==(const Bank &) const = default;
};

// A recurring transaction.
struct Automatic {
    QString Name;
    int32_t Day = 0;
    QString Frequency;   // "M", "Q", "S" or "A"
    int32_t StartMonth = 0;
    Money Amount;
    int32_t Kind = 0;   // the category's CatNo - 1

    bool operator==(const Automatic &) const = default;
};

// A transaction or automatic names its category by `Kind`, the category's
// `CatNo` less one, as files store it. These two are the only place the shift
// is written; it wraps as the stored 32-bit value does, never overflowing.
inline int32_t EntryKindOf(const Category &c)
{
    return int32_t(uint32_t(c.CatNo) - 1u);
}

// The `CatNo` of the category a `Kind` names.
inline int32_t CategoryKeyOf(int32_t kind)
{
    return int32_t(uint32_t(kind) + 1u);
}

// A favourite ("define").
struct FastCode {
    QString Name;           // its identity
    QString Amount;         // the amount as typed, not a Money
    int32_t Category = 0;   // the category's CatNo itself

    bool operator==(const FastCode &) const = default;
};

// One line of a QIF record split over several categories: its category
// ("S"), memo ("E") and amount ("$") as the statement writes them.
struct QIFSplit {
    QString Category;
    QString Memo;
    QString Amount;

    bool operator==(const QIFSplit &) const = default;
};

// The raw texts of one QIF record.
struct QIFRecord {
    QString Date;
    QString Description;
    QString Amount;
    QString Memo;
    // The L line: the record's category, or the other account of a transfer
    // in brackets ("[Savings]"); the review shows it as the record's kind.
    QString Type;
    // The last line of any other code, the code included (a cheque number
    // "N1001", a cleared mark "C*").
    QString Data;
    QString Day;
    QString Month;
    QString Year;
    // Its split lines, in the statement's order (none for most records).
    QList<QIFSplit> Splits;

    bool operator==(const QIFRecord &) const = default;
};

// Every field is a value Qt may move in memory as bytes (QString, Money,
// numbers), so the record lists grow in place instead of copying each record:
// a ledger of a million entries otherwise holds twice its size while it grows.
Q_DECLARE_TYPEINFO(Transaction, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Category, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Bank, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Automatic, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(FastCode, Q_RELOCATABLE_TYPE);
