/*
 * Recurring-transaction rules with no widgets. They work out the data month from the document,
 * test which automatics fall due in it, and build list rows. They keep the 1-based Automatics
 * array in day order through insert, replace and drag, and they book checked rows into the ledger.
 * Rows carry hidden cells (day, kind, index, storage amount) that RowEntry and SubmitRows read
 * back, so RowCells and those readers must agree on the Cell layout.
 */
#include "document/AutomaticRules.h"

#include "document/NewTransaction.h"
#include "document/TypedDate.h"
#include "platform/DebugLog.h"

#include <algorithm>

namespace automatics {

namespace {

// The list shows small numbers right-aligned by padding them with blanks.
QString padded(int value, int width)
{
    const QString digits = QString::number(value);
    // qMax stops a negative count: padded(7, 5) gives four blanks then "7", and padded(123456, 5)
    // gives "123456" unpadded.
    return QString(qMax(0, width - int(digits.size())), QLatin1Char(' ')) + digits;
}

}   // namespace

DataMonth DataMonthOf(const CoinhrbrData &doc)
{
    DataMonth m;
    // Example: StartMonth 7, Months 8 gives 8+7-1 = 15, minus 12 = 3 (March). Since 3 < 7, the
    // calendar year is Year + 1.
    m.month = CoinhrbrData::CalendarMonthOf(doc.Months, doc.StartMonth);
    m.year = CoinhrbrData::CalendarYearOf(m.month, doc.Year, doc.StartMonth);
    return m;
}

bool IsDueIn(const Automatic &a, int month)
{
    const int s = a.StartMonth;
    if (a.Frequency == QLatin1String("M"))
        return true;
    // Example: start month 2 is due in months 2, 5, 8 and 11, since each leaves remainder 2 when
    // divided by 3.
    if (a.Frequency == QLatin1String("Q"))
        return month % 3 == s % 3;
    // Example: start 9 is due in 9 and 3, and start 3 is due in 3 and 9.
    if (a.Frequency == QLatin1String("S"))
        return month == s || month == (s <= 6 ? s + 6 : s - 6);
    if (a.Frequency == QLatin1String("A"))
        return month == s;
    return false;
}

int BookedDay(int day, int month, int calendarYear)
{
    // A booked date is a real date: the ledger, the exports and the edit
    // sheet all take no 31 February.
    return std::min(day, DaysInMonth(month, calendarYear));
}

QHash<QString, QString> FrequencyWords()
{
    return {{QStringLiteral("M"), QStringLiteral("Monthly")},
            {QStringLiteral("Q"), QStringLiteral("Quarterly")},
            {QStringLiteral("S"), QStringLiteral("Semi-annual")},
            {QStringLiteral("A"), QStringLiteral("Annual")}};
}

QStringList RowCells(const CoinhrbrData &doc, int index, bool allMode)
{
    const Automatic &a = doc.Automatics[index];
    QStringList cells(CellCount);
    cells[CellCheck] = QStringLiteral(" ");
    if (allMode) {
        cells[CellDate] = padded(a.Day, 8);
    } else {
        const DataMonth m = DataMonthOf(doc);
        cells[CellDate] = doc.SetDate(BookedDay(a.Day, m.month, m.year), m.month, m.year);
    }
    cells[CellFreq] = QStringLiteral("   ") + a.Frequency;
    cells[CellStart] = padded(a.StartMonth, 5);
    cells[CellName] = a.Name;
    const int cat = doc.GetCatIndex(CategoryKeyOf(a.Kind));
    // GetCatIndex gives 0 when no category has the key; position 0 is the placeholder, so the cell
    // is left empty.
    cells[CellCategory] = cat > 0 ? doc.Categories[cat].Description : QString();
    cells[CellAmount] = a.Amount.FormatValue(true);
    cells[CellDay] = QString::number(a.Day);
    cells[CellKind] = QString::number(a.Kind);
    cells[CellIndex] = QString::number(index);
    cells[CellStorage] = a.Amount.SaveValue();
    return cells;
}

QVector<QStringList> DisplayRows(const CoinhrbrData &doc, bool allMode)
{
    QVector<QStringList> rows;
    const int month = DataMonthOf(doc).month;
    // Positions start at 1 because element 0 of the array is a placeholder.
    for (int i = 1; i <= doc.AutomaticCount; ++i)
        if (allMode || IsDueIn(doc.Automatics[i], month))
            rows.append(RowCells(doc, i, allMode));
    return rows;
}

int InsertInDayOrder(CoinhrbrData &doc, const Automatic &a)
{
    // The default is one past the last, so a day later than every entry appends. The strict > puts
    // a new entry after those of its own day: with days 1,5,5,10, a new 5 lands at position 4.
    int pos = doc.AutomaticCount + 1;
    for (int i = 1; i <= doc.AutomaticCount; ++i) {
        if (doc.Automatics[i].Day > a.Day) {
            pos = i;
            break;
        }
    }
    doc.InsertAutomatic(pos, a);
    return pos;
}

int ReplaceAutomatic(CoinhrbrData &doc, int index, int oldDay, const Automatic &a)
{
    if (a.Day == oldDay) {
        doc.Automatics[index] = a;
        return index;
    }
    // Removing first shifts the later positions down, so the new position comes from
    // InsertInDayOrder, not from index.
    doc.RemoveAutomatic(index);
    return InsertInDayOrder(doc, a);
}

bool DragAutomatic(CoinhrbrData &doc, int from, int to)
{
    const int n = doc.AutomaticCount;
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return false;
    // List rows are 0-based, while array positions are 1-based.
    Automatic m = doc.Automatics[from + 1];
    doc.RemoveAutomatic(from + 1);
    // After the removal, position to + 1 holds the automatic m goes in front
    // of (moved up); position `to` the one it goes behind (moved down).
    m.Day = to < from ? doc.Automatics[to + 1].Day : doc.Automatics[to].Day;
    doc.InsertAutomatic(to + 1, m);
    return true;
}

QString NoMonthYetMessage()
{
    return QStringLiteral("No transaction has been entered in this year yet, so there is no month "
                          "to book the automatic transactions in.");
}

QString MissingCategoryMessage(const QString &name)
{
    return QStringLiteral("\"%1\" was not booked: its category no longer exists.").arg(name);
}

std::optional<Transaction> RowEntry(const CoinhrbrData &doc, const QStringList &row)
{
    const int cat = doc.GetCatIndex(CategoryKeyOf(row.value(CellKind).toInt()));
    // Returns nothing without a data month or when the kind's category key matches no category.
    if (doc.Months < 1 || cat < 1)
        return std::nullopt;
    const DataMonth m = DataMonthOf(doc);
    return BuildTransaction(doc, BookedDay(row.value(CellDay).toInt(), m.month, m.year), m.month, row.value(CellName),
                            doc.Categories[cat], Money::fromText(row.value(CellStorage)), false, false);
}

SubmitOutcome SubmitRows(CoinhrbrData &doc, const QVector<QStringList> &checkedRows)
{
    SubmitOutcome out;
    if (doc.Months < 1) {
        // Without a month the month rule would give month 0 or the year's
        // last month: nothing is booked on a guess.
        if (!checkedRows.isEmpty())
            out.refused = NoMonthYetMessage();
        return out;
    }
    for (const QStringList &row : checkedRows) {
        const int kind = row.value(CellKind).toInt();
        const int cat = doc.GetCatIndex(CategoryKeyOf(kind));
        // Only this row is left out; the other checked rows are still booked.
        if (cat < 1) {
            out.skipped.append(MissingCategoryMessage(row.value(CellName)));
            AppDebug(QStringLiteral("AutoSubmit skipped an automatic without a category."));
            continue;
        }
        // Both of RowEntry's conditions were checked above, so it holds a value here.
        const Transaction t = *RowEntry(doc, row);
        doc.AddTransaction(t);
        // Marking Data as changed also raises LedgerVersion, once per booked row.
        doc.WindowModified(Changed::Data, true);
        // This step is added on top of any step AddTransaction itself makes.
        doc.TransScrollPosition += 1;
        ++out.booked;
    }
    // Shown once, when every one is booked: the register, its popup and the
    // views of the window are made again from the whole ledger, which costs
    // the ledger each time.
    if (out.booked > 0)
        doc.DisplayAllTransactions(doc.SkipTransactionDisplay, QStringLiteral("AutoSubmit"));
    return out;
}

}   // namespace automatics
