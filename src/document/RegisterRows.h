#pragma once
// What the main window shows of a loaded year, computed from the document:
// the account list, the category list, the account popup, the headings of
// the view lists and the account register with its running balance. The
// definition lists are plain text rows the window writes into its controls;
// the register is one pass over the ledger (BuildRegisterPass) whose places
// the window stores, and TransListBox reads its rows' texts from them as it
// draws them (RegisterSource, over the entry lists' one shape in
// document/EntryRows.h). Every figure comes from Money values, never from a
// text shown before.

#include "core/Money.h"
#include "core/Records.h"
#include "document/CategoryKinds.h"
#include "document/CoinhrbrData.h"
#include "document/EntryRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <iterator>

namespace ViewText {

inline const QString AllAccounts = QStringLiteral("All Accounts");

// ---- Headings of the view lists --------------------------------------------
// AccountListBox columns 0..2.
QStringList AccountListHeadings();   // "Number", "Description", "Initial"
// CatListBox columns 0..3 (column 4 has none).
QStringList CatListHeadings();   // "Type", "Description", "Monthly Budget", " "
// The headings of TransListBox's and CatTListBox's columns in the mode, as
// their tables of columns give them (kRegisterColumns, kCategoryMonthColumns).
QStringList TransListHeadings(bool wide);
QStringList CatTListHeadings(bool wide);
// CategoryLB columns 0..3 (the neutral headings), MonthLB columns 0..4.
QStringList CategoryLBHeadings();
QStringList MonthLBHeadings();
// Month names of the view popups and of the category summary's rows, with
// three leading blanks: "   January", "   Jan". Empty for a month outside 1..12.
QString FullMonthName(int month);
QString ShortMonthName(int month);
// Column widths of the two mode-dependent lists, columns 0..10, as their
// tables give them.
QList<int> TransListWidths(bool wide);
QList<int> CatTListWidths(bool wide);

}   // namespace ViewText

// ---- Definition lists ------------------------------------------------------------
// Row r shows the record at position r + 1.

// AccountListBox: Number, Description, Initial as full amount text.
QList<QStringList> AccountListRows(const CoinhrbrData &doc);
// CatListBox: kind mark, Description, Budget as full amount text when it is
// Positive (else " "), then two empty cells (columns 3 and 4).
QList<QStringList> CategoryListRows(const CoinhrbrData &doc);
// AccountMenu: "All Accounts", then the Number of every account in order.
QStringList AccountMenuRows(const CoinhrbrData &doc);

// ---- The account register ----------------------------------------------------------

// One row of TransListBox with every cell's text, as kRegisterColumns says
// (cell 12, the running balance's storage text, is kept beyond the list's
// twelve columns).
struct RegisterRow {
    enum { CellCount = int(std::size(kRegisterColumns)) };
    int LedgerIndex = 0;
    bool Checked = false;
    std::array<QString, CellCount> Cells;
    Money Balance;   // the running balance after this row
};

// A fill of the register without the rows' texts: which entries it shows, in
// ledger order, each with the running balance after it (Places), and the
// figures around them. One pass over the ledger in integer cents; the texts
// of a row are made when it is shown (RegisterSource).
struct RegisterPass {
    int AccountPosition = 0;   // position in Accounts of the chosen account; 0 all accounts
    int SelectionKey = 0;      // its BankNo; 0 all accounts
    QString DescrText;         // DescrField: the account's Description, empty for all accounts
    Money StartBalance;
    QString InitialText;        // InitialField's one row (full amount text)
    QString InitialMoneyText;   // storage text of the start balance (CoinhrbrData::Initial)
    QList<EntryPlace> Places;
    Money FinalBalance;              // equals the last place's balance, or the start balance
    QString FinalText;               // FinalField's one row
    bool HideWhileFilling = false;   // the ledger holds more than 10 entries

    int LastRow() const { return int(Places.size()) - 1; }   // TransDisplay (-1 when empty)
};

// The same fill with every row's texts made: for the printed reports' and
// the tests' needs of whole rows. Rows[r] is Places[r] with its texts.
struct AccountRegister : RegisterPass {
    QList<RegisterRow> Rows;
};

// The fill for the account popup's selected index `menuIndex`: below 1 (or
// beyond the accounts) all accounts, otherwise the account at that position.
// Pure: reads the document only.
RegisterPass BuildRegisterPass(const CoinhrbrData &doc, int menuIndex);
// The fill with its rows' texts; `wide` chooses Debit/Credit columns over
// Type/Amount; amounts formatted with IntNumFormat().
AccountRegister BuildRegister(const CoinhrbrData &doc, int menuIndex, bool wide);

// TransListBox's source: row r is doc.RegisterPlaces[r], its texts made as
// it is drawn or asked for; the check mark of column 0 is the place's.
class RegisterSource : public EntryListSource {
public:
    explicit RegisterSource(CoinhrbrData &doc) : EntryListSource(doc, kRegisterColumns), m_document(doc) { }
    // After a fill: the rows' texts follow that fill's key and mode.
    void setFill(int key, bool wide) { makeTexts(key, wide); }

    bool cellCheck(int row, int column) const override;
    void setCellCheck(int row, int column, bool checked) override;

protected:
    const QList<EntryPlace> &places() const override { return m_document.RegisterPlaces; }

private:
    CoinhrbrData &m_document;   // whose places the ticks are kept in
};

// The Debit (cell 4) and Credit (cell 5) texts of an entry in a wide list,
// for filter key `key` (0: all accounts). Money leaving the account stands
// under Debit when its amount is positive, otherwise its opposite under
// Credit; money entering the reverse. An expense leaves, income enters, a
// transfer leaves its AccountNo account and enters its ToAccount account (in
// the all-accounts view both). A side that does not apply leaves its text alone.
void WriteDebitCredit(QString &debit, QString &credit, const Transaction &t, int key,
                      const QString &amountText);

// What a fill leaves in the document: Initial := start balance storage text,
// TransDisplay := last row index, and the register's places (ledger position,
// running balance and tick of every row), its key and its start balance.
void StoreRegisterState(CoinhrbrData &doc, RegisterPass pass);

// ---- The register's columns and the drag of a row ----------------------------------------

// The register's column numbers, as kRegisterColumns has them.
enum RegisterColumn {
    ColOK = ColumnOf(kRegisterColumns, EntryField::Tick),
    ColDate = ColumnOf(kRegisterColumns, EntryField::Date),
    ColDescription = ColumnOf(kRegisterColumns, EntryField::Description),
    ColCategory = ColumnOf(kRegisterColumns, EntryField::Category),
    ColKindOrDebit = ColumnOf(kRegisterColumns, EntryField::KindOrDebit),
    ColAmountOrCredit = ColumnOf(kRegisterColumns, EntryField::AmountOrCredit),
    ColBalance = ColumnOf(kRegisterColumns, EntryField::Balance),
    ColKind = ColumnOf(kRegisterColumns, EntryField::Kind),
    ColIndex = ColumnOf(kRegisterColumns, EntryField::LedgerIndex),
    ColDateKey = ColumnOf(kRegisterColumns, EntryField::DateKey),
    ColAccountNo = ColumnOf(kRegisterColumns, EntryField::AccountNo),
    ColMonth = ColumnOf(kRegisterColumns, EntryField::Month),
    ColBalanceText = ColumnOf(kRegisterColumns, EntryField::BalanceText)
};

// The drag of row `from` to row `to` (the row it occupies after the move):
// moves the entry in the ledger next to the drop row's entry, with the drop
// entry's date, moves its place in the register's places (doc.RegisterPlaces)
// and recomputes the ledger positions and running balances of the places in
// between. The list then moves the row and draws the rows it passed from
// their places. Returns true when the list is to keep the row in place
// (dropped on itself, or places that name no entry).
bool DragRegisterRow(CoinhrbrData &doc, int from, int to);
