#pragma once
// The Month Summary and Category Summary reports: what the two summary pages
// last put into their lists, on one page each (a further page, under the
// same header, only when the rows do not fit).

#include <QString>

class Coinhrbr;

// The "Print" button of the "Month Summary" page.
void PrintMV_Action(Coinhrbr &w);
// The "Print" button of the "Category Summary" page; the bar graph follows
// the totals.
void PrintCV_Action(Coinhrbr &w);

// The month's full name; the empty text outside 1..12.
QString MonthName(int month);
