#pragma once
// How a report is printed, whatever it prints.
//
// A report of a large book takes seconds: a thousand entries with long
// descriptions, a thousand categories, every year of every account. Laid out
// on the window's thread it would leave the window dead meanwhile. So a
// report is laid out in full (controls/LaidOutPages.h) and then drawn onto
// its job, both carried off the window's thread by the carrier that carries
// a data file's bytes (platform/Transit.h, controls/CarryWait.h): the window
// stays painted, the user's commands wait, and after half a second a
// progress window counts the pages laid out, with a Cancel button. Cancel
// prints nothing: no job reaches the print queue and no PDF file is written
// (one already there stays as it was).
//
// No thread but the window's touches the document: what a report prints is
// copied on the window's thread first (the texts of its rows, the names in
// its header), and its drawing reads those copies alone.

#include <QString>

#include <functional>
#include <memory>

class CoinhrbrData;
class Graphics;

// The drawing of a report onto a surface, from its own copies alone.
using ReportDrawing = std::function<void(Graphics &g)>;

// Opens the print dialog (StartPrintJob) and prints `draw` onto the job it
// gives; true once the report was printed. Cancel in the dialog, or in the
// progress window, prints nothing and says nothing; a job that failed says
// why (EndPrintJob's message).
bool PrintReport(const CoinhrbrData &doc, const QString &report, const ReportDrawing &draw);

// The same onto a job already started.
bool PrintReportOnto(std::unique_ptr<Graphics> job, const QString &jobName, const ReportDrawing &draw);

// Said when Cancel came after the printer had begun taking the report: it
// was printed whole.
QString PrintedBeforeCancelMessage();
