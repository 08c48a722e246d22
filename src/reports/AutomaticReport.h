#pragma once
// The Automatic Transactions Report: the rows of the automatics window's
// list, as the window shows them, page by page.

#include <QString>

class CoinhrbrData;
class Graphics;
class ListBox;
class ListTexts;

// Prints rows 0..count-1 of the list (only those it holds); the page set-up
// and the year come from the document. Nothing to print: no dialog.
void PrintAutomaticsReport(const CoinhrbrData &doc, const ListBox &list, int count);

// The report's drawing from a copy of the list's rows (reports/ReportPrinting.h).
void DrawAutomaticsReport(Graphics &g, const ListTexts &list, const QString &yearText);
