/*
 * Repairs and reports what the legacy readers find wrong in a year file. An invalid category
 * number goes to RepairCategory, which asks the host to choose among the categories and falls back
 * to position 1; RepairEntryKind applies that choice to a transaction's kind. CutOffRecords keeps
 * each record kind's declared count and the record cut off mid-read, and turns them into one
 * "Database Content Error" text. LeftOutEntries drops entries whose month is outside 1..12 and
 * tells them in a single message. CheckYearSettings refuses a start month or year the data file
 * cannot keep.
 */
#include "legacy/LegacyRepairs.h"

#include "legacy/LegacyHost.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

#include <algorithm>

namespace Legacy {

const Category *RepairCategory(CoinhrbrData &doc, LegacyHost &host, const QString &kindWord,
                               const QString &name, int declared)
{
    // Position 0 is never offered: with 5 categories (positions 0..4) and 9 declared, offered is
    // min(9, 4) = 4, so positions 1..4.
    const int offered = std::min(declared, int(doc.Categories.size()) - 1);
    // Null tells the caller that no category was chosen; RepairEntryKind then leaves the kind
    // unchanged.
    if (offered < 1) {
        AppDebug(QStringLiteral("Invalid: no category to choose from for ") + kindWord + QStringLiteral(" ")
                 + name);
        return nullptr;
    }
    // The host's window reads the record's kind word and name from the document, so they are set
    // before it is asked.
    doc.Errorname = kindWord;
    doc.InvalidName = name;
    host.ChooseCategory(doc, offered);
    // An answer outside 1..offered falls back to position 1, so the pointer always lies within the
    // positions offered.
    const int chosen = (doc.ValidIndex >= 1 && doc.ValidIndex <= offered) ? doc.ValidIndex : 1;
    return &doc.Categories[chosen];
}

int FavouriteCategory(qint32 stored, bool storedMinusOne)
{
    // With storedMinusOne the stored value goes through CategoryKeyOf; otherwise it is the
    // category number as stored.
    return storedMinusOne ? CategoryKeyOf(stored) : stored;
}

void RepairEntryKind(Transaction &t, CoinhrbrData &doc, LegacyHost &host, int declared, bool message)
{
    if (message)
        host.Tell(QStringLiteral("Invalid kind ") + QString::number(t.Kind)
                  + QStringLiteral("in transaction: ") + t.Description);
    // The date joins the description so that entries sharing a description can be told apart in
    // the repair window.
    const QString name = t.Description + QStringLiteral(" on ") + doc.SetDate(t.Day, t.Month, t.Year);
    if (const Category *c = RepairCategory(doc, host, QStringLiteral("Transaction"), name, declared))
        t.Kind = EntryKindOf(*c);
}

QString ContentError(const QString &reason)
{
    return QStringLiteral("Database Content Error\n") + reason;
}

QString EntryLine(const Transaction &t)
{
    return t.Description
        + QStringLiteral(": day %1, month %2, year %3, amount %4")
              .arg(t.Day)
              .arg(t.Month)
              .arg(t.Year)
              .arg(t.Amount.SaveValue());
}

QString CutEntryLine(const Transaction &t, unsigned read)
{
    auto flag = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    // Every field's text is built; only those whose bit is set in `read` are said, in this order:
    // description and day read give 'read of it: description "Rent", day 3'.
    const std::pair<EntryField, QString> fields[] = {
        {FieldDescription, QStringLiteral("description \"%1\"").arg(t.Description)},
        {FieldAccount, QStringLiteral("account %1").arg(t.AccountNo)},
        {FieldToAccount, QStringLiteral("account to %1").arg(t.ToAccount)},
        {FieldAmount, QStringLiteral("amount %1").arg(t.Amount.SaveValue())},
        {FieldDay, QStringLiteral("day %1").arg(t.Day)},
        {FieldMonth, QStringLiteral("month %1").arg(t.Month)},
        {FieldYear, QStringLiteral("year %1").arg(t.Year)},
        {FieldExpense, QStringLiteral("expense %1").arg(flag(t.Expense))},
        {FieldKind, QStringLiteral("category number %1").arg(CategoryKeyOf(t.Kind))},
        {FieldTransfer, QStringLiteral("transfer %1").arg(flag(t.Transfer))},
        {FieldTick, QStringLiteral("tick %1").arg(flag(t.OKTick))},
        {FieldOmit, QStringLiteral("omit %1").arg(flag(t.Omit))},
    };
    QStringList said;
    for (const auto &[field, text] : fields) {
        if (read & field)
            said << text;
    }
    if (said.isEmpty())
        return QStringLiteral("nothing of it was read");
    return QStringLiteral("read of it: ") + said.join(QStringLiteral(", "));
}

void CutOffRecords::declare(RecordKind kind, int count)
{
    // m_known tells report a kind whose count was declared from one whose list the data never
    // reached.
    m_declared[kind] = count;
    m_known[kind] = true;
}

void CutOffRecords::cutOff(RecordKind kind, const QString &name)
{
    static const char *const words[KindCount] = {"account", "category", "automatic transaction", "favourite",
                                                 "transaction"};
    m_cutKind = kind;
    m_cutName = QLatin1String(words[kind]) + QLatin1Char(' ') + QString::number(m_met[kind])
        + QStringLiteral(" (") + name + QLatin1Char(')');
}

QString CutOffRecords::report(const QString &where, const QList<RecordKind> &lists) const
{
    static const char *const words[KindCount] = {"accounts", "categories", "automatic transactions",
                                                 "favourites", "transactions"};
    QString text = where + QStringLiteral(" Every record read whole before that point is kept.");
    if (m_cutKind)
        text += QStringLiteral("\nLeft out, cut off in its middle: ") + m_cutName;
    QStringList missing;
    for (int k = 0; k < KindCount; ++k) {
        // Only declared kinds are compared: 10 declared with 7 read whole gives "3 of 10
        // transactions".
        const int read = whole(RecordKind(k));
        if (m_known[k] && read < m_declared[k])
            missing << QStringLiteral("%1 of %2 %3").arg(m_declared[k] - read).arg(m_declared[k]).arg(
                QLatin1String(words[k]));
    }
    if (!missing.isEmpty())
        text += QStringLiteral("\nNot in the file, of what the year declares: ")
            + missing.join(QStringLiteral(", ")) + QLatin1Char('.');
    QStringList notReached;
    // Kinds in `lists` whose count was never declared are named as lists the data ended before.
    for (const RecordKind k : lists) {
        if (!m_known[k])
            notReached << QLatin1String(words[k]);
    }
    if (!notReached.isEmpty())
        text += QStringLiteral("\nNot in the file at all, the data ends before their lists: ")
            + notReached.join(QStringLiteral(", ")) + QLatin1Char('.');
    return ContentError(text);
}

bool LeftOutEntries::keep(const Transaction &t)
{
    // A month outside the calendar would put the entry in no month of the
    // year: the entry is left out rather than guessed at.
    if (t.Month >= 1 && t.Month <= 12)
        return true;
    const QString line = EntryLine(t);
    AppDebug(QStringLiteral("Entry left out, its month is not 1 to 12: ") + line);
    // A damaged file may hold many: the message names the first ones.
    constexpr int named = 20;
    if (m_named.size() < named)
        m_named.append(line);
    ++m_count;
    return false;
}

void LeftOutEntries::report(LegacyHost &host) const
{
    if (m_count == 0)
        return;
    QString text = QStringLiteral("Entries left out, their month is not a month from 1 to 12:\n");
    for (const QString &line : m_named)
        text += line + QLatin1Char('\n');
    // m_count counts every entry left out, named or not: 25 left out gives 20 lines and "and 5
    // more."
    if (m_count > m_named.size())
        text += QStringLiteral("and %1 more.\n").arg(m_count - m_named.size());
    text += QStringLiteral("Enter them again with their right dates to keep them.");
    host.Tell(text);
}

bool CheckYearSettings(CoinhrbrData &doc, LegacyHost &host)
{
    QString problem;
    // The start month is checked first, so when both are wrong only the month is told.
    if (doc.StartMonth < 1 || doc.StartMonth > 12)
        problem = QStringLiteral("Invalid start month: ") + QString::number(doc.StartMonth);
    else if (!IsHeldYear(doc.Year))
        problem = QStringLiteral("Invalid year: %1. A data file keeps the years %2 to %3.")
                      .arg(doc.Year)
                      .arg(kFirstHeldYear)
                      .arg(kLastHeldYear);
    if (problem.isEmpty())
        return true;
    host.Tell(problem);
    return false;
}

}   // namespace Legacy
