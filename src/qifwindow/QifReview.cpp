#include "qifwindow/QifReview.h"

#include "document/NewTransaction.h"
#include "platform/DebugLog.h"
#include "platform/WithReason.h"
#include "qif/QifReader.h"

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
    // statement's.
    if (!IsTransferEntry(t)) {
        if (m_booked && *m_booked != t.AccountNo)
            m_several = true;
        m_booked = t.AccountNo;
    }
    if (m_import)
        m_import->entryBooked(*this, t);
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

ImportAccounts::ImportAccounts(const CoinhrbrData &doc, StatementSides *sides, QList<Transaction> neighbours,
                               QString file, QDateTime began)
    : m_doc(doc), m_sides(sides), m_neighbours(std::move(neighbours)), m_file(std::move(file)),
      m_began(began.isValid() ? began : QDateTime::currentDateTimeUtc())
{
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

void ImportAccounts::offered(int index, const QString &block, const QIFRecord &r, int line)
{
    m_offered.push_back({index, &of(block), r, line});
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
    for (const Offered &o : m_offered) {
        if (o.statement != &s || !openingBalancePayee(o.r.Description))
            continue;
        if (const std::optional<int> other = otherAccount(o.r)) {
            s.named(*other);
            return false;
        }
    }
    // A statement of books that hold one account is of that account. A
    // block's header names an account of the file's, which may be none of
    // the books': it is asked for whatever the books hold.
    if (s.block.isNull() && m_doc.AccountCount == 1) {
        s.named(m_doc.Accounts[1].BankNo);
        return false;
    }
    return m_doc.AccountCount > 1;
}

StatementRecordId ImportAccounts::idOf(const QIFRecord &r) const
{
    // The number is the N line's, where the record's other line is one.
    const QString other = r.Data.trimmed();
    return {recordDate(r),
            qif::StatementAmount(r.Amount, m_doc.QIFDecimal, m_doc.QIFSigns).value_or(Money()),
            r.Description.trimmed(),
            r.Memo.trimmed(),
            other.startsWith(u'N') ? other.mid(1).trimmed() : QString()};
}

QList<Transaction> ImportAccounts::entries() const
{
    QList<Transaction> out;
    out.reserve(m_doc.EntryCount + m_neighbours.size());
    for (int i = 1; i <= m_doc.EntryCount; ++i)
        out.append(m_doc.Ledger[i]);
    out.append(m_neighbours);
    return out;
}

std::vector<qif::StatementLine> ImportAccounts::linesOf(const StatementAccount &s, int own, int from) const
{
    std::vector<qif::StatementLine> out;
    for (const Offered &o : m_offered) {
        if (o.index < from || o.statement != &s)
            continue;
        const std::optional<int> other = otherAccount(o.r);
        // An opening balance moves the account to itself: no movement.
        if (other && *other == own)
            continue;
        out.push_back({o.index, idOf(o.r), other});
    }
    return out;
}

QString ImportAccounts::sideText(const Transaction &t, int account) const
{
    for (int i = 1; i <= m_doc.AccountCount; ++i)
        if (m_doc.Accounts[i].BankNo == account)
            return QStringLiteral("%1 \"%2\" (%3), its %4 side")
                .arg(m_doc.SetDate(t.Day, t.Month, t.Year).trimmed(), t.Description, AccountChanges(m_doc, t),
                     m_doc.Accounts[i].Number);
    return QString();
}

namespace {

// ", 2 days apart"; nothing for the same day.
QString daysApart(int days)
{
    if (days == 0)
        return QString();
    return days == 1 ? QStringLiteral(", a day apart") : QStringLiteral(", %1 days apart").arg(days);
}

}   // namespace

QString ImportAccounts::alreadyBooked(int index, StatementAccount &s)
{
    m_current = index;
    m_decided.erase(index);
    const Offered *o = offeredAt(index);
    if (!o)
        return QString();
    const QIFRecord &r = o->r;
    const std::optional<int> other = otherAccount(r);
    if (other && !s.key() && openingBalancePayee(r.Description))
        s.named(*other);
    const std::optional<int> own = s.key();
    if (!own)
        return QString();
    if (other && *own == *other) {
        for (int i = 1; i <= m_doc.AccountCount; ++i)
            if (m_doc.Accounts[i].BankNo == *own)
                return openingBalance(r, m_doc.Accounts[i]);
        return QString();
    }
    // The records still to come with this one, against the books as they
    // stand now: what earlier records booked and skipped is in them.
    const QList<Transaction> books = entries();
    const std::vector<qif::StatementLine> lines = linesOf(s, *own, index);
    const StatementSides none;
    const std::vector<qif::Verdict> verdicts =
        qif::SetAgainst(*own, lines, books, m_sides ? *m_sides : none, m_began);
    const auto at = std::find_if(lines.begin(), lines.end(), [index](const qif::StatementLine &l) { return l.index == index; });
    if (at == lines.end())
        return QString();
    const qif::Verdict &v = verdicts[size_t(at - lines.begin())];
    if (v.kind == qif::Verdict::Kind::New)
        return QString();
    Decided d {v, books[v.entry], *own, false};
    d.thisImport = std::find(m_bookedEntries.begin(), m_bookedEntries.end(), SideEntry::Of(d.entry))
        != m_bookedEntries.end();
    m_decided[index] = d;
    const Transaction &t = d.entry;
    const QString changes = AccountChanges(m_doc, t);
    if (v.kind == qif::Verdict::Kind::ImportedAlready) {
        const QDate on = v.holder.imported.toLocalTime().date();
        return QStringLiteral("This record was imported already, on %1 from line %2 of \"%3\": %4 \"%5\" (%6); "
                              "Return skips it.")
            .arg(m_doc.SetDate(on.day(), on.month(), on.year()).trimmed())
            .arg(v.holder.line)
            .arg(v.holder.file, m_doc.SetDate(t.Day, t.Month, t.Year).trimmed(), t.Description, changes);
    }
    if (d.thisImport && IsTransferEntry(t))
        return QStringLiteral("This transfer was booked with its other side (%1)%2; Return skips it.")
            .arg(changes, daysApart(v.daysApart));
    return QStringLiteral("This %1 is in the ledger already: %2 \"%3\" (%4)%5; Return skips it.")
        .arg(IsTransferEntry(t) ? QStringLiteral("transfer") : QStringLiteral("record"),
             m_doc.SetDate(t.Day, t.Month, t.Year).trimmed(), t.Description, changes, daysApart(v.daysApart));
}

void ImportAccounts::skipped(int index)
{
    const auto d = m_decided.find(index);
    const Offered *o = offeredAt(index);
    if (!m_sides || !o || d == m_decided.end() || d->second.verdict.kind != qif::Verdict::Kind::InBooks)
        return;
    m_sides->hold({SideEntry::Of(d->second.entry), d->second.account, idOf(o->r), m_began, m_file, o->line});
}

void ImportAccounts::entryBooked(const StatementAccount &s, const Transaction &t)
{
    const Offered *o = m_current < 0 ? nullptr : offeredAt(m_current);
    if (o)
        m_bookedRecords.insert(m_current);
    m_bookedEntries.push_back(SideEntry::Of(t));
    if (!m_sides || !o || o->statement != &s)
        return;
    std::optional<int> own = s.key();
    if (!own && !IsTransferEntry(t))
        own = t.AccountNo;
    if (!own || qif::SideOf(t, *own) == Money())
        return;
    m_sides->hold({SideEntry::Of(t), *own, idOf(o->r), m_began, m_file, o->line});
}

QString ImportAccounts::refusedAsOwn(const StatementAccount &s, int bankNo) const
{
    for (const Offered &o : m_offered) {
        if (o.statement != &s || openingBalancePayee(o.r.Description) || otherAccount(o.r) != bankNo)
            continue;
        const int at = m_doc.GetBankIndex(bankNo);
        const QString number = at > 0 ? m_doc.Accounts[at].Number : QString();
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
    const auto d = m_decided.find(index);
    if (d == m_decided.end())
        return QString();
    const QString side = sideText(d->second.entry, d->second.account);
    if (d->second.verdict.kind != qif::Verdict::Kind::ImportedAlready)
        return side;
    const HeldSide &h = d->second.verdict.holder;
    const QDate on = h.imported.toLocalTime().date();
    return side
        + QStringLiteral(", imported already on %1 from line %2 of \"%3\"")
              .arg(m_doc.SetDate(on.day(), on.month(), on.year()).trimmed())
              .arg(h.line)
              .arg(h.file);
}

QStringList ImportAccounts::automaticsHeld(const QList<Transaction> &due, const StatementAccount &s) const
{
    QStringList out(due.size());
    const std::optional<int> own = s.key();
    if (!own)
        return out;
    // Every record of the statement, those reviewed too, against the due
    // automatics alone, the books' entries left out: a record one meets is
    // a movement the statement books itself, whatever else the books hold of
    // it. One record stands for one automatic.
    const std::vector<qif::StatementLine> lines = linesOf(s, *own, 0);
    const std::vector<qif::Verdict> verdicts = qif::SetAgainst(*own, lines, due, StatementSides(), QDateTime());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].kind != qif::Verdict::Kind::InBooks)
            continue;
        const int index = lines[i].index;
        const Offered *o = offeredAt(index);
        const QIFRecord &r = o->r;
        const QString done = index > m_current ? QStringLiteral("still to come")
            : m_bookedRecords.count(index)      ? QStringLiteral("booked already")
                                                : QStringLiteral("reviewed already");
        out[verdicts[i].entry] = QStringLiteral("line %1 of the statement, %2 \"%3\" %4, %5")
                                     .arg(o->line)
                                     .arg(r.Date.trimmed(), r.Description.trimmed(), r.Amount.trimmed(), done);
    }
    return out;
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
