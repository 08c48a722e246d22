#pragma once
// `coinharbor-bench consistency FILE`: the consistency check of every year of
// a data file, printed as the check's window lists it.

#include <QStringList>

class QTextStream;

int RunConsistency(const QStringList &args, QTextStream &out, QTextStream &err);
