#include "mainwindow/DataFileWatch.h"

#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/HeldFile.h"
#include "platform/WithReason.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <optional>

namespace {

// The watch of one window: a child of the window, found by its type.
class DataFileWatcher : public QFileSystemWatcher {
public:
    explicit DataFileWatcher(Coinhrbr &w) : QFileSystemWatcher(&w), m_window(w)
    {
        // A sync client replaces a file in steps (the old one moved to a
        // conflict copy, then the new one renamed in): the look waits until
        // the folder has been still for a moment, and sees where it ended.
        m_settle.setSingleShot(true);
        m_settle.setInterval(500);
        connect(&m_settle, &QTimer::timeout, this, [this] { look(); });
        connect(this, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
        connect(this, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    }

    void follow()
    {
        m_said = false;
        rewatch();
    }

    void look();
    bool said() const { return m_said; }

private:
    // A file renamed over, or deleted, leaves the watch: the name is
    // watched again, whatever file has it now.
    void rewatch()
    {
        if (!files().isEmpty())
            removePaths(files());
        if (!directories().isEmpty())
            removePaths(directories());
        if (!m_window.DataFileHeld || !m_window.HasDataFile())
            return;
        const QFileInfo file(m_window.DataFileInfo.absoluteFilePath());
        if (file.exists())
            addPath(file.absoluteFilePath());
        if (QFileInfo(file.absolutePath()).isDir())
            addPath(file.absolutePath());
    }

    Coinhrbr &m_window;
    QTimer m_settle;
    bool m_said = false;
};

DataFileWatcher *watcherOf(const Coinhrbr &w)
{
    return w.findChild<DataFileWatcher *>(QString(), Qt::FindDirectChildrenOnly);
}

// What became of the file at the name, and what the user can do.
QString changeText(const QString &path, const std::optional<FileVersion> &there)
{
    const QFileInfo file(path);
    const QString keep = QStringLiteral("The books are still in this window as it read them: to keep them, save "
                                        "them in a new file with File > Save As");
    if (!there) {
        const QString where = QFileInfo(file.absolutePath()).isDir()
            ? QStringLiteral("\"%1\" is no longer there: it was deleted or moved away.").arg(file.fileName())
            : QStringLiteral("The folder \"%1\" that held \"%2\" is no longer there.")
                  .arg(file.absolutePath(), file.fileName());
        return WithReason(QStringLiteral("The data file of this window is gone from disk."),
                          where + QLatin1Char(' ') + keep);
    }
    if (there->stamp.size == 0)
        return WithReason(QStringLiteral("The data file of this window was emptied on disk."),
                          QStringLiteral("\"%1\" holds nothing now. ").arg(file.fileName()) + keep
                              + QStringLiteral(" before you close the window"));
    return WithReason(
        QStringLiteral("The data file of this window was changed on disk, perhaps by another copy of Coinharbor or "
                       "by a program that keeps the folder in step with another computer."),
        QStringLiteral("Save will not write over that version of \"%1\". ").arg(file.fileName()) + keep
            + QStringLiteral(", or close this window and open the file again to see the new version"));
}

void DataFileWatcher::look()
{
    HeldFile *held = m_window.DataFileHeld.get();
    rewatch();
    if (!held || !m_window.HasDataFile() || m_window.ReadOnly || m_said)
        return;
    const QString path = m_window.DataFileInfo.absoluteFilePath();
    const std::optional<FileVersion> there = VersionOf(path);
    if (held->isUnchanged(there))
        return;
    m_said = true;
    AppDebug(QStringLiteral("Method:LookAtDataFile data file changed on disk while open."));
    Interaction::current().message(changeText(path, there), &m_window, MessageIcon::Caution);
}

}   // namespace

void WatchDataFile(Coinhrbr &w)
{
    DataFileWatcher *watcher = watcherOf(w);
    if (!watcher)
        watcher = new DataFileWatcher(w);
    watcher->follow();
}

void LookAtDataFile(Coinhrbr &w)
{
    if (DataFileWatcher *watcher = watcherOf(w))
        watcher->look();
}

bool DataFileChangedOnDisk(const Coinhrbr &w)
{
    const DataFileWatcher *watcher = watcherOf(w);
    return watcher && watcher->said();
}

bool MayCloseAfterChangeOnDisk(Coinhrbr &w)
{
    if (!DataFileChangedOnDisk(w))
        return true;
    const QString question = WithReason(
        QStringLiteral("The data file of this window changed on disk while the window had it open: the books in "
                       "this window are in no file now."),
        QStringLiteral("Close the window without saving them? To keep them, choose Cancel, then File > Save As"));
    return Interaction::current().ask(question, {Reply::Cancel, Reply::DontSave}, Reply::Cancel, Reply::Cancel, &w)
        == Reply::DontSave;
}
