// Per-call cost of the amount operations that every list, view and import
// runs for each row.
#include "core/CCNumberFormat.h"
#include "core/Money.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// The inputs cover padding, a trailing minus, a leading point and whole numbers, and each call
// takes the next one in turn.
const QStringList kTyped = {"12.5", "1234.56", "-0.5", " 99.99 ", "5.50-", "100", "-12345.67", ".75"};

// Amounts typed with a point are read under this United States English number format, which every
// benchmark that parses or formats sets first.
void UsePointFormat()
{
    SetIntNumFormat(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)));
}

void BM_LoadValue(benchmark::State &state)
{
    UsePointFormat();
    Money m;
    qsizetype i = 0;
    for (auto _ : state) {
        // Both the returned result and the amount are kept, so the parse can't be optimised away.
        benchmark::DoNotOptimize(m.LoadValue(kTyped[i]));
        benchmark::DoNotOptimize(m);
        i = (i + 1) % kTyped.size();
    }
}
BENCHMARK(BM_LoadValue);

void BM_SaveValue(benchmark::State &state)
{
    const Money amounts[] = {Money::fromParts(1234, 56), Money::fromParts(-12, 5), Money::fromCents(-50),
                             Money::fromParts(99999999, 99)};
    int i = 0;
    for (auto _ : state) {
        QString s = amounts[i].SaveValue();
        benchmark::DoNotOptimize(s);
        // Masking with 3 cycles through the four amounts, 0 to 3.
        i = (i + 1) & 3;
    }
}
BENCHMARK(BM_SaveValue);

void BM_ReadValue(benchmark::State &state)
{
    // These are stored strings, with two decimals and any minus sign in front.
    const QStringList stored = {"1234.56", "-12.05", "-0.50", "99999999.99", "0.00"};
    Money m;
    qsizetype i = 0;
    for (auto _ : state) {
        m.ReadValue(stored[i]);
        benchmark::DoNotOptimize(m);
        i = (i + 1) % stored.size();
    }
}
BENCHMARK(BM_ReadValue);

void BM_Add(benchmark::State &state)
{
    Money total;
    const Money step = Money::fromParts(12, 34);
    const Money back = Money::fromCents(-123456);
    // The total changes by the same net amount on every pass.
    for (auto _ : state) {
        total.Add(step);
        total.Add(back);
        benchmark::DoNotOptimize(total);
    }
    // Two additions are counted per pass.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Add);

void BM_FormatValue(benchmark::State &state)
{
    UsePointFormat();
    const Money m = Money::fromParts(-1234567, 89);
    for (auto _ : state) {
        QString s = m.FormatValue(true);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatValue);

}   // namespace
