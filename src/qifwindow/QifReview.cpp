#include "qifwindow/QifReview.h"

#include "document/NewTransaction.h"
#include "platform/DebugLog.h"
#include "qif/QifReader.h"

#include <optional>

using namespace entry;

namespace qifreview {

QString AmountText(const QString &statementAmount, bool asWritten)
{
    if (const std::optional<Money> m = qif::StatementAmount(statementAmount))
        return TypedAmountText(asWritten ? *m : -*m);
    if (asWritten)
        return statementAmount;
    return statementAmount.startsWith(QLatin1Char('-')) ? statementAmount.mid(1)
                                                        : QLatin1Char('-') + statementAmount;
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
    p.description = r.Description;
    p.amount = AmountText(r.Amount, false);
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
    if (!out.ok())
        return out;
    // The popup must still name one of the document's categories.
    const int row = f.split ? f.splitCategoryRow : f.categoryRow;
    if (row + 1 > m_doc.CategoryCount)
        out.message = QStringLiteral("Please select a category");
    return out;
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
    insert(BuildTransaction(m_doc, date.day.value, date.month.value, f.description,
                            m_doc.Categories[f.categoryRow + 1], amount, okTick, omit),
           f);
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
    insert(t, f);
    return complete;
}

}   // namespace qifreview
