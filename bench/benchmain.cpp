#include "controls/InteractionHost.h"
#include "platform/StandardFolders.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Some benchmarks fill real list boxes, so every program gets a headless
// application object.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallInteractionHost();
    // The recovery copies a changed window keeps go to a folder of this
    // run's, never the user's.
    QTemporaryDir state;
    SetStateFolderForTests(state.path());
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
