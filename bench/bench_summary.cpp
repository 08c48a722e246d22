// The summary pages on the figures' year (5,000 entries, 80 categories):
// one month summary and one category summary, built as rows and shown in the
// main window's lists, and every summary of the year as
// `coinharbor-bench summary` prints them.

#include "BenchFixtures.h"
#include "BenchSummary.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "OpenInWindow.h"
#include "app/Composition.h"
#include "document/CoinhrbrData.h"
#include "document/SummaryRows.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

ConsoleInteraction g_console;

const CoinhrbrData &Year()
{
    static CoinhrbrData doc;
    static bool loaded = false;
    if (!loaded) {
        QString error;
        if (!LoadSummaryYear(FilePath(1), FigureOptions(1).firstYear, doc, &error))
            qFatal("%s", qPrintable(error));
        loaded = true;
    }
    return doc;
}

// The last month of the year: the widest year-to-date range.
void BM_MonthSummaryRows(benchmark::State &state)
{
    const CoinhrbrData &doc = Year();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildMonthSummary(doc, doc.Months - 1));
    state.counters["categories"] = int(doc.CategoryCount);
    state.counters["entries"] = int(doc.EntryCount);
}
BENCHMARK(BM_MonthSummaryRows)->Unit(benchmark::kMillisecond);

void BM_CategorySummaryRows(benchmark::State &state)
{
    const CoinhrbrData &doc = Year();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildCategorySummary(doc, 0));
}
BENCHMARK(BM_CategorySummaryRows)->Unit(benchmark::kMillisecond);

// Every month and every category: what `coinharbor-bench summary` prints.
void BM_EverySummaryOfTheYear(benchmark::State &state)
{
    const CoinhrbrData &doc = Year();
    qint64 lines = 0;
    for (auto _ : state)
        lines = SummaryLines(doc).size();
    state.counters["lines"] = double(lines);
    state.counters["summaries"] = doc.Months + doc.CategoryCount;
}
BENCHMARK(BM_EverySummaryOfTheYear)->Unit(benchmark::kMillisecond);

// The user's choice in the popup of a shown main window holding the year:
// the handler builds the rows and writes the list and the fields.
std::unique_ptr<Coinhrbr> ShownWindow()
{
    auto w = OpenShownWindow(QFileInfo(FilePath(1)));
    Coinhrbr::SetBinder({});
    return w;
}

void BM_MonthSummaryInWindow(benchmark::State &state)
{
    auto w = ShownWindow();
    w->ViewTabPanel->setValue(2);
    const int last = w->MonthMenu->rowCount() - 1;
    for (auto _ : state) {
        w->MonthMenu->setListIndex(last);
        QCoreApplication::processEvents();
        state.PauseTiming();
        w->MonthMenu->setListIndex(-1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = w->CatCount + 1;
}
BENCHMARK(BM_MonthSummaryInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CategorySummaryInWindow(benchmark::State &state)
{
    auto w = ShownWindow();
    w->ViewTabPanel->setValue(3);
    for (auto _ : state) {
        w->CategoryMenu->setListIndex(0);
        QCoreApplication::processEvents();
        state.PauseTiming();
        w->CategoryMenu->setListIndex(-1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = w->CategoryLB->rowCount();
}
BENCHMARK(BM_CategorySummaryInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
