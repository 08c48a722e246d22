#include "document/NewTransaction.h"

Transaction BuildTransaction(const CoinhrbrData &doc, int day, int month, const QString &description,
                             const Category &c, const Money &amount, bool okTick, bool omit)
{
    Transaction t;
    t.Day = day;
    t.Month = month;
    t.Year = CoinhrbrData::CalendarYearOf(month, doc.Year, doc.StartMonth);
    t.Description = description;
    t.Expense = c.Expense;
    t.Transfer = IsTransferCategory(c);
    t.Kind = c.CatNo - 1;
    t.OKTick = okTick;
    t.Omit = omit;
    t.AccountNo = c.AccountNo;
    t.ToAccount = c.ToAccount;
    t.Amount = amount;
    return t;
}
