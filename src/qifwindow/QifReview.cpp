#include "qifwindow/QifReview.h"

#include "document/NewTransaction.h"
#include "platform/DebugLog.h"
#include "platform/WithReason.h"
#include "qif/QifReader.h"

#include <QDate>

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
    if (t.Transfer) {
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

ImportAccounts::ImportAccounts(const CoinhrbrData &doc) : m_doc(doc)
{
    for (int i = 1; i <= doc.EntryCount; ++i)
        if (doc.Ledger[i].Transfer)
            m_transfers.push_back({std::nullopt, doc.Ledger[i]});
}

void ImportAccounts::transferBooked(const StatementAccount &s, const Transaction &t)
{
    if (const std::optional<int> own = s.key())
        m_transfers.push_back({*own, t});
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

QString ImportAccounts::alreadyBooked(const QIFRecord &r, StatementAccount &s)
{
    const QString named = transferAccount(r);
    if (named.isNull())
        return QString();
    const std::optional<int> other = account(named);
    std::optional<int> own = s.key();
    if (other && !own && openingBalancePayee(r.Description))
        s.named(*other);
    own = s.key();
    if (other && own && *own == *other) {
        for (int i = 1; i <= m_doc.AccountCount; ++i)
            if (m_doc.Accounts[i].BankNo == *own)
                return openingBalance(r, m_doc.Accounts[i]);
        return QString();
    }
    const std::optional<Money> amount = qif::StatementAmount(r.Amount, m_doc.QIFDecimal, m_doc.QIFSigns);
    const QDate date = recordDate(r);
    if (!own || !other || !amount || amount->Compare(Money()) || !date.isValid())
        return QString();
    // The nearest in date of the entries that match, the earliest of those.
    Booked *found = nullptr;
    qint64 apart = kSidesApart + 1;
    for (Booked &b : m_transfers) {
        if (b.paired || (b.own && *b.own != *other))
            continue;
        const QDate entryDate(b.t.Year, b.t.Month, b.t.Day);
        const qint64 days = qAbs(date.daysTo(entryDate));
        if (!entryDate.isValid() || days >= apart)
            continue;
        Money onOwn, onOther;
        CoinhrbrData::ApplyBalanceStep(onOwn, b.t, *own);
        CoinhrbrData::ApplyBalanceStep(onOther, b.t, *other);
        if (onOwn == *amount && onOther == -*amount) {
            found = &b;
            apart = days;
        }
    }
    if (!found)
        return QString();
    found->paired = true;
    const QString changes = AccountChanges(m_doc, found->t);
    if (found->own)
        return QStringLiteral("This transfer was booked with its other side (%1); Return skips it.").arg(changes);
    return QStringLiteral("This transfer is in the ledger already: %1 \"%2\" (%3); Return skips it.")
        .arg(m_doc.SetDate(found->t.Day, found->t.Month, found->t.Year), found->t.Description, changes);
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
