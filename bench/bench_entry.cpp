// Ledger editing on a long year: a short drag in a long register rewrites only
// the rows it passes, and an edit that moves an entry re-inserts it in date order.

#include "document/RegisterRows.h"
#include "document/EntryRules.h"

#include <QVector>
#include <benchmark/benchmark.h>

namespace {

void fill(CoinhrbrData &doc, int entries)
{
    doc.Year = 2006;
    doc.StartMonth = 1;
    Bank b;
    b.BankNo = 1;
    b.Initial.ReadValue(QStringLiteral("1000.00"));
    doc.AppendAccount(b);
    Category c;
    c.CatNo = 1;
    c.Expense = true;
    c.AccountNo = 1;
    doc.AppendCategory(c);
    for (int i = 1; i <= entries; ++i) {
        const int month = 1 + (i - 1) * 12 / entries;
        Transaction t = entry::BuildTransaction(doc, 1 + i % 28, month, QStringLiteral("entry"), c,
                                                Money::fromParts(1, i % 100), false, false);
        doc.AppendLedgerEntry(t);
    }
    // The register of all accounts as a fill leaves it in the document.
    StoreRegisterState(doc, BuildRegisterPass(doc, 0));
}

void BM_ShortDragInALongRegister(benchmark::State &state)
{
    CoinhrbrData doc;
    const int n = int(state.range(0));
    fill(doc, n);
    const int from = n / 2;
    bool down = true;
    for (auto _ : state) {
        // Move five rows down and back up; the places move with the rows.
        const int to = down ? from + 5 : from;
        const int at = down ? from : from + 5;
        benchmark::DoNotOptimize(DragRegisterRow(doc, at, to));
        down = !down;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortDragInALongRegister)->Arg(1000)->Arg(20000);

void BM_EditMovesAnEntry(benchmark::State &state)
{
    CoinhrbrData doc;
    const int n = int(state.range(0));
    fill(doc, n);
    entry::EditFields f;
    f.description = QStringLiteral("moved");
    f.categoryRow = 0;
    bool early = true;
    for (auto _ : state) {
        // The first entry goes to the end of December and back.
        const int index = early ? 1 : n;
        const Transaction &t = doc.Ledger[index];
        const int oldDate = t.Month * 100 + t.Day;
        f.day = early ? QStringLiteral("31") : QStringLiteral("1");
        f.month = early ? QStringLiteral("12") : QStringLiteral("1");
        benchmark::DoNotOptimize(
            entry::ApplyEdit(doc, index, f, doc.Categories[1], t.Amount, oldDate).position);
        early = !early;
    }
}
BENCHMARK(BM_EditMovesAnEntry)->Arg(1000)->Arg(20000);

}   // namespace
