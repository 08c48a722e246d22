// Reading legacy year files: one 5,000-entry year of format 4.4 read from
// memory through the header dispatch (BM_ReadYear44, the figure), the same
// year read from its file, and a three-year folder converted into a data file
// in memory as `coinharbor-bench convert` does it; a file whose count of
// accounts claims more records than its bytes can hold, refused.
//
// The year is the final year of the figures' generated file (30 accounts, 80
// categories), written as a 4.4 file by the tests' writer of legacy files.

#include "BenchConvert.h"
#include "BenchFixtures.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "legacy/LegacyConversion.h"
#include "legacy/LegacyFormat.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyYear.h"
#include "platform/BinaryStream.h"
#include "BenchTool.h"
#include "LegacyWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <limits>

#include <benchmark/benchmark.h>

using namespace BenchFixtures;

namespace {

ConsoleMessageHost g_console;

const QByteArray &YearBytes()
{
    static const QByteArray bytes = [] {
        xmlDataDocument xml;
        xml.openXMLText(FileText(1));
        CoinhrbrData doc;
        doc.Year = xml.getFinalYear();
        doc.StartMonth = xml.getStartMonth();
        xml.getYear(doc, doc.Year);
        return LegacyYearBytes(doc);
    }();
    return bytes;
}

void BM_ReadYear44(benchmark::State &state)
{
    const QByteArray &bytes = YearBytes();
    HeadlessLegacyHost host;
    for (auto _ : state) {
        CoinhrbrData doc;
        if (!Legacy::ReadYear(bytes, doc, host))
            state.SkipWithError("the year did not read");
        benchmark::DoNotOptimize(doc.EntryCount);
    }
    state.counters["entries"] = FigureOptions(1).entries;
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadYear44)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadYear44FromFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2006"));
    QString error;
    WriteBytes(path, YearBytes(), &error);
    HeadlessLegacyHost host;
    for (auto _ : state) {
        CoinhrbrData doc;
        if (!Legacy::ReadYear(path, doc, host))
            state.SkipWithError("the year did not read");
    }
}
BENCHMARK(BM_ReadYear44FromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertFolder3Years(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Coinharbor Data"));
    QString error;
    GeneratorOptions o = FigureOptions(3);
    if (!GenerateLegacyFolder(folder, o, &error))
        state.SkipWithError(qPrintable(error));
    HeadlessLegacyHost host;
    for (auto _ : state) {
        CoinhrbrData doc;
        auto xml = Legacy::ConvertFolder(folder, o.firstYear, o.firstYear + 2, doc, host);
        if (!xml)
            state.SkipWithError("nothing converted");
        else
            Legacy::StoreYear(*xml, doc);
        benchmark::DoNotOptimize(xml);
    }
}
BENCHMARK(BM_ConvertFolder3Years)->Unit(benchmark::kMillisecond)->UseRealTime();

// A format-4 file that claims 2,147,483,647 accounts, followed by
// range(0) kB of bytes: refused as damaged without a record read.
void BM_RefuseCountBeyondBytes(benchmark::State &state)
{
    LegacyTest::Writer w;
    w.header(QStringLiteral("0"), QStringLiteral("4")).int32(2006).int32(7);
    w.int32(std::numeric_limits<qint32>::max());   // the count of accounts
    w.bytes += QByteArray(qsizetype(state.range(0)) * 1024, 'x');
    HeadlessLegacyHost host;   // the refusal's messages, kept from the terminal
    for (auto _ : state) {
        host.messages.clear();
        CoinhrbrData doc;
        if (Legacy::ReadYear(w.bytes, doc, host) || doc.AccountCount != 0)
            state.SkipWithError("the file was not refused");
    }
    state.counters["bytes"] = double(w.bytes.size());
}
BENCHMARK(BM_RefuseCountBeyondBytes)->Arg(1)->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

}   // namespace
