#include "qifwindow/QifReview.h"

#include "document/NewTransaction.h"
#include "platform/DebugLog.h"
#include "platform/WithReason.h"
#include "qif/QifReader.h"
#include "qif/StatementOrigins.h"

#include <QDate>

#include <algorithm>
#include <optional>

using namespace entry;

namespace qifreview {

QString AmountText(const QString &statementAmount, bool asWritten, QChar decimalMark, const QStringList &ownSigns)
{
    if (const std::optional<Money> m = qif::StatementAmount(statementAmount, decimalMark, ownSigns))
        return TypedAmountText(asWritten ? *m : -*m, true);
    if (asWritten)
        return statementAmount;
    return statementAmount.startsWith(QLatin1Char('-')) ? statementAmount.mid(1)
                                                        : QLatin1Char('-') + statementAmount;
}

std::optional<int> StatementAccount::key() const
{
    if (m_named)
        return m_named;
    if (m_several)
        return std::nullopt;
    return m_booked;
}

void StatementAccount::booked(const Transaction &t, const QIFRecord &)
{
    // A transfer moves two accounts and tells nothing of which is the
    // statement's; the import keeps it to know its other side.
    if (IsTransferEntry(t)) {
        if (m_import)
            m_import->transferBooked(*this, t);
        return;
    }
    if (m_booked && *m_booked != t.AccountNo)
        m_several = true;
    m_booked = t.AccountNo;
}

void StatementAccount::named(int bankNo)
{
    m_named = bankNo;
}

QString StatementAccount::refusedAsOwn(int bankNo) const
{
    return m_import ? m_import->refusedAsOwn(*this, bankNo) : QString();
}

namespace {

// The one account whose field is `name`; nothing when none or several are.
std::optional<int> onlyAccount(const CoinhrbrData &doc, const QString &name, QString Bank::*field)
{
    std::optional<int> found;
    for (int i = 1; i <= doc.AccountCount; ++i) {
        if (qif::FoldedName(doc.Accounts[i].*field) != name)
            continue;
        if (found)
            return std::nullopt;
        found = doc.Accounts[i].BankNo;
    }
    return found;
}

}   // namespace

std::optional<int> ImportAccounts::Named(const CoinhrbrData &doc, const QString &name)
{
    const QString n = qif::FoldedName(name);
    if (n.isEmpty())
        return std::nullopt;
    if (const std::optional<int> byDescription = onlyAccount(doc, n, &Bank::Description))
        return byDescription;
    return onlyAccount(doc, n, &Bank::Number);
}

StatementAccount &ImportAccounts::of(const QString &block)
{
    if (block.isNull()) {
        m_outside.m_import = this;
        return m_outside;
    }
    std::unique_ptr<StatementAccount> &s = m_blocks[qif::FoldedName(block)];
    if (!s) {
        s = std::make_unique<StatementAccount>();
        s->m_import = this;
        s->block = block;
        if (const std::optional<int> account = Named(m_doc, block))
            s->named(*account);
    }
    return *s;
}

std::optional<int> ImportAccounts::account(const QString &name) const
{
    if (const std::optional<int> named = Named(m_doc, name))
        return named;
    const auto block = m_blocks.find(qif::FoldedName(name));
    if (block == m_blocks.end())
        return std::nullopt;
    return block->second->key();
}

ImportAccounts::ImportAccounts(const CoinhrbrData &doc, StatementOrigins *origins) : m_doc(doc), m_origins(origins)
{
    for (int i = 1; i <= doc.EntryCount; ++i) {
        const Transaction &t = doc.Ledger[i];
        if (IsTransferEntry(t))
            m_transfers.push_back({origins ? origins->originOf(t) : std::nullopt, false, t});
    }
}

void ImportAccounts::transferBooked(const StatementAccount &s, const Transaction &t)
{
    const std::optional<int> own = s.key();
    if (!own)
        return;
    m_transfers.push_back({*own, true, t});
    if (m_origins)
        m_origins->note(t, *own);
}

namespace {

// The account a transfer's L line names ("[Savings]", a class after it
// as "[Savings]/Home"); null when the line names none.
QString transferAccount(const QIFRecord &r)
{
    const QString category = r.Type.trimmed();
    if (!category.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = category.indexOf(QLatin1Char(']'));
    return category.mid(1, close < 0 ? -1 : close - 1);
}

// The record's date once the date test has read it; invalid otherwise.
QDate recordDate(const QIFRecord &r)
{
    const std::optional<int> day = qif::DateNumber(r.Day), month = qif::DateNumber(r.Month),
                             year = qif::DateNumber(r.Year);
    return day && month && year ? QDate(*year, *month, *day) : QDate();
}

// The payee QIF gives an account's first record, which holds its opening
// balance, whatever the letter case.
bool openingBalancePayee(const QString &payee)
{
    return qif::SameName(payee, u"Opening Balance");
}

}   // namespace

std::optional<int> ImportAccounts::otherAccount(const QIFRecord &r) const
{
    const QString named = transferAccount(r);
    return named.isNull() ? std::nullopt : account(named);
}

QString ImportAccounts::openingBalance(const QIFRecord &r, const Bank &account) const
{
    const std::optional<Money> amount = qif::StatementAmount(r.Amount, m_doc.QIFDecimal, m_doc.QIFSigns);
    const QString held = TypedAmountText(account.Initial, true);
    if (amount && *amount == account.Initial)
        return QStringLiteral("This record is the opening balance of %1, whose initial value is %2 already; "
                              "Return skips it.")
            .arg(account.Number, held);
    return QStringLiteral("This record is the opening balance of %1: %2, where the account's initial value is "
                          "%3 (Accounts, Edit changes it); Return skips it.")
        .arg(account.Number, amount ? TypedAmountText(*amount, true) : r.Amount.trimmed(), held);
}

void ImportAccounts::offered(int index, const QString &block, const QIFRecord &r)
{
    m_offered.push_back({index, &of(block), r});
}

const ImportAccounts::Offered *ImportAccounts::offeredAt(int index) const
{
    const auto at = std::lower_bound(m_offered.begin(), m_offered.end(), index,
                                     [](const Offered &o, int i) { return o.index < i; });
    return at != m_offered.end() && at->index == index ? &*at : nullptr;
}

bool ImportAccounts::needsAccount(StatementAccount &s)
{
    if (s.key())
        return false;
    bool transfers = false;
    for (const Offered &o : m_offered) {
        if (o.statement != &s)
            continue;
        const std::optional<int> other = otherAccount(o.r);
        if (!other)
            continue;
        if (openingBalancePayee(o.r.Description)) {
            s.named(*other);
            return false;
        }
        transfers = true;
    }
    return transfers;
}

namespace {

// A transfer of a statement to be set against the ledger.
struct StatementTransfer {
    int index;
    QDate date;
};

// Pairs the dates of records with those of entries of one account and
// amount, both in date order, without crossing: as many pairs as can be,
// and of those the fewest days apart in all. A record and an entry pair
// only within kSidesApart days.
std::vector<std::pair<size_t, size_t>> pairInOrder(const std::vector<QDate> &records,
                                                   const std::vector<QDate> &entries)
{
    const size_t n = records.size(), m = entries.size();
    const auto apart = [&](size_t i, size_t j) { return qAbs(records[i].daysTo(entries[j])); };
    const auto fits = [&](size_t i, size_t j) { return apart(i, j) <= ImportAccounts::kSidesApart; };
    std::vector<std::pair<size_t, size_t>> out;
    // A statement of thousands of equal transfers: the earliest entry that
    // fits each record in turn, which pairs as many as can be.
    if (n * m > 4'000'000) {
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
            while (j < m && entries[j] < records[i] && !fits(i, j))
                ++j;
            if (j < m && fits(i, j))
                out.emplace_back(i, j++);
        }
        return out;
    }
    // best[i][j]: the most pairs of the first i records and j entries, then
    // the fewest days apart (kept negative, so that more is better).
    using Score = std::pair<int, qint64>;
    std::vector<std::vector<Score>> best(n + 1, std::vector<Score>(m + 1, Score {0, 0}));
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            Score s = std::max(best[i - 1][j], best[i][j - 1]);
            if (fits(i - 1, j - 1)) {
                const Score paired {best[i - 1][j - 1].first + 1, best[i - 1][j - 1].second - apart(i - 1, j - 1)};
                s = std::max(s, paired);
            }
            best[i][j] = s;
        }
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        if (best[i][j] == best[i - 1][j]) {
            --i;
        } else if (best[i][j] == best[i][j - 1]) {
            --j;
        } else {
            out.emplace_back(i - 1, j - 1);
            --i, --j;
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}   // namespace

void ImportAccounts::pairFrom(int index, const StatementAccount &s, int own)
{
    // What was paired for the records still to come is paired anew.
    for (auto m = m_matched.lower_bound(index); m != m_matched.end();) {
        const Offered *o = offeredAt(m->first);
        if (o && o->statement == &s) {
            m_transfers[m->second].paired = false;
            m = m_matched.erase(m);
        } else {
            ++m;
        }
    }
    m_pairedFor[&s] = own;
    // The records by the other account and amount they move.
    std::map<std::pair<int, qint64>, std::vector<StatementTransfer>> records;
    std::map<std::pair<int, qint64>, Money> amounts;
    for (const Offered &o : m_offered) {
        if (o.index < index || o.statement != &s)
            continue;
        // Account 0 is none, as a transaction's ToAccount says.
        const int other = otherAccount(o.r).value_or(0);
        const std::optional<Money> amount = qif::StatementAmount(o.r.Amount, m_doc.QIFDecimal, m_doc.QIFSigns);
        const QDate date = recordDate(o.r);
        if (other == 0 || other == own || !amount || *amount == Money() || !date.isValid())
            continue;
        const std::pair<int, qint64> key {other, amount->totalCents()};
        records[key].push_back({o.index, date});
        amounts[key] = *amount;
    }
    for (auto &[key, group] : records) {
        const int other = key.first;
        const Money amount = amounts[key];
        std::vector<size_t> entries;
        for (size_t b = 0; b < m_transfers.size(); ++b) {
            const Booked &e = m_transfers[b];
            // An entry a statement of this account booked is a transfer of
            // its own, however like this one.
            if (e.paired || (e.origin && *e.origin == own))
                continue;
            if (!QDate(e.t.Year, e.t.Month, e.t.Day).isValid())
                continue;
            Money onOwn, onOther;
            CoinhrbrData::ApplyBalanceStep(onOwn, e.t, own);
            CoinhrbrData::ApplyBalanceStep(onOther, e.t, other);
            if (onOwn == amount && onOther == -amount)
                entries.push_back(b);
        }
        const auto dateOf = [this](size_t b) {
            const Transaction &t = m_transfers[b].t;
            return QDate(t.Year, t.Month, t.Day);
        };
        std::stable_sort(group.begin(), group.end(),
                         [](const StatementTransfer &a, const StatementTransfer &b) { return a.date < b.date; });
        std::stable_sort(entries.begin(), entries.end(), [&](size_t a, size_t b) { return dateOf(a) < dateOf(b); });
        std::vector<QDate> recordDates, entryDates;
        for (const StatementTransfer &r : group)
            recordDates.push_back(r.date);
        for (size_t b : entries)
            entryDates.push_back(dateOf(b));
        for (const auto &[r, e] : pairInOrder(recordDates, entryDates)) {
            m_transfers[entries[e]].paired = true;
            m_matched[group[r].index] = entries[e];
        }
    }
}

QString ImportAccounts::alreadyBooked(int index, StatementAccount &s)
{
    const Offered *o = offeredAt(index);
    if (!o)
        return QString();
    const QIFRecord &r = o->r;
    const std::optional<int> other = otherAccount(r);
    if (other && !s.key() && openingBalancePayee(r.Description))
        s.named(*other);
    const std::optional<int> own = s.key();
    if (!own || !other)
        return QString();
    if (*own == *other) {
        for (int i = 1; i <= m_doc.AccountCount; ++i)
            if (m_doc.Accounts[i].BankNo == *own)
                return openingBalance(r, m_doc.Accounts[i]);
        return QString();
    }
    // Paired as a whole once the statement's account is known, and again
    // for the records still to come when it is known otherwise since.
    const auto pairedFor = m_pairedFor.find(&s);
    if (pairedFor == m_pairedFor.end() || pairedFor->second != *own)
        pairFrom(index, s, *own);
    const auto matched = m_matched.find(index);
    if (matched == m_matched.end())
        return QString();
    const Booked &found = m_transfers[matched->second];
    const QString changes = AccountChanges(m_doc, found.t);
    if (found.thisImport)
        return QStringLiteral("This transfer was booked with its other side (%1); Return skips it.").arg(changes);
    return QStringLiteral("This transfer is in the ledger already: %1 \"%2\" (%3); Return skips it.")
        .arg(m_doc.SetDate(found.t.Day, found.t.Month, found.t.Year), found.t.Description, changes);
}

QString ImportAccounts::refusedAsOwn(const StatementAccount &s, int bankNo) const
{
    for (const Offered &o : m_offered) {
        if (o.statement != &s || openingBalancePayee(o.r.Description) || otherAccount(o.r) != bankNo)
            continue;
        QString number;
        for (int i = 1; i <= m_doc.AccountCount; ++i)
            if (m_doc.Accounts[i].BankNo == bankNo)
                number = m_doc.Accounts[i].Number;
        // Taken as its own account, each such transfer would read as the
        // account's opening balance and be skipped, or move the wrong way.
        return QStringLiteral("The statement cannot be of %1: its record %2 \"%3\" (%4) moves money between the "
                              "statement's account and %1. Please choose the account the statement is of.")
            .arg(number, o.r.Date.trimmed(), o.r.Description, o.r.Type.trimmed());
    }
    return QString();
}

QString ImportAccounts::matchedEntry(int index) const
{
    const auto matched = m_matched.find(index);
    if (matched == m_matched.end())
        return QString();
    const Transaction &t = m_transfers[matched->second].t;
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(m_doc.SetDate(t.Day, t.Month, t.Year).trimmed(), t.Description, AccountChanges(m_doc, t));
}

bool AsWritten(const Category &c, std::optional<int> statementAccount)
{
    switch (KindOf(c)) {
    case Kind::Expense:
        return false;
    case Kind::Income:
        return true;
    case Kind::Transfer:
        break;
    }
    // A transfer takes its amount out of its AccountNo and puts it into its
    // ToAccount: the statement's amount turned makes one that runs out of
    // the statement's account move it as the statement says.
    return !(statementAccount && c.AccountNo == *statementAccount && c.ToAccount != *statementAccount);
}

QString AccountChanges(const CoinhrbrData &doc, const Transaction &t)
{
    QStringList changes;
    for (int i = 1; i <= doc.AccountCount; ++i) {
        const Bank &b = doc.Accounts[i];
        if (!CoinhrbrData::EntryTouches(t, b.BankNo))
            continue;
        Money change;
        CoinhrbrData::ApplyBalanceStep(change, t, b.BankNo);
        const QString text = TypedAmountText(change, true);
        changes << b.Number + QLatin1Char(' ') + (change.Positive() ? QLatin1Char('+') + text : text);
    }
    // A figure of a decimal comma must not run into the next account:
    // "Girokonto -1.000,00; Sparbuch +1.000,00".
    return changes.join(QStringLiteral("; "));
}

const Category *QifReview::category(int row) const
{
    if (row < 0 || row + 1 > m_doc.CategoryCount)
        return nullptr;
    return &m_doc.Categories[row + 1];
}

QString QifReview::amountFor(int row) const
{
    const Category *c = category(row);
    const bool asWritten = c && AsWritten(*c, m_statement.key());
    if (!m_partsBooked)
        return AmountText(m_doc.QRec.Amount, asWritten, m_doc.QIFDecimal, m_doc.QIFSigns);
    // Parts of the record are in the ledger already: what is left of it is
    // offered, never the whole record again.
    Money left;
    if (const std::optional<Money> whole = qif::StatementAmount(m_doc.QRec.Amount, m_doc.QIFDecimal, m_doc.QIFSigns)) {
        left = *whole;
        left.Subtract(m_bookedOfRecord);
    } else {
        // A total the user typed for an amount the statement does not
        // write as one: what the split has left of it, the way the
        // statement would write it.
        left = Split.SplitType ? -Split.Balance : Split.Balance;
    }
    return TypedAmountText(asWritten ? left : -left, true);
}

QString QifReview::changesOf(int row, const QString &amount) const
{
    const Category *c = category(row);
    const TypedAmount typed = ReadTypedAmount(amount);
    if (!c || !typed.ok())
        return QString();
    Transaction t;
    BookToCategory(t, *c);
    t.Amount = typed.amount;
    return AccountChanges(m_doc, t);
}

Presented Present(const CoinhrbrData &doc)
{
    const QIFRecord &r = doc.QRec;
    Presented p;
    p.type = doc.QIFType;
    p.date = r.Date;
    p.kind = r.Type;
    p.payee = r.Description;
    p.memo = r.Memo;
    p.other = r.Data;
    p.day = r.Day;
    p.month = r.Month;
    p.yearLabel = doc.YearLabel();
    // Banks write what a card payment or a standing order was for in the
    // memo of a record that has no payee: it is the record's description.
    p.description = r.Description.isEmpty() ? r.Memo : r.Description;
    p.amount = AmountText(r.Amount, false, doc.QIFDecimal, doc.QIFSigns);
    // Each line by the total's rule, so that the lines add up to the total
    // shown: 23.45 and 41.50 of a 64.95 spent.
    for (QIFSplit line : r.Splits) {
        line.Amount = AmountText(line.Amount, false, doc.QIFDecimal, doc.QIFSigns);
        p.splits << line;
    }
    for (int i = 1; i <= doc.CategoryCount; ++i)
        p.categories << doc.Categories[i].Description;
    return p;
}

Verdict QifReview::check(const EntryFields &f) const
{
    EntryFields checked = f;
    const int part = f.splitCategoryRow + 1;
    checked.splitIsExpense = part >= 1 && part <= m_doc.CategoryCount && m_doc.Categories[part].Expense;
    Verdict out = CheckEntry(checked, m_doc.Year, m_doc.StartMonth, &Split);
    if (!out.ok()) {
        if (out.names == NamedField::Amount)
            out.message = WithReason(out.message, amountRefused(f.amount));
        return out;
    }
    // The popup must still name one of the document's categories.
    const int row = f.split ? f.splitCategoryRow : f.categoryRow;
    if (row + 1 > m_doc.CategoryCount) {
        out.message = QStringLiteral("Please select a category");
        out.names = f.split ? NamedField::SplitCategory : NamedField::Category;
    }
    return out;
}

QString QifReview::amountRefused(const QString &amount) const
{
    const TypedAmountStatus status = ReadTypedAmount(amount).status;
    if (status != TypedAmountStatus::NotANumber && status != TypedAmountStatus::TooManyDecimals)
        return QString();
    const QString holds = QStringLiteral("The amount field holds \"%1\"").arg(amount.trimmed());
    // An amount the statement writes in a way no reading takes is shown as
    // written for the user to mend: which record's, and what it wrote.
    const QIFRecord &r = m_doc.QRec;
    if (qif::StatementAmount(r.Amount, m_doc.QIFDecimal, m_doc.QIFSigns)
        || (amount != AmountText(r.Amount, true, m_doc.QIFDecimal, m_doc.QIFSigns)
            && amount != AmountText(r.Amount, false, m_doc.QIFDecimal, m_doc.QIFSigns)))
        return holds;
    return holds
        + QStringLiteral(", as the statement writes the amount of its record %1 \"%2\": \"%3\"")
              .arg(r.Date.trimmed(), r.Description, r.Amount.trimmed());
}

bool QifReview::needsYearWarning() const
{
    return m_doc.MultiYear && m_doc.Year != m_doc.FinalYear;
}

QString QifReview::YearWarning()
{
    return QStringLiteral("Adding these transactions may upset year balances.");
}

void QifReview::insert(const Transaction &t, const EntryFields &f)
{
    m_doc.AddTransaction(t);
    m_doc.WindowModified(Changed::Data, true);
    ++m_doc.TransScrollPosition;
    m_doc.LastDay = f.day;
    m_doc.LastMonth = f.month;
}

void QifReview::saveSingle(const EntryFields &f, bool okTick, bool omit)
{
    AppDebug(QStringLiteral("Saving new transaction."));
    const TypedDayMonth date = ReadTypedDayMonth(f.day, f.month, m_doc.Year, m_doc.StartMonth);
    if (ApplyNewMonth(m_doc, date.month.value))
        NewMonth = true;
    const Money amount = ReadTypedAmount(f.amount).amount;
    const Transaction t = BuildTransaction(m_doc, date.day.value, date.month.value, f.description,
                                           m_doc.Categories[f.categoryRow + 1], amount, okTick, omit);
    m_statement.booked(t, m_doc.QRec);
    insert(t, f);
}

bool QifReview::saveSplitPart(const EntryFields &f, bool okTick)
{
    AppDebug(QStringLiteral("Saving new split transaction."));
    const TypedDayMonth date = ReadTypedDayMonth(f.day, f.month, m_doc.Year, m_doc.StartMonth);
    if (ApplyNewMonth(m_doc, date.month.value))
        NewMonth = true;
    const Money amount = ReadTypedAmount(f.splitAmount).amount;
    const Transaction t = BuildTransaction(m_doc, date.day.value, date.month.value, f.splitDescription,
                                           m_doc.Categories[f.splitCategoryRow + 1], amount, okTick, false);
    const bool complete = Split.bookPart(f.amount, t);
    // A part is an expense or an income (the checks refuse a transfer
    // here): money out of the statement's account or into it.
    m_partsBooked = true;
    if (t.Expense)
        m_bookedOfRecord.Subtract(t.Amount);
    else
        m_bookedOfRecord.Add(t.Amount);
    m_statement.booked(t, m_doc.QRec);
    insert(t, f);
    return complete;
}

}   // namespace qifreview
