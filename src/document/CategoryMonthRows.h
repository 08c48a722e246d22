#pragma once
// The Category/Month View's list as plain rows computed from the document:
// the entries of one category in one month of the accounting year (or in the
// whole year), in ledger order, with the category's running total. The
// list's rows are found in one pass (the entries and their running totals);
// CatTListBox reads their texts as it draws them (CategoryMonthSource).

#include "core/Money.h"
#include "document/ShortDate.h"
#include "platform/ListBoxSource.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class CoinhrbrData;

// One row of CatTListBox. Cells 0..10 hold exactly the texts the list gets:
//   0 date (short-date order)   1 Description   2 category description
//   3 narrow: kind mark; wide: Debit amount or empty
//   4 narrow: the amount; wide: Credit amount or empty
//   5 running total after the row   6 Kind   7 ledger position
//   8 empty   9 AccountNo   10 Month
struct CategoryMonthRow {
    enum { CellCount = 11 };
    enum Column {
        ColDate = 0,
        ColDescription = 1,
        ColCategory = 2,
        ColKindOrDebit = 3,
        ColAmountOrCredit = 4,
        ColTotal = 5,
        ColKind = 6,
        ColPosition = 7,
        ColAccountNo = 9,
        ColMonth = 10
    };
    int LedgerIndex = 0;
    Money Total;   // the running total after this row
    std::array<QString, CellCount> Cells;
};

// A row of the list without its texts: the entry and the running total after it.
struct CategoryMonthPlace {
    int LedgerIndex = 0;
    Money Total;
};

// The list without its rows' texts.
struct CategoryMonthPass {
    bool Chosen = false;        // a category and a month (or the whole year) were chosen
    int CategoryPosition = 0;   // position in Categories
    int Month = 0;              // calendar month; 0 for the whole year
    QString CategoryName;       // the category cell of every row
    QList<CategoryMonthPlace> Places;
    Money Total;   // the last row's total; 0.00 without rows
};

// The list with every row's texts made (the tests, whoever needs them all).
struct CategoryMonthList : CategoryMonthPass {
    QList<CategoryMonthRow> Rows;
};

// The texts of the list's rows, one cell at a time, from the entries as the
// document holds them now. The date order is read when this is made.
class CategoryMonthTexts {
public:
    CategoryMonthTexts(const CoinhrbrData &doc, const QString &categoryName, bool wide);
    // Cell `column` (0..10) of the row showing `place`.
    QString cell(const CategoryMonthPlace &place, int column) const;

private:
    const CoinhrbrData &m_doc;
    QString m_category;
    bool m_wide = false;
    ShortDateFormat m_dates;
};

// CatTListBox's source: the places of the last rebuild, their texts made as
// they are drawn or asked for.
class CategoryMonthSource : public ListBoxSource {
public:
    explicit CategoryMonthSource(const CoinhrbrData &doc) : m_doc(doc) { }
    void setList(CategoryMonthPass pass, bool wide);

    int rowCount() const override { return int(m_places.size()); }
    QString cell(int row, int column) const override;
    int cellCount(int row) const override;

private:
    const CoinhrbrData &m_doc;
    QList<CategoryMonthPlace> m_places;
    std::optional<CategoryMonthTexts> m_texts;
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
// ledger the positions in cell 7 belong to).
void StoreCategoryMonthState(CoinhrbrData &doc, const CategoryMonthPass &list);
