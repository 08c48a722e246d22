#pragma once
// The rules behind the account and category windows and the two definition
// lists, without any widget: what each window checks (in order, with its
// message), what a save writes into the document, which deletions are refused,
// how a deletion closes up the keys, and how a drag reorders the arrays.
//
// Every Check* function only reads; every Apply*/Delete*/Move* function
// assumes its check passed and changes the document in one step, so a refused
// save never leaves half a change behind.
//
// Positions are array positions (1..count); popup rows are 0-based and stand
// for position row + 1; -1 is "no row chosen".

#include "core/Money.h"
#include "core/Records.h"
#include "document/CategoryKinds.h"
#include "document/Verdict.h"

#include <QList>
#include <QSet>
#include <QString>

class CoinhrbrData;

namespace DefinitionRules {

// ---- Messages ----------------------------------------------------------------
inline const QString MsgFillNumberDescription = QStringLiteral("Please fill in Number and Description");
inline const QString MsgInitialTooBig = QStringLiteral("Initial value is too big");
inline const QString MsgDuplicateNumberNew =
    QStringLiteral("That account number is already being used, please choose an unique one");
inline const QString MsgDuplicateNumberEdit =
    QStringLiteral("That account number is already being used, please use an unique one");
inline const QString MsgYearHeldInFile = QStringLiteral(
    "The year and its start month are already kept in the data file and cannot be changed here");
inline const QString MsgEnterDescription = QStringLiteral("Please enter a description");
inline const QString MsgSelectAccount = QStringLiteral("Please select an account");
inline const QString MsgSelectCategory = QStringLiteral("Please select a category");
inline const QString MsgBudgetTooBig = QStringLiteral("Budget value is too big");
inline const QString MsgSelectToAccount = QStringLiteral("Please select a To account");
inline const QString MsgSelectDifferentAccounts = QStringLiteral("Please select different accounts");
inline const QString MsgMakeAccountsDifferent = QStringLiteral("Please make from and to accounts different");
inline const QString MsgAccountChangeDenied =
    QStringLiteral("Account change denied while transactions use this category");
inline const QString MsgAccountUsedByCategory =
    QStringLiteral("Account still in use, please edit or delete category");
inline const QString MsgAccountUsedByTransaction =
    QStringLiteral("Account still in use, please edit or delete its transactions");
inline const QString MsgCategoryInUse = QStringLiteral("Declined as category is in use");
// A category's name is another category's of the year: the exchange files
// and the category popups name a category by it alone.
QString CategoryNameTaken(const QString &description);

// The outcome of a check (document/Verdict.h).
using ::ClearField;
using ::Verdict;

// ---- Amounts -------------------------------------------------------------------
// Typed amounts are read by ReadTypedAmount (core/TypedAmount.h): an empty
// field reads 0.00, a text that is not an amount is refused with the reader's
// message and left as typed, an amount over the limit with the window's own
// message, and its field is emptied.

// The no-budget value -1.00.
Money NoBudget();

// ---- The accounting year of the account windows -------------------------------
// The rows of the year popup: every year from ten years before today's year
// (or the document's year, when earlier) to two years after it (or the
// document's year, when later). documentYear 0 means the document holds none.
QList<int> YearPopupYears(int documentYear, int todayYear);

// What the year and month popups of an account window show when it opens.
struct PeriodPopups {
    int year = 0;          // the year to select
    int startMonth = 1;    // 1..12, the month to select
    bool enabled = true;   // false: both popups disabled, never written back
};
// New-account window: the document's year and start month when it holds a
// year, otherwise today's year and January; disabled once the year has
// transactions or the file holds several years.
PeriodPopups NewAccountPeriod(const CoinhrbrData &doc, int todayYear);
// Edit-account window: enabled only while the year has no transactions and
// the file holds a single year.
PeriodPopups EditAccountPeriod(const CoinhrbrData &doc, int todayYear);

// ---- Keys of new records ------------------------------------------------------------
// The key a new account or category gets: the count + 1, or past the largest
// key when that one is taken already, so no two records ever share a key.
int NextAccountKey(const CoinhrbrData &doc);
int NextCategoryKey(const CoinhrbrData &doc);

// The same rule for many new records in a row (an import): each Next() is the
// key NextAccountKey / NextCategoryKey would give once the records before it
// were appended, without a pass over the whole list for every record.
class NewKeys {
public:
    static NewKeys ForAccounts(const CoinhrbrData &doc);
    static NewKeys ForCategories(const CoinhrbrData &doc);
    // The key of the next record appended to the list; taken from then on.
    int Next();

private:
    NewKeys(QSet<int> keys, int count, int largest) : m_keys(std::move(keys)), m_count(count), m_largest(largest) { }
    QSet<int> m_keys;
    int m_count = 0;
    int m_largest = 0;
};

// ---- Accounts --------------------------------------------------------------------
struct AccountForm {
    QString number;   // as typed, never trimmed
    QString description;
    QString amount;               // the initial balance as typed
    bool periodEnabled = false;   // the popups could be changed
    int year = 0;                 // the chosen year (read only when periodEnabled)
    int startMonth = 0;           // the chosen month 1..12 (read only when periodEnabled)
};

// yearHeldInFile: the data file already stores the document's year, so a new
// Year or StartMonth could not reach it and is refused instead.
Verdict CheckNewAccount(const CoinhrbrData &doc, const AccountForm &form, bool yearHeldInFile);
// Appends the account with the next free key (AccountCount + 1), Initial and
// Final both from the typed amount; sets Year/StartMonth from enabled popups
// and FinalYear when it was 0. Returns the new account's position.
int ApplyNewAccount(CoinhrbrData &doc, const AccountForm &form);

Verdict CheckAccountEdit(const CoinhrbrData &doc, int position, const AccountForm &form, bool yearHeldInFile);
// Stores number, description and Initial (BankNo and Final untouched); sets
// Year/StartMonth only from enabled popups while the year has no transactions.
// Returns true when Year or StartMonth changed.
bool ApplyAccountEdit(CoinhrbrData &doc, int position, const AccountForm &form);

// ---- Categories ------------------------------------------------------------------
using ::CategoryKind;
using ::KindOf;
// Sets the two flags that say the kind (the one way back from KindOf).
void SetKind(Category &c, CategoryKind kind);

struct CategoryForm {
    QString description;   // as typed
    CategoryKind kind = CategoryKind::Expense;
    int accountRow = -1;     // row of the account popup (From account of a transfer)
    int toRow = -1;          // row of the To popup
    QString budget;          // the monthly budget field as typed
    bool noBudget = false;   // the "No budget" box
};

// The budget a new category stores.
Money NewCategoryBudget(CategoryKind kind, bool noBudget, const QString &typed);

// A description another category of the year has is refused (compared as
// account numbers are, CoinhrbrData::DuplicateCategories).
Verdict CheckNewCategory(const CoinhrbrData &doc, const CategoryForm &form);
// Appends the category with CatNo = the new CategoryCount; returns its CatNo.
int ApplyNewCategory(CoinhrbrData &doc, const CategoryForm &form);

// How many ledger entries are booked to the category with this key.
int EntriesBookedTo(const CoinhrbrData &doc, int catNo);
// True when any ledger entry is booked to the category with this key.
bool CategoryInUse(const CoinhrbrData &doc, int catNo);

// What the edit-category window shows when it opens on the category at `position`.
enum class BudgetControls { Field, AddBox, None };
struct CategoryEditOpening {
    CategoryKind kind = CategoryKind::Expense;
    int fromRow = -1;   // account popup row of the category's account, -1 none
    int toRow = -1;     // To popup row, -1 none
    QString description;
    BudgetControls budget = BudgetControls::None;
    QString budgetText;   // for BudgetControls::Field
};
CategoryEditOpening OpenCategoryEdit(const CoinhrbrData &doc, int position);

struct CategoryEditForm {
    QString description;
    int accountRow = -1;   // rows chosen now
    int toRow = -1;
    int fromRowAtOpening = -1;
    int toRowAtOpening = -1;
    bool budgetShown = false;    // the budget field is shown
    bool removeBudget = false;   // " Remove budget" is checked
    QString budget;              // the field as typed
};

// The budget an edited category stores.
Money EditedBudget(const Money &old, bool budgetShown, bool removeBudget, const QString &typed);

// A description changed to another category's is refused; one kept as it
// is passes, also where an older file gave it to two categories.
Verdict CheckCategoryEdit(const CoinhrbrData &doc, int position, const CategoryEditForm &form);
void ApplyCategoryEdit(CoinhrbrData &doc, int position, const CategoryEditForm &form);

// ---- Deleting ----------------------------------------------------------------------
// Empty when the account at `position` may go; otherwise the message. An account
// stays while any category names it, or any transaction names it as its account
// or as the To account of a transfer.
QString AccountDeleteRefusal(const CoinhrbrData &doc, int position);
// Removes the account and closes up the keys: every BankNo above the removed
// key, and every reference to one, is lowered by one. Balance becomes the total
// of the remaining initial balances; a register filter on the removed account
// falls back to "All Accounts" and one behind it follows its account.
void DeleteAccount(CoinhrbrData &doc, int position);

// Empty when the category at `position` may go; otherwise the message (a
// category in use: how many of the year's transactions are booked to it).
QString CategoryDeleteRefusal(const CoinhrbrData &doc, int position);
// Removes the category with its favourites and automatic transactions and
// closes up the CatNo keys and every reference to them.
void DeleteCategory(CoinhrbrData &doc, int position);

// ---- Reordering ----------------------------------------------------------------------
// Moves the record at position `from` so that it stands at position `to`
// (both 1..count); keys and references are untouched. Out-of-range positions
// change nothing and return false.
bool MoveAccount(CoinhrbrData &doc, int from, int to);
bool MoveCategory(CoinhrbrData &doc, int from, int to);

}   // namespace DefinitionRules
