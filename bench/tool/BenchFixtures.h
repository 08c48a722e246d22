#pragma once
// Data shared by the benchmark programs: generated data files of the sizes the
// figures are taken at, made once per process through GenerateDataText.
//
// A smoke run (CTest sets COINHARBOR_BENCH_SMOKE=1) uses a tiny file instead,
// so every benchmark runs in well under a second and cannot rot.
//
// COINHARBOR_BENCH_DIR=<folder> keeps the generated files there between runs:
// a later run reads them instead of generating, so a process can be timed
// (and its peak memory taken) doing nothing but the work measured.

#include "DataGenerator.h"

#include <QByteArray>
#include <QString>

class CoinhrbrData;

namespace BenchFixtures {

bool SmokeRun();

// The figures' file: `years` years of 5,000 entries, 30 accounts, 80
// categories, seed 1 (in a smoke run: 200 entries, 5 accounts, 12 categories).
GeneratorOptions FigureOptions(int years);

// The text of that file, generated once per process and size (or read from
// COINHARBOR_BENCH_DIR).
const QByteArray &FileText(int years);
// The file on disk (in a folder removed at exit), written once per process.
QString FilePath(int years);

// Peak resident memory of this process so far, in megabytes (getrusage).
double PeakRssMegabytes();

}   // namespace BenchFixtures
