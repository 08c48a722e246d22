#pragma once
// Where a test's pictures go: the folder named by COINHARBOR_SHOTS (made if
// missing), so scripts/screenshots.sh can collect them, or else a temporary
// folder that goes with this object.

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class ShotsFolder {
public:
    ShotsFolder()
    {
        const QString given = qEnvironmentVariable("COINHARBOR_SHOTS");
        if (given.isEmpty()) {
            m_temp = std::make_unique<QTemporaryDir>();
            m_dir = QDir(m_temp->path());
        } else {
            m_dir = QDir(given);
            m_dir.mkpath(QStringLiteral("."));
        }
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    QDir m_dir;
};

// Where this test program's picture `name` goes: the COINHARBOR_SHOTS
// folder, or a temporary folder of the program's own for its run, never a
// fixed name in the shared temporary folder that another user's run (or
// another run at the same time) may hold.
inline QString ShotPath(const QString &name)
{
    static const ShotsFolder folder;
    return folder.filePath(name);
}
