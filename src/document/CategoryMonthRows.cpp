#include "document/CategoryMonthRows.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "document/ShortDate.h"
#include "document/SummaryRows.h"

CategoryMonthList BuildCategoryMonthList(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide)
{
    CategoryMonthList list;
    const int categories = std::min<int>(doc.CategoryCount, int(doc.Categories.size()) - 1);
    if (categoryIndex < 0 || categoryIndex >= categories || monthIndex < 0 || monthIndex > 12)
        return list;
    list.Chosen = true;
    list.CategoryPosition = categoryIndex + 1;
    list.Month = monthIndex == 0 ? 0 : CoinhrbrData::CalendarMonthOf(monthIndex, doc.StartMonth);
    const Category &chosen = doc.Categories[list.CategoryPosition];
    const int position = doc.GetCatIndex(chosen.CatNo);
    const QString categoryName = doc.Categories[position].Description;

    const ShortDateFormat dates = ShortDateFormat::fromLocale(doc.DateLocale());
    const QString expenseMark = ViewText::KindMark(true, false);
    const QString transferMark = ViewText::KindMark(false, true);
    const QString incomeMark = ViewText::KindMark(false, false);
    Money total;
    const int entries = std::min<int>(doc.EntryCount, int(doc.Ledger.size()) - 1);
    for (int j = 1; j <= entries; ++j) {
        const Transaction &t = doc.Ledger[j];
        if (list.Month != 0 && t.Month != list.Month)
            continue;
        if (CategoryKeyOf(t.Kind) != chosen.CatNo)
            continue;
        CategoryMonthRow &row = list.Rows.emplace_back();
        row.LedgerIndex = j;
        auto &cell = row.Cells;
        cell[0] = dates.format(t.Day, t.Month, t.Year);
        cell[1] = t.Description;
        cell[2] = categoryName;

        const QString amount = t.Amount.FormatValue(true);
        if (!wide) {
            cell[3] = t.Expense ? expenseMark : t.Transfer ? transferMark : incomeMark;
            cell[4] = amount;
        } else {
            // As the all-accounts register shows it: a transfer both leaves and enters.
            WriteDebitCredit(cell[3], cell[4], t, 0, amount);
        }
        // In the wide layout a transfer shows as leaving and entering at once
        // (Debit and Credit both hold it), so it leaves the running total as
        // it was; every other row counts as the summaries count it.
        if (!(wide && !t.Expense && t.Transfer))
            AddToCategoryTotal(total, t);
        row.Total = total;
        cell[5] = total.FormatValue(true);
        cell[6] = QString::number(t.Kind);
        cell[7] = QString::number(j);
        cell[9] = QString::number(t.AccountNo);
        cell[10] = QString::number(t.Month);
    }
    list.Total = total;
    return list;
}

void StoreCategoryMonthState(CoinhrbrData &doc, const CategoryMonthList &list)
{
    doc.Balance = list.Total;
    doc.SelectDisplay = int(list.Rows.size());
    doc.SelectVersion = doc.LedgerVersion;
}
