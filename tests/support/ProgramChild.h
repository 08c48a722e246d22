#pragma once
// The program run by a test in a child process of its own, so the test can
// end it as the world ends it (a signal, SIGKILL) and look at what it left:
// the child is the test binary itself, run with a filter that picks the one
// test which plays the program; that test knows its data file from an
// environment variable and skips when the variable is missing.

#include "app/Composition.h"
#include "app/Openers.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "support/StartChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

// In the child: the program as main() makes it, started on one data file
// (none: on a new document); its first window, null when none opened.
inline Coinhrbr *StartAsMainDoes(const QString &dataFile)
{
    InstallBindings();
    StartupHooks hooks;
    hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    hooks.NewDocument = [] { App_Event_NewDocument(); };
    App_Event_Open(dataFile.isEmpty() ? QStringList() : QStringList {dataFile}, hooks);
    return qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
}

// What the child is to be.
struct ProgramChild {
    QString home;           // its HOME, with its preferences below it
    QString filter;         // the test that plays the program ("Suite.*")
    QString fileVariable;   // the variable that gives it the data file
    QString dataFile;
    QProcessEnvironment extra;   // more of its environment
    // Runs in the child before the program starts (as a shell prepares a
    // command); none: nothing.
    std::function<void()> beforeStart;
};

// Starts the child offscreen, its standard error passed on to the test's;
// false when it did not start.
inline bool StartProgramChild(QProcess &child, const ProgramChild &what, int waitMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), what.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(what.home).filePath(QStringLiteral(".config")));
    env.insert(what.fileVariable, what.dataFile);
    env.insert(what.extra);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (what.beforeStart)
        child.setChildProcessModifier(what.beforeStart);
    StartChild(child, QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + what.filter});
    return child.waitForStarted(waitMs);
}
