#include "document/CategoryMonthRows.h"

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"
#include "document/ShortDate.h"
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
        if (!(wide && !t.Expense && t.Transfer))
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
    const CategoryMonthTexts texts(doc, list.CategoryName, wide);
    list.Rows.reserve(list.Places.size());
    for (const CategoryMonthPlace &place : std::as_const(list.Places)) {
        CategoryMonthRow &row = list.Rows.emplace_back();
        row.LedgerIndex = place.LedgerIndex;
        row.Total = place.Total;
        for (int c = 0; c < CategoryMonthRow::CellCount; ++c)
            row.Cells[c] = texts.cell(place, c);
    }
    return list;
}

CategoryMonthTexts::CategoryMonthTexts(const CoinhrbrData &doc, const QString &categoryName, bool wide)
    : m_doc(doc), m_category(categoryName), m_wide(wide),
      m_dates(ShortDateFormat::fromLocale(doc.DateLocale()))
{ }

QString CategoryMonthTexts::cell(const CategoryMonthPlace &place, int column) const
{
    using Row = CategoryMonthRow;
    if (column == Row::ColTotal)
        return place.Total.FormatValue(true);
    if (column == Row::ColPosition)
        return QString::number(place.LedgerIndex);
    if (place.LedgerIndex < 1 || place.LedgerIndex >= m_doc.Ledger.size())
        return {};
    const Transaction &t = m_doc.Ledger[place.LedgerIndex];
    switch (column) {
    case Row::ColDate:
        return m_dates.format(t.Day, t.Month, t.Year);
    case Row::ColDescription:
        return t.Description;
    case Row::ColCategory:
        return m_category;
    case Row::ColKindOrDebit:
    case Row::ColAmountOrCredit: {
        if (!m_wide)
            return column == Row::ColKindOrDebit ? ViewText::KindMark(t.Expense, t.Transfer)
                                                 : t.Amount.FormatValue(true);
        // As the all-accounts register shows it: a transfer both leaves and enters.
        QString debit, credit;
        WriteDebitCredit(debit, credit, t, 0, t.Amount.FormatValue(true));
        return column == Row::ColKindOrDebit ? debit : credit;
    }
    case Row::ColKind:
        return QString::number(t.Kind);
    case Row::ColAccountNo:
        return QString::number(t.AccountNo);
    case Row::ColMonth:
        return QString::number(t.Month);
    default:
        return {};
    }
}

void CategoryMonthSource::setList(CategoryMonthPass pass, bool wide)
{
    m_texts.emplace(m_doc, pass.CategoryName, wide);
    m_places = std::move(pass.Places);
}

QString CategoryMonthSource::cell(int row, int column) const
{
    if (!m_texts || row < 0 || row >= rowCount())
        return {};
    return m_texts->cell(m_places[row], column);
}

int CategoryMonthSource::cellCount(int) const
{
    return CategoryMonthRow::CellCount;
}

void StoreCategoryMonthState(CoinhrbrData &doc, const CategoryMonthPass &list)
{
    doc.Balance = list.Total;
    doc.SelectDisplay = int(list.Places.size());
    doc.SelectVersion = doc.LedgerVersion;
}
