// Building the account register of a 5,000-entry year: all accounts and one
// account, narrow and wide, and inserting a year's entries in date order.

#include "document/CoinhrbrData.h"
#include "document/RegisterRows.h"

#include <benchmark/benchmark.h>

namespace {

// Fills `doc` with a year of six accounts, forty categories and `entries` entries, spread over the
// year's months in date order.
void FillYear(CoinhrbrData &doc, int entries)
{
    doc.Year = 2006;
    doc.StartMonth = 7;
    for (int a = 1; a <= 6; ++a) {
        Bank b;
        b.BankNo = a;
        b.Number = QStringLiteral("ACC-%1").arg(a);
        b.Description = QStringLiteral("Account %1").arg(a);
        b.Initial = Money::fromParts(1000 * a, 25);
        b.Final = Money::fromParts(-1, 0);
        doc.AppendAccount(b);
    }
    for (int c = 1; c <= 40; ++c) {
        Category cat;
        cat.CatNo = c;
        cat.Description = QStringLiteral("Category %1").arg(c);
        cat.Expense = c % 3 == 0;
        cat.Transfer = c % 7 == 0;
        cat.AccountNo = c % 6 + 1;
        // Only transfer categories get a second account, and it always differs from `AccountNo`: c
        // = 7 gives account 2 and destination 3.
        cat.ToAccount = cat.Transfer ? (c + 1) % 6 + 1 : 0;
        cat.Budget = Money::fromParts(-1, 0);
        doc.AppendCategory(cat);
    }
    for (int i = 0; i < entries; ++i) {
        // Entry i takes categories 1 to 40 in turn, so every category is used about equally.
        const Category &cat = doc.Categories[i % 40 + 1];
        Transaction t;
        // Entry months rise with i and start at month 7, matching `StartMonth`: i = 0 gives 7, and
        // the last entry gives (11 + 6) % 12 + 1 = 6.
        t.Month = (i * 12 / entries + 6) % 12 + 1;
        t.Day = i % 28 + 1;
        t.Year = CoinhrbrData::CalendarYearOf(t.Month, doc.Year, doc.StartMonth);
        t.Description = QStringLiteral("Entry %1").arg(i);
        t.Kind = EntryKindOf(cat);
        t.Expense = cat.Expense;
        t.Transfer = cat.Transfer;
        t.AccountNo = cat.AccountNo;
        t.ToAccount = cat.ToAccount;
        // The whole part cycles from -300 to 1699, so both signs occur.
        t.Amount = Money::fromParts(i % 2000 - 300, i % 100);
        t.OKTick = i % 5 == 0;
        doc.AppendLedgerEntry(t);
    }
}

void BM_RegisterAllAccounts(benchmark::State &state)
{
    CoinhrbrData doc;
    FillYear(doc, 5000);
    // The argument picks the narrow (0) or wide (1) register.
    const bool wide = state.range(0) != 0;
    for (auto _ : state) {
        AccountRegister reg = BuildRegister(doc, 0, wide);
        benchmark::DoNotOptimize(reg.Rows.data());
    }
    // Throughput counts the 5,000 generated entries for each build.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RegisterAllAccounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegisterOneAccount(benchmark::State &state)
{
    CoinhrbrData doc;
    FillYear(doc, 5000);
    for (auto _ : state) {
        AccountRegister reg = BuildRegister(doc, 2, true);
        benchmark::DoNotOptimize(reg.Rows.data());
    }
}
BENCHMARK(BM_RegisterOneAccount)->Unit(benchmark::kMillisecond);

void BM_CalculateBalances(benchmark::State &state)
{
    CoinhrbrData doc;
    FillYear(doc, 5000);
    // Each iteration recomputes the balances of the same unchanged document.
    for (auto _ : state)
        doc.CalculateBalances();
}
BENCHMARK(BM_CalculateBalances)->Unit(benchmark::kMillisecond);

}   // namespace
