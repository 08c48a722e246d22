#include "entry/EntryRules.h"

#include "core/CCNumberFormat.h"
#include "platform/DebugLog.h"

#include <cmath>

namespace entry {

// ---------------------------------------------------------------- numbers

namespace {

// Parses the leading number of text from index i on; returns the value and
// whether any digit was read.
double leadingNumberFrom(const QString &text, int i)
{
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    double value = 0;
    bool digits = false;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        value = value * 10 + (text.at(i).unicode() - '0');
        digits = true;
        ++i;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            value += scale * (text.at(i).unicode() - '0');
            scale /= 10;
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return 0;
    return negative ? -value : value;
}

// The decimal separator of typed amounts: the second character of the number
// format's text of 1.1, when it is one the parser knows.
QChar typedSeparator()
{
    const QString one = IntNumFormat().locale().toString(1.1, 'f', 1);
    if (one.size() < 2)
        return QChar();
    const QChar c = one.at(1);
    if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(' '))
        return c;
    return QChar();
}

} // namespace

double LeadingNumber(const QString &text)
{
    return leadingNumberFrom(text, 0);
}

int WholeNumber(const QString &text)
{
    const double v = LeadingNumber(text);
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483647.0)
        return -2147483647;
    return static_cast<int>(v);   // toward zero
}

TypedAmount ReadTypedAmount(const QString &input)
{
    QString text = input.trimmed();
    TypedAmount a;
    a.negative = text.contains(QLatin1Char('-'));
    const QChar sep = typedSeparator();
    const int p = sep.isNull() ? -1 : text.indexOf(sep);
    if (p < 0) {
        a.units = std::fabs(std::trunc(LeadingNumber(text)));
    } else {
        if (text.size() - p - 1 == 1)
            text.append(QLatin1Char('0'));
        a.units = std::fabs(std::trunc(LeadingNumber(text.left(p))));
        const double c = LeadingNumber(text.mid(p + 1, 2));
        a.cents = static_cast<int>(std::fabs(std::trunc(c)));
        if (a.cents > 99)
            a.cents = 99;
    }
    if (a.isZero())
        a.negative = false;
    return a;
}

QString TypedAmountText(const Money &amount)
{
    const QString shown = amount.FormatValue(false);
    if (shown.startsWith(QLatin1Char('(')) && shown.endsWith(QLatin1Char(')')))
        return QLatin1Char('-') + shown.mid(1, shown.size() - 2);
    return shown;
}

// ---------------------------------------------------------------- dates

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QString ArrowUp(const QString &text, int limit)
{
    if (text.isEmpty())
        return QStringLiteral("1");
    const double v = LeadingNumber(text);
    if (v > 0 && v < limit)
        return QString::number(v + 1, 'g', 15);
    return text;
}

QString ArrowDown(const QString &text)
{
    if (text.isEmpty())
        return text;
    const double v = LeadingNumber(text);
    if (v > 1)
        return QString::number(v - 1, 'g', 15);
    return text;
}

QString MonthLengthMessage(double day, double month, int calendarYear)
{
    if (month == 2) {
        if (IsLeapYear(calendarYear)) {
            if (day > 29)
                return QStringLiteral("Invalid day for Leap February");
        } else if (day > 28) {
            return QStringLiteral("Invalid day for non-Leap February");
        }
    }
    if (day > 30) {
        if (month == 4)
            return QStringLiteral("Invalid day for April");
        if (month == 6)
            return QStringLiteral("Invalid day for June");
        if (month == 9)
            return QStringLiteral("Invalid day for September");
        if (month == 11)
            return QStringLiteral("Invalid day for November");
    }
    return {};
}

QString CheckEntryDate(const QString &dayText, const QString &monthText, int year, int startMonth)
{
    if (dayText.isEmpty() || monthText.isEmpty())
        return QStringLiteral("Please fill all date fields");
    const double day = LeadingNumber(dayText);
    const double month = LeadingNumber(monthText);
    if (day < 1 || month < 1)
        return QStringLiteral("Invalid date field");
    if (day > 31 || month > 12)
        return QStringLiteral("Invalid date field");
    const int calendarYear = month < startMonth ? year + 1 : year;
    return MonthLengthMessage(day, month, calendarYear);
}

// ---------------------------------------------------------------- entry sheet

CheckOutcome CheckEntry(const EntryFields &f, int year, int startMonth)
{
    CheckOutcome out;
    out.message = CheckEntryDate(f.day, f.month, year, startMonth);
    if (!out.ok())
        return out;

    auto fail = [&](const char *message, ClearedField cleared = ClearedField::None) {
        out.message = QString::fromLatin1(message);
        out.cleared = cleared;
        return out;
    };

    if (!f.split) {
        if (f.description.isEmpty())
            return fail("Please supply a description");
        if (f.categoryRow < 0)
            return fail("Please select a category");
        if (f.amount.isEmpty())
            return fail("Please specify an amount");
        const TypedAmount a = ReadTypedAmount(f.amount);
        if (a.isZero())
            return fail("Amount must be non-zero", ClearedField::Amount);
        if (a.tooLarge())
            return fail("Amount is too large", ClearedField::Amount);
        return out;
    }

    if (f.splitDescription.isEmpty())
        return fail("Please supply a description");
    if (f.splitCategoryRow < 0)
        return fail("Please select a category");
    if (f.splitIsTransfer)
        return fail("Inappropriate category for a split transaction");
    if (f.amount.isEmpty())
        return fail("Please specify a total");
    const TypedAmount total = ReadTypedAmount(f.amount);
    if (total.isZero())
        return fail("Total must be non-zero", ClearedField::Amount);
    if (total.tooLarge())
        return fail("Total is too large", ClearedField::Amount);
    if (f.splitAmount.isEmpty())
        return fail("Please specify an amount");
    const TypedAmount part = ReadTypedAmount(f.splitAmount);
    if (part.isZero())
        return fail("Amount must be non-zero", ClearedField::SplitAmount);
    if (part.tooLarge())
        return fail("Amount is too large", ClearedField::SplitAmount);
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
    if (doc.Months < index || doc.EntryCount == 0) {
        doc.Months = index;
        return true;
    }
    return false;
}

Money SplitProgress::balanceBefore(const QString &amountFieldText) const
{
    if (Splits > 0 && !ShownText.isEmpty() && amountFieldText == ShownText)
        return Balance;
    Money typed;
    typed.LoadValue(amountFieldText);
    return typed;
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
    if (!found)
        return DefineAction::Create;
    return (s.Loaded && s.Unchanged) ? DefineAction::Delete : DefineAction::Update;
}

int FindFastCode(const CoinhrbrData &doc, const QString &name)
{
    for (int i = 1; i <= doc.FastCodeCount && i < doc.FastCodes.size(); ++i) {
        if (doc.FastCodes[i].Name == name)
            return i;
    }
    return 0;
}

// ---------------------------------------------------------------- edit sheet

QString CheckEditFields(const EditFields &f, const CoinhrbrData &doc)
{
    const double d = LeadingNumber(f.day);
    if (d < 1 || d > 31)
        return QStringLiteral("Invalid day");
    const double m = LeadingNumber(f.month);
    if (m < 1 || m > 12)
        return QStringLiteral("Invalid month");
    const int calendarYear = m < doc.StartMonth ? doc.Year + 1 : doc.Year;
    const QString length = MonthLengthMessage(d, m, calendarYear);
    if (!length.isEmpty())
        return length;
    if (f.description.isEmpty())
        return QStringLiteral("Please enter a description");
    if (f.categoryRow < 0 || f.categoryRow >= doc.CategoryCount)
        return QStringLiteral("Please select a category");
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
    t.Day = WholeNumber(f.day);
    t.Month = WholeNumber(f.month);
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
    if (doc.Months < fiscal) {
        doc.Months = fiscal;
        out.newMonth = true;
    }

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
        const Transaction &drop = doc.Ledger[d - 1];
        t.Day = drop.Day;
        t.Month = drop.Month;
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
        doc.Ledger.insert(d, t);
        cells.setCell(o, ColIndex, QString::number(d));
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
    cells.setCell(o, ColDate, cells.cell(n, ColDate));
    cells.setCell(o, ColDateKey, cells.cell(n, ColDateKey));
    cells.setCell(o, ColMonth, cells.cell(n, ColMonth));
    return false;
}

} // namespace entry
