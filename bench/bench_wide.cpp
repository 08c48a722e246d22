// A book grown wide: Submit of a long list of due automatic transactions,
// every one ticked, in a shown main window (BM_SubmitDueAutomatics, the
// automatics axis of bench/tool/wide_figures.sh, which takes the other axes
// through coinharbor-bench). The window is new for each run: Submit books
// into it.
//
//   bench_wide --benchmark_filter=BM_SubmitDueAutomatics

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "OpenInWindow.h"
#include "automatics/AutomaticW.h"
#include "controls/ListBox.h"
#include "document/AutomaticRules.h"

#include <QCoreApplication>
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

}   // namespace

BENCHMARK(BM_SubmitDueAutomatics)
    ->Arg(BenchFixtures::SmokeRun() ? 20 : 500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
