#pragma once
// The main window's summary pages: the month summary ("Month Summary" page)
// and the category summary ("Category Summary" page). The figures come from
// document/SummaryRows.h; these handlers write them into the controls. Each
// runs for a selection made by the user and for one set by code alike.

class Coinhrbr;

// The Change handler of MonthMenu: rebuilds MonthLB and the four net total
// fields for the chosen month, or leaves them empty (placeholders in the
// fields) when no month is chosen.
void MonthMenu_Change(Coinhrbr &w);
// The Change handler of CategoryMenu: rebuilds CategoryLB, the budget text,
// the year fields and the graph fields for the chosen category. With no
// category chosen or an empty ledger only the Print button goes off.
void CategoryMenu_Change(Coinhrbr &w);

// Both summaries as while nothing is built, for a window that shows a year
// afresh: the month summary's list empty and zero (SummaryText::NoTotal) in
// its four net fields, the category summary's list empty, its budget text
// hidden, zero in its three year fields, both Print buttons off and the graph without bars.
void ShowSummariesUnbuilt(Coinhrbr &w);

// Connects the handlers above (and those of the other views) to the window.
void BindViewHandlers(Coinhrbr &w);
