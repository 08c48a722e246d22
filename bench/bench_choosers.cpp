// Name completion in the file choosers over a large folder: 10,000 names
// (statements and year files, one folder in a hundred) in the folder shown.
//
// BM_CompleteInLargeFolder shows the Open chooser on the folder, types "St"
// into its name field and waits for the names offered: the time from the
// first key to the names shown (offered_ms: the listing, read off the
// window's thread, and the completer filled), and the longest the window's
// thread stood still meanwhile and while five more keys narrow the names
// down (longest_stall_ms, bench/StallWatch.h). A pause a user can feel
// starts at about a tenth of a second.
//
//   bench_choosers --benchmark_counters_tabular=true

#include "BenchFixtures.h"
#include "StallWatch.h"
#include "controls/CarryWait.h"
#include "controls/Interaction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_CompleteInLargeFolder(benchmark::State &state)
{
    const int names = BenchFixtures::SmokeRun() ? 200 : int(state.range(0));
    QTemporaryDir dir;
    const QDir folder(dir.path());
    for (int i = 0; i < names; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(i % 2 ? QStringLiteral("Statement") : QStringLiteral("Year"))
                                 .arg(i, 5, 10, QLatin1Char('0'));
        if (i % 100 == 0) {
            folder.mkdir(name);
            continue;
        }
        QFile file(folder.filePath(name + QStringLiteral(".xml")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot make the folder's files");
            return;
        }
    }
    ScriptedInteraction ui;
    InstallWindowCarrier();
    g_clock.start();
    qint64 offeredMs = 0, longest = 0;
    int offered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QFileDialog> chooser = QtInteraction::makeOpenChooser(
            QStringLiteral("Open"), dir.path(), {QStringLiteral("XML data file (*.xml)")}, nullptr);
        chooser->show();
        QApplication::processEvents();
        auto *field = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field) {
            state.SkipWithError("the chooser has no name field");
            return;
        }
        field->setFocus();
        field->clear();
        state.ResumeTiming();
        StallWatch watch;
        QElapsedTimer since;
        since.start();
        QTest::keyClicks(field, QStringLiteral("St"));
        while (!field->completer()->popup()->isVisible() && since.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        offeredMs = since.elapsed();
        offered = field->completer()->completionCount();
        for (const char *key : {"a", "t", "e", "m", "e"}) {
            QTest::keyClicks(field, QString::fromLatin1(key));
            QApplication::processEvents();
        }
        longest = watch.longestMs();
        state.PauseTiming();
        chooser->reject();
        chooser.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetCarrier({});
    state.counters["names"] = names;
    state.counters["offered"] = offered;
    state.counters["offered_ms"] = double(offeredMs);
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(BM_CompleteInLargeFolder)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}   // namespace
