// Ledger editing on a long year: a short drag in a long register rewrites only
// the rows it passes, and an edit that moves an entry re-inserts it in date order.

#include "entry/EntryRules.h"

#include <QVector>
#include <benchmark/benchmark.h>

namespace {

struct Rows : entry::RegisterCells {
    QVector<QStringList> rows;
    QString cell(int r, int c) const override { return rows[r].value(c); }
    void setCell(int r, int c, const QString &t) override { rows[r][c] = t; }
};

void fill(CoinhrbrData &doc, Rows &rows, int entries)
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
    Money balance = b.Initial;
    doc.Initial = balance.SaveValue();
    for (int i = 1; i <= entries; ++i) {
        const int month = 1 + (i - 1) * 12 / entries;
        Transaction t = entry::BuildTransaction(doc, 1 + i % 28, month, QStringLiteral("entry"), c,
                                                Money::fromParts(1, i % 100), false, false);
        doc.AppendLedgerEntry(t);
        entry::ApplyBalanceStep(balance, t, 0);
        QStringList row(13);
        row[entry::ColIndex] = QString::number(i);
        row[entry::ColBalance] = balance.FormatValue(true);
        row[entry::ColBalanceText] = balance.SaveValue();
        rows.rows.append(row);
    }
}

void BM_ShortDragInALongRegister(benchmark::State &state)
{
    CoinhrbrData doc;
    Rows rows;
    const int n = int(state.range(0));
    fill(doc, rows, n);
    const int from = n / 2;
    bool down = true;
    for (auto _ : state) {
        // Move five rows down and back up, keeping the list as the control would.
        const int to = down ? from + 5 : from;
        const int at = down ? from : from + 5;
        benchmark::DoNotOptimize(entry::DragRegisterRow(doc, rows, at, to, 0));
        rows.rows.move(at, to);
        down = !down;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortDragInALongRegister)->Arg(1000)->Arg(20000);

void BM_EditMovesAnEntry(benchmark::State &state)
{
    CoinhrbrData doc;
    Rows rows;
    const int n = int(state.range(0));
    fill(doc, rows, n);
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

} // namespace
