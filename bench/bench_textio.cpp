// The exchange files of a 100,000-entry year: the transactions file made and
// written (the export figure), and read back into an empty ledger (the import
// figure), through the functions the menu commands call. Files of up to a
// million lines show the import stays linear in time and memory.
#include "BenchFixtures.h"
#include "DataGenerator.h"
#include "document/CoinhrbrData.h"
#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using textio::ExchangeList;

const bool kSmoke = qEnvironmentVariableIntValue("COINHARBOR_BENCH_SMOKE") != 0;

int entries()
{
    return kSmoke ? 500 : 100000;
}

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
    state.counters["entries"] = int(doc.EntryCount);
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
        const textio::ImportResult r = textio::ImportExchangeFile(
            *doc, ExchangeList::Transactions, path, [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; },
            nullptr);
        // The header line is the one error.
        if (r.taken != source.EntryCount || r.errors != 1)
            state.SkipWithError("the import did not take every entry");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = int(source.EntryCount);
}
BENCHMARK(BM_ImportTransactions)->Unit(benchmark::kMillisecond);

// The time of one line, ns_per_line: at 100,000 lines it must stay within
// 1.5x of that at 10,000, for every list.
benchmark::Counter NanosecondsPerLine(int lines)
{
    return benchmark::Counter(lines * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A transactions file of range(0) lines (in a smoke run 1,000): the year's
// exported lines over and over, read from the file into its definitions as
// the menu command reads it. peak_rss_MB is the process's peak after the
// run: take each size in a process of its own (--benchmark_filter) for its
// peak.
void BM_ImportLines(benchmark::State &state)
{
    const CoinhrbrData &source = year();
    const int lines = kSmoke ? 1000 : int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(textio::ExchangeFileName(ExchangeList::Transactions));
    qint64 bytes = 0;
    {
        const QString exported = textio::ExchangeText(source, ExchangeList::Transactions);
        const QByteArray body = exported.mid(exported.indexOf(u'\n') + 1).toUtf8();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the file was not written");
            return;
        }
        for (int made = 0; made < lines; made += source.EntryCount) {
            const bool whole = made + source.EntryCount <= lines;
            qsizetype size = body.size();
            if (!whole) {
                size = 0;
                for (int i = 0; i < lines - made; ++i)
                    size = body.indexOf('\n', size) + 1;
            }
            file.write(body.constData(), size);
        }
        bytes = file.size();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CoinhrbrData>();
        definitionsOnly(source, *doc);
        state.ResumeTiming();
        bool read = false;
        const textio::ImportResult r = textio::ImportExchangeFile(
            *doc, ExchangeList::Transactions, path, [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; },
            &read);
        if (!read || r.taken != lines || r.errors != 0)
            state.SkipWithError("the import did not take every line");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["ns_per_line"] = NanosecondsPerLine(lines);
    state.counters["MB"] = double(bytes) / (1 << 20);
    state.counters["peak_rss_MB"] = BenchFixtures::PeakRssMegabytes();
}
BENCHMARK(BM_ImportLines)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// range(0) lines of a list of definitions, each with a name of its own, read
// into a document that holds the year (and for categories the accounts they
// name): the duplicate checks and the keys of new records against a list
// that grows with every line.
void ImportDefinitionLines(benchmark::State &state, ExchangeList list)
{
    const int lines = kSmoke ? 1000 : int(state.range(0));
    QString text;
    for (int i = 1; i <= lines; ++i) {
        if (list == ExchangeList::Accounts)
            text += QStringLiteral("2006\t7\tN%1\tAccount %1\t%2.00\n").arg(i).arg(i % 500);
        else
            text += QStringLiteral("Category %1\tN%2\t%3\t%4.50\n")
                        .arg(i)
                        .arg(i % 30 + 1)
                        .arg(i % 3 ? QStringLiteral("expense") : QStringLiteral("income"))
                        .arg(i % 90);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CoinhrbrData>();
        doc->Year = 2006;
        doc->StartMonth = 7;
        if (list == ExchangeList::Categories) {
            for (int a = 1; a <= 30; ++a) {
                Bank b;
                b.BankNo = a;
                b.Number = QStringLiteral("N%1").arg(a);
                b.Description = QStringLiteral("Account %1").arg(a);
                doc->AppendAccount(b);
            }
        }
        state.ResumeTiming();
        const textio::ImportResult r = textio::ImportExchangeText(
            *doc, list, text, [](CoinhrbrData &, bool) { return textio::ImportAnswer::Skip; });
        if (r.taken != lines || r.errors != 0)
            state.SkipWithError("the import did not take every line");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["ns_per_line"] = NanosecondsPerLine(lines);
}

void BM_ImportAccountLines(benchmark::State &state)
{
    ImportDefinitionLines(state, ExchangeList::Accounts);
}
BENCHMARK(BM_ImportAccountLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportCategoryLines(benchmark::State &state)
{
    ImportDefinitionLines(state, ExchangeList::Categories);
}
BENCHMARK(BM_ImportCategoryLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}   // namespace
