// coinharbor-bench: a development tool that makes large data files and times
// opening and saving them. Not part of the installed program.

#include "BenchTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConsoleInteraction interaction;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const int rc = RunBenchTool(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
