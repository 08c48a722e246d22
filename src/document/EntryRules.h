#pragma once
// The rules of entering and editing transactions, kept apart from the sheets so
// that each can be tested as a table without a screen. The sheets read their
// controls into the small structs below, call these functions, and write the
// results back.

#include "core/Money.h"
#include "core/Records.h"
#include "core/TypedAmount.h"
#include "document/CoinhrbrData.h"
#include "document/NewTransaction.h"
#include "document/TypedDate.h"
#include "document/Verdict.h"

#include <QString>

namespace entry {

// ---------------------------------------------------------------- dates

// The up and down arrows beside a day (limit 31) or month (limit 12) field.
// They neither wrap nor look at the month's length; an empty field goes up to
// "1" and stays empty going down; a text that is no whole number stays as it is.
QString ArrowUp(const QString &text, int limit);
QString ArrowDown(const QString &text);

// ---------------------------------------------------------------- entry sheet

struct EntryFields {
    QString day;
    QString month;
    bool split = false;
    // single line
    QString description;
    int categoryRow = -1;   // -1: no choice
    QString amount;         // the amount, or the split's total / balance
    // split line
    QString splitDescription;
    int splitCategoryRow = -1;
    bool splitIsTransfer = false;   // the split line's category is a transfer category
    bool splitIsExpense = false;    // the split line's category is an expense category
    QString splitAmount;
};

// A check's outcome: its message and the field it empties (document/Verdict.h).
using ::ClearField;
using ::Verdict;

struct SplitProgress;

// The refusal of a split part that would take the split's balance beyond
// 99 999 999.99 either way.
inline const QString kSplitBalanceTooLarge = QStringLiteral("Amount is too large for the split's balance");

// DataCheck: the checks in order; the first failure gives its message and the
// field it empties. Amounts are read by ReadTypedAmount: an amount that is not
// a number is refused with the reader's message and left as typed. In split
// mode, `split` (the split under way) refuses a part that would take its
// balance beyond the limit.
Verdict CheckEntry(const EntryFields &fields, int year, int startMonth, const SplitProgress *split = nullptr);

// The record builder of every new ledger entry lives with the document.
using ::BuildTransaction;
using ::IsTransferCategory;

// The new-month test: when the entry's fiscal month lies beyond doc.Months, or
// the ledger is empty, Months takes that month and the result is true.
bool ApplyNewMonth(CoinhrbrData &doc, int month);

// The running balance of a split. It is kept as an amount; the amount field
// only shows it. A field text that is still the one shown stands for the kept
// balance; a text the user changed is read as typed.
struct SplitProgress {
    int Splits = 0;           // parts saved in the current split
    bool SplitType = false;   // Expense flag of its first part
    Money Balance;            // what is left after the last part
    QString ShownText;        // what was written into the amount field

    void start()
    {
        Splits = 0;
        ShownText.clear();
    }
    // The total, or the balance left by the previous part.
    Money balanceBefore(const QString &amountFieldText) const;
    // Whether booking a part of this amount and kind would take the balance
    // beyond the limit, where Money would stop and show another figure.
    bool wouldPassLimit(const QString &amountFieldText, const Money &part, bool partExpense) const;
    // Books one saved part: uses up the balance when the part has the split's
    // own kind, gives back otherwise. Returns true when the split is complete
    // (balance 0.00). ShownText is the text to write into both amount fields.
    bool bookPart(const QString &amountFieldText, const Transaction &part);
};

// ---------------------------------------------------------------- told to a screen reader
// What a screen reader's user hears once an entry is booked or deleted,
// since the screen shows it only by a changed field or a row gone. An entry
// is told by its date, description, category and amount: "10 March, Pak &
// Save, Groceries, $56.90", a negative amount with its minus as the lists say
// it ("-$20.00", accessible::SpokenFigure).
QString EntryTold(const CoinhrbrData &doc, const Transaction &t);
// Save in the entry sheet: "Saved: <entry>."
QString SavedTold(const CoinhrbrData &doc, const Transaction &t);
// Submit of a split part, after `split` booked it: the part, what is left
// and where the keys now stand ("Split part 1 saved: <entry>. Left: 60.00,
// split 2 starts at its amount."), or that the split is complete.
QString SplitPartTold(const CoinhrbrData &doc, const Transaction &part, const SplitProgress &split,
                      bool complete);
// Delete in the register: the entry gone and the one whose row is now chosen
// (none: no row is, as in an emptied register).
QString DeletedTold(const CoinhrbrData &doc, const Transaction &gone, const Transaction *chosen);

// ---------------------------------------------------------------- favourites

inline const QString kMakeDefine = QStringLiteral("Make into Define");
inline const QString kDeleteDefine = QStringLiteral("Delete Define");
inline const QString kSaveDefine = QStringLiteral("Save Define");
inline const QString kDefineSaved = QStringLiteral("Define saved");

struct FavouriteState {
    bool Loaded = false;
    bool Unchanged = false;
    QString Caption = kMakeDefine;
};

enum class FavouriteEvent {
    Chosen,                   // a favourite loaded from the popup
    AmountOrCategoryEdited,   // either line
    DescriptionEdited,        // either line
    Deleted,                  // the button deleted the loaded favourite
    Updated,                  // the button stored the fields into a favourite of that name
    Created,                  // the button appended a new favourite
    CreationRefused,          // the checks refused the new favourite
    SingleSaved,              // a single transaction was saved
    SplitSaved,               // a split part was saved
    Cleared,                  // the program is about to refill the fields (Loaded off)
};

FavouriteState NextFavouriteState(const FavouriteState &state, FavouriteEvent event);

enum class DefineAction { Delete, Update, Create };
// What the define button does with this state when a favourite of the
// description's name does (found) or does not exist.
DefineAction ChooseDefineAction(const FavouriteState &state, bool found);

// The amount a favourite keeps as typed: empty (typed at each use) or an
// amount the reader takes. Empty when it may be kept, else the message.
QString CheckFavouriteAmount(const QString &typed);

// The text a favourite keeps for an amount that passed CheckFavouriteAmount:
// the amount's short form without grouping ("2000.00", "-12.50"), or empty.
// A text as typed can read as another figure once the number format changes
// ("2,000" typed on a "1,234.56" system reads as 2.00 where the decimal
// symbol is a comma); the short form reads back to the same figure, or is
// refused with a message, under either convention.
QString FavouriteAmountText(const QString &typed);

// Position of the first favourite with exactly this name; 0 when none.
int FindFastCode(const CoinhrbrData &doc, const QString &name);

// ---------------------------------------------------------------- edit sheet

struct EditFields {
    QString day;
    QString month;
    QString description;
    QString amount;
    int categoryRow = -1;
    bool okTick = false;
    bool omit = false;
};

// The checks of the edit sheet before the balance warning: day, month, the
// month's length (as the entry sheet checks it), description, category, and
// an amount that is empty or not a number. An amount over the limit is
// refused after the balance warning, with "Amount is too large".
QString CheckEditFields(const EditFields &fields, const CoinhrbrData &doc);

// Whether saving these fields would change any account's final balance: the
// amount, or the category's account, accounts or kind.
bool EditChangesBalance(const Transaction &t, const Category &c, const Money &newAmount);

struct EditOutcome {
    bool newMonth = false;   // Months was raised
    bool moved = false;      // the date changed and the entry was re-inserted
    int position = 0;        // where the entry stands now
};

// Rewrites the entry at transIndex from the fields (already checked) and, when
// its date changed, takes it out and puts it back in date order. Never lowers
// Months. Marks nothing; the caller does.
EditOutcome ApplyEdit(CoinhrbrData &doc, int transIndex, const EditFields &fields, const Category &c,
                      const Money &amount, int oldDate);

}   // namespace entry
