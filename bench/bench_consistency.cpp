// The consistency check of a 20-year file, 5,000 entries a year (30 accounts,
// 80 categories, generated through the program's writer): the scan alone over
// the file in memory, and the scan run by the check's window on the event
// loop, with how often its progress moves and how soon Cancel is answered.
//
// Run by hand for the figures, e.g.
//   bench_consistency --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "years/ConsCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

ConsoleInteraction g_console;

int Years()
{
    return SmokeRun() ? 2 : 20;
}

// The scan over every year of the file as the document holds it in memory:
// each year read once, then every account's rows. longest_step_ms is the
// most work done between two chances to honour Cancel.
void BM_ConsistencyScan(benchmark::State &state)
{
    xmlDataDocument xml;
    if (!xml.openXMLText(FileText(Years())))
        qFatal("The generated file did not open");
    double longest = 0;
    int rows = 0;
    for (auto _ : state) {
        ConsistencyScan scan(xml, xml.getFirstYear(), xml.getFinalYear());
        QElapsedTimer step;
        bool more = true;
        while (more) {
            step.start();
            more = scan.Step();
            longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
        }
        rows = int(scan.Rows().size());
        if (scan.Inconsistent())
            qFatal("The generated file is not consistent");
    }
    state.counters["rows"] = rows;
    state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_ConsistencyScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// A main window showing the file's final year, as opening it does.
struct Window {
    Window()
    {
        const QFileInfo file(FilePath(Years()));
        if (!OpenXMLFile(w, file))
            qFatal("The generated file did not open");
        ReadData(w, file, false);
        w.show();
        QCoreApplication::processEvents();
    }
    Coinhrbr w;
};

// The check's window running the scan from its start (the one-second wait
// before it left out) to its end on the event loop. cancel_at_ms > 0 presses
// Cancel that long after the start. Counters: progress_updates_per_s and the
// longest_gap_ms between two moves of the progress bar; cancel_answered_ms,
// from the moment Cancel was due to the scan's end (the event loop's delay
// in delivering the press included).
void BM_ConsistencyCheckInWindow(benchmark::State &state)
{
    Window win;
    const int cancelAt = int(state.range(0));
    double updatesPerSecond = 0, longestGap = 0, cancelAnswered = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        ConsCheck sheet(win.w);
        sheet.Timer1.stop();
        sheet.show();
        int updates = 0;
        QElapsedTimer clock, sinceUpdate;
        double gap = 0;
        QObject::connect(sheet.Progress, &QProgressBar::valueChanged, [&] {
            ++updates;
            gap = std::max(gap, double(sinceUpdate.nsecsElapsed()) / 1e6);
            sinceUpdate.restart();
        });
        if (cancelAt > 0)
            QTimer::singleShot(cancelAt, &sheet, [&sheet] { sheet.CancelPB->click(); });
        clock.start();
        sinceUpdate.start();
        sheet.Timer1_Action();
        while (!sheet.ScanEnded())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double total = double(clock.nsecsElapsed()) / 1e6;
        updatesPerSecond = updates * 1000.0 / std::max(total, 1.0);
        longestGap = std::max(longestGap, gap);
        if (cancelAt > 0)
            cancelAnswered = std::max(cancelAnswered, total - cancelAt);
        rows = sheet.Scan()->Rows().size();
        sheet.ClosePB->click();
    }
    state.counters["rows"] = rows;
    state.counters["progress_updates_per_s"] = updatesPerSecond;
    state.counters["longest_gap_ms"] = longestGap;
    if (cancelAt > 0)
        state.counters["cancel_answered_ms"] = cancelAnswered;
}
// 0: no Cancel; 30 ms: while the years are read; 200 ms: most often among
// the accounts (the years take about 150 ms of a 250 ms run).
BENCHMARK(BM_ConsistencyCheckInWindow)
    ->Arg(0)
    ->Arg(30)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}   // namespace
