// The exchange files of a 100,000-entry year: the transactions file made and
// written (the export figure), and read back into an empty ledger (the import
// figure), through the functions the menu commands call.
#include "DataGenerator.h"
#include "document/CoinhrbrData.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using textio::ExchangeList;

const bool kSmoke = qEnvironmentVariableIntValue("COINHARBOR_BENCH_SMOKE") != 0;

int entries() { return kSmoke ? 500 : 100000; }

// One accounting year of generated accounts, categories and entries.
const CoinhrbrData &year()
{
    static CoinhrbrData *doc = [] {
        auto *d = new CoinhrbrData;
        GeneratorOptions o;
        o.years = 1;
        o.entries = entries();
        DataGenerator generator(o);
        generator.BuildDefinitions(*d);
        generator.AddYearEntries(*d, o.entries);
        return d;
    }();
    return *doc;
}

// A new document holding the year's accounts and categories, ready for the
// transactions import.
void definitionsOnly(const CoinhrbrData &from, CoinhrbrData &to)
{
    to.Year = from.Year;
    to.StartMonth = from.StartMonth;
    for (int i = 1; i <= from.AccountCount; ++i)
        to.AppendAccount(from.Accounts[i]);
    for (int i = 1; i <= from.CategoryCount; ++i)
        to.AppendCategory(from.Categories[i]);
}

void BM_ExportTransactions(benchmark::State &state)
{
    const CoinhrbrData &doc = year();
    QTemporaryDir dir;
    const QString path = dir.filePath(textio::ExchangeFileName(ExchangeList::Transactions));
    for (auto _ : state) {
        if (!textio::ExportExchangeFile(doc, ExchangeList::Transactions, path))
            state.SkipWithError("the file was not written");
    }
    state.counters["entries"] = doc.EntryCount;
}
BENCHMARK(BM_ExportTransactions)->Unit(benchmark::kMillisecond);

void BM_ImportTransactions(benchmark::State &state)
{
    const CoinhrbrData &source = year();
    QTemporaryDir dir;
    const QString path = dir.filePath(textio::ExchangeFileName(ExchangeList::Transactions));
    textio::ExportExchangeFile(source, ExchangeList::Transactions, path);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CoinhrbrData>();
        definitionsOnly(source, *doc);
        state.ResumeTiming();
        QString text;
        textio::ReadExchangeFile(path, &text);
        const textio::ImportResult r = textio::ImportTransactions(
            *doc, text, [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; });
        // The header line is the one error.
        if (r.taken != source.EntryCount || r.errors != 1)
            state.SkipWithError("the import did not take every entry");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = source.EntryCount;
}
BENCHMARK(BM_ImportTransactions)->Unit(benchmark::kMillisecond);

} // namespace
