/*
 * Turns an entry list's column table into its headings and width texts, and gives each row's cell
 * texts from the entry found at the row's ledger position. The layout functions read only the
 * table. EntryTexts reads the category names and the date order once, when it is made, so a
 * category added or renamed later shows only in texts made after it. EntryListSource passes each
 * cell and spoken-cell request to the EntryTexts that makeTexts built last, and answers "" until
 * one exists.
 */
#include "document/EntryRows.h"

#include "document/CategoryKinds.h"
#include "document/EntryRules.h"
#include "document/RegisterRows.h"

namespace {
// A null heading pointer reads as an empty heading.
QString headingText(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}
}   // namespace

// Cells kept beyond the columns get no heading; in wide mode a column with a WideHeading shows it,
// for example "Debit" and "Credit" in place of "Type" and "Amount".
QStringList EntryHeadings(EntryColumns table, bool wide)
{
    QStringList headings;
    for (const EntryColumn &c : table) {
        if (c.Width == kBeyondColumns)
            continue;
        headings << headingText(wide && c.WideHeading ? c.WideHeading : c.Heading);
    }
    return headings;
}

QList<int> EntryWidths(EntryColumns table, bool wide)
{
    QList<int> widths;
    for (const EntryColumn &c : table) {
        const int width = wide ? c.WideWidth : c.Width;
        // Stops at the first negative width, kSizedByWindow or kBeyondColumns. The register's text
        // therefore ends at the "Acnt #" column, before Month; the Category/Month table has no
        // negative width, so all 11 of its widths are listed.
        if (width < 0)
            break;
        widths << width;
    }
    return widths;
}

QString EntryWidthsText(EntryColumns table, bool wide)
{
    QStringList texts;
    for (int width : EntryWidths(table, wide))
        texts << QString::number(width);
    return texts.join(QLatin1Char(','));
}

// Uses the narrow widths only, with a negative width written as 0: the register's Month column
// gives "0" and BalanceText gives nothing.
QString EntryLayoutWidthsText(EntryColumns table)
{
    QStringList texts;
    for (const EntryColumn &c : table)
        if (c.Width != kBeyondColumns)
            texts << QString::number(std::max(c.Width, 0));
    return texts.join(QLatin1Char(','));
}

QList<int> EntryModeColumns(EntryColumns table)
{
    QList<int> columns;
    // Looks only at indexes below ListColumnCount, so a kBeyondColumns cell is left out only when
    // it stands after every list column, as BalanceText does in the register.
    for (int c = 0; c < ListColumnCount(table); ++c)
        if (table[c].WideHeading)
            columns << c;
    return columns;
}

QString EntryModeHeadings(EntryColumns table, bool wide)
{
    QStringList headings;
    for (int c : EntryModeColumns(table))
        headings << headingText(wide ? table[c].WideHeading : table[c].Heading);
    return headings.join(QLatin1Char('|'));
}

EntryTexts::EntryTexts(const CoinhrbrData &doc, EntryColumns table, int key, bool wide)
    : m_doc(doc), m_table(table), m_key(key), m_wide(wide),
      m_dates(ShortDateFormat::fromLocale(doc.DateLocale()))
{
    // The category cell: the description of the first category whose key is
    // CategoryKeyOf(Kind), as GetCatIndex finds it.
    const int count = std::min<int>(doc.CategoryCount, int(doc.Categories.size()) - 1);
    // The count is capped at the array size less one because position 0 is skipped.
    m_categories.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const Category &c = doc.Categories[i];
        // Only the first description of a repeated CatNo is kept, so a later duplicate never
        // replaces it.
        if (!m_categories.contains(c.CatNo))
            m_categories.insert(c.CatNo, c.Description);
    }
}

QString EntryTexts::cell(const EntryPlace &place, int column) const
{
    // A column outside the table gives "", not a failed lookup.
    if (column < 0 || column >= int(m_table.size()))
        return {};
    return text(place, m_table[column].Field);
}

QString EntryTexts::text(const EntryPlace &place, EntryField field) const
{
    // These three fields come from the place itself and answer even when its ledger position names
    // no entry.
    switch (field) {
    case EntryField::Balance:
        return place.Balance.FormatValue(true);
    case EntryField::LedgerIndex:
        return QString::number(place.LedgerIndex);
    case EntryField::BalanceText:
        return place.Balance.SaveValue();
    default:
        break;
    }
    // Every other field needs a ledger entry in 1..size-1; anything else gives "".
    if (place.LedgerIndex < 1 || place.LedgerIndex >= m_doc.Ledger.size())
        return {};
    const Transaction &t = m_doc.Ledger[place.LedgerIndex];
    switch (field) {
    case EntryField::Tick:
        return QStringLiteral(" ");
    case EntryField::Date:
        return m_dates.format(t.Day, t.Month, t.Year);
    case EntryField::Description:
        return t.Description;
    case EntryField::Category:
        // A key that is not in the map gives "", so a deleted category shows an empty cell.
        return m_categories.value(CategoryKeyOf(t.Kind));
    case EntryField::KindOrDebit:
    case EntryField::AmountOrCredit: {
        const bool first = field == EntryField::KindOrDebit;
        // Narrow mode: the first column gives the kind mark and the second gives the signed
        // amount. Wide mode: WriteDebitCredit uses m_key to put the amount in one of the two
        // columns.
        if (!m_wide)
            return first ? KindMark(KindOf(t)) : t.Amount.FormatValue(true);
        QString debit, credit;
        WriteDebitCredit(debit, credit, t, m_key, t.Amount.FormatValue(true));
        return first ? debit : credit;
    }
    case EntryField::Kind:
        return QString::number(t.Kind);
    case EntryField::DateKey:
        return CoinhrbrData::DateKeyText(t.Year, t.Month, t.Day);
    case EntryField::AccountNo:
        return QString::number(t.AccountNo);
    case EntryField::Month:
        return QString::number(t.Month);
    default:
        return {};
    }
}

QString EntryTexts::spoken(const EntryPlace &place, int column) const
{
    // Only the narrow kind-mark column of a real entry has a spoken form; every other cell returns
    // "".
    if (m_wide || column < 0 || column >= int(m_table.size()) || m_table[column].Field != EntryField::KindOrDebit
        || place.LedgerIndex < 1 || place.LedgerIndex >= m_doc.Ledger.size())
        return {};
    const Transaction &t = m_doc.Ledger[place.LedgerIndex];
    return KindWord(KindOf(t));
}

QString EntryListSource::spokenCell(int row, int column) const
{
    if (!m_texts || row < 0 || row >= rowCount())
        return {};
    return m_texts->spoken(places()[row], column);
}

int EntryListSource::LedgerIndexAt(int row) const
{
    const QList<EntryPlace> &rows = places();
    // A row outside the list gives 0, which is never a ledger position.
    return row >= 0 && row < rows.size() ? rows[row].LedgerIndex : 0;
}

QString EntryListSource::cell(int row, int column) const
{
    if (!m_texts || row < 0 || row >= rowCount())
        return {};
    return m_texts->cell(places()[row], column);
}

int EntryListSource::cellCount(int) const
{
    // Every row reports one cell per table entry, including the cells kept beyond the columns.
    return int(m_table.size());
}
