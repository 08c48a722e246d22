#include "document/CategoryMonthRows.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "document/SummaryRows.h"

CategoryMonthPass BuildCategoryMonthPass(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide)
{
    CategoryMonthPass list;
    const int categories = std::min<int>(doc.CategoryCount, int(doc.Categories.size()) - 1);
    if (categoryIndex < 0 || categoryIndex >= categories || monthIndex < 0 || monthIndex > 12)
        return list;
    list.Chosen = true;
    list.CategoryPosition = categoryIndex + 1;
    list.Month = monthIndex == 0 ? 0 : CoinhrbrData::CalendarMonthOf(monthIndex, doc.StartMonth);
    const Category &chosen = doc.Categories[list.CategoryPosition];
    const int position = doc.GetCatIndex(chosen.CatNo);
    list.CategoryName = doc.Categories[position].Description;

    Money total;
    const int entries = std::min<int>(doc.EntryCount, int(doc.Ledger.size()) - 1);
    for (int j = 1; j <= entries; ++j) {
        const Transaction &t = doc.Ledger[j];
        if (list.Month != 0 && t.Month != list.Month)
            continue;
        if (CategoryKeyOf(t.Kind) != chosen.CatNo)
            continue;
        // In the wide layout a transfer shows as leaving and entering at once
        // (Debit and Credit both hold it), so it leaves the running total as
        // it was; every other row counts as the summaries count it.
        if (!(wide && IsTransferEntry(t)))
            AddToCategoryTotal(total, t);
        list.Places.append({j, total});
    }
    list.Total = total;
    return list;
}

CategoryMonthList BuildCategoryMonthList(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide)
{
    CategoryMonthList list;
    static_cast<CategoryMonthPass &>(list) = BuildCategoryMonthPass(doc, categoryIndex, monthIndex, wide);
    // As the all-accounts register shows them: a transfer both leaves and enters.
    const EntryTexts texts(doc, kCategoryMonthColumns, 0, wide);
    list.Rows.reserve(list.Places.size());
    for (const EntryPlace &place : std::as_const(list.Places)) {
        CategoryMonthRow &row = list.Rows.emplace_back();
        row.LedgerIndex = place.LedgerIndex;
        row.Total = place.Balance;
        for (int c = 0; c < CategoryMonthRow::CellCount; ++c)
            row.Cells[c] = texts.cell(place, c);
    }
    return list;
}

void CategoryMonthSource::setList(CategoryMonthPass pass, bool wide)
{
    // As the all-accounts register shows them: a transfer both leaves and enters.
    makeTexts(0, wide);
    m_places = std::move(pass.Places);
}

void StoreCategoryMonthState(CoinhrbrData &doc, const CategoryMonthPass &list)
{
    doc.Balance = list.Total;
    doc.SelectDisplay = int(list.Places.size());
    doc.SelectVersion = doc.LedgerVersion;
}
