#pragma once
// The environment of the real program started in a user's session of its
// own: its home (its preferences and data folders below it) and runtime
// folder, offscreen, a number format it can read (or it stops at its
// message), and its own waits, whatever a test set for itself. No instance
// socket is named: the program finds its own in the runtime folder.

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

inline QProcessEnvironment ProgramSessionEnvironment(const QString &home, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("COINHARBOR_INSTANCE_SOCKET"));
    env.remove(QStringLiteral("COINHARBOR_INSTANCE_TIMEOUT_MS"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    return env;
}
