// Filling a list box: appending rows of 13 cells, as the register does, and
// the view taking them in.

#include "controls/ListBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Each pass clears the box and fills it with range(0) rows, so the time covers deleting the
// previous rows as well as adding new ones.
static void BM_ListBoxAppendRows(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ListBox lb;
    lb.resize(700, 400);
    lb.setColumnCount(12);
    lb.setColumnWidths(QStringLiteral("28,75,150,100,50,120,118,16,0,0,0,0"));
    lb.setColumnType(0, ListBox::ColumnType::CheckBox);
    lb.setColumnAlignment(5, ListBox::Align::Decimal);
    lb.show();
    for (auto _ : state) {
        // The box stays hidden while rows are added, and the timed pass ends only after the view
        // has been shown again and pending events have run.
        lb.hide();
        lb.deleteAllRows();
        for (int r = 0; r < rows; ++r) {
            lb.addRow(QStringLiteral(" "));
            // Every third row is checked (rows 0, 3, 6…), so 1000 rows give 334 checked boxes.
            if (r % 3 == 0)
                lb.setCellCheck(r, 0, true);
            lb.setCell(r, 1, QStringLiteral("05/03/24"));
            lb.setCell(r, 2, QStringLiteral("Groceries at the market"));
            lb.setCell(r, 3, QStringLiteral("Food"));
            lb.setCell(r, 4, QStringLiteral("   Exp"));
            lb.setCell(r, 5, QStringLiteral("$1,234.56"));
            lb.setCell(r, 6, QStringLiteral("($12,345.67)"));
            // Row 2, column 7 holds "9".
            for (int c = 7; c <= 12; ++c)
                lb.setCell(r, c, QString::number(r + c));
        }
        lb.show();
        lb.setScrollPosition(0);
        QApplication::processEvents();
        benchmark::DoNotOptimize(lb.rowCount());
    }
    // Items are rows: three passes of 1000 rows report 3000.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ListBoxAppendRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
