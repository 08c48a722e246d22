#include "document/RegisterRows.h"

#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"
#include "platform/DebugLog.h"
#include "platform/EndSignals.h"

#include <QHash>

namespace ViewText {

QString KindMark(bool expense, bool transfer)
{
    if (expense)
        return QStringLiteral("   Exp");
    if (transfer)
        return QStringLiteral("   Xfr");
    return QStringLiteral("   Inc");
}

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
    return {QStringLiteral("OK"),
            QStringLiteral("Date"),
            QStringLiteral("Description"),
            QStringLiteral("Category"),
            wide ? QStringLiteral("Debit") : QStringLiteral("Type"),
            wide ? QStringLiteral("Credit") : QStringLiteral("Amount"),
            QStringLiteral("Balance"),
            QStringLiteral(" "),
            QStringLiteral("Index"),
            QStringLiteral("YYMMDD"),
            QStringLiteral("Acnt #"),
            QString()};
}

QStringList CatTListHeadings(bool wide)
{
    return {QStringLiteral("Date"),
            QStringLiteral("Description"),
            QStringLiteral("Category"),
            wide ? QStringLiteral("Debit") : QStringLiteral("Type"),
            wide ? QStringLiteral("Credit") : QStringLiteral("Amount"),
            QStringLiteral("Total"),
            QStringLiteral(" "),
            QString(),
            QStringLiteral("YYMMDD"),
            QStringLiteral("Acnt #"),
            QString()};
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
    if (wide)
        return {28, 75, 200, 100, 120, 120, 119, 0, 0, 0, 0};
    return {28, 75, 150, 100, 50, 120, 118, 16, 0, 0, 0};
}

QList<int> CatTListWidths(bool wide)
{
    if (wide)
        return {75, 200, 100, 120, 120, 119, 16, 0, 0, 0, 0};
    return {75, 150, 100, 50, 120, 119, 16, 0, 0, 0, 0};
}

}   // namespace ViewText

QList<QStringList> AccountListRows(const CoinhrbrData &doc)
{
    QList<QStringList> rows;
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
        rows.append({ViewText::KindMark(c.Expense, c.Transfer), c.Description,
                     c.Budget.Positive() ? c.Budget.FormatValue(true) : QStringLiteral(" "), QString(),
                     QString()});
    }
    return rows;
}

QStringList AccountMenuRows(const CoinhrbrData &doc)
{
    QStringList rows {ViewText::AllAccounts};
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i)
        rows.append(doc.Accounts[i].Number);
    return rows;
}

namespace {

// The register's category cell: the description of the first category whose
// key is CategoryKeyOf(Kind), as GetCatIndex finds it; looked up once per fill.
class CategoryNames {
public:
    explicit CategoryNames(const CoinhrbrData &doc)
    {
        const int count = std::min<int>(doc.CategoryCount, int(doc.Categories.size()) - 1);
        m_names.reserve(count);
        for (int i = 1; i <= count; ++i) {
            const Category &c = doc.Categories[i];
            if (!m_names.contains(c.CatNo))
                m_names.insert(c.CatNo, c.Description);
        }
    }
    // Empty when the category no longer exists.
    QString forKind(int kind) const { return m_names.value(CategoryKeyOf(kind)); }

private:
    QHash<int, QString> m_names;
};

// Texts that repeat across the rows of one fill (dates, date keys, small
// numbers) are made once and shared; a year has a few hundred distinct dates.
class TextCache {
public:
    explicit TextCache(const ShortDateFormat &dates) : m_dates(dates) { }

    const QString &date(const Transaction &t) { return dated(t).first; }
    const QString &dateKey(const Transaction &t) { return dated(t).second; }
    const QString &number(int value)
    {
        auto it = m_numbers.find(value);
        if (it == m_numbers.end())
            it = m_numbers.insert(value, QString::number(value));
        return it.value();
    }

    // Amount text of an entry's amount; entries repeat their amounts often.
    const QString &amount(const Money &m)
    {
        const qint64 cents = m.totalCents();
        auto it = m_amounts.find(cents);
        if (it == m_amounts.end())
            it = m_amounts.insert(cents, m.FormatValue(true));
        return it.value();
    }

private:
    const QPair<QString, QString> &dated(const Transaction &t)
    {
        if (m_last && t.Year == m_lastYear && t.Month == m_lastMonth && t.Day == m_lastDay)
            return *m_last;
        auto it = m_datesSeen.find({t.Year, t.Month, t.Day});
        if (it == m_datesSeen.end())
            it = m_datesSeen.insert(
                {t.Year, t.Month, t.Day},
                {m_dates.format(t.Day, t.Month, t.Year), CoinhrbrData::DateKeyText(t.Year, t.Month, t.Day)});
        m_lastYear = t.Year;
        m_lastMonth = t.Month;
        m_lastDay = t.Day;
        m_last = &it.value();
        return *m_last;
    }

    struct DateKey {
        int y, m, d;
        bool operator==(const DateKey &o) const { return y == o.y && m == o.m && d == o.d; }
    };
    friend size_t qHash(const DateKey &k, size_t seed) { return qHashMulti(seed, k.y, k.m, k.d); }

    const ShortDateFormat &m_dates;
    QHash<DateKey, QPair<QString, QString>> m_datesSeen;
    QHash<int, QString> m_numbers;
    QHash<qint64, QString> m_amounts;
    int m_lastYear = 0, m_lastMonth = 0, m_lastDay = 0;
    const QPair<QString, QString> *m_last = nullptr;
};

}   // namespace

void WriteDebitCredit(QString &debit, QString &credit, const Transaction &t, int key,
                      const QString &amountText)
{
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
    if (t.Expense) {
        side(true);
    } else if (t.Transfer) {
        if (key == 0 || t.AccountNo == key)
            side(true);
        if (key == 0 || t.ToAccount == key)
            side(false);
    } else {
        side(false);
    }
}

AccountRegister BuildRegister(const CoinhrbrData &doc, int menuIndex, bool wide)
{
    AccountRegister reg;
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

    const ShortDateFormat dates = ShortDateFormat::fromLocale(doc.DateLocale());
    const CategoryNames categories(doc);
    TextCache texts(dates);
    const QString blank = QStringLiteral(" ");
    const QString expenseMark = ViewText::KindMark(true, false);
    const QString transferMark = ViewText::KindMark(false, true);
    const QString incomeMark = ViewText::KindMark(false, false);

    const int entries = std::min<int>(doc.EntryCount, int(doc.Ledger.size()) - 1);
    reg.Rows.reserve(key == 0 ? entries : entries / 2);
    for (int p = 1; p <= entries; ++p) {
        // Once the program is to end, the rest of a long register is not
        // worth the wait: the end follows as soon as this returns.
        if (p % kRowsBetweenEndChecks == 0 && EndSignalCaught())
            break;
        const Transaction &t = doc.Ledger[p];
        if (!CoinhrbrData::EntryTouches(t, scope))
            continue;

        RegisterRow &row = reg.Rows.emplace_back();
        row.LedgerIndex = p;
        row.Checked = t.OKTick;
        auto &cell = row.Cells;
        cell[0] = blank;
        cell[1] = texts.date(t);
        cell[2] = t.Description;
        cell[3] = categories.forKind(t.Kind);

        const QString &amountText = texts.amount(t.Amount);
        if (!wide) {
            cell[4] = t.Expense ? expenseMark : t.Transfer ? transferMark : incomeMark;
            cell[5] = amountText;
        } else {
            WriteDebitCredit(cell[4], cell[5], t, key, amountText);
        }
        CoinhrbrData::ApplyBalanceStep(balance, t, scope);

        row.Balance = balance;
        cell[6] = balance.FormatValue(true);
        cell[7] = texts.number(t.Kind);
        cell[8] = QString::number(p);
        cell[9] = texts.dateKey(t);
        cell[10] = texts.number(t.AccountNo);
        cell[11] = texts.number(t.Month);
        cell[12] = balance.SaveValue();
    }

    reg.FinalBalance = balance;
    reg.FinalText = balance.FormatValue(true);
    return reg;
}

void StoreRegisterState(CoinhrbrData &doc, const AccountRegister &reg)
{
    doc.Initial = reg.InitialMoneyText;
    doc.TransDisplay = reg.LastRow();
    doc.RegisterKey = reg.SelectionKey;
    doc.RegisterStart = reg.StartBalance;
    doc.RegisterPlaces.resize(reg.Rows.size());
    for (qsizetype r = 0; r < reg.Rows.size(); ++r)
        doc.RegisterPlaces[r] = {reg.Rows[r].LedgerIndex, reg.Rows[r].Balance};
}

bool DragRegisterRow(CoinhrbrData &doc, RegisterCells &cells, int o, int n)
{
    AppDebug(QStringLiteral("TransListBox:DragReorder called."));
    if (o < 0 || n < 0)
        return true;
    const int p = doc.RegisterLedgerIndex(o);
    AppDebug(QStringLiteral("Moving transaction #%1 from %2 to %3").arg(p).arg(o).arg(n));
    if (o == n)
        return true;
    const int d = doc.RegisterLedgerIndex(n);
    // Places out of step with the ledger move nothing rather than the wrong entry.
    if (p < 1 || p > doc.EntryCount || d < 1 || d > doc.EntryCount || p == d)
        return true;

    doc.WindowModified(Changed::Data, true);
    AppDebug(QStringLiteral("Moving %1, pointer = %2")
                 .arg(o < n ? QStringLiteral("down") : QStringLiteral("up"))
                 .arg(d));
    // The entry takes the drop row's date and stands next to its entry.
    Transaction &moving = doc.Ledger[p];
    moving.Day = doc.Ledger[d].Day;
    moving.Month = doc.Ledger[d].Month;
    moving.Year = CoinhrbrData::CalendarYearOf(moving.Month, doc.Year, doc.StartMonth);
    doc.MoveLedgerEntry(p, d);

    // The rows from the higher of the two to the lower, as they stand once the
    // list has moved the row: the entries between shift by one position.
    QList<CoinhrbrData::RegisterPlace> &places = doc.RegisterPlaces;
    places.move(o, n);
    places[n].LedgerIndex = d;
    const int first = std::min(o, n);
    const int last = std::max(o, n);
    const int shift = o < n ? -1 : 1;
    const std::optional<int> scope =
        doc.RegisterKey == 0 ? std::nullopt : std::optional<int>(doc.RegisterKey);
    Money balance = first == 0 ? doc.RegisterStart : places[first - 1].Balance;
    // Where the row that now stands at r stood while the cells were written.
    auto before = [&](int r) { return r == n ? o : r + (o < n ? 1 : -1); };
    for (int r = first; r <= last; ++r) {
        CoinhrbrData::RegisterPlace &place = places[r];
        if (r != n)
            place.LedgerIndex += shift;
        if (place.LedgerIndex >= 1 && place.LedgerIndex < doc.Ledger.size())
            CoinhrbrData::ApplyBalanceStep(balance, doc.Ledger[place.LedgerIndex], scope);
        place.Balance = balance;
        const int row = before(r);
        cells.setCell(row, ColIndex, QString::number(place.LedgerIndex));
        cells.setCell(row, ColBalance, balance.FormatValue(true));
        cells.setCell(row, ColBalanceText, balance.SaveValue());
    }
    const Transaction &moved = doc.Ledger[d];
    cells.setCell(o, ColDate, doc.SetDate(moved.Day, moved.Month, moved.Year));
    cells.setCell(o, ColDateKey, CoinhrbrData::DateKeyText(moved.Year, moved.Month, moved.Day));
    cells.setCell(o, ColMonth, QString::number(moved.Month));
    return false;
}
