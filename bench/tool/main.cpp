// coinharbor-bench: a development tool that makes large data files and times
// opening and saving them. Not part of the installed program.

#include "BenchTool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {

// A report prints through the program's own windows, which this tool does
// not link, so that every other command runs without them: its sibling
// coinharbor-bench-report, built beside it, does that one command.
int runReportProgram(const QStringList &args, QTextStream &err)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/coinharbor-bench-report");
    if (!QFileInfo(program).isExecutable()) {
        err << "report needs " << program << ", which is built beside coinharbor-bench\n";
        return 2;
    }
    QProcess report;
    report.setProcessChannelMode(QProcess::ForwardedChannels);
    report.setInputChannelMode(QProcess::ForwardedInputChannel);
    report.start(program, args);
    if (!report.waitForFinished(-1) || report.exitStatus() != QProcess::NormalExit) {
        err << "coinharbor-bench-report did not end normally: " << report.errorString() << "\n";
        return 2;
    }
    return report.exitCode();
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConsoleMessageHost messages;        // the data file's, the preferences' and the legacy readers'
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.value(0) == QLatin1String("report")) {
        // Anything written so far must come before the report's own lines.
        out.flush();
        err.flush();
        return runReportProgram(args, err);
    }
    const int rc = RunBenchTool(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
