#pragma once
// The Category/Month View's list computed from the document: the entries of
// one category in one month of the accounting year (or in the whole year),
// in ledger order, with the category's running total. The list's rows are
// found in one pass (the entries and their running totals); CatTListBox
// reads their texts as it draws them (CategoryMonthSource, over the entry
// lists' one shape in document/EntryRows.h).

#include "core/Money.h"
#include "document/EntryRows.h"

#include <QList>
#include <QString>

#include <array>
#include <iterator>

class CoinhrbrData;

// One row of CatTListBox with every cell's text, as kCategoryMonthColumns says.
struct CategoryMonthRow {
    enum { CellCount = int(std::size(kCategoryMonthColumns)) };
    // The list's column numbers, as kCategoryMonthColumns has them.
    enum Column {
        ColDate = ColumnOf(kCategoryMonthColumns, EntryField::Date),
        ColDescription = ColumnOf(kCategoryMonthColumns, EntryField::Description),
        ColCategory = ColumnOf(kCategoryMonthColumns, EntryField::Category),
        ColKindOrDebit = ColumnOf(kCategoryMonthColumns, EntryField::KindOrDebit),
        ColAmountOrCredit = ColumnOf(kCategoryMonthColumns, EntryField::AmountOrCredit),
        ColTotal = ColumnOf(kCategoryMonthColumns, EntryField::Balance),
        ColKind = ColumnOf(kCategoryMonthColumns, EntryField::Kind),
        ColPosition = ColumnOf(kCategoryMonthColumns, EntryField::LedgerIndex),
        ColAccountNo = ColumnOf(kCategoryMonthColumns, EntryField::AccountNo),
        ColMonth = ColumnOf(kCategoryMonthColumns, EntryField::Month)
    };
    int LedgerIndex = 0;
    Money Total;   // the running total after this row
    std::array<QString, CellCount> Cells;
};

// The list without its rows' texts.
struct CategoryMonthPass {
    bool Chosen = false;        // a category and a month (or the whole year) were chosen
    int CategoryPosition = 0;   // position in Categories
    int Month = 0;              // calendar month; 0 for the whole year
    QString CategoryName;       // the category cell of every row
    QList<EntryPlace> Places;   // each entry with the running total after it
    Money Total;   // the last row's total; 0.00 without rows
};

// The list with every row's texts made (the tests, whoever needs them all).
struct CategoryMonthList : CategoryMonthPass {
    QList<CategoryMonthRow> Rows;
};

// CatTListBox's source: the places of the last rebuild, their texts made as
// they are drawn or asked for.
class CategoryMonthSource : public EntryListSource {
public:
    explicit CategoryMonthSource(const CoinhrbrData &doc) : EntryListSource(doc, kCategoryMonthColumns) { }
    void setList(CategoryMonthPass pass, bool wide);

protected:
    const QList<EntryPlace> &places() const override { return m_places; }

private:
    QList<EntryPlace> m_places;
};

// The list for row `categoryIndex` of CatTMenu (the category at position
// categoryIndex + 1) and row `monthIndex` of CatMMenu (0 "All months", k the
// k-th month of the accounting year). Either index out of range: nothing
// chosen, no rows. `wide` chooses Debit/Credit columns over Type/Amount.
// The running total counts every entry by AddToCategoryTotal, so the last
// row of a month shows the category summary's figure; only in the wide
// layout a transfer (shown in Debit and Credit alike) leaves it unchanged.
// Pure: reads the document only; amounts formatted with IntNumFormat().
CategoryMonthList BuildCategoryMonthList(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide);
// The same list without its rows' texts: one pass over the ledger.
CategoryMonthPass BuildCategoryMonthPass(const CoinhrbrData &doc, int categoryIndex, int monthIndex,
                                         bool wide);

// What a rebuild leaves in the document: Balance := the list's total,
// SelectDisplay := the number of rows, SelectVersion := LedgerVersion (the
// ledger the rows' places belong to).
void StoreCategoryMonthState(CoinhrbrData &doc, const CategoryMonthPass &list);
