#pragma once
// The Consistency Check Report: the rows the consistency check listed, as its
// window shows them, then the result sentence, centred on the page.

#include "datafile/ConsistencyScan.h"

#include <QList>
#include <QString>

class CoinhrbrData;
class Graphics;

// Draws rows 0..lines-1 (only those the list holds) and the result line.
// Cells stand at fixed offsets from the page centre; a cell that would run
// into the next moves that column right, in every row, as far as the page
// allows. Amounts, headings and the legend print whole; an account number
// that leaves them too little room, and a note too long for the page, give
// way with "..." in their own rows. A block (an
// account's heading and its years) that does not fit starts the next page.
// Nothing at all is drawn when lines is 0 (the scan has not ended yet).
void DrawConsistencyReport(Graphics &g, const QList<ConsistencyScan::Row> &rows, int lines,
                           const QString &resultText);

// The Print button of the check's window: the print dialog with the page
// set-up the document window keeps, then the report; Cancel prints nothing.
void PrintConsistencyReport(const CoinhrbrData &doc, const QList<ConsistencyScan::Row> &rows, int lines,
                            const QString &resultText);
