#pragma once
// `coinharbor-bench report KIND FILE YEAR OUT.pdf [CHOICE] [--page SIZE]`:
// opens the file in a main window (offscreen), shows year YEAR, makes the
// choice the report needs as a user would (the month or category popup row,
// the Transaction report's month) and presses the report's Print button;
// the print dialog writes OUT.pdf. Needs a QApplication.

#include <QString>
#include <QStringList>

class QTextStream;

int RunReport(const QStringList &args, QTextStream &out, QTextStream &err);
