// A book grown wide: Submit of a long list of due automatic transactions,
// every one ticked, in a shown main window (BM_SubmitDueAutomatics, the
// automatics axis of bench/tool/wide_figures.sh, which takes the other axes
// through coinharbor-bench). The window is new for each run: Submit books
// into it.
//
// BM_ExportAllText builds the text of the three exchange files (accounts,
// categories, transactions) of a year, as Export all does on the window's
// thread before the write is carried: the household's year (300 accounts,
// 1,000 categories, 200 automatics, 500 favourites, 2,000 entries) and a
// wide one (1,000 entries of 10,000 characters).
//
// BM_LongPrintStall prints the Transaction Report of 1,000 entries with
// descriptions of 10,000 characters from a shown main window through the
// carried path, a timer of the window's thread looking on every 5 ms: the
// longest it stood still (bench/StallWatch.h).
//
//   bench_wide --benchmark_counters_tabular=true

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "OpenInWindow.h"
#include "StallWatch.h"
#include "automatics/AutomaticW.h"
#include "controls/ListBox.h"
#include "document/AutomaticRules.h"
#include "reports/RegisterReports.h"
#include "textio/ExchangeFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SubmitDueAutomatics(benchmark::State &state)
{
    ConsoleInteraction console;
    console.echo = false;
    GeneratorOptions o;
    o.years = 1;
    o.entries = BenchFixtures::SmokeRun() ? 50 : 1000;
    o.accounts = 10;
    o.categories = 80;
    o.automatics = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("automatics.xml"));
    QString error;
    if (!WriteBytes(path, GenerateDataBytes(o), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    int booked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Coinhrbr> w = OpenShownWindow(QFileInfo(path));
        const int before = w->EntryCount;
        AutomaticW *list = OpenAutomaticsList(*w);
        for (int r = 0; r < list->AutomaticLB->rowCount(); ++r)
            list->AutomaticLB->setCellCheck(r, automatics::CellCheck, true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        list->SubmitPB->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        booked = w->EntryCount - before;
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["booked"] = booked;
}

// The book `o` generates, written into `dir` as `name`; empty when it
// could not be written (the error given to the benchmark).
QString WrittenBook(benchmark::State &state, const QTemporaryDir &dir, const QString &name, const GeneratorOptions &o)
{
    const QString path = dir.filePath(name);
    QString error;
    if (!WriteBytes(path, GenerateDataBytes(o), &error)) {
        state.SkipWithError(qPrintable(error));
        return {};
    }
    return path;
}

// 0: the household's year; 1: the wide book's.
GeneratorOptions ExportBook(int which)
{
    const bool smoke = BenchFixtures::SmokeRun();
    GeneratorOptions o;
    o.years = 1;
    if (which == 0) {
        o.entries = smoke ? 50 : 2000;
        o.accounts = smoke ? 10 : 300;
        o.categories = smoke ? 20 : 1000;
        o.automatics = smoke ? 5 : 200;
        o.favourites = smoke ? 5 : 500;
    } else {
        o.entries = smoke ? 20 : 1000;
        o.accounts = 3;
        o.categories = 12;
        o.descriptionLength = smoke ? 500 : 10000;
    }
    return o;
}

void BM_ExportAllText(benchmark::State &state)
{
    ConsoleInteraction console;
    console.echo = false;
    QTemporaryDir dir;
    const QString path = WrittenBook(state, dir, QStringLiteral("export.xml"), ExportBook(int(state.range(0))));
    if (path.isEmpty())
        return;
    std::unique_ptr<Coinhrbr> w = OpenShownWindow(QFileInfo(path));
    qsizetype characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (const textio::ExchangeList list : {textio::ExchangeList::Accounts, textio::ExchangeList::Categories,
                                                textio::ExchangeList::Transactions}) {
            const QString text = textio::ExchangeText(*w, list);
            characters += text.size();
        }
    }
    state.counters["entries"] = int(w->EntryCount);
    state.counters["characters"] = double(characters);
}

void BM_LongPrintStall(benchmark::State &state)
{
    ConsoleInteraction console;
    console.echo = false;
    QTemporaryDir dir;
    console.pdfPath = dir.filePath(QStringLiteral("transactions.pdf"));
    const QString path = WrittenBook(state, dir, QStringLiteral("wide.xml"), ExportBook(1));
    if (path.isEmpty())
        return;
    std::unique_ptr<Coinhrbr> w = OpenShownWindow(QFileInfo(path));
    w->AccountMenu->setListIndex(0);
    QCoreApplication::processEvents();
    const Carrier installed = InstalledCarrier();
    g_clock.start();
    timeCarries();
    qint64 longest = 0, carried = 0;
    for (auto _ : state) {
        StallWatch watch;
        PrintTransactions(*w, 0);
        longest = watch.longestMs();
        carried = g_carryEnded - g_carryBegan;
    }
    SetCarrier(installed);
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["carried_ms"] = double(carried);
    state.counters["pdf_kB"] = QFileInfo(console.pdfPath).size() / 1024.0;
}

}   // namespace

BENCHMARK(BM_SubmitDueAutomatics)
    ->Arg(BenchFixtures::SmokeRun() ? 20 : 500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_ExportAllText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongPrintStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
