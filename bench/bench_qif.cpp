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

// Statements of range(0) MB (in a smoke run 64 kB) written in Windows-1250,
// whose code page the reader guesses from a sample of the lines not UTF-8:
// one of records with Polish payees (BM_ReadQifCodePage), and one whose one
// payee line is the whole size (BM_ReadQifCodePageOneLine). The sample is
// capped by bytes, so the one line costs no more than the many.
QByteArray polishPayee()
{
    return "\xA3\xF3" "d\x9F Biedronka \xAF" "abka, op\xB3" "ata za kart\xEA ";   // Łódź Biedronka Żabka, opłata za kartę
}

qsizetype codePageBytes(const benchmark::State &state)
{
    return BenchFixtures::SmokeRun() ? 64 * 1024 : qsizetype(state.range(0)) << 20;
}

void readCodePageStatement(benchmark::State &state, const QByteArray &bytes, int records)
{
    for (auto _ : state) {
        const qif::QifFile f = qif::ReadQif(bytes);
        if (f.count() != records || !f.record(0).Description.startsWith(QStringLiteral("Łódź")))
            state.SkipWithError("the statement was not read in its code page");
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_ReadQifCodePage(benchmark::State &state)
{
    const qsizetype size = codePageBytes(state);
    const QByteArray record = "D15/07/2006\r\nT-25.00\r\nP" + polishPayee() + "\r\n^\r\n";
    QByteArray bytes = "!Type:Bank\r\n";
    int records = 0;
    for (; bytes.size() < size; ++records)
        bytes += record;
    readCodePageStatement(state, bytes, records);
}
BENCHMARK(BM_ReadQifCodePage)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_ReadQifCodePageOneLine(benchmark::State &state)
{
    const qsizetype size = codePageBytes(state);
    const QByteArray payee = polishPayee().repeated(size / polishPayee().size() + 1);
    readCodePageStatement(state, "!Type:Bank\r\nD15/07/2006\r\nT-25.00\r\nP" + payee + "\r\n^\r\n", 1);
}
BENCHMARK(BM_ReadQifCodePageOneLine)->Arg(15)->Unit(benchmark::kMillisecond);

}   // namespace
