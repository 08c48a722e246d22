// The QIF reader on a large statement: decoding and splitting the lines,
// reading the records and testing every date, as the import does before it
// offers the first record. A statement whose one payee line is megabytes
// long shows the reader stays linear in a line's length.
#include "BenchFixtures.h"
#include "BenchQif.h"
#include "qif/QifReader.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadQif(benchmark::State &state)
{
    const int records = qEnvironmentVariableIsSet("COINHARBOR_BENCH_SMOKE") ? 1000 : int(state.range(0));
    const QByteArray bytes = GenerateQif(records, 2006);
    for (auto _ : state) {
        const qif::QifFile f = qif::ReadQif(bytes);
        int offered = 0;
        for (int i = 0; i < f.count(); ++i) {
            QIFRecord r = f.record(i);
            offered += qif::CheckImportDate(r, 2006, 7) ? 1 : 0;
        }
        if (offered != records)
            state.SkipWithError("a generated record was not offered");
        benchmark::DoNotOptimize(offered);
    }
    state.counters["records"] = records;
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadQif)->Arg(100000)->Unit(benchmark::kMillisecond);

// One record whose payee line is range(0) MB long (in a smoke run 1 kB),
// read and taken whole. peak_rss_MB is the process's peak after the run:
// take each size in a process of its own (--benchmark_filter) for its peak.
void BM_ReadQifLongLine(benchmark::State &state)
{
    const qsizetype length = BenchFixtures::SmokeRun() ? 1024 : qsizetype(state.range(0)) << 20;
    const QByteArray bytes =
        "!Type:Bank\r\n^\r\nD15/07/2006\r\nT-25.00\r\nP" + QByteArray(length, 'x') + "\r\n^\r\n";
    for (auto _ : state) {
        const qif::QifFile f = qif::ReadQif(bytes);
        if (f.count() != 1 || f.record(0).Description.size() != length)
            state.SkipWithError("the long payee was not read whole");
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["peak_rss_MB"] = BenchFixtures::PeakRssMegabytes();
}
BENCHMARK(BM_ReadQifLongLine)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}   // namespace
