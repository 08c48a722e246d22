#pragma once
// `coinharbor-bench summary FILE YEAR`: every month summary and every category
// summary of one year of a data file, printed through the row builders the
// summary pages use (document/SummaryRows.h), one TAB-separated line each.

#include <QString>
#include <QStringList>

class CoinhrbrData;
class QTextStream;

// The lines for a loaded year, in the order the command prints them:
//   month<TAB>k<TAB>Category<TAB>Type<TAB>Budget (" " without)<TAB>month total
//        <TAB>year-to-date total<TAB>average<TAB>position      (each MonthLB row)
//   monthnet<TAB>k<TAB>budget<TAB>month<TAB>year-to-date<TAB>average<TAB>AverageMod (0/1)
// for each row k of the month popup, then
//   category<TAB>r<TAB>month name<TAB>total<TAB>difference<TAB>year-to-date difference
//   catyear<TAB>r<TAB>total<TAB>average<TAB>year-to-date difference
// for each row r of the category popup. Amounts are storage text; " " stands
// for a difference a category without budget does not have.
QStringList SummaryLines(const CoinhrbrData &doc);

// Loads `year` of the file at `path` into doc (as year selection does).
// False with the reason in *error when the file does not open or lacks the year.
bool LoadSummaryYear(const QString &path, int year, CoinhrbrData &doc, QString *error);

int RunSummary(const QStringList &args, QTextStream &out, QTextStream &err);
