// Reading what a person types into an amount field: 100,000 typed amounts,
// the mix a ledger's entry sheet sees (plain, grouped, negative, tenths).
#include "core/CCNumberFormat.h"
#include "core/Money.h"
#include "core/TypedAmount.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

QStringList typedAmounts()
{
    static const QStringList texts = [] {
        const char *shapes[] = {"%1.%2", "%1", "-%1.%2", " %1.%2 ", "%1.%2-", "(%1.%2)", "1,%1.%2", ".%2"};
        QStringList out;
        out.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const QString cents = QString::number(i % 100).rightJustified(2, u'0');
            out.append(QString::fromLatin1(shapes[i % 8]).arg((i * 7919) % 1000).arg(cents));
        }
        return out;
    }();
    return texts;
}

void UsePointFormat()
{
    SetIntNumFormat(CCNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates)));
}

// The one reader: the figure, or why it is refused, in one pass.
void BM_TypedAmounts_ReadTypedAmount(benchmark::State &state)
{
    UsePointFormat();
    const QStringList texts = typedAmounts();
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(ReadTypedAmount(t));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_TypedAmounts_ReadTypedAmount)->Unit(benchmark::kMillisecond);

}   // namespace
