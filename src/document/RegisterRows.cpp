/*
 * Turns the document into the main window's list texts and its account register. BuildRegisterPass
 * walks the ledger once, keeping each shown entry's ledger position, running balance and tick.
 * BuildRegister adds every row's cell texts to such a pass. StoreRegisterState puts a pass into
 * the document, where RegisterSource reads and sets ticks and DragRegisterRow moves entries and
 * recomputes balances. DragRegisterRow therefore relies on RegisterPlaces, RegisterKey and
 * RegisterStart having been stored from the current fill.
 */
#include "document/RegisterRows.h"

#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"
#include "platform/DebugLog.h"
#include "platform/EndSignals.h"

#include <QHash>

namespace ViewText {

QStringList AccountListHeadings()
{
    return {QStringLiteral("Number"), QStringLiteral("Description"), QStringLiteral("Initial")};
}

QStringList CatListHeadings()
{
    return {QStringLiteral("Type"), QStringLiteral("Description"), QStringLiteral("Monthly Budget"),
            QStringLiteral(" ")};
}

QStringList TransListHeadings(bool wide)
{
    return EntryHeadings(kRegisterColumns, wide);
}

QStringList CatTListHeadings(bool wide)
{
    return EntryHeadings(kCategoryMonthColumns, wide);
}

QStringList CategoryLBHeadings()
{
    return {QStringLiteral("Month"), QStringLiteral("Total"), QStringLiteral("Difference"),
            QStringLiteral("Year-to-date total")};
}

QStringList MonthLBHeadings()
{
    return {QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Budget"),
            QStringLiteral("Total - Month"), QStringLiteral(" Total - YTD")};
}

QString FullMonthName(int month)
{
    static const char *names[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return {};
    return QStringLiteral("   ") + QString::fromLatin1(names[month - 1]);
}

QString ShortMonthName(int month)
{
    static const char *names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return QStringLiteral("   ") + QString::fromLatin1(names[month - 1]);
}

QList<int> TransListWidths(bool wide)
{
    return EntryWidths(kRegisterColumns, wide);
}

QList<int> CatTListWidths(bool wide)
{
    return EntryWidths(kCategoryMonthColumns, wide);
}

}   // namespace ViewText

QList<QStringList> AccountListRows(const CoinhrbrData &doc)
{
    QList<QStringList> rows;
    // Position 0 of Accounts is not a row. The loop stops at AccountCount or at the end of the
    // list, whichever comes first, so a count larger than the list shows only the records held.
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i) {
        const Bank &a = doc.Accounts[i];
        rows.append({a.Number, a.Description, a.Initial.FormatValue(true)});
    }
    return rows;
}

QList<QStringList> CategoryListRows(const CoinhrbrData &doc)
{
    QList<QStringList> rows;
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i) {
        const Category &c = doc.Categories[i];
        rows.append({KindMark(KindOf(c)), c.Description,
                     c.Budget.Positive() ? c.Budget.FormatValue(true) : QStringLiteral(" "), QString(),
                     QString()});
    }
    return rows;
}

QStringList AccountMenuRows(const CoinhrbrData &doc)
{
    // Index 0 of the popup is All Accounts, so popup index i names Accounts[i]; BuildRegisterPass
    // reads menuIndex on that footing.
    QStringList rows {ViewText::AllAccounts};
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i)
        rows.append(doc.Accounts[i].Number);
    return rows;
}

void WriteDebitCredit(QString &debit, QString &credit, const Transaction &t, int key,
                      const QString &amountText)
{
    // The sign of the amount decides which cell a side uses. For an expense of -20.00, leaving is
    // true and positive is false, so the credit cell is chosen, and it gets 20.00, formatted anew
    // from the negated amount instead of from amountText.
    const bool positive = t.Amount.Positive();
    auto side = [&](bool leaving) {
        QString &cell = leaving == positive ? debit : credit;
        if (positive) {
            cell = amountText;
        } else {
            Money negated;
            negated.Subtract(t.Amount);
            cell = negated.FormatValue(true);
        }
    };
    switch (KindOf(t)) {
    case CategoryKind::Expense:
        side(true);
        break;
    case CategoryKind::Transfer:
        // With a key, a transfer writes only the side of the account the filter names. With key 0,
        // it writes both the debit and the credit cell.
        if (key == 0 || t.AccountNo == key)
            side(true);
        if (key == 0 || t.ToAccount == key)
            side(false);
        break;
    case CategoryKind::Income:
        side(false);
        break;
    }
}

RegisterPass BuildRegisterPass(const CoinhrbrData &doc, int menuIndex)
{
    RegisterPass reg;
    // Accounts holds a slot 0, so its usable count is size - 1. The smaller of that and
    // AccountCount bounds the popup index that selects an account.
    const int accounts = std::min<int>(doc.AccountCount, int(doc.Accounts.size()) - 1);
    // A popup index beyond the accounts (a filter saved for an account that
    // is gone) shows all accounts.
    if (menuIndex >= 1 && menuIndex <= accounts) {
        reg.AccountPosition = menuIndex;
        reg.SelectionKey = doc.Accounts[menuIndex].BankNo;
    }
    const int key = reg.SelectionKey;

    // The test is on the key: an account whose BankNo is 0 shows as all accounts.
    const std::optional<int> scope = key == 0 ? std::nullopt : std::optional<int>(key);
    Money balance;
    if (!scope) {
        balance = doc.InitialTotal();
    } else {
        const Bank &account = doc.Accounts[reg.AccountPosition];
        balance.Add(account.Initial);
        reg.DescrText = account.Description;
    }
    reg.StartBalance = balance;
    reg.InitialText = balance.FormatValue(true);
    reg.InitialMoneyText = balance.SaveValue();
    reg.HideWhileFilling = doc.EntryCount > 10;

    const int entries = std::min<int>(doc.EntryCount, int(doc.Ledger.size()) - 1);
    reg.Places.reserve(key == 0 ? entries : entries / 2);
    for (int p = 1; p <= entries; ++p) {
        // Once the program is to end, the rest of a long register is not
        // worth the wait: the end follows as soon as this returns.
        if (p % kRowsBetweenEndChecks == 0 && EndSignalCaught())
            break;
        const Transaction &t = doc.Ledger[p];
        if (!CoinhrbrData::EntryTouches(t, scope))
            continue;
        CoinhrbrData::ApplyBalanceStep(balance, t, scope);
        // Only entries that touch the scope get a place, so a row number and its ledger position
        // differ once any entry is skipped.
        reg.Places.append({p, balance, t.OKTick});
    }

    reg.FinalBalance = balance;
    reg.FinalText = balance.FormatValue(true);
    return reg;
}

AccountRegister BuildRegister(const CoinhrbrData &doc, int menuIndex, bool wide)
{
    AccountRegister reg;
    // The pass is copied into the base part. Each place then becomes a row whose cells EntryTexts
    // makes for the same key and mode, so Rows[r] matches Places[r].
    static_cast<RegisterPass &>(reg) = BuildRegisterPass(doc, menuIndex);
    const EntryTexts texts(doc, kRegisterColumns, reg.SelectionKey, wide);
    reg.Rows.reserve(reg.Places.size());
    for (const EntryPlace &place : std::as_const(reg.Places)) {
        RegisterRow &row = reg.Rows.emplace_back();
        row.LedgerIndex = place.LedgerIndex;
        row.Checked = place.Checked;
        row.Balance = place.Balance;
        for (int c = 0; c < RegisterRow::CellCount; ++c)
            row.Cells[c] = texts.cell(place, c);
    }
    return reg;
}

bool RegisterSource::cellCheck(int row, int column) const
{
    // A row beyond the stored places reads as unticked instead of reading past RegisterPlaces.
    return column == ColOK && row >= 0 && row < rowCount() && m_document.RegisterPlaces[row].Checked;
}

void RegisterSource::setCellCheck(int row, int column, bool checked)
{
    if (column == ColOK && row >= 0 && row < rowCount())
        m_document.RegisterPlaces[row].Checked = checked;
}

// The pass is taken by value so that its Places can be moved into the document. TransDisplay gets
// -1 for an empty pass.
void StoreRegisterState(CoinhrbrData &doc, RegisterPass pass)
{
    doc.Initial = pass.InitialMoneyText;
    doc.TransDisplay = pass.LastRow();
    doc.RegisterKey = pass.SelectionKey;
    doc.RegisterStart = pass.StartBalance;
    doc.RegisterPlaces = std::move(pass.Places);
}

bool DragRegisterRow(CoinhrbrData &doc, int o, int n)
{
    AppDebug(QStringLiteral("TransListBox:DragReorder called."));
    // A negative row keeps the row in place. entryAt also gives 0 for a row past the places, which
    // the range test below turns into the same answer.
    if (o < 0 || n < 0)
        return true;
    // The ledger position register row `row` shows; 0 when there is no such row.
    auto entryAt = [&doc](int row) {
        return row < doc.RegisterPlaces.size() ? doc.RegisterPlaces[row].LedgerIndex : 0;
    };
    const int p = entryAt(o);
    AppDebug(QStringLiteral("Moving transaction #%1 from %2 to %3").arg(p).arg(o).arg(n));
    if (o == n)
        return true;
    const int d = entryAt(n);
    // Places out of step with the ledger move nothing rather than the wrong entry.
    if (p < 1 || p > doc.EntryCount || d < 1 || d > doc.EntryCount || p == d)
        return true;

    doc.WindowModified(Changed::Data, true);
    AppDebug(QStringLiteral("Moving %1, pointer = %2")
                 .arg(o < n ? QStringLiteral("down") : QStringLiteral("up"))
                 .arg(d));
    // The entry takes the drop row's date and stands next to its entry.
    Transaction &moving = doc.Ledger[p];
    // Dragging an entry dated 3 March onto a row dated 10 April gives it Day 10, Month 4 and the
    // calendar year of month 4, before it is moved next to the drop entry.
    moving.Day = doc.Ledger[d].Day;
    moving.Month = doc.Ledger[d].Month;
    moving.Year = CoinhrbrData::CalendarYearOf(moving.Month, doc.Year, doc.StartMonth);
    doc.MoveLedgerEntry(p, d);

    // The places from the higher of the two rows to the lower, as they stand
    // once the list has moved the row: the entries between shift by one
    // position.
    QList<CoinhrbrData::RegisterPlace> &places = doc.RegisterPlaces;
    places.move(o, n);
    // The moved row is given position d, the drop entry's position before the move.
    places[n].LedgerIndex = d;
    const int first = std::min(o, n);
    const int last = std::max(o, n);
    // Moving down shifts the entries in between up one ledger position, so their places lose one;
    // moving up adds one. With o = 2 and n = 5, rows 2 to 4 drop by one and row 5 names d.
    const int shift = o < n ? -1 : 1;
    const std::optional<int> scope =
        doc.RegisterKey == 0 ? std::nullopt : std::optional<int>(doc.RegisterKey);
    // Balances before the lower row are unchanged, so the walk restarts from the row above it, or
    // from the stored start balance at row 0. Rows past the higher row keep their balances, since
    // the same entries still come before them.
    Money balance = first == 0 ? doc.RegisterStart : places[first - 1].Balance;
    for (int r = first; r <= last; ++r) {
        CoinhrbrData::RegisterPlace &place = places[r];
        if (r != n)
            place.LedgerIndex += shift;
        // A position outside the ledger carries the balance forward unchanged instead of reading
        // past the ledger.
        if (place.LedgerIndex >= 1 && place.LedgerIndex < doc.Ledger.size())
            CoinhrbrData::ApplyBalanceStep(balance, doc.Ledger[place.LedgerIndex], scope);
        place.Balance = balance;
    }
    // false tells the list to move the row itself.
    return false;
}
