#pragma once
// The two lists that show ledger entries, the account register
// (TransListBox) and the Category/Month View (CatTListBox), in one shape.
// A row is an entry's place: its ledger position and the running figure
// after it (EntryPlace). Each list's columns stand in one table
// (EntryColumn: what the cell shows, its headings, its widths), from which
// its column numbers, headings and width texts follow. One maker
// (EntryTexts) gives the text of any cell of either list from the entry as
// the document holds it now, and each list reads its rows from an
// EntryListSource, which also answers which entry a row shows
// (LedgerIndexAt): no caller reads an entry back out of a cell's text.

#include "core/Money.h"
#include "document/CoinhrbrData.h"
#include "document/ShortDate.h"
#include "platform/ListBoxSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <span>

// What a cell of an entry list shows.
enum class EntryField {
    Blank,            // nothing: the cell stays empty
    Tick,             // " ": the check box shows the place's tick
    Date,             // short date in the system's order (CoinhrbrData::SetDate)
    Description,      // the entry's Description
    Category,         // description of the entry's category; empty when it no longer exists
    KindOrDebit,      // narrow: kind mark; wide: Debit amount text or empty
    AmountOrCredit,   // narrow: amount text of Amount; wide: Credit amount text or empty
    Balance,          // running figure after the row, amount text
    Kind,             // the entry's Kind, decimal
    LedgerIndex,      // the entry's ledger position, decimal
    DateKey,          // yymmdd
    AccountNo,        // decimal
    Month,            // calendar month, decimal
    BalanceText,      // running figure after the row, storage text (Money::SaveValue)
};

// A column's width where the list's mode width texts leave it out: the
// window sizes it itself.
inline constexpr int kSizedByWindow = -1;
// A cell the rows keep beyond the list's columns: no heading, no width.
inline constexpr int kBeyondColumns = -2;

struct EntryColumn {
    EntryField Field;
    const char *Heading;       // nullptr: none (an empty heading)
    const char *WideHeading;   // the wide mode's, where it differs; nullptr: Heading
    int Width;                 // narrow mode; 0 hides the column
    int WideWidth;
};

// TransListBox. Adding a column: one line here (and the field's text in
// EntryTexts, for a field of its own).
inline constexpr EntryColumn kRegisterColumns[] = {
    {EntryField::Tick, "OK", nullptr, 28, 28},
    {EntryField::Date, "Date", nullptr, 75, 75},
    {EntryField::Description, "Description", nullptr, 150, 200},
    {EntryField::Category, "Category", nullptr, 100, 100},
    {EntryField::KindOrDebit, "Type", "Debit", 50, 120},
    {EntryField::AmountOrCredit, "Amount", "Credit", 120, 120},
    {EntryField::Balance, "Balance", nullptr, 118, 119},
    {EntryField::Kind, " ", nullptr, 16, 0},
    {EntryField::LedgerIndex, "Index", nullptr, 0, 0},
    {EntryField::DateKey, "YYMMDD", nullptr, 0, 0},
    {EntryField::AccountNo, "Acnt #", nullptr, 0, 0},
    // Hidden in the narrow mode, the rest of the list in the wide one.
    {EntryField::Month, nullptr, nullptr, kSizedByWindow, kSizedByWindow},
    {EntryField::BalanceText, nullptr, nullptr, kBeyondColumns, kBeyondColumns},
};

// CatTListBox.
inline constexpr EntryColumn kCategoryMonthColumns[] = {
    {EntryField::Date, "Date", nullptr, 75, 75},
    {EntryField::Description, "Description", nullptr, 150, 200},
    {EntryField::Category, "Category", nullptr, 100, 100},
    {EntryField::KindOrDebit, "Type", "Debit", 50, 120},
    {EntryField::AmountOrCredit, "Amount", "Credit", 120, 120},
    {EntryField::Balance, "Total", nullptr, 119, 119},
    {EntryField::Kind, " ", nullptr, 16, 16},
    {EntryField::LedgerIndex, nullptr, nullptr, 0, 0},
    // A hidden column headed "YYMMDD" whose cells stay empty.
    {EntryField::Blank, "YYMMDD", nullptr, 0, 0},
    {EntryField::AccountNo, "Acnt #", nullptr, 0, 0},
    {EntryField::Month, nullptr, nullptr, 0, 0},
};

using EntryColumns = std::span<const EntryColumn>;

// The column of `table` that shows `field` (the first); -1 for none.
constexpr int ColumnOf(EntryColumns table, EntryField field)
{
    for (std::size_t c = 0; c < table.size(); ++c)
        if (table[c].Field == field)
            return int(c);
    return -1;
}

// The column of `table` that the window sizes itself in the wide mode (the
// first); -1 for none.
constexpr int ColumnSizedByWindow(EntryColumns table)
{
    for (std::size_t c = 0; c < table.size(); ++c)
        if (table[c].WideWidth == kSizedByWindow)
            return int(c);
    return -1;
}

// The list's columns: those of the table but the cells kept beyond them.
constexpr int ListColumnCount(EntryColumns table)
{
    int n = 0;
    for (const EntryColumn &c : table)
        if (c.Width != kBeyondColumns)
            ++n;
    return n;
}

// The headings of the list's columns in the mode.
QStringList EntryHeadings(EntryColumns table, bool wide);
// The widths of the mode, from column 0 up to the first the window sizes
// itself: the list's width text ("28,75,150").
QList<int> EntryWidths(EntryColumns table, bool wide);
QString EntryWidthsText(EntryColumns table, bool wide);
// Every column's width before the window lays out its mode: the narrow
// widths, 0 for a column the window sizes itself.
QString EntryLayoutWidthsText(EntryColumns table);
// The columns whose headings change with the mode, and their headings in the
// mode joined by "|" ("Debit|Credit"): the mode layout's.
QList<int> EntryModeColumns(EntryColumns table);
QString EntryModeHeadings(EntryColumns table, bool wide);

// The texts of the cells of entry rows, one at a time, from the entries as
// the document holds them now, for a list of columns `table`. `key` chooses
// which side of a transfer the wide mode's Debit and Credit show (0: both,
// as the all-accounts register shows it). The category names and the date
// order are read when this is made.
class EntryTexts {
public:
    EntryTexts(const CoinhrbrData &doc, EntryColumns table, int key, bool wide);

    // Cell `column` of the row showing `place`; "" for a column beyond the
    // table. A place that names no entry has its figures and ledger
    // position only.
    QString cell(const EntryPlace &place, int column) const;
    QString text(const EntryPlace &place, EntryField field) const;
    // What a screen reader says for the cell where it is not its text: the
    // kind mark's word ("Expense" for "Exp"); "" elsewhere.
    QString spoken(const EntryPlace &place, int column) const;

private:
    const CoinhrbrData &m_doc;
    EntryColumns m_table;
    int m_key = 0;
    bool m_wide = false;
    ShortDateFormat m_dates;
    QHash<int, QString> m_categories;   // CatNo -> Description, first of each key
};

// A list box source whose rows are entry places: the texts of a row are made
// as it is drawn or asked for, and the entry a row shows is asked for as a
// ledger position.
class EntryListSource : public ListBoxSource {
public:
    EntryListSource(const CoinhrbrData &doc, EntryColumns table) : m_doc(doc), m_table(table) { }

    // The ledger position row `row` shows; 0 when there is no such row.
    int LedgerIndexAt(int row) const;

    int rowCount() const override { return int(places().size()); }
    QString cell(int row, int column) const override;
    QString spokenCell(int row, int column) const override;
    int cellCount(int row) const override;

protected:
    virtual const QList<EntryPlace> &places() const = 0;
    // After a new fill: texts for the fill's key and mode.
    void makeTexts(int key, bool wide) { m_texts.emplace(m_doc, m_table, key, wide); }

    const CoinhrbrData &m_doc;

private:
    EntryColumns m_table;
    std::optional<EntryTexts> m_texts;
};
