#include "document/CategoryMonthRows.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "document/ShortDate.h"
#include "document/SummaryRows.h"

CategoryMonthList BuildCategoryMonthList(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide)
{
    CategoryMonthList list;
    const int categories = std::min(doc.CategoryCount, int(doc.Categories.size()) - 1);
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
    const int entries = std::min(doc.EntryCount, int(doc.Ledger.size()) - 1);
    for (int j = 1; j <= entries; ++j) {
        const Transaction &t = doc.Ledger[j];
        if (list.Month != 0 && t.Month != list.Month)
            continue;
        if (t.Kind + 1 != chosen.CatNo)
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
            const bool positive = t.Amount.Positive();
            Money negated;
            negated.Subtract(t.Amount);
            const QString shown = positive ? amount : negated.FormatValue(true);
            // Money leaving shows under Debit, money coming in under Credit;
            // an amount of the other sign goes to the other column. A
            // transfer both leaves and enters.
            if (t.Expense) {
                cell[positive ? 3 : 4] = shown;
            } else if (t.Transfer) {
                cell[3] = shown;
                cell[4] = shown;
            } else {
                cell[positive ? 4 : 3] = shown;
            }
        }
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
