// The XML data file at size: a generated 20-year file of 5,000 transactions a
// year, written through the program's own writer. Opening it, loading its
// final year, and saving that year back (balances, saveYear, getOutput and the
// UTF-8 text that goes to disk).

#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/MessageHost.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFirstYear = 2001;
// A smoke run (CTest) only checks that the benchmarks still run: a small file.
const bool kSmoke = qEnvironmentVariableIntValue("COINHARBOR_BENCH_SMOKE") != 0;
const int kYears = kSmoke ? 3 : 20;
const int kEntriesPerYear = kSmoke ? 200 : 5000;
constexpr int kStartMonth = 7;

void fillYear(CoinhrbrData &doc, int year)
{
    doc.ClearAllRecords();
    doc.Year = year;
    doc.StartMonth = kStartMonth;
    for (int a = 1; a <= 4; ++a) {
        Bank b;
        b.BankNo = a;
        b.Number = QStringLiteral("ACC-%1").arg(a);
        b.Description = QStringLiteral("Account %1").arg(a);
        b.Initial = Money::fromParts(1000 * a, 0);
        doc.AppendAccount(b);
    }
    for (int c = 1; c <= 30; ++c) {
        Category cat;
        cat.CatNo = c;
        cat.Description = QStringLiteral("Category %1 & co").arg(c);
        cat.AccountNo = 1 + c % 4;
        cat.Expense = c % 3 != 0;
        cat.Budget = Money::fromParts(c % 5 ? 100 + c : -1, 0);
        doc.AppendCategory(cat);
    }
    for (int i = 1; i <= 10; ++i) {
        Automatic a;
        a.Name = QStringLiteral("Standing order %1").arg(i);
        a.Day = i;
        a.Frequency = QStringLiteral("M");
        a.StartMonth = kStartMonth;
        a.Amount = Money::fromParts(10 * i, 0);
        a.Kind = i;
        doc.AppendAutomatic(a);
    }
    for (int i = 0; i < kEntriesPerYear; ++i) {
        Transaction t;
        const int fiscal = 1 + i * 12 / kEntriesPerYear;
        t.Month = CoinhrbrData::CalendarMonthOf(fiscal, kStartMonth);
        t.Day = 1 + i % 28;
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, year, kStartMonth);
        t.Kind = i % 30;
        t.AccountNo = 1 + CategoryKeyOf(t.Kind) % 4;
        t.Expense = CategoryKeyOf(t.Kind) % 3 != 0;
        t.Description = QStringLiteral("Entry %1 \"shop\" <%2>").arg(i).arg(year);
        t.Amount = Money::fromParts(i % 500, i % 100);
        doc.AppendLedgerEntry(t);
    }
    doc.CalculateBalances();
}

const QByteArray &twentyYearFile()
{
    static const QByteArray text = [] {
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
            fillYear(doc, y);
            xml.saveYear(y, kStartMonth, false);
            if (y < kFirstYear + kYears - 1)
                xml.saveYear(y, kStartMonth, true);
        }
        return xml.getOutputBytes();
    }();
    return text;
}

void BM_OpenTwentyYearFile(benchmark::State &state)
{
    KeptMessagesHost told;
    const QByteArray &text = twentyYearFile();
    for (auto _ : state) {
        xmlDataDocument xml;
        benchmark::DoNotOptimize(xml.openXMLText(text));
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_OpenTwentyYearFile)->Unit(benchmark::kMillisecond);

// Opening as a document does it: the file read and checked, its final year loaded.
void BM_OpenAndLoadFinalYear(benchmark::State &state)
{
    KeptMessagesHost told;
    const QByteArray &text = twentyYearFile();
    for (auto _ : state) {
        CoinhrbrData doc;
        xmlDataDocument xml(&doc);
        xml.openXMLText(text);
        doc.StartMonth = xml.getStartMonth();
        xml.getYear(xml.getFinalYear());
        benchmark::DoNotOptimize(doc.EntryCount);
    }
}
BENCHMARK(BM_OpenAndLoadFinalYear)->Unit(benchmark::kMillisecond);

// Loading the final year again (its elements exist after the first load).
void BM_LoadFinalYear(benchmark::State &state)
{
    KeptMessagesHost told;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    xml.openXMLText(twentyYearFile());
    doc.StartMonth = xml.getStartMonth();
    for (auto _ : state) {
        doc.ClearAllRecords();
        xml.getYear(xml.getFinalYear());
    }
    state.counters["entries"] = int(doc.EntryCount);
}
BENCHMARK(BM_LoadFinalYear)->Unit(benchmark::kMillisecond);

// Saving the loaded final year as File Save does: the balances, the year put
// back into the data-file object, and the whole file written to disk through a
// temporary file that then replaces it.
void BM_SaveFinalYear(benchmark::State &state)
{
    KeptMessagesHost told;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    xml.openXMLText(twentyYearFile());
    doc.StartMonth = xml.getStartMonth();
    const int year = xml.getFinalYear();
    xml.getYear(year);
    doc.Year = year;
    xml.getOutputBytes();   // as after the first save since opening
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    for (auto _ : state) {
        doc.CalculateBalances();
        xml.saveYear(year, doc.StartMonth, false);
        if (!DocumentFileRules::WriteDataFile(xml, path).ok())
            state.SkipWithError("write failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveFinalYear)->Unit(benchmark::kMillisecond);

// The first save after opening: the text of every other year is produced
// from the parsed file once, then kept.
void BM_FirstSaveAfterOpen(benchmark::State &state)
{
    KeptMessagesHost told;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coinharbor Data.xml"));
    std::unique_ptr<CoinhrbrData> doc;
    std::unique_ptr<xmlDataDocument> xml;
    for (auto _ : state) {
        state.PauseTiming();
        xml.reset();
        doc = std::make_unique<CoinhrbrData>();
        xml = std::make_unique<xmlDataDocument>(doc.get());
        xml->openXMLText(twentyYearFile());
        doc->StartMonth = xml->getStartMonth();
        const int year = xml->getFinalYear();
        xml->getYear(year);
        doc->Year = year;
        state.ResumeTiming();
        doc->CalculateBalances();
        xml->saveYear(year, doc->StartMonth, false);
        if (!DocumentFileRules::WriteDataFile(*xml, path).ok())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_FirstSaveAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same year put back and the text produced in memory as one string.
void BM_SaveFinalYearToText(benchmark::State &state)
{
    KeptMessagesHost told;
    CoinhrbrData doc;
    xmlDataDocument xml(&doc);
    xml.openXMLText(twentyYearFile());
    doc.StartMonth = xml.getStartMonth();
    const int year = xml.getFinalYear();
    xml.getYear(year);
    doc.Year = year;
    xml.getOutputBytes();
    for (auto _ : state) {
        xml.saveYear(year, doc.StartMonth, false);
        const QByteArray out = xml.getOutputBytes();
        benchmark::DoNotOptimize(out.constData());
    }
}
BENCHMARK(BM_SaveFinalYearToText)->Unit(benchmark::kMillisecond);

}   // namespace
