// The QIF reader on a large statement: decoding and splitting the lines,
// reading the records and testing every date, as the import does before it
// offers the first record.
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

} // namespace
