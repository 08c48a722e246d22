/*
 * Holds the rules behind the transaction entry and edit sheets and the account register, apart
 * from their widgets. It covers parsing typed numbers, the checks each sheet runs before saving,
 * and the running balance of a split transaction. It also covers the favourites button's caption
 * state and the ledger changes made by an edit or a dragged register row. ApplyBalanceStep is the
 * rule for how one entry moves an account's balance, and DragRegisterRow uses it to rewrite
 * balances.
 */
#include "entry/EntryRules.h"

#include "core/CCNumberFormat.h"
#include "platform/DebugLog.h"


namespace entry {

// ---------------------------------------------------------------- numbers

int WholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    // Reads an optional sign and the leading digits and ignores the rest: " -42abc" gives -42 and
    // "abc" gives 0. Digits stop adding past 2147483647, and the result is clamped to ±2147483647.
    const bool negative = i < t.size() && t.at(i) == u'-';
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    qint64 value = 0;
    for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i) {
        if (value <= 2147483647)
            value = value * 10 + (t.at(i).unicode() - u'0');
    }
    if (value > 2147483647)
        value = 2147483647;
    return int(negative ? -value : value);
}

// ---------------------------------------------------------------- dates

QString ArrowUp(const QString &text, int limit)
{
    const TypedWholeNumber n = ReadTypedWholeNumber(text);
    // Only a truly empty field starts at 1. Blanks, a non-number or a value at or above limit come
    // back unchanged: with limit 31, "31" stays "31" and "5" becomes "6".
    if (n.status == TypedFieldStatus::Empty && text.isEmpty())
        return QStringLiteral("1");
    if (n.status == TypedFieldStatus::Whole && n.value > 0 && n.value < limit)
        return QString::number(n.value + 1);
    return text;
}

QString ArrowDown(const QString &text)
{
    const TypedWholeNumber n = ReadTypedWholeNumber(text);
    // Values of 1 or below stay as typed, so the arrow never goes under 1.
    if (n.status == TypedFieldStatus::Whole && n.value > 1)
        return QString::number(n.value - 1);
    return text;
}

// ---------------------------------------------------------------- entry sheet

CheckOutcome CheckEntry(const EntryFields &f, int year, int startMonth, const SplitProgress *split)
{
    CheckOutcome out;
    out.message = EntryDateMessage(ReadTypedDayMonth(f.day, f.month, year, startMonth));
    if (!out.ok())
        return out;

    // fail writes into out and returns a copy, so the split checks can test that copy and then
    // return out itself.
    auto fail = [&](const QString &message, ClearedField cleared = ClearedField::None) {
        out.message = message;
        out.cleared = cleared;
        return out;
    };
    // One amount field, with the sheet's texts for an empty, zero or too
    // large amount; a text that is no amount keeps what the user typed.
    struct AmountTexts {
        const char *empty, *zero, *tooLarge;
    };
    auto amountProblem = [&](const QString &text, AmountTexts texts, ClearedField field) {
        const TypedAmount a = ReadTypedAmount(text);
        // Empty and unreadable amounts keep the field so the text can be corrected; a too large or
        // zero amount names its field to be cleared.
        switch (a.status) {
        case TypedAmountStatus::Empty:
            return fail(QString::fromLatin1(texts.empty));
        case TypedAmountStatus::NotANumber:
        case TypedAmountStatus::TooManyDecimals:
            return fail(TypedAmountMessage(a.status));
        case TypedAmountStatus::TooLarge:
            return fail(QString::fromLatin1(texts.tooLarge), field);
        case TypedAmountStatus::Read:
            break;
        }
        if (a.amount.Compare(Money()))
            return fail(QString::fromLatin1(texts.zero), field);
        return out;
    };
    const AmountTexts amountTexts{"Please specify an amount", "Amount must be non-zero", "Amount is too large"};

    if (!f.split) {
        if (f.description.isEmpty())
            return fail(QStringLiteral("Please supply a description"));
        if (f.categoryRow < 0)
            return fail(QStringLiteral("Please select a category"));
        return amountProblem(f.amount, amountTexts, ClearedField::Amount);
    }

    // A split is checked part by part: the part's description and category, no transfer category,
    // then the total, then the part's amount, then the remaining balance.
    if (f.splitDescription.isEmpty())
        return fail(QStringLiteral("Please supply a description"));
    if (f.splitCategoryRow < 0)
        return fail(QStringLiteral("Please select a category"));
    if (f.splitIsTransfer)
        return fail(QStringLiteral("Inappropriate category for a split transaction"));
    if (!amountProblem(f.amount, {"Please specify a total", "Total must be non-zero", "Total is too large"},
                       ClearedField::Amount).ok())
        return out;
    if (!amountProblem(f.splitAmount, amountTexts, ClearedField::SplitAmount).ok())
        return out;
    if (split && split->wouldPassLimit(f.amount, ReadTypedAmount(f.splitAmount).amount, f.splitIsExpense))
        return fail(kSplitBalanceTooLarge, ClearedField::SplitAmount);
    return out;
}

QString KindName(bool expense, bool transfer)
{
    if (expense)
        return QStringLiteral("Expense");
    if (transfer)
        return QStringLiteral("Transfer");
    return QStringLiteral("Income");
}

bool ApplyNewMonth(CoinhrbrData &doc, int month)
{
    const int index = CoinhrbrData::FiscalMonthOf(month, doc.StartMonth);
    // Months only moves forward, except on an empty ledger, where any month sets it. True means
    // Months was set.
    if (doc.Months < index || doc.EntryCount == 0) {
        doc.Months = index;
        return true;
    }
    return false;
}

Money SplitProgress::balanceBefore(const QString &amountFieldText) const
{
    // While the amount field still shows the text bookPart wrote, the exact stored balance is used
    // instead of re-reading that text. Once the field is typed over, the typed amount counts.
    if (Splits > 0 && !ShownText.isEmpty() && amountFieldText == ShownText)
        return Balance;
    return ReadTypedAmount(amountFieldText).amount;
}

bool SplitProgress::wouldPassLimit(const QString &amountFieldText, const Money &part, bool partExpense) const
{
    const int64_t before = balanceBefore(amountFieldText).totalCents();
    // The first part, and any part of the same kind as the first, uses up the balance; a part of
    // the other kind adds to it. A 100.00 total with a first expense part of 30.00 leaves 70.00,
    // and a later income part of 30.00 brings it back to 100.00.
    const bool usesUp = Splits == 0 || partExpense == SplitType;
    const int64_t after = usesUp ? before - part.totalCents() : before + part.totalCents();
    return after > Money::LimitCents || after < -Money::LimitCents;
}

bool SplitProgress::bookPart(const QString &amountFieldText, const Transaction &part)
{
    Money b = balanceBefore(amountFieldText);
    if (Splits == 0)
        SplitType = part.Expense;
    ++Splits;
    if (part.Expense == SplitType)
        b.Subtract(part.Amount);
    else
        b.Add(part.Amount);
    Balance = b;
    ShownText = TypedAmountText(b);
    return b.Compare(Money());
}

// ---------------------------------------------------------------- favourites

FavouriteState NextFavouriteState(const FavouriteState &s, FavouriteEvent event)
{
    FavouriteState n = s;
    switch (event) {
    // Choosing loads a favourite as unchanged with the delete caption. Later edits change the
    // caption only while a favourite is loaded: an amount or category edit offers to save it, and
    // a description edit offers to make a new one.
    case FavouriteEvent::Chosen:
        n.Loaded = true;
        n.Unchanged = true;
        n.Caption = kDeleteDefine;
        break;
    case FavouriteEvent::AmountOrCategoryEdited:
        if (s.Loaded) {
            n.Caption = kSaveDefine;
            n.Unchanged = false;
        }
        break;
    case FavouriteEvent::DescriptionEdited:
        if (s.Loaded) {
            n.Caption = kMakeDefine;
            n.Unchanged = false;
        }
        break;
    case FavouriteEvent::Deleted:
        n.Loaded = false;
        n.Caption = kMakeDefine;
        break;
    case FavouriteEvent::Updated:
    case FavouriteEvent::Created:
        n.Caption = kDefineSaved;
        break;
    case FavouriteEvent::CreationRefused:
        break;
    case FavouriteEvent::SingleSaved:
        n.Loaded = false;
        n.Unchanged = false;
        n.Caption = kMakeDefine;
        break;
    case FavouriteEvent::SplitSaved:
    case FavouriteEvent::Cleared:
        n.Loaded = false;
        break;
    }
    return n;
}

DefineAction ChooseDefineAction(const FavouriteState &s, bool found)
{
    // A name not found is created, a loaded favourite left unchanged is deleted, and anything else
    // updates the favourite found.
    if (!found)
        return DefineAction::Create;
    return (s.Loaded && s.Unchanged) ? DefineAction::Delete : DefineAction::Update;
}

QString CheckFavouriteAmount(const QString &typed)
{
    const TypedAmount a = ReadTypedAmount(typed);
    // An empty amount is allowed for a favourite; only an unreadable one is reported.
    if (a.ok() || a.status == TypedAmountStatus::Empty)
        return {};
    return TypedAmountMessage(a.status);
}

int FindFastCode(const CoinhrbrData &doc, const QString &name)
{
    // Fast codes start at 1, and the loop stops at both FastCodeCount and the list size; 0 means
    // no match.
    for (int i = 1; i <= doc.FastCodeCount && i < doc.FastCodes.size(); ++i) {
        if (doc.FastCodes[i].Name == name)
            return i;
    }
    return 0;
}

// ---------------------------------------------------------------- edit sheet

QString CheckEditFields(const EditFields &f, const CoinhrbrData &doc)
{
    const QString date = EditDateMessage(ReadTypedDayMonth(f.day, f.month, doc.Year, doc.StartMonth));
    if (!date.isEmpty())
        return date;
    if (f.description.isEmpty())
        return QStringLiteral("Please enter a description");
    if (f.categoryRow < 0 || f.categoryRow >= doc.CategoryCount)
        return QStringLiteral("Please select a category");
    const TypedAmountStatus amount = ReadTypedAmount(f.amount).status;
    // Unlike the entry sheet, a too large amount passes this check.
    if (amount != TypedAmountStatus::Read && amount != TypedAmountStatus::TooLarge)
        return TypedAmountMessage(amount);
    return {};
}

bool EditChangesBalance(const Transaction &t, const Category &c, const Money &newAmount)
{
    if (!t.Amount.Compare(newAmount))
        return true;
    return t.Kind != c.CatNo - 1 || t.Expense != c.Expense
        || t.Transfer != IsTransferCategory(c) || t.AccountNo != c.AccountNo
        || t.ToAccount != c.ToAccount;
}

EditOutcome ApplyEdit(CoinhrbrData &doc, int transIndex, const EditFields &f,
                      const Category &c, const Money &amount, int oldDate)
{
    EditOutcome out;
    out.position = transIndex;
    Transaction &t = doc.Ledger[transIndex];
    t.Day = ReadTypedWholeNumber(f.day).value;
    t.Month = ReadTypedWholeNumber(f.month).value;
    t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
    t.Description = f.description;
    t.Kind = c.CatNo - 1;
    t.Expense = c.Expense;
    t.AccountNo = c.AccountNo;
    t.ToAccount = c.ToAccount;
    t.Transfer = IsTransferCategory(c);
    t.Amount = amount;
    t.OKTick = f.okTick;
    t.Omit = f.omit;

    const int fiscal = CoinhrbrData::FiscalMonthOf(t.Month, doc.StartMonth);
    // An edit into a later month of the accounting year advances Months and reports it through
    // newMonth.
    if (doc.Months < fiscal) {
        doc.Months = fiscal;
        out.newMonth = true;
    }

    // Month * 100 + Day is the date key, so 14 March is 314. Only a changed date moves the entry,
    // and the copy is taken first because t refers into the entry being removed.
    if (t.Month * 100 + t.Day != oldDate) {
        const Transaction moved = t;
        // Out and back in: the count stays, the ledger holds count - 1 entries
        // for the moment of the insertion.
        doc.Ledger.removeAt(transIndex);
        if (doc.TransScrollPosition > 0)
            --doc.TransScrollPosition;
        out.position = doc.AddTransaction(doc.EntryCount, moved);
        out.moved = true;
    }
    return out;
}

// ---------------------------------------------------------------- register

void ApplyBalanceStep(Money &b, const Transaction &t, int k)
{
    // An expense lowers the balance whatever k is. A transfer lowers it on leaving k and raises it
    // on entering k, so a transfer from k to k leaves it unchanged; anything else is income.
    if (t.Expense) {
        b.Subtract(t.Amount);
        return;
    }
    if (t.Transfer) {
        if (t.AccountNo == k)
            b.Subtract(t.Amount);
        if (t.ToAccount == k)
            b.Add(t.Amount);
        return;
    }
    b.Add(t.Amount);
}

bool DragRegisterRow(CoinhrbrData &doc, RegisterCells &cells, int o, int n, int k)
{
    AppDebug(QStringLiteral("TransListBox:DragReorder called."));
    // True keeps the row where it was, as for a negative row, no movement, or an index that names
    // no ledger entry.
    if (o < 0 || n < 0)
        return true;
    const int p = WholeNumber(cells.cell(o, ColIndex));
    AppDebug(QStringLiteral("Moving transaction #%1 from %2 to %3").arg(p).arg(o).arg(n));
    if (o == n)
        return true;
    const int d = WholeNumber(cells.cell(n, ColIndex));
    // A register out of step with the ledger moves nothing rather than the
    // wrong entry.
    if (p < 1 || p > doc.EntryCount || d < 1 || d > doc.EntryCount || p == d)
        return true;

    doc.WindowModified(QStringLiteral("Data"), true);

    Transaction t = doc.Ledger.takeAt(p);
    auto startBalance = [&](int rowAbove) {
        Money b;
        b.ReadValue(rowAbove < 0 ? doc.Initial : cells.cell(rowAbove, ColBalanceText));
        return b;
    };
    auto writeBalance = [&](int row, const Money &b) {
        cells.setCell(row, ColBalance, b.FormatValue(true));
        cells.setCell(row, ColBalanceText, b.SaveValue());
    };

    if (o < n) {
        AppDebug(QStringLiteral("Moving down, pointer = %1").arg(d));
        // Moving down, d came after p, so after takeAt the target stands at d - 1, and inserting
        // at d puts the dragged entry right after it, taking the target's date to keep the ledger
        // in date order.
        const Transaction &drop = doc.Ledger[d - 1];
        t.Day = drop.Day;
        t.Month = drop.Month;
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
        doc.Ledger.insert(d, t);
        cells.setCell(o, ColIndex, QString::number(d));
        // Row -1 stands for the account's opening balance, doc.Initial. Each row passed over moves
        // up one place, so its index drops by one and its balance is rebuilt.
        Money b = startBalance(o - 1);
        for (int r = o + 1; r <= n; ++r) {
            const int q = WholeNumber(cells.cell(r, ColIndex)) - 1;
            cells.setCell(r, ColIndex, QString::number(q));
            if (q >= 1 && q < doc.Ledger.size())
                ApplyBalanceStep(b, doc.Ledger[q], k);
            writeBalance(r, b);
        }
        ApplyBalanceStep(b, t, k);
        writeBalance(o, b);
    } else {
        AppDebug(QStringLiteral("Moving up, pointer = %1").arg(d));
        // Moving up, d lies before p and takeAt leaves it in place, so inserting at d puts the
        // dragged entry right before the target.
        const Transaction &drop = doc.Ledger[d];
        t.Day = drop.Day;
        t.Month = drop.Month;
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
        doc.Ledger.insert(d, t);
        cells.setCell(o, ColIndex, QString::number(d));
        Money b = startBalance(n - 1);
        ApplyBalanceStep(b, t, k);
        writeBalance(o, b);
        for (int r = n; r <= o - 1; ++r) {
            const int q = WholeNumber(cells.cell(r, ColIndex)) + 1;
            cells.setCell(r, ColIndex, QString::number(q));
            if (q >= 1 && q < doc.Ledger.size())
                ApplyBalanceStep(b, doc.Ledger[q], k);
            writeBalance(r, b);
        }
    }
    // The dragged row shows the date it took over; returning false lets the list move the row
    // itself.
    cells.setCell(o, ColDate, cells.cell(n, ColDate));
    cells.setCell(o, ColDateKey, cells.cell(n, ColDateKey));
    cells.setCell(o, ColMonth, cells.cell(n, ColMonth));
    return false;
}

} // namespace entry
