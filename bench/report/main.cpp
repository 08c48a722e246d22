// coinharbor-bench-report: the report command of coinharbor-bench, which
// hands it here with its arguments ("report KIND FILE YEAR OUT.pdf ..."). It
// prints through a real main window of the program, so it links the whole
// program; the tool itself links no window.

#include "BenchReport.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "controls/Fonts.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallProgramFonts(app);
    ConsoleMessageHost messages;        // the data file's and the preferences' readers
    ConsoleInteraction interaction;   // the windows' questions and the print dialog
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const int rc = RunReport(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
