#pragma once
// The rules of the automatic (recurring) transactions, without widgets: the
// month they are offered for, which are due in it, the cells of their list
// rows, keeping the array in day order through new, edited, dragged and
// deleted entries, and booking checked rows as ledger entries. The list window
// reads its rows from here and hands the checked ones back.

#include "core/Records.h"
#include "document/CoinhrbrData.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace automatics {

// The calendar month (and its calendar year) of the document's fiscal month
// Months: the month a save has just opened. Only meaningful once Months >= 1.
struct DataMonth {
    int month = 0;
    int year = 0;
};
DataMonth DataMonthOf(const CoinhrbrData &doc);

// Whether an automatic falls due in calendar month `month` (1..12): monthly
// always; quarterly when the month is its start month plus a multiple of
// three; half-yearly in its start month and six months on (or back); annual
// in its start month. Any other frequency is never due.
bool IsDueIn(const Automatic &a, int month);

// The day an automatic of day `day` is booked on in `month` of that calendar
// year: its own day where the month has it, else the month's last day (an
// automatic of the 31st falls on 30 April and on 28 or 29 February).
int BookedDay(int day, int month, int calendarYear);

// Each frequency's letter, as a list row shows it, with the word a screen
// reader says for it ("M": "Monthly").
QHash<QString, QString> FrequencyWords();

// The cells of a list row. 0..6 are shown; 7..10 carry what the handlers and
// Submit read back.
enum Cell {
    CellCheck = 0,   // " ", with the row's check box
    CellDate = 1,    // the day, or in a new month its short date
    CellFreq = 2,
    CellStart = 3,
    CellName = 4,
    CellCategory = 5,
    CellAmount = 6,   // display text
    CellDay = 7,
    CellKind = 8,
    CellIndex = 9,      // position in Automatics
    CellStorage = 10,   // storage text of the amount: what Submit books
    CellCount = 11
};

// The row of Automatics[index]. allMode: every automatic listed (the day is
// shown right-aligned); otherwise the date it will be booked on in the data
// month is shown.
QStringList RowCells(const CoinhrbrData &doc, int index, bool allMode);

// The rows the list shows, in array order: every automatic in allMode, else
// those due in the data month.
QVector<QStringList> DisplayRows(const CoinhrbrData &doc, bool allMode);

// Inserts a before the first automatic with a later day (after every one of
// the same day) and raises AutomaticCount. Returns the position it took.
int InsertInDayOrder(CoinhrbrData &doc, const Automatic &a);

// Puts the edited record in place of Automatics[index]. When its day differs
// from oldDay the entry moves to its place in day order (after every other
// entry of its new day). Returns its position.
int ReplaceAutomatic(CoinhrbrData &doc, int index, int oldDay, const Automatic &a);

// A drag of list row `from` to row `to` (rows 0-based, as after the move):
// the moved automatic takes the day of the neighbour on the side it came
// from, so the array stays in day order. False (nothing changed) for a drop
// on its own place or rows outside the list.
bool DragAutomatic(CoinhrbrData &doc, int from, int to);

// Books each row (cells as RowCells gives them) as a ledger entry of the data
// month: the day of the row (BookedDay in that month), its name, category and
// storage amount; the flags and
// accounts of the category as it is now. Each booking marks the document
// changed and redisplays it, as a saved entry does.
struct SubmitOutcome {
    int booked = 0;
    QString refused;       // set when nothing could be booked at all
    QStringList skipped;   // one message per row that was left out
};
SubmitOutcome SubmitRows(CoinhrbrData &doc, const QVector<QStringList> &checkedRows);
// The entry Submit would book for the row; nothing when the data month is
// not known yet or the row's category is gone.
std::optional<Transaction> RowEntry(const CoinhrbrData &doc, const QStringList &row);

// Messages of Submit.
QString NoMonthYetMessage();
QString MissingCategoryMessage(const QString &name);

}   // namespace automatics
