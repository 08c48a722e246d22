// The largest file each reading road takes (platform/FileToRead.h,
// ReadBounds): a file of the program's own kind just under the road's bound,
// read as the road reads it. time and peak_rss_MB (the process's peak: take
// each benchmark in a process of its own, --benchmark_filter=NAME$) show
// that the largest file allowed is read in a small multiple of its size and
// quickly enough that an end signal meanwhile is answered at once.
//
//   data file, 20 years or all in one year: a new main window, OpenXMLFile
//     and ReadData (the lists and the register of the final year), shown;
//   transactions exchange file: imported into the year's definitions;
//   QIF statement: read and its records taken, as the import does before
//     the review;
//   legacy year (format 4.4): read into a document.
//
// A smoke run (COINHARBOR_BENCH_SMOKE=1) uses small files of the same kinds.
#include "BenchConvert.h"
#include "BenchFixtures.h"
#include "BenchQif.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "DataGenerator.h"
#include "OpenInWindow.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "platform/FileToRead.h"
#include "qif/QifReader.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace BenchFixtures;

namespace {

ConsoleInteraction g_console;

// The bound a smoke run's files stay under instead.
qint64 boundOf(const ReadBound &bound)
{
    return SmokeRun() ? qint64(1) << 20 : bound.bytes;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString written(const QString &name, const QByteArray &bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("%s was not written", qPrintable(path));
    return path;
}

// A data file as the generator makes it, of `years` years sharing as many
// entries as bring it just under the bound.
QString largestDataFile(int years)
{
    static QMap<int, QString> made;
    if (made.contains(years))
        return made[years];
    const qint64 bound = boundOf(ReadBounds::DataFile);
    // About 148 bytes an entry: the first try comes near, the second fits.
    GeneratorOptions o;
    o.years = years;
    o.seed = 1;
    o.entries = int(bound / 148 / years);
    QByteArray bytes;
    for (int tries = 0; tries < 4; ++tries) {
        GenerateResult r;
        bytes = GenerateDataBytes(o, &r);
        if (!r.ok)
            qFatal("generating failed: %s", qPrintable(r.error));
        if (bytes.size() <= bound && bytes.size() > bound * 95 / 100)
            break;
        o.entries = int(qint64(o.entries) * (bound * 98 / 100) / bytes.size());
    }
    if (bytes.size() > bound)
        qFatal("the data file is larger than its bound");
    return made[years] = written(QStringLiteral("Books %1.xml").arg(years), bytes);
}

void BM_LargestDataFileInWindow(benchmark::State &state)
{
    const QFileInfo file(largestDataFile(int(state.range(0))));
    const int rows = TimeOpeningInWindow(state, file);
    state.counters["MB"] = double(file.size()) / (1 << 20);
    state.counters["register_rows"] = rows;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
// 20: twenty years; 1: every entry in the one year shown.
BENCHMARK(BM_LargestDataFileInWindow)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A year of generated entries: its definitions and ledger.
std::unique_ptr<CoinhrbrData> generatedYear(int entries)
{
    auto doc = std::make_unique<CoinhrbrData>();
    GeneratorOptions o;
    o.years = 1;
    o.entries = entries;
    DataGenerator generator(o);
    generator.BuildDefinitions(*doc);
    generator.AddYearEntries(*doc, entries);
    return doc;
}

void BM_LargestTransactionsFile(benchmark::State &state)
{
    const qint64 bound = boundOf(ReadBounds::ExchangeFile);
    const std::unique_ptr<CoinhrbrData> source = generatedYear(SmokeRun() ? 500 : 20000);
    // The year's exported lines over and over, up to the bound.
    const QString exported = textio::ExchangeText(*source, textio::ExchangeList::Transactions);
    const QByteArray body = exported.mid(exported.indexOf(u'\n') + 1).toUtf8();
    QByteArray bytes;
    int lines = 0;
    for (qsizetype at = 0; bytes.size() < bound;) {
        const qsizetype end = body.indexOf('\n', at) + 1;
        if (bytes.size() + (end - at) > bound)
            break;
        bytes.append(body.constData() + at, end - at);
        ++lines;
        at = end < body.size() ? end : 0;
    }
    const QString path = written(textio::ExchangeFileName(textio::ExchangeList::Transactions), bytes);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CoinhrbrData>();
        doc->Year = source->Year;
        doc->StartMonth = source->StartMonth;
        for (int i = 1; i <= source->AccountCount; ++i)
            doc->AppendAccount(source->Accounts[i]);
        for (int i = 1; i <= source->CategoryCount; ++i)
            doc->AppendCategory(source->Categories[i]);
        state.ResumeTiming();
        bool read = false;
        const textio::ImportResult r = textio::ImportExchangeFile(
            *doc, textio::ExchangeList::Transactions, path,
            [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; }, &read);
        if (!read || r.taken != lines)
            state.SkipWithError("the import did not take every line");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
    state.counters["lines"] = lines;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_LargestTransactionsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LargestQifStatement(benchmark::State &state)
{
    const qint64 bound = boundOf(ReadBounds::QifStatement);
    // About 52 bytes a record.
    int records = int(bound / 52);
    QByteArray bytes = GenerateQif(records, 2006);
    while (bytes.size() > bound) {
        records = int(qint64(records) * bound * 99 / 100 / bytes.size());
        bytes = GenerateQif(records, 2006);
    }
    const QString path = written(QStringLiteral("Statement.qif"), bytes);
    int taken = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> read = ReadFileToRead(path, ReadBounds::QifStatement);
        if (!read)
            state.SkipWithError("the statement was not read");
        const qif::QifFile f = qif::ReadQif(*read);
        taken = f.count();
        benchmark::DoNotOptimize(taken);
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
    state.counters["records"] = taken;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_LargestQifStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LargestLegacyYear(benchmark::State &state)
{
    const qint64 bound = boundOf(ReadBounds::LegacyYear);
    // About 186 bytes an entry.
    int entries = int(bound / 186);
    QByteArray bytes = LegacyYearBytes(*generatedYear(entries));
    while (bytes.size() > bound) {
        entries = int(qint64(entries) * bound * 99 / 100 / bytes.size());
        bytes = LegacyYearBytes(*generatedYear(entries));
    }
    const QString path = written(QStringLiteral("2006"), bytes);
    int read = 0;
    for (auto _ : state) {
        CoinhrbrData doc;
        HeadlessLegacyHost host;
        if (!Legacy::ReadYear(path, doc, host))
            state.SkipWithError("the year was not read");
        read = doc.EntryCount;
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
    state.counters["entries"] = read;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_LargestLegacyYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}   // namespace
