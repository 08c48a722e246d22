// coinharbor-bench: a development tool that makes large data files and times
// opening and saving them. Not part of the installed program.

#include "BenchReport.h"
#include "BenchTool.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    // Reports print through a real main window: that needs the GUI side,
    // headless unless told otherwise.
    const bool report = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (report) {
        auto gui = std::make_unique<QApplication>(argc, argv);
        InstallProgramFonts(*gui);
        app = std::move(gui);
    } else
        app = std::make_unique<QCoreApplication>(argc, argv);
    ConsoleMessageHost messages;        // the data file's, the preferences' and the legacy readers'
    ConsoleInteraction interaction;   // the windows' (a report, the commands run through a window)
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments();
    args.removeFirst();
    const int rc = report ? RunReport(args, out, err) : RunBenchTool(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
