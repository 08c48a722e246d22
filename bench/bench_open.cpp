// Opening a large data file: parsing and checking it, loading its final year,
// showing that year in the account register, and loading every year in turn
// as the consistency check does. The file is generated through the program's
// own writer (bench/tool): 5,000 entries a year, 30 accounts, 80 categories.
//
// Run by hand for the figures, e.g.
//   bench_open --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "OpenInWindow.h"
#include "controls/ListBox.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"

#include <QByteArrayMatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

// A message or question from the program is printed and answered with its
// cancel choice; nothing ever waits for a click.
ConsoleInteraction g_console;

int FinalYears()
{
    return SmokeRun() ? 2 : 20;
}

void YearArgs(benchmark::internal::Benchmark *b)
{
    if (SmokeRun()) {
        b->Arg(1)->Arg(2);
    } else {
        for (int years : {1, 2, 5, 10, 20})
            b->Arg(years);
    }
}

void FinalYearArg(benchmark::internal::Benchmark *b)
{
    b->Arg(FinalYears());
}

// Loads the final year of an opened file into an emptied document, as the
// opening of a document does.
void LoadFinalYear(xmlDataDocument &xml, CoinhrbrData &doc)
{
    doc.ClearAllEntries();
    doc.StartMonth = xml.getStartMonth();
    doc.FirstYear = xml.getFirstYear();
    doc.FinalYear = xml.getFinalYear();
    doc.Year = doc.FinalYear;
    xml.getYear(doc, doc.Year);
}

// Parse and check only: the whole file into memory.
void BM_ParseAndCheck(benchmark::State &state)
{
    const QByteArray &text = FileText(int(state.range(0)));
    for (auto _ : state) {
        xmlDataDocument xml;
        benchmark::DoNotOptimize(xml.openXMLText(text));
    }
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_ParseAndCheck)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the file from disk and loading its final year into the document.
void BM_OpenFinalYear(benchmark::State &state)
{
    const QString path = FilePath(int(state.range(0)));
    for (auto _ : state) {
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        if (!xml.openXMLFile(QFileInfo(path)))
            state.SkipWithError("file did not open");
        LoadFinalYear(xml, doc);
        benchmark::DoNotOptimize(doc.EntryCount);
    }
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_OpenFinalYear)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The opening figure at the level of the parts that exist without the main
// window's fill: read the file, load the final year, build the all-accounts
// register rows and put them into a register list box on screen.
void BM_OpenAndShowRegister(benchmark::State &state)
{
    const QString path = FilePath(int(state.range(0)));
    ListBox list;
    SetUpRegisterList(list);
    list.show();
    int rows = 0;
    for (auto _ : state) {
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        if (!xml.openXMLFile(QFileInfo(path)))
            state.SkipWithError("file did not open");
        LoadFinalYear(xml, doc);
        const AccountRegister reg = BuildRegister(doc, 0, false);
        FillRegisterList(list, reg);
        QCoreApplication::processEvents();
        rows = list.rowCount();
    }
    state.counters["register_rows"] = rows;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_OpenAndShowRegister)->Apply(FinalYearArg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The opening figure (TimeOpeningInWindow): a new main window, the file
// parsed, its final year read and shown, and the window brought up to date.
void BM_OpenInWindow(benchmark::State &state)
{
    const int rows = TimeOpeningInWindow(state, QFileInfo(FilePath(int(state.range(0)))));
    state.counters["register_rows"] = rows;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_OpenInWindow)->Apply(FinalYearArg)->Unit(benchmark::kMillisecond)->UseRealTime();

// coinharbor-bench open: every year in turn, with its balances. The time per
// entry (the inverse of items_per_second) is what must stay flat as the file
// grows.
void BM_OpenEveryYear(benchmark::State &state)
{
    const QString path = FilePath(int(state.range(0)));
    qint64 entries = 0;
    for (auto _ : state) {
        const OpenResult r = OpenEveryYear(path);
        if (!r.ok)
            state.SkipWithError("file did not open");
        entries = r.entries;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * entries);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_OpenEveryYear)->Apply(YearArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference points for a reader that does not keep the whole file as a DOM:
// one streaming pass over every element and attribute of the file, and a
// plain scan that only counts the record tags (what a check of the years and
// their counts needs).
void BM_Reference_StreamRead(benchmark::State &state)
{
    const QByteArray &text = FileText(int(state.range(0)));
    qint64 records = 0;
    for (auto _ : state) {
        QXmlStreamReader reader(text);
        records = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement
                && reader.name() == QLatin1String("Transaction"))
                ++records;
        }
        if (reader.hasError())
            state.SkipWithError("stream error");
    }
    state.counters["transactions"] = double(records);
}
BENCHMARK(BM_Reference_StreamRead)->Apply(FinalYearArg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reference_TagScan(benchmark::State &state)
{
    const QByteArray &text = FileText(int(state.range(0)));
    const QByteArrayMatcher matcher(QByteArrayLiteral("<Transaction "));
    qint64 records = 0;
    for (auto _ : state) {
        records = 0;
        for (qsizetype at = matcher.indexIn(text); at >= 0; at = matcher.indexIn(text, at + 1))
            ++records;
        benchmark::DoNotOptimize(records);
    }
    state.counters["transactions"] = double(records);
}
BENCHMARK(BM_Reference_TagScan)->Apply(FinalYearArg)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
