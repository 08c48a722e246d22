// File Save of a large data file: the final year's balances, saveYear, the
// file's text and the write to disk, as File Save does after an entry. The
// file is generated through the program's own writer (bench/tool).
//
// Run by hand for the figures, e.g.
//   bench_save --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "years/FileCommands.h"

#include <QCoreApplication>
#include <QFile>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

// A message or question from the program is printed and answered with its
// cancel choice; nothing ever waits for a click.
ConsoleInteraction g_console;

void YearArgs(benchmark::internal::Benchmark *b)
{
    if (SmokeRun()) {
        b->Arg(1)->Arg(2);
    } else {
        for (int years : {1, 5, 20})
            b->Arg(years);
    }
}

struct OpenFile {
    CoinhrbrData doc;
    xmlDataDocument xml {&doc};
    explicit OpenFile(int years)
    {
        if (!xml.openXMLText(FileText(years)))
            qFatal("The generated file did not open");
        doc.StartMonth = xml.getStartMonth();
        doc.FirstYear = xml.getFirstYear();
        doc.FinalYear = xml.getFinalYear();
        doc.Year = doc.FinalYear;
        xml.getYear(doc, doc.Year);
    }
    // One entry typed in, so the save has a change to write.
    void addEntry()
    {
        Transaction t = doc.Ledger[doc.EntryCount];
        t.Description = QStringLiteral("Typed entry");
        doc.AddTransaction(t);
    }
    void save(const QString &path)
    {
        doc.CalculateBalances();
        xml.saveYear(doc, doc.Year, doc.StartMonth, false);
        if (const WriteResult written = DocumentFileRules::WriteDataFile(xml, path); !written.ok())
            qFatal("%s", qPrintable(written.error));
    }
};

// The data-file side of File Save, every save after the first: balances,
// saveYear, and the program's writer putting the whole file on disk.
void BM_FileSave(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.xml"));
    OpenFile f(int(state.range(0)));
    f.addEntry();
    f.save(path);   // the first save of the session is measured below
    for (auto _ : state)
        f.save(path);
}
BENCHMARK(BM_FileSave)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// File Save through the main window: one entry typed in, then the File Save
// command (the lock flag released, the test-open, writeXML with balances,
// saveYear and the atomic write of the whole file, the lock flag set again,
// the change flags cleared). The first save of the session is made before
// timing.
void BM_FileSaveInWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(FileText(int(state.range(0)))) < 0)
        qFatal("Cannot write the benchmark file");
    out.close();
    Coinhrbr window;
    const QFileInfo file(path);
    if (!OpenXMLFile(window, file))
        qFatal("The generated file did not open");
    ReadData(window, file, true);
    auto typeEntry = [&window] {
        Transaction t = window.Ledger[window.EntryCount];
        t.Description = QStringLiteral("Typed entry");
        window.AddTransaction(t);
        window.WindowModified(Changed::Data, true);
    };
    typeEntry();
    if (!MenuFileSave_Action(window))
        state.SkipWithError("the first save failed");
    for (auto _ : state) {
        state.PauseTiming();
        typeEntry();
        state.ResumeTiming();
        if (!MenuFileSave_Action(window)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    if (!g_console.messages.isEmpty())
        state.SkipWithError(qPrintable(g_console.messages.join(QLatin1Char(' '))));
    SetLocked(path, false);
}
BENCHMARK(BM_FileSaveInWindow)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first File Save after opening the file, when no year has been written
// out yet in this session.
void BM_FirstSaveAfterOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.xml"));
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<OpenFile>(int(state.range(0)));
        f->addEntry();
        state.ResumeTiming();
        f->save(path);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSaveAfterOpen)
    ->Apply(YearArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The parts of a save, one by one.
void BM_SaveYearOnly(benchmark::State &state)
{
    OpenFile f(int(state.range(0)));
    f.doc.CalculateBalances();
    for (auto _ : state)
        f.xml.saveYear(f.doc, f.doc.Year, f.doc.StartMonth, false);
}
BENCHMARK(BM_SaveYearOnly)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetOutputOnly(benchmark::State &state)
{
    OpenFile f(int(state.range(0)));
    f.xml.saveYear(f.doc, f.doc.Year, f.doc.StartMonth, false);
    benchmark::DoNotOptimize(f.xml.getOutputBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(f.xml.getOutputBytes());
}
BENCHMARK(BM_GetOutputOnly)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.xml"));
    const QByteArray &text = FileText(int(state.range(0)));
    for (auto _ : state) {
        QString error;
        if (!WriteBytes(path, text, &error))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_WriteOnly)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
