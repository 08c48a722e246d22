/*
 * Checks and applies the account and category definition sheets, and also deletes and reorders
 * those records in the document's 1-based lists, where slot 0 is unused. Each Check function
 * returns a Verdict naming the field to report. The matching Apply or Delete function expects that
 * check to have passed and indexes records with no bounds test of its own. New keys come from
 * NewKeys, which gives count + 1 unless that key is taken. Deleting a record closes up the key
 * numbering: every larger key in the records that refer to it drops by one.
 */
#include "document/DefinitionRules.h"

#include "core/TypedAmount.h"
#include "document/CoinhrbrData.h"
#include "platform/WithReason.h"

#include <algorithm>

namespace DefinitionRules {

namespace {

// Rows are 0-based popup rows, and row r names the record at position r + 1, which is how the
// Apply functions index it.
bool validAccountRow(const CoinhrbrData &doc, int row)
{
    return row >= 0 && row < doc.AccountCount;
}

// Positions are 1-based list indexes, so a count of 0 rejects every position.
bool validPosition(int position, int count)
{
    return position >= 1 && position <= count;
}

// The keys of the records 1..count of a list, for the key rule of NewKeys.
template<typename Record, typename KeyOf>
QSet<int> keysOf(const QList<Record> &records, int count, KeyOf keyOf, int *largest)
{
    QSet<int> keys;
    *largest = 0;
    // Slot 0 is skipped. The i < size bound stops a count larger than the list from reading past
    // its end.
    for (int i = 1; i <= count && i < records.size(); ++i) {
        const int k = keyOf(records[i]);
        *largest = std::max(*largest, k);
        keys.insert(k);
    }
    return keys;
}

// The refusal of a typed amount: the reader's message for a text that is no
// amount, the window's own when it is over the limit. Empty reads 0.00. The
// reader speaks of "the amount" whatever the field, so the field it was is
// named under it.
Verdict amountVerdict(const QString &typed, const QString &tooLarge, ClearField field,
                      const QString &fieldName)
{
    // Only the TooLarge verdict carries a field to clear. The category checks test that field to
    // tell an oversized amount apart from text that is no amount.
    const TypedAmount read = ReadTypedAmount(typed);
    switch (read.status) {
    case TypedAmountStatus::Read:
    case TypedAmountStatus::Empty:
        return {};
    case TypedAmountStatus::TooLarge:
        return {tooLarge, field};
    case TypedAmountStatus::NotANumber:
    case TypedAmountStatus::TooManyDecimals:
        break;
    }
    return {WithReason(TypedAmountMessage(read),
                       QStringLiteral("The %1 field holds \"%2\"").arg(fieldName, typed.trimmed()))};
}

// The verdict, asking about `field`.
Verdict about(Verdict verdict, NamedField field)
{
    verdict.names = field;
    return verdict;
}

// Number and description are asked for together: the keys go to the first
// one missing.
Verdict fillNumberDescription(const AccountForm &form)
{
    // When both fields are empty, Number is named.
    return about({MsgFillNumberDescription}, form.number.isEmpty() ? NamedField::Number : NamedField::Description);
}

bool periodChanges(const CoinhrbrData &doc, const AccountForm &form)
{
    // With the period popups disabled, the form's year and month are ignored and no change is
    // seen.
    return form.periodEnabled && (form.year != doc.Year || form.startMonth != doc.StartMonth);
}

}   // namespace

// ---------------------------------------------------------------- amounts

Money NoBudget()
{
    // This negative value marks no budget. typedBudget can never produce it, because it turns
    // every non-positive amount into zero.
    return Money::fromParts(-1, 0);
}

// ---------------------------------------------------------------- year popups

QList<int> YearPopupYears(int documentYear, int todayYear)
{
    // The range runs ten years before today to two years after, widened to take in the document's
    // year. Example: with today Y and a document year of Y-15 the list is Y-15..Y+2; with document
    // year 0 it is Y-10..Y+2.
    int first = todayYear - 10;
    int last = todayYear + 2;
    if (documentYear > 0) {
        first = std::min(first, documentYear);
        last = std::max(last, documentYear);
    }
    QList<int> years;
    years.reserve(last - first + 1);
    for (int y = first; y <= last; ++y)
        years.append(y);
    return years;
}

namespace {
PeriodPopups shownPeriod(const CoinhrbrData &doc, int todayYear)
{
    PeriodPopups p;
    // The document's year counts only with a start month from 1 to 12. Otherwise the popups show
    // today's year starting at month 1.
    const bool holdsYear = doc.Year > 0 && doc.StartMonth >= 1 && doc.StartMonth <= 12;
    p.year = holdsYear ? doc.Year : todayYear;
    p.startMonth = holdsYear ? doc.StartMonth : 1;
    return p;
}
}   // namespace

PeriodPopups NewAccountPeriod(const CoinhrbrData &doc, int todayYear)
{
    PeriodPopups p = shownPeriod(doc, todayYear);
    // With accounts present, the period stays open only while there are no entries and the file is
    // not multi-year, the same rule EditAccountPeriod uses.
    if (doc.AccountCount > 0)
        p.enabled = doc.EntryCount == 0 && !doc.MultiYear;
    else
        // Without accounts the year stays open, except in a file of several
        // years, and never once entries exist (their dates belong to it).
        p.enabled = doc.EntryCount == 0 && !(doc.MultiYear && doc.NumYears > 0);
    return p;
}

PeriodPopups EditAccountPeriod(const CoinhrbrData &doc, int todayYear)
{
    PeriodPopups p = shownPeriod(doc, todayYear);
    p.enabled = doc.EntryCount == 0 && !doc.MultiYear;
    return p;
}

// ---------------------------------------------------------------- keys

NewKeys NewKeys::ForAccounts(const CoinhrbrData &doc)
{
    int largest = 0;
    // Each account's key is its BankNo.
    QSet<int> keys = keysOf(doc.Accounts, doc.AccountCount, [](const Bank &b) { return int(b.BankNo); }, &largest);
    return NewKeys(std::move(keys), doc.AccountCount, largest);
}

NewKeys NewKeys::ForCategories(const CoinhrbrData &doc)
{
    int largest = 0;
    QSet<int> keys =
        keysOf(doc.Categories, doc.CategoryCount, [](const Category &x) { return int(x.CatNo); }, &largest);
    return NewKeys(std::move(keys), doc.CategoryCount, largest);
}

// A key for a new record: count + 1, which is free while the keys run 1..count.
// Data that breaks that rule (a key above the count already taken) must not
// give two records one key, so the key then goes past the largest one.
int NewKeys::Next()
{
    // Example: count 3 with keys {1,2,5} gives 4. Count 3 with keys {1,4,5} finds 4 taken and
    // gives 6. The key and the count are recorded, so one NewKeys object returns distinct keys
    // over several calls.
    int key = m_count + 1;
    if (m_keys.contains(key))
        key = m_largest + 1;
    m_keys.insert(key);
    m_largest = std::max(m_largest, key);
    ++m_count;
    return key;
}

// A fresh NewKeys is built from the document on each call, so two calls with no append in between
// return the same key.
int NextAccountKey(const CoinhrbrData &doc)
{
    return NewKeys::ForAccounts(doc).Next();
}

int NextCategoryKey(const CoinhrbrData &doc)
{
    return NewKeys::ForCategories(doc).Next();
}

// ---------------------------------------------------------------- accounts

Verdict CheckNewAccount(const CoinhrbrData &doc, const AccountForm &form, bool yearHeldInFile)
{
    // The order of the tests decides which message is shown: missing fields first, then the
    // amount, then a duplicate number, then the period.
    if (form.number.isEmpty() || form.description.isEmpty())
        return fillNumberDescription(form);
    if (const Verdict v =
            amountVerdict(form.amount, MsgInitialTooBig, ClearField::Amount, QStringLiteral("Initial Funds"));
        !v.ok())
        return about(v, NamedField::Amount);
    if (doc.DuplicateAccounts(form.number, 0))
        return about({MsgDuplicateNumberNew}, NamedField::Number);
    if (yearHeldInFile && periodChanges(doc, form))
        return about({MsgYearHeldInFile}, NamedField::Period);
    return {};
}

int ApplyNewAccount(CoinhrbrData &doc, const AccountForm &form)
{
    // The key is taken before the append, while the new record is not yet counted.
    Bank account;
    account.Description = form.description;
    account.Number = form.number;
    account.BankNo = NextAccountKey(doc);
    account.Initial = ReadTypedAmount(form.amount).amount;
    // A new account has no entries, so its final balance starts at its initial funds.
    account.Final = account.Initial;
    doc.AppendAccount(account);
    if (form.periodEnabled) {
        doc.Year = form.year;
        doc.StartMonth = form.startMonth;
    }
    // While FinalYear is still 0 it takes the document year, which the form may have just set.
    if (doc.FinalYear == 0)
        doc.FinalYear = doc.Year;
    // Returns the account count after the append.
    return doc.AccountCount;
}

namespace {

// A balance carried forward from the year before can pass what may be
// typed: left as the edit sheet showed it, it is kept, not refused.
bool initialKept(const Bank &account, const QString &typed)
{
    // Example: an over-limit initial balance that is shown as its own text and left untouched
    // compares equal and is kept. Any change to the text makes it checked again.
    return !account.Initial.WithinLimit() && typed.trimmed() == TypedAmountText(account.Initial);
}

}   // namespace

Verdict CheckAccountEdit(const CoinhrbrData &doc, int position, const AccountForm &form, bool yearHeldInFile)
{
    if (!validPosition(position, doc.AccountCount))
        return {MsgSelectAccount};
    if (form.number.isEmpty() || form.description.isEmpty())
        return fillNumberDescription(form);
    // Unlike CheckNewAccount, the duplicate test comes before the amount and is given the edited
    // position.
    if (doc.DuplicateAccounts(form.number, position))
        return about({MsgDuplicateNumberEdit}, NamedField::Number);
    if (const Verdict v =
            amountVerdict(form.amount, MsgInitialTooBig, ClearField::Amount, QStringLiteral("Initial Funds"));
        !v.ok() && !initialKept(doc.Accounts[position], form.amount))
        return about(v, NamedField::Amount);
    // Once entries exist, ApplyAccountEdit drops any period change, so only documents without
    // entries are tested here.
    if (doc.EntryCount == 0 && yearHeldInFile && periodChanges(doc, form))
        return about({MsgYearHeldInFile}, NamedField::Period);
    return {};
}

bool ApplyAccountEdit(CoinhrbrData &doc, int position, const AccountForm &form)
{
    // Expects CheckAccountEdit to have passed for this position.
    Bank &account = doc.Accounts[position];
    account.Number = form.number;
    account.Description = form.description;
    if (!initialKept(account, form.amount))
        account.Initial = ReadTypedAmount(form.amount).amount;
    // Returns whether the document period changed. When entries are present, the form's period is
    // not applied.
    if (doc.EntryCount != 0 || !periodChanges(doc, form))
        return false;
    doc.Year = form.year;
    doc.StartMonth = form.startMonth;
    return true;
}

// ---------------------------------------------------------------- categories

void SetKind(Category &c, CategoryKind kind)
{
    // Any kind other than Expense or Transfer clears both flags.
    c.Expense = kind == CategoryKind::Expense;
    c.Transfer = kind == CategoryKind::Transfer;
}

namespace {
Money typedBudget(const QString &typed)
{
    // A zero or negative typed budget is stored as 0.00.
    Money budget = ReadTypedAmount(typed).amount;
    if (!budget.Positive())
        budget.SetValue(0, 0);
    return budget;
}
}   // namespace

Money NewCategoryBudget(CategoryKind kind, bool noBudget, const QString &typed)
{
    // A transfer never keeps a budget, whatever was typed.
    if (kind == CategoryKind::Transfer || noBudget)
        return NoBudget();
    return typedBudget(typed);
}

QString CategoryNameTaken(const QString &description)
{
    return QStringLiteral("A category named \"%1\" already exists: please choose another name").arg(description);
}

Verdict CheckNewCategory(const CoinhrbrData &doc, const CategoryForm &form)
{
    // The checks run in order: description, duplicate name, account, budget, then the transfer's
    // second account.
    if (form.description.isEmpty())
        return about({MsgEnterDescription}, NamedField::Description);
    if (doc.DuplicateCategories(form.description, 0))
        return about({CategoryNameTaken(form.description)}, NamedField::Description);
    if (!validAccountRow(doc, form.accountRow))
        return about({MsgSelectAccount}, NamedField::Account);
    // The limit is tested whatever the kind: a hidden oversized budget is
    // reported and emptied, so the next save goes through. A budget that is
    // no amount is refused only while it is used.
    const Verdict budget =
        amountVerdict(form.budget, MsgBudgetTooBig, ClearField::Budget, QStringLiteral("Monthly Budget"));
    const bool budgetUsed = form.kind != CategoryKind::Transfer && !form.noBudget;
    // Example: a transfer whose hidden budget is oversized is refused with Budget as the field to
    // clear. The same transfer with budget text that is no amount passes.
    if (!budget.ok() && (budgetUsed || budget.clear == ClearField::Budget))
        return about(budget, NamedField::Budget);
    if (form.kind == CategoryKind::Transfer) {
        if (!validAccountRow(doc, form.toRow))
            return about({MsgSelectToAccount}, NamedField::ToAccount);
        if (form.toRow == form.accountRow)
            return about({MsgSelectDifferentAccounts}, NamedField::ToAccount);
    }
    return {};
}

int ApplyNewCategory(CoinhrbrData &doc, const CategoryForm &form)
{
    Category c;
    c.Description = form.description;
    // The row is 0-based and the list 1-based, hence the + 1. The category stores the account's
    // key, not its row.
    c.AccountNo = doc.Accounts[form.accountRow + 1].BankNo;
    // Only a transfer names a second account; every other kind stores 0.
    c.ToAccount = form.kind == CategoryKind::Transfer ? doc.Accounts[form.toRow + 1].BankNo : 0;
    c.Budget = NewCategoryBudget(form.kind, form.noBudget, form.budget);
    SetKind(c, form.kind);
    // The key is taken before the append, so the new category is not yet counted.
    c.CatNo = NextCategoryKey(doc);
    doc.AppendCategory(c);
    return c.CatNo;
}

int EntriesBookedTo(const CoinhrbrData &doc, int catNo)
{
    int booked = 0;
    // Slot 0 is skipped as in the other lists. An entry counts as booked to this category when
    // CategoryKeyOf of its Kind gives the category's key.
    for (int i = 1; i <= doc.EntryCount && i < doc.Ledger.size(); ++i)
        if (CategoryKeyOf(doc.Ledger[i].Kind) == catNo)
            ++booked;
    return booked;
}

bool CategoryInUse(const CoinhrbrData &doc, int catNo)
{
    return EntriesBookedTo(doc, catNo) > 0;
}

CategoryEditOpening OpenCategoryEdit(const CoinhrbrData &doc, int position)
{
    CategoryEditOpening o;
    // An invalid position returns the default-constructed opening.
    if (!validPosition(position, doc.CategoryCount))
        return o;
    const Category &c = doc.Categories[position];
    o.kind = KindOf(c);
    // GetBankIndex gives a 1-based position, so the rows come out 0-based. An account that is gone
    // yields 0 and so row -1, which is the same 0 that CheckCategoryEdit tests for its message.
    o.fromRow = doc.GetBankIndex(c.AccountNo) - 1;
    o.toRow = c.ToAccount > 0 ? doc.GetBankIndex(c.ToAccount) - 1 : -1;
    o.description = c.Description;
    // A positive budget opens the field showing its text. Otherwise a transfer shows no budget
    // controls and every other kind shows the box to add one.
    if (c.Budget.Positive()) {
        o.budget = BudgetControls::Field;
        o.budgetText = TypedAmountText(c.Budget);
    } else {
        o.budget = o.kind == CategoryKind::Transfer ? BudgetControls::None : BudgetControls::AddBox;
    }
    return o;
}

Money EditedBudget(const Money &old, bool budgetShown, bool removeBudget, const QString &typed)
{
    // With the budget controls hidden, the stored budget is kept as it is, including the no-budget
    // mark.
    if (!budgetShown)
        return old;
    if (removeBudget)
        return NoBudget();
    return typedBudget(typed);
}

namespace {
bool accountsChanged(const CategoryEditForm &form)
{
    // The rows are compared with those recorded when the sheet opened, so a choice left untouched
    // never counts as a change.
    return form.accountRow != form.fromRowAtOpening || form.toRow != form.toRowAtOpening;
}
}   // namespace

Verdict CheckCategoryEdit(const CoinhrbrData &doc, int position, const CategoryEditForm &form)
{
    if (!validPosition(position, doc.CategoryCount))
        return {MsgSelectCategory};
    const Category &c = doc.Categories[position];
    // The duplicate test runs only when the category has been renamed.
    if (form.description != c.Description && doc.DuplicateCategories(form.description, position))
        return about({CategoryNameTaken(form.description)}, NamedField::Description);
    if (!validAccountRow(doc, form.accountRow)) {
        // Neither popup with a row (an expense or income category whose
        // account is gone has no To row either) reads as the same account
        // twice.
        const bool toChosen = KindOf(c) == CategoryKind::Transfer && validAccountRow(doc, form.toRow);
        if (toChosen)
            return about({MsgSelectAccount}, NamedField::Account);
        if (KindOf(c) == CategoryKind::Transfer)
            return about({MsgMakeAccountsDifferent}, NamedField::Account);
        // For a category that is not a transfer, the message tells apart a stored account key that
        // no longer exists from a row that simply is not chosen.
        const QString choose = QStringLiteral("choose the category's account in the Account menu, then Save");
        return about({WithReason(
            MsgMakeAccountsDifferent,
            doc.GetBankIndex(c.AccountNo) == 0
                ? QStringLiteral("The account of \"%1\" no longer exists: %2").arg(c.Description, choose)
                : QStringLiteral("No account is chosen for \"%1\": %2").arg(c.Description, choose))},
                     NamedField::Account);
    }
    if (KindOf(c) == CategoryKind::Transfer) {
        if (!validAccountRow(doc, form.toRow))
            return about({MsgSelectToAccount}, NamedField::ToAccount);
        if (form.toRow == form.accountRow)
            return about({MsgMakeAccountsDifferent}, NamedField::ToAccount);
    }
    // The accounts may not change once any entry is booked to this category.
    if (accountsChanged(form) && CategoryInUse(doc, c.CatNo))
        return about({MsgAccountChangeDenied}, NamedField::Account);
    if (form.budgetShown) {
        // " Remove budget" stores no budget whatever the field holds, within the limit.
        const Verdict budget =
            amountVerdict(form.budget, MsgBudgetTooBig, ClearField::Budget, QStringLiteral("Monthly Budget"));
        // Example: with Remove budget ticked, text that is no amount passes, but an oversized
        // amount is still refused.
        if (!budget.ok() && (!form.removeBudget || budget.clear == ClearField::Budget))
            return about(budget, NamedField::Budget);
    }
    return {};
}

void ApplyCategoryEdit(CoinhrbrData &doc, int position, const CategoryEditForm &form)
{
    // Expects CheckCategoryEdit to have passed. The account keys are rewritten only when the rows
    // differ from those at opening.
    Category &c = doc.Categories[position];
    c.Description = form.description;
    if (accountsChanged(form)) {
        c.AccountNo = doc.Accounts[form.accountRow + 1].BankNo;
        if (KindOf(c) == CategoryKind::Transfer)
            c.ToAccount = doc.Accounts[form.toRow + 1].BankNo;
    }
    c.Budget = EditedBudget(c.Budget, form.budgetShown, form.removeBudget, form.budget);
}

// ---------------------------------------------------------------- deleting

namespace {
// The stored flag, not the kind: a record that carries both flags counts as
// an expense, yet keeps the ToAccount the file holds pointing at its account.
bool isTransfer(const Category &c)
{
    return c.Transfer;
}
bool isTransfer(const Transaction &t)
{
    return t.Transfer;
}

template<typename Record> bool namesAccount(const Record &r, int key)
{
    // An account is named either as the main account or, for transfers only, as the to-account.
    return r.AccountNo == key || (isTransfer(r) && r.ToAccount == key);
}

template<typename Record> void closeUpAccount(Record &r, int key)
{
    // Keys above the deleted one drop by one, which matches the renumbering DeleteAccount applies
    // to the accounts themselves.
    if (r.AccountNo > key)
        --r.AccountNo;
    if (isTransfer(r) && r.ToAccount > key)
        --r.ToAccount;
}
}   // namespace

QString AccountDeleteRefusal(const CoinhrbrData &doc, int position)
{
    if (!validPosition(position, doc.AccountCount))
        return MsgSelectAccount;
    // Refuses while any category or ledger entry names the account's key, and categories are
    // checked first.
    const int key = doc.Accounts[position].BankNo;
    for (int i = 1; i <= doc.CategoryCount; ++i)
        if (namesAccount(doc.Categories[i], key))
            return MsgAccountUsedByCategory;
    for (int i = 1; i <= doc.EntryCount; ++i)
        if (namesAccount(doc.Ledger[i], key))
            return MsgAccountUsedByTransaction;
    return {};
}

void DeleteAccount(CoinhrbrData &doc, int position)
{
    // Meant to follow an empty AccountDeleteRefusal, so no record still names the key and only
    // larger keys need closing up.
    const int key = doc.Accounts[position].BankNo;
    doc.RemoveAccount(position);
    for (int i = 1; i <= doc.AccountCount; ++i)
        if (doc.Accounts[i].BankNo > key)
            --doc.Accounts[i].BankNo;
    for (int i = 1; i <= doc.CategoryCount; ++i)
        closeUpAccount(doc.Categories[i], key);
    for (int i = 1; i <= doc.EntryCount; ++i)
        closeUpAccount(doc.Ledger[i], key);

    // The balance is reset to InitialTotal of the accounts that remain.
    doc.Balance = doc.InitialTotal();

    // The register's filter is a popup row, i.e. a position: keep it on the
    // same account, and show all accounts when its account is gone.
    int &filter = doc.TransMenuIndex;
    // Example: with the filter on row 3 and position 2 deleted, the filter becomes 2 and stays on
    // the same account. With the filter on row 2 it becomes 0.
    if (filter == position)
        filter = 0;
    else if (filter > position)
        --filter;
    // A filter out of range for any other reason falls back to all accounts.
    if (filter < 0 || filter > doc.AccountCount)
        filter = 0;
}

QString CategoryDeleteRefusal(const CoinhrbrData &doc, int position)
{
    if (!validPosition(position, doc.CategoryCount))
        return MsgSelectCategory;
    const Category &c = doc.Categories[position];
    const int booked = EntriesBookedTo(doc, c.CatNo);
    if (booked == 0)
        return {};
    // Example: 3 booked entries give "3 transactions of this year are booked to" and "them"; one
    // entry gives the singular and "it".
    const bool one = booked == 1;
    const QString count = one ? QStringLiteral("1 transaction of this year is")
                              : QString::number(booked) + QStringLiteral(" transactions of this year are");
    const QString them = one ? QStringLiteral("it") : QStringLiteral("them");
    return WithReason(MsgCategoryInUse, count + QStringLiteral(" booked to \"") + c.Description
                                            + QStringLiteral("\": give ") + them
                                            + QStringLiteral(" another category or delete ") + them
                                            + QStringLiteral(" first, then delete the category."));
}

void DeleteCategory(CoinhrbrData &doc, int position)
{
    // The key and the entry kind are read before the removal. Fast codes refer to a category by
    // its key, while automatics and ledger entries refer to it by entry kind.
    const int key = doc.Categories[position].CatNo;
    const int kind = EntryKindOf(doc.Categories[position]);
    doc.RemoveCategory(position);

    // The loop runs backwards so that removing an item cannot skip the one after it.
    for (int i = doc.FastCodeCount; i >= 1; --i)
        if (doc.FastCodes[i].Category == key)
            doc.RemoveFastCode(i);
    for (int i = 1; i <= doc.FastCodeCount; ++i)
        if (doc.FastCodes[i].Category > key)
            --doc.FastCodes[i].Category;

    // Automatics of the deleted kind are removed, also walking backwards.
    for (int i = doc.AutomaticCount; i >= 1; --i)
        if (doc.Automatics[i].Kind == kind)
            doc.RemoveAutomatic(i);
    for (int i = 1; i <= doc.AutomaticCount; ++i)
        if (doc.Automatics[i].Kind > kind)
            --doc.Automatics[i].Kind;

    // Ledger entries are only renumbered, never removed; the delete is meant to follow an empty
    // CategoryDeleteRefusal.
    for (int i = 1; i <= doc.EntryCount; ++i)
        if (doc.Ledger[i].Kind > kind)
            --doc.Ledger[i].Kind;
    // Category keys close up last, after every reference was matched against the old key value.
    for (int i = 1; i <= doc.CategoryCount; ++i)
        if (doc.Categories[i].CatNo > key)
            --doc.Categories[i].CatNo;

    // The summaries and the graph may still show the category that went.
    doc.GraphValid = false;
    doc.ClearAllMenus = true;
}

// ---------------------------------------------------------------- reordering

namespace {
template<typename Record> bool moveRecord(QList<Record> &records, int count, int from, int to)
{
    // The list must hold slot 0 plus count records. If a position is out of range or the list is
    // too short, nothing moves and false is returned.
    if (!validPosition(from, count) || !validPosition(to, count) || count >= records.size())
        return false;
    // Moving shifts the records in between, so their positions change while their keys stay with
    // them.
    if (from != to)
        records.move(from, to);
    return true;
}
}   // namespace

bool MoveAccount(CoinhrbrData &doc, int from, int to)
{
    // Only the order changes; account keys are not renumbered.
    return moveRecord(doc.Accounts, doc.AccountCount, from, to);
}

bool MoveCategory(CoinhrbrData &doc, int from, int to)
{
    return moveRecord(doc.Categories, doc.CategoryCount, from, to);
}

}   // namespace DefinitionRules
