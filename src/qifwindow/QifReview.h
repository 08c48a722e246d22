#pragma once
// What the QIF review window does, without its widgets: the texts it shows for
// a record, the kind and amount a chosen category gives, and saving a record
// whole or part by part. It uses the entry sheet's own checks, split balance,
// new-month test and record builder, so an imported entry is checked and built
// exactly as one typed by hand.

#include "core/Records.h"
#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "document/EntryRules.h"
#include "document/StatementSides.h"
#include "qif/SetAgainst.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>


namespace qifreview {

// A category's kind, as the definition windows read it.
using Kind = DefinitionRules::CategoryKind;
using DefinitionRules::KindOf;

// The amount field's text for a statement amount written with `decimalMark`
// and perhaps one of the user's currency signs `ownSigns` (qif::StatementAmount), in
// the user's number format with its thousands
// separator: with its sign inverted (the review starts
// from an expense), or as written. An amount the statement does not write as
// one is shown as written there, its sign turned the same way, for the user
// to correct.
QString AmountText(const QString &statementAmount, bool asWritten, QChar decimalMark = u'.',
                   const QStringList &ownSigns = {});

class ImportAccounts;

// The account a statement is of, over the records of one import (of one
// account's block, where the statement holds several): the one its block's
// header or its opening balance names or the user named when asked, or else
// the one account that every expense and income booked so far in the
// import belongs to.
class StatementAccount {
public:
    // The account's key (BankNo); nothing while it is not known, or while the
    // entries booked so far belong to more than one account.
    std::optional<int> key() const;
    // Notes the account of an entry booked from the statement's record r.
    void booked(const Transaction &t, const QIFRecord &r);
    void named(int bankNo);
    // Why `bankNo` cannot be the statement's own account: a record of the
    // statement, other than its opening balance, moves money between the
    // statement's account and that one. Empty when it can be.
    QString refusedAsOwn(int bankNo) const;
    // The N line of the account's block these records stand in, which the
    // question names; null for a statement of one account.
    QString block;

private:
    friend class ImportAccounts;
    ImportAccounts *m_import = nullptr;
    std::optional<int> m_named;
    std::optional<int> m_booked;
    bool m_several = false;
};

// The accounts of one import: the statement account of each account's
// block, and what each record is among the books' entries (qif::SetAgainst,
// the one rule), so that no movement is booked twice and none lost.
class ImportAccounts {
public:
    // `sides` are the books' notes of which record holds each entry's side,
    // which the import adds to as it books and skips; `neighbours` the
    // entries of the neighbouring years within reach of the statement;
    // `file` the statement's file name and `began` when the import began,
    // which the notes it makes carry.
    ImportAccounts(const CoinhrbrData &doc, StatementSides *sides = nullptr, QList<Transaction> neighbours = {},
                   QString file = {}, QDateTime began = {});
    ImportAccounts(const ImportAccounts &) = delete;
    ImportAccounts &operator=(const ImportAccounts &) = delete;

    // The statement account of the block whose header names `block` (null:
    // the records outside any block, a statement of one account). A block
    // whose name is an account's (Named) is of that account.
    StatementAccount &of(const QString &block);
    // The account a name of the statement stands for: the one account whose
    // description it is, else the one whose number it is (in any case,
    // blanks around ignored), else the account of the block of that name.
    std::optional<int> account(const QString &name) const;
    // The account a transfer record's L line names, where the statement
    // knows it; none for a record that is no transfer.
    std::optional<int> otherAccount(const QIFRecord &r) const;
    // The account named so by the document alone (description, else number).
    static std::optional<int> Named(const CoinhrbrData &doc, const QString &name);

    // Record `index` of the statement, of the block `block`, its date read
    // (CheckImportDate), beginning on line `line`: one the review will
    // offer. Every such record is told before the first review, so that a
    // statement is set against the books as a whole.
    void offered(int index, const QString &block, const QIFRecord &r, int line = 0);
    // Before the first review of a record of s: a statement whose account is
    // not known yet is of the account its opening balance names, and a
    // statement outside any block of books that hold one account is of that
    // account. Whether s must then still be asked which account it is of:
    // its account is not known and the books hold more than one. Every
    // record, an expense's as a transfer's, is set against the books only
    // once the statement's own account is known.
    bool needsAccount(StatementAccount &s);

    // Decides record `index` of statement account s, just before its
    // review: the sentence that says why it need not be booked, which the
    // window shows with Skip its default; empty when it is to be booked as
    // any record. Such a record is:
    //  - one the books hold already (qif::SetAgainst): an entry's side on
    //    the statement's account, free or held by this very record written
    //    again, named with its date, description, what it does to each
    //    account and the days apart.
    //  - the opening balance of the statement's own account: a transfer to
    //    that account itself, as QIF writes an account's first record
    //    ("Opening Balance", L[Checking] in Checking's statement), its amount
    //    set against the initial value the account holds. A statement of
    //    one account that is not known yet is of the account its opening
    //    balance names.
    QString alreadyBooked(int index, StatementAccount &s);
    // Record `index` was skipped: the side it was set against is held by it
    // from now on.
    void skipped(int index);
    // What the summary names for record `index` skipped: the entry and the
    // side it was set against (and the record that holds it, for a record
    // imported already); empty when it was set against none.
    QString matchedEntry(int index) const;
    // StatementAccount::refusedAsOwn for statement s.
    QString refusedAsOwn(const StatementAccount &s, int bankNo) const;

    // For each of the due automatics `due` (the entries a new month is to
    // book), the sentence that says which record of statement account s it
    // is, booked already or still to come; empty for one no record holds.
    // The automatics are set against the records together, one record
    // holding one automatic at most.
    QStringList automaticsHeld(const QList<Transaction> &due, const StatementAccount &s) const;

private:
    friend class StatementAccount;
    void entryBooked(const StatementAccount &s, const Transaction &t);
    QString openingBalance(const QIFRecord &r, const Bank &account) const;
    struct Offered {
        int index;
        const StatementAccount *statement;
        QIFRecord r;
        int line;
    };
    const Offered *offeredAt(int index) const;
    StatementRecordId idOf(const QIFRecord &r) const;
    QList<Transaction> entries() const;
    std::vector<qif::StatementLine> linesOf(const StatementAccount &s, int own, int from) const;
    QString sideText(const Transaction &t, int account) const;
    const CoinhrbrData &m_doc;
    StatementSides *m_sides;
    QList<Transaction> m_neighbours;
    QString m_file;
    QDateTime m_began;
    StatementAccount m_outside;
    std::map<QString, std::unique_ptr<StatementAccount>> m_blocks;   // by the folded name
    std::vector<Offered> m_offered;   // in the statement's order
    // The record under review, and what it was decided to be.
    int m_current = -1;
    struct Decided {
        qif::Verdict verdict;
        Transaction entry;
        int account = 0;
        bool thisImport = false;   // the entry was booked by this import
    };
    std::map<int, Decided> m_decided;
    std::set<int> m_bookedRecords;   // the records some entry was booked from
    std::vector<SideEntry> m_bookedEntries;   // the entries this import booked
};

// Whether category c books the statement's amount as written rather than
// with its sign turned. A statement writes money out of its account negative
// and money in positive. An expense books it turned, an income as written. A
// transfer moves the statement's account the way the statement says,
// whichever way the category runs: as written when the category runs into
// that account, turned when it runs out of it; as written when the account is
// not known or the category does not touch it.
bool AsWritten(const Category &c, std::optional<int> statementAccount);

// What entry t does to each account it moves, in the order of the account
// list: the account's number and the change of its balance with its sign
// ("Checking -200.00; Savings +200.00"). Empty when it moves none.
QString AccountChanges(const CoinhrbrData &doc, const Transaction &t);

// What the window shows when it opens on doc.QRec.
struct Presented {
    QString type, date, kind, payee, memo, other;   // the record, read-only
    QString day, month, yearLabel, description, amount;
    QStringList categories;   // row r: category r + 1
    // The record's split lines, their amounts as the amount field shows
    // the record's (its sign turned, in the user's number format).
    QList<QIFSplit> splits;
};
Presented Present(const CoinhrbrData &doc);

class QifReview {
public:
    QifReview(CoinhrbrData &doc, StatementAccount &statement) : m_doc(doc), m_statement(statement) { }

    StatementAccount &statement() { return m_statement; }
    // The amount field's text for doc.QRec when the category at popup row
    // `row` is chosen: the record's amount, or once parts of a split are
    // booked, what they leave of it.
    QString amountFor(int row) const;
    // What the single line books, as the window stands: the changes of the
    // accounts it moves (AccountChanges), or empty when the row is no
    // category or the amount does not read.
    QString changesOf(int row, const QString &amount) const;

    // The checks in their order, then that the chosen row is a category. A
    // refused amount says what the amount field holds, and where the
    // statement wrote it so, whose amount it is.
    entry::Verdict check(const entry::EntryFields &f) const;
    // A multi-year file showing a year other than its last.
    bool needsYearWarning() const;
    static QString YearWarning();

    // Books the single line (after check()).
    void saveSingle(const entry::EntryFields &f, bool okTick, bool omit);
    // Books one part of a split (after check()). True when it completed the
    // split; Split.ShownText is the remainder to show.
    bool saveSplitPart(const entry::EntryFields &f, bool okTick);

    entry::SplitProgress Split;
    // A save opened a new fiscal month (or was the ledger's first entry).
    bool NewMonth = false;

private:
    // The line under a refusal that names the amount field, when its text
    // is no amount: what it holds and, for an amount the statement writes
    // that no reading takes, the record and the text; empty otherwise.
    QString amountRefused(const QString &amount) const;
    void insert(const Transaction &t, const entry::EntryFields &f);
    const Category *category(int row) const;
    CoinhrbrData &m_doc;
    StatementAccount &m_statement;
    // The split parts booked from this record, as the statement writes
    // amounts (out of its account negative).
    bool m_partsBooked = false;
    Money m_bookedOfRecord;
};

}   // namespace qifreview
