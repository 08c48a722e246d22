#include "mainwindow/DataFileWatch.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/HandOver.h"
#include "platform/HeldFile.h"
#include "platform/SharedHook.h"
#include "platform/Transit.h"
#include "platform/WithReason.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

class WindowWatch;

// What the window's thread has asked the watch's thread to watch, counted,
// and the last of those asks the watcher answers now: shared by the two
// threads, and by a look left waiting for an answer, under its own lock.
struct Arming {
    std::mutex lock;
    std::condition_variable changed;
    quint64 asked = 0;
    quint64 armed = 0;
    bool ended = false;   // the program's watch is gone: nobody waits
    // The program's watch went with the application while a share held
    // the watch's thread (leftBehind), or after the thread had begun to
    // end (ending): one of the two, decided under the lock.
    bool leftBehind = false;
    bool ending = false;
};

// On the watch's thread, as a call a share held comes back: a thread left
// behind when the program's watch went with the application goes no
// further, so nothing of ours or of Qt's runs on it once that object is
// gone (neither what was told after, nor its event loop, its watcher's
// signals or its end). It waits for the process to end.
void stayIfLeftBehind(Arming &arming)
{
    std::unique_lock<std::mutex> lock(arming.lock);
    arming.changed.wait(lock, [&arming] { return !arming.leftBehind; });
}

SharedHook<std::function<void(const QStringList &)>> &watchHook()
{
    static SharedHook<std::function<void(const QStringList &)>> hook;
    return hook;
}

// The one watcher of the program: every window's data file and folder in
// one inotify instance (a user has 128 of them), and the system's table of
// mounts, which changes the moment a disk goes (`umount -l` of a stick
// leaves the held file open, so the file's own watch hears nothing).
class ProgramWatch : public QObject {
public:
    static ProgramWatch &instance();
    // The watcher, when there still is one.
    static ProgramWatch *existing() { return slot(); }
    // Ends the program's watch, as the application's end does.
    static void end() { delete slot().data(); }

    void add(WindowWatch *watch);
    void remove(WindowWatch *watch);
    // Watches what every window wants watched now, and nothing else.
    void rewatch();

private:
    static QPointer<ProgramWatch> &slot()
    {
        static QPointer<ProgramWatch> watch;
        return watch;
    }
    ProgramWatch();
    ~ProgramWatch() override
    {
        // A look still waiting for the watcher to answer ends now.
        {
            const std::lock_guard<std::mutex> lock(m_arming->lock);
            m_arming->ended = true;
        }
        m_arming->changed.notify_all();
        if (m_mountsFd >= 0)
            ::close(m_mountsFd);
        // The watch's end and its watcher go on their own thread, after what
        // was told before, and the thread ends there: no call of Qt's that
        // the race checker cannot follow runs anything of ours afterwards.
        m_toWatch.tell([end = m_watchEnd, arming = m_arming] {
            {
                const std::lock_guard<std::mutex> lock(arming->lock);
                arming->ending = !arming->leftBehind;
            }
            stayIfLeftBehind(*arming);
            end->deleteLater();
            end->thread()->quit();
        });
        // A thread held by a share that hangs is left to it, as a look
        // given up is: what it hears then goes nowhere (m_heard is gone),
        // and once its call comes back it stays where it is.
        if (!m_thread->wait(1000)) {
            const std::lock_guard<std::mutex> lock(m_arming->lock);
            if (!m_arming->ending) {
                m_arming->leftBehind = true;
                return;
            }
        }
        // Its end has begun: it is over at once.
        m_thread->wait();
        delete m_thread;
    }
    void heard(const QString &path);
    void mountsChanged();

    // The watcher lives on a thread of its own: to watch a name it looks at
    // it (a stat, and the kernel's lookup of the name), which a share that
    // hangs holds. The window's thread hands it what to watch (m_toWatch),
    // and the watcher tells what it heard (m_heard), each through a
    // hand-over; nothing else of either thread's is touched by the other.
    QThread *m_thread = new QThread;
    // The end on the watch's thread, the watcher its child.
    HandOver *m_watchEnd = new HandOver;
    QFileSystemWatcher *m_watcher = new QFileSystemWatcher(m_watchEnd);
    HandOverWay m_toWatch = m_watchEnd->way();
    HandOver m_heard;
    std::shared_ptr<Arming> m_arming = std::make_shared<Arming>();
    QSet<QString> m_asked;   // the names last asked to be watched
    QList<QPointer<WindowWatch>> m_windows;
    int m_mountsFd = -1;
};

// The watch of one window: a child of the window, found by its name (a
// class without a meta-object of its own is no type findChild can tell).
constexpr const char *kWindowWatchName = "coinharbor-data-file-watch";

class WindowWatch : public QObject {
public:
    explicit WindowWatch(Coinhrbr &w) : QObject(&w), m_window(w)
    {
        setObjectName(QLatin1String(kWindowWatchName));
        // A sync client replaces a file in steps (the old one moved to a
        // conflict copy, then the new one renamed in): the look waits until
        // the folder has been still for a moment, and sees where it ended;
        // in a folder that is never still, no longer than a longest wait.
        m_settle.setSingleShot(true);
        connect(&m_settle, &QTimer::timeout, this, [this] { look(); });
        ProgramWatch::instance().add(this);
    }
    ~WindowWatch() override
    {
        if (ProgramWatch *watch = ProgramWatch::existing())
            watch->remove(this);
    }

    void follow()
    {
        m_said = false;
        m_saidUnreachable = false;
        lookAtPaths();
        ProgramWatch::instance().rewatch();
    }

    // Something happened to the file or its folder: a look once it settled.
    void heard()
    {
        if (!m_settle.isActive()) {
            m_since.start();
            m_settle.start(kStillFor);
            return;
        }
        m_settle.start(int(std::clamp<qint64>(kLongestWait - m_since.elapsed(), 0, kStillFor)));
    }

    void look();
    bool said() const { return m_said; }
    void saidUnreachable() { m_saidUnreachable = true; }
    void saidChanged() { m_said = true; }

    // The name and the folder watched: none while the window holds no file.
    QStringList paths() const { return m_paths; }

    // Looks again which of the name and the folder are there to be watched:
    // off the window's thread, as every look at the data file, so a share
    // that hangs leaves the paths as they were.
    void lookAtPaths()
    {
        // Heard while a data file's bytes travel: looked at once they have.
        if (Carrying())
            return;
        if (!m_window.DataFileHeld || !m_window.HasDataFile()) {
            m_paths.clear();
            return;
        }
        const QString path = m_window.DataFileInfo.absoluteFilePath();
        const std::optional<QStringList> there =
            CarryLook<QStringList>(QFileInfo(path).fileName(), [path](Transit &) {
                const QFileInfo file(path);
                QStringList wanted;
                if (file.exists())
                    wanted.append(file.absoluteFilePath());
                if (QFileInfo(file.absolutePath()).isDir())
                    wanted.append(file.absolutePath());
                return wanted;
            });
        if (there)
            m_paths = *there;
    }

    static constexpr int kStillFor = 500;
    static constexpr int kLongestWait = 2000;

private:
    Coinhrbr &m_window;
    QTimer m_settle;
    QElapsedTimer m_since;
    bool m_said = false;
    bool m_saidUnreachable = false;
    bool m_saying = false;   // its message shows
    QStringList m_paths;
};

ProgramWatch &ProgramWatch::instance()
{
    // Made on first use, and gone with the application object.
    if (!slot())
        slot() = new ProgramWatch;
    return *slot();
}

ProgramWatch::ProgramWatch() : QObject(QCoreApplication::instance())
{
    m_thread->setObjectName(QStringLiteral("Data file watch"));
    // Heard on the watch's thread, told to the window's thread; once the
    // program's watch is gone, told to nobody.
    const auto tellHeard = [toWindow = m_heard.way()](const QString &path) {
        toWindow.tell([path] {
            if (ProgramWatch *watch = existing())
                watch->heard(path);
        });
    };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_watcher, tellHeard);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_watcher, tellHeard);
    m_watchEnd->moveToThread(m_thread);
    m_thread->start();
    // The table of mounts tells of a change as an exceptional condition.
    m_mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_mountsFd >= 0) {
        auto *notifier = new QSocketNotifier(m_mountsFd, QSocketNotifier::Exception, this);
        connect(notifier, &QSocketNotifier::activated, this, &ProgramWatch::mountsChanged);
    }
}

void ProgramWatch::add(WindowWatch *watch)
{
    m_windows.append(watch);
}

void ProgramWatch::remove(WindowWatch *watch)
{
    m_windows.removeAll(watch);
    rewatch();
}

void ProgramWatch::rewatch()
{
    QSet<QString> wanted;
    for (const QPointer<WindowWatch> &w : std::as_const(m_windows))
        if (w)
            for (const QString &path : w->paths())
                wanted.insert(path);
    quint64 asked = 0;
    {
        const std::lock_guard<std::mutex> lock(m_arming->lock);
        asked = ++m_arming->asked;
    }
    // The names go over shared with this thread's copies (Qt's implicit
    // sharing): the watch's thread only reads them, so neither thread ever
    // changes a set the other holds.
    m_toWatch.tell([watcher = m_watcher, arming = m_arming, asked, wanted] {
        {
            // A later ask is on its way: its names are watched in place of these.
            const std::lock_guard<std::mutex> lock(arming->lock);
            if (arming->asked != asked)
                return;
        }
        const QStringList watched = watcher->files() + watcher->directories();
        QStringList gone;
        for (const QString &path : watched)
            if (!wanted.contains(path))
                gone.append(path);
        if (!gone.isEmpty())
            watcher->removePaths(gone);
        QStringList added;
        for (const QString &path : wanted)
            if (!watched.contains(path))
                added.append(path);
        if (!added.isEmpty()) {
            // The names are looked up (the hook stands in for that look):
            // a share that hangs holds this thread here.
            if (const auto hook = watchHook().get(); *hook) {
                (*hook)(added);
                stayIfLeftBehind(*arming);
            }
            watcher->addPaths(added);
            stayIfLeftBehind(*arming);
        }
        {
            const std::lock_guard<std::mutex> lock(arming->lock);
            arming->armed = std::max(arming->armed, asked);
        }
        arming->changed.notify_all();
    });
    // A name newly wanted is waited for as a look, so what happens to it
    // once the window holds it is heard: one that gets no answer is left
    // there, and the name is watched once it has one. Names that are only
    // let go are not waited for: a window that closes runs no loop while it
    // goes, whatever share holds the watch.
    const bool adds = std::any_of(wanted.cbegin(), wanted.cend(),
                                  [this](const QString &path) { return !m_asked.contains(path); });
    m_asked = wanted;
    if (!adds)
        return;
    const QString name = QFileInfo(*wanted.cbegin()).fileName();
    CarryLook<bool>(name, [arming = m_arming, asked](Transit &) {
        std::unique_lock<std::mutex> lock(arming->lock);
        arming->changed.wait(lock, [&] { return arming->armed >= asked || arming->ended; });
        return true;
    });
}

void ProgramWatch::heard(const QString &path)
{
    for (const QPointer<WindowWatch> &w : std::as_const(m_windows))
        if (w && w->paths().contains(path)) {
            w->heard();
            w->lookAtPaths();
        }
    // A file renamed over, or deleted, leaves the watch: the name is
    // watched again, whatever file has it now.
    rewatch();
}

void ProgramWatch::mountsChanged()
{
    // The table is read to its end, so the next change is told again.
    char buffer[4096];
    ::lseek(m_mountsFd, 0, SEEK_SET);
    while (::read(m_mountsFd, buffer, sizeof buffer) > 0) {
    }
    for (const QPointer<WindowWatch> &w : std::as_const(m_windows))
        if (w)
            w->heard();
}

WindowWatch *watcherOf(const Coinhrbr &w)
{
    return static_cast<WindowWatch *>(
        w.findChild<QObject *>(QLatin1String(kWindowWatchName), Qt::FindDirectChildrenOnly));
}

// Whether the folder of a file no longer at its name is there: looked at off
// the window's thread, as the file was. Nothing when the share that holds it
// does not answer.
std::optional<bool> folderThere(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return CarryLook<bool>(QFileInfo(path).fileName(), [folder](Transit &) {
        LookedAtByName(folder);
        return QFileInfo(folder).isDir();
    });
}

// What became of the file at the name, and what the user can do. `folder`:
// whether the folder of a file gone is there.
QString changeText(const QString &path, const HeldFile::NameLook &look, bool diskGone, bool folder)
{
    const QFileInfo file(path);
    const QString keep = QStringLiteral("The books are still in this window as it read them: to keep them, save "
                                        "them in a new file with File > Save As");
    if (look.state == HeldFile::NameLook::State::Unreachable)
        return WithReason(QStringLiteral("The data file of this window cannot be reached."),
                          UnreachableText(path)
                              + QStringLiteral(" Nothing was deleted, and the books are still in this window as it "
                                               "read them: once the share is back, Save writes them; to keep them "
                                               "elsewhere now, save them in a new file with File > Save As"));
    const std::optional<FileVersion> &there = look.found;
    if (!there) {
        const QString where = diskGone
            ? QStringLiteral("The disk or network share that held \"%1\" was taken out or unmounted.")
                  .arg(file.fileName())
            : folder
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

void WindowWatch::look()
{
    // While a data file's bytes travel, a save's new file takes the name
    // before the window holds it: the look waits until they have arrived.
    // While this watch's word still shows (its box runs the window's
    // events), it waits too: a share that answers now and then, its queue
    // draining after a drop, would stack the same word again, and a change
    // heard meanwhile is looked at once the box is gone.
    if (Carrying() || m_saying) {
        m_settle.start(kStillFor);
        return;
    }
    HeldFile *held = m_window.DataFileHeld.get();
    lookAtPaths();
    ProgramWatch::instance().rewatch();
    if (!held || !m_window.HasDataFile() || m_window.ReadOnly)
        return;
    const QString path = m_window.DataFileInfo.absoluteFilePath();
    HeldFile::NameLook atName = held->lookAtName();
    if (atName.same()) {
        // Back (a share mounted again, the books put back): the window's
        // file is its own again, and a later change or drop is said again.
        m_said = false;
        m_saidUnreachable = false;
        return;
    }
    if (m_said)
        return;
    // A file gone is told from its folder gone by a look at the folder,
    // which a share that stopped answering meanwhile does not give.
    std::optional<bool> folder = true;
    if (atName.state != HeldFile::NameLook::State::Unreachable && !atName.found) {
        folder = folderThere(path);
        if (!folder)
            atName.state = HeldFile::NameLook::State::Unreachable;
    }
    // A share out of reach is said once while it is away; the window's file
    // is still its own, so closing asks nothing more than its changes do.
    if (atName.state == HeldFile::NameLook::State::Unreachable) {
        if (m_saidUnreachable)
            return;
        m_saidUnreachable = true;
        AppDebug(QStringLiteral("Method:LookAtDataFile data file cannot be reached."));
        const QScopedValueRollback saying(m_saying, true);
        Interaction::current().message(changeText(path, atName, false, true), &m_window, MessageIcon::Caution);
        return;
    }
    m_said = true;
    AppDebug(QStringLiteral("Method:LookAtDataFile data file changed on disk while open."));
    const QScopedValueRollback saying(m_saying, true);
    Interaction::current().message(changeText(path, atName, held->diskGone(), *folder), &m_window, MessageIcon::Caution);
}

}   // namespace

void WatchDataFile(Coinhrbr &w)
{
    WindowWatch *watcher = watcherOf(w);
    if (!watcher)
        watcher = new WindowWatch(w);
    watcher->follow();
}

void LookAtDataFile(Coinhrbr &w)
{
    if (WindowWatch *watcher = watcherOf(w))
        watcher->look();
}

void DataFileSaidUnreachable(const QString &path)
{
    const QString name = QFileInfo(path).absoluteFilePath();
    for (QWidget *window : TheApp().Windows()) {
        auto *w = qobject_cast<Coinhrbr *>(window);
        if (w && w->HasDataFile() && w->DataFileInfo.absoluteFilePath() == name)
            if (WindowWatch *watcher = watcherOf(*w))
                watcher->saidUnreachable();
    }
}

void DataFileSaidChanged(Coinhrbr &w)
{
    if (WindowWatch *watcher = watcherOf(w))
        watcher->saidChanged();
}

bool DataFileChangedOnDisk(const Coinhrbr &w)
{
    const WindowWatch *watcher = watcherOf(w);
    return watcher && watcher->said();
}

void SetDataFileWatchHook(std::function<void(const QStringList &names)> hook)
{
    watchHook().set(std::move(hook));
}

void EndDataFileWatchForTests()
{
    ProgramWatch::end();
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
