/*
 * Checks and carries out the entry and edit sheets of the register. It covers arrow-key stepping
 * of the day and month fields, the ordered checks of a new entry or split part, and the running
 * balance of a split over its parts. It also makes the sentences a screen reader says after a save
 * or deletion, the state of the favourite button, and the edit that moves an entry whose date
 * changed. The check functions only read. ApplyNewMonth, SplitProgress::bookPart and ApplyEdit
 * change state. One SplitProgress is carried from part to part: bookPart stores Balance and
 * ShownText, and balanceBefore later compares ShownText with the amount field.
 */
#include "document/EntryRules.h"

#include "core/CCNumberFormat.h"
#include "document/RegisterRows.h"
#include "platform/SpokenFigure.h"
#include "platform/WithReason.h"

namespace entry {

// ---------------------------------------------------------------- dates

QString ArrowUp(const QString &text, int limit)
{
    // Only a truly empty text becomes "1". A whole number from 1 to limit-1 steps up by one: with
    // limit 12, "11" gives "12" and "12" stays. Any other text, including "0", is returned
    // unchanged.
    const TypedWholeNumber n = ReadTypedWholeNumber(text);
    if (n.status == TypedFieldStatus::Empty && text.isEmpty())
        return QStringLiteral("1");
    if (n.status == TypedFieldStatus::Whole && n.value > 0 && n.value < limit)
        return QString::number(n.value + 1);
    return text;
}

QString ArrowDown(const QString &text)
{
    // Never goes below 1: "2" gives "1", while "1" and an empty field stay as they are.
    const TypedWholeNumber n = ReadTypedWholeNumber(text);
    if (n.status == TypedFieldStatus::Whole && n.value > 1)
        return QString::number(n.value - 1);
    return text;
}

// ---------------------------------------------------------------- entry sheet

Verdict CheckEntry(const EntryFields &f, int year, int startMonth, const SplitProgress *split)
{
    Verdict out;
    const TypedDayMonth date = ReadTypedDayMonth(f.day, f.month, year, startMonth);
    // The date is checked first; the first failure in the order below returns, with `names`
    // telling the sheet which field to focus.
    out.message = EntryDateMessage(date);
    if (!out.ok()) {
        // The first field that holds no date; a day past the month's end
        // is the day's.
        out.names = date.dayInRange && !date.monthInRange ? NamedField::Month : NamedField::Day;
        const QString field = EntryDateFieldReason(date);
        // The field reason is added only to the generic "Invalid date field" message, and only
        // then is the verdict marked as a caution.
        if (!field.isEmpty() && out.message == QStringLiteral("Invalid date field")) {
            out.message = WithReason(out.message, field);
            out.caution = true;
        }
        return out;
    }

    // Writes into `out` through the reference and returns a copy, so a caller may test the
    // returned copy and then return `out` itself, as the split checks do.
    auto fail = [&](const QString &message, NamedField names, ClearField cleared = ClearField::None) {
        out.message = message;
        out.clear = cleared;
        out.names = names;
        return out;
    };
    // One amount field, with the sheet's texts for an empty, zero or too
    // large amount; a text that is no amount keeps what the user typed.
    struct AmountTexts {
        const char *empty, *zero, *tooLarge;
    };
    // An empty amount names the field but keeps it; a zero or too large amount also clears
    // `field`.
    auto amountProblem = [&](const QString &text, AmountTexts texts, ClearField field) {
        const NamedField names = field == ClearField::SplitAmount ? NamedField::SplitAmount : NamedField::Amount;
        const TypedAmount a = ReadTypedAmount(text);
        switch (a.status) {
        case TypedAmountStatus::Empty:
            return fail(QString::fromLatin1(texts.empty), names);
        case TypedAmountStatus::NotANumber:
        case TypedAmountStatus::TooManyDecimals:
            return fail(TypedAmountMessage(a), names);
        case TypedAmountStatus::TooLarge:
            return fail(QString::fromLatin1(texts.tooLarge), names, field);
        case TypedAmountStatus::Read:
            break;
        }
        // Compare is true on equality, so this refuses an amount equal to 0.00.
        if (a.amount.Compare(Money()))
            return fail(QString::fromLatin1(texts.zero), names, field);
        return out;
    };
    const AmountTexts amountTexts {"Please specify an amount", "Amount must be non-zero",
                                   "Amount is too large"};

    if (!f.split) {
        if (f.description.isEmpty())
            return fail(QStringLiteral("Please supply a description"), NamedField::Description);
        if (f.categoryRow < 0)
            return fail(QStringLiteral("Please select a category"), NamedField::Category);
        return amountProblem(f.amount, amountTexts, ClearField::Amount);
    }

    if (f.splitDescription.isEmpty())
        return fail(QStringLiteral("Please supply a description"), NamedField::SplitDescription);
    if (f.splitCategoryRow < 0)
        return fail(QStringLiteral("Please select a category"), NamedField::SplitCategory);
    // A transfer category is refused for a split part before any amount is read.
    if (f.splitIsTransfer)
        return fail(QStringLiteral("Inappropriate category for a split transaction"), NamedField::SplitCategory);
    // The total is checked first, with its own texts, and clears the main Amount field.
    if (!amountProblem(f.amount, {"Please specify a total", "Total must be non-zero", "Total is too large"},
                       ClearField::Amount)
             .ok())
        return out;
    if (!amountProblem(f.splitAmount, amountTexts, ClearField::SplitAmount).ok())
        return out;
    // The limit test runs only when split progress is given, and it uses the part amount as read.
    if (split && split->wouldPassLimit(f.amount, ReadTypedAmount(f.splitAmount).amount, f.splitIsExpense))
        return fail(kSplitBalanceTooLarge, NamedField::SplitAmount, ClearField::SplitAmount);
    return out;
}

bool ApplyNewMonth(CoinhrbrData &doc, int month)
{
    // Months is raised to the month's fiscal index, or set to it outright when the document has no
    // entries, which may lower it; true means Months was written.
    const int index = CoinhrbrData::FiscalMonthOf(month, doc.StartMonth);
    if (doc.Months < index || doc.EntryCount == 0) {
        doc.Months = index;
        return true;
    }
    return false;
}

Money SplitProgress::balanceBefore(const QString &amountFieldText) const
{
    // Once a part is booked, an amount field still showing ShownText stands for the exact stored
    // Balance; an edited field is read again.
    if (Splits > 0 && !ShownText.isEmpty() && amountFieldText == ShownText)
        return Balance;
    return ReadTypedAmount(amountFieldText).amount;
}

bool SplitProgress::wouldPassLimit(const QString &amountFieldText, const Money &part, bool partExpense) const
{
    const Money before = balanceBefore(amountFieldText);
    // The first part, or a part of the split's own kind, subtracts from the balance; a part of the
    // other kind adds to it. True means the checked arithmetic failed.
    const bool usesUp = Splits == 0 || partExpense == SplitType;
    return !(usesUp ? before.CheckedSubtract(part) : before.CheckedAdd(part));
}

bool SplitProgress::bookPart(const QString &amountFieldText, const Transaction &part)
{
    Money b = balanceBefore(amountFieldText);
    // The first part fixes the split's kind. Example: a total of 100.00 and an expense part of
    // 30.00 leave 70.00 and return false; a second expense part of 70.00 leaves 0.00 and returns
    // true, which means the split is complete.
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

// ---------------------------------------------------------------- told to a screen reader

QString EntryTold(const CoinhrbrData &doc, const Transaction &t)
{
    // A category index of 0 or less adds no category name.
    const int category = doc.GetCatIndex(CategoryKeyOf(t.Kind));
    QStringList parts {QString::number(t.Day) + QLatin1Char(' ') + ViewText::FullMonthName(t.Month).trimmed(),
                       t.Description};
    if (category > 0)
        parts << doc.Categories[category].Description;
    // Said as the lists say a figure: a refund with its minus, never in the
    // parentheses a screen reader drops.
    parts << accessible::SpokenFigure(t.Amount.FormatValue(true));
    // Empty parts, such as an empty description, are dropped before joining.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString SavedTold(const CoinhrbrData &doc, const Transaction &t)
{
    return QStringLiteral("Saved: %1.").arg(EntryTold(doc, t));
}

QString SplitPartTold(const CoinhrbrData &doc, const Transaction &part, const SplitProgress &split,
                      bool complete)
{
    // Expects bookPart to have run already, so Splits counts the parts saved, this one included,
    // and the next part is numbered Splits + 1.
    const QString saved = QStringLiteral("Split part %1 saved: %2.").arg(split.Splits).arg(EntryTold(doc, part));
    if (complete)
        return saved + QStringLiteral(" The split is complete; the next entry starts at the day.");
    return saved
           + QStringLiteral(" Left: %1, split %2 starts at its amount.").arg(split.ShownText).arg(split.Splits + 1);
}

QString DeletedTold(const CoinhrbrData &doc, const Transaction &gone, const Transaction *chosen)
{
    const QString deleted = QStringLiteral("Deleted: %1.").arg(EntryTold(doc, gone));
    if (!chosen)
        return deleted + QStringLiteral(" No row is chosen.");
    return deleted + QStringLiteral(" Chosen: %1.").arg(EntryTold(doc, *chosen));
}

// ---------------------------------------------------------------- favourites

FavouriteState NextFavouriteState(const FavouriteState &s, FavouriteEvent event)
{
    FavouriteState n = s;
    switch (event) {
    case FavouriteEvent::Chosen:
        // Choosing a favourite loads it unchanged; edits change the caption only while one is
        // loaded.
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
    // A refused creation leaves the whole state as it was.
    case FavouriteEvent::CreationRefused:
        break;
    case FavouriteEvent::SingleSaved:
        n.Loaded = false;
        n.Unchanged = false;
        n.Caption = kMakeDefine;
        break;
    case FavouriteEvent::SplitSaved:
    // These unload the favourite but keep its caption and the Unchanged flag.
    case FavouriteEvent::Cleared:
        n.Loaded = false;
        break;
    }
    return n;
}

DefineAction ChooseDefineAction(const FavouriteState &s, bool found)
{
    // No fast code of that name means Create; Delete only when the loaded favourite is untouched;
    // every other case means Update.
    if (!found)
        return DefineAction::Create;
    return (s.Loaded && s.Unchanged) ? DefineAction::Delete : DefineAction::Update;
}

QString CheckFavouriteAmount(const QString &typed)
{
    const TypedAmount a = ReadTypedAmount(typed);
    // An empty amount passes, so a favourite may have no amount; any other unreadable or too large
    // text gives the reader's message.
    if (a.ok() || a.status == TypedAmountStatus::Empty)
        return {};
    return TypedAmountMessage(a);
}

QString FavouriteAmountText(const QString &typed)
{
    const TypedAmount a = ReadTypedAmount(typed);
    if (a.ok())
        return TypedAmountText(a.amount);
    // A readable amount is rewritten in the reader's form, an empty one gives a null text, and
    // anything else is kept as typed.
    return a.status == TypedAmountStatus::Empty ? QString() : typed;
}

int FindFastCode(const CoinhrbrData &doc, const QString &name)
{
    // Returns the first exact name match among positions 1..FastCodeCount, capped at the array
    // size; 0 when none matches.
    for (int i = 1; i <= doc.FastCodeCount && i < doc.FastCodes.size(); ++i) {
        if (doc.FastCodes[i].Name == name)
            return i;
    }
    return 0;
}

// ---------------------------------------------------------------- edit sheet

QString CheckEditFields(const EditFields &f, const CoinhrbrData &doc)
{
    // Checked in order: date, description, category and amount; the first problem's message is
    // returned.
    const QString date = EditDateMessage(ReadTypedDayMonth(f.day, f.month, doc.Year, doc.StartMonth));
    if (!date.isEmpty())
        return date;
    if (f.description.isEmpty())
        return QStringLiteral("Please enter a description");
    // A category row must lie in 0..CategoryCount-1.
    if (f.categoryRow < 0 || f.categoryRow >= doc.CategoryCount)
        return QStringLiteral("Please select a category");
    const TypedAmount amount = ReadTypedAmount(f.amount);
    // A too large amount is not refused here.
    if (!amount.ok() && amount.status != TypedAmountStatus::TooLarge)
        return TypedAmountMessage(amount);
    return {};
}

bool EditChangesBalance(const Transaction &t, const Category &c, const Money &newAmount)
{
    // A changed amount counts at once. Otherwise a copy is booked to the category, and any field
    // that booking changes counts as a change.
    if (!t.Amount.Compare(newAmount))
        return true;
    Transaction booked = t;
    BookToCategory(booked, c);
    return !(booked == t);
}

EditOutcome ApplyEdit(CoinhrbrData &doc, int transIndex, const EditFields &f, const Category &c,
                      const Money &amount, int oldDate)
{
    EditOutcome out;
    out.position = transIndex;
    // Expects a valid ledger position and fields that passed CheckEditFields. The calendar year is
    // worked out from the month with the document's year and start month.
    Transaction &t = doc.Ledger[transIndex];
    t.Day = ReadTypedWholeNumber(f.day).value;
    t.Month = ReadTypedWholeNumber(f.month).value;
    t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
    t.Description = f.description;
    BookToCategory(t, c);
    t.Amount = amount;
    t.OKTick = f.okTick;
    t.Omit = f.omit;

    const int fiscal = CoinhrbrData::FiscalMonthOf(t.Month, doc.StartMonth);
    // An edit can only raise Months, never lower it.
    if (doc.Months < fiscal) {
        doc.Months = fiscal;
        out.newMonth = true;
    }

    // oldDate is month * 100 + day: 3 May is 503. When the date differs, the entry is copied
    // first, because `t` refers into the ledger that RemoveLedgerEntry changes.
    if (t.Month * 100 + t.Day != oldDate) {
        const Transaction moved = t;
        // Out and back in at its new date.
        doc.RemoveLedgerEntry(transIndex);
        // A positive scroll position is lowered by one for the row just removed.
        if (doc.TransScrollPosition > 0)
            --doc.TransScrollPosition;
        // AddTransaction gives the entry's new position, which the outcome reports in place of
        // transIndex.
        out.position = doc.AddTransaction(moved);
        out.moved = true;
    }
    return out;
}

}   // namespace entry
