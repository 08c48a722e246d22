/*
 * Fills a Transaction from a category and the entry fields. BuildTransaction sets the date and
 * texts and leaves the kind, flags and accounts to BookToCategory, so new and edited entries
 * follow one rule for these.
 */
#include "document/NewTransaction.h"

void BookToCategory(Transaction &t, const Category &c)
{
    t.Kind = EntryKindOf(c);
    t.Expense = c.Expense;
    t.Transfer = IsTransferCategory(c);
    t.AccountNo = c.AccountNo;
    t.ToAccount = c.ToAccount;
}

Transaction BuildTransaction(const CoinhrbrData &doc, int day, int month, const QString &description,
                             const Category &c, const Money &amount, bool okTick, bool omit)
{
    Transaction t;
    t.Day = day;
    t.Month = month;
    t.Year = CoinhrbrData::CalendarYearOf(month, doc.Year, doc.StartMonth);
    t.Description = description;
    BookToCategory(t, c);
    t.OKTick = okTick;
    t.Omit = omit;
    t.Amount = amount;
    return t;
}
