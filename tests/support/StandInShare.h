#pragma once
// A stand-in for a network file system (an NFS or SMB share, a folder
// mounted through sshfs, rclone or davfs2), installed through the holder's
// seam (platform/HeldFile.h, SetFileSystemCalls) for as long as it lives.
//
// It can also stand in for what such a share does with the bytes: a share
// that uploads a file to its server only when the last descriptor of it is
// closed (rclone's cache, davfs2: server()), a kernel page cache that keeps
// another computer's change unseen while size and time agree (sshfs with
// kernel_cache: pageCache), a read-only medium mounted without saying so
// (squashfuse without -o ro: refusesWrites).

#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/Transit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QThread>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A share that hangs, as one whose link dropped: while it is closed every
// call made through it waits in it, until it is opened (or, so that a test
// of a program that waits for the call never hangs for good, until a
// minute, or the time given, has passed).
class HangingLink {
public:
    void hang(std::chrono::seconds longest = std::chrono::minutes(1))
    {
        const std::lock_guard lock(m_mutex);
        m_hung = true;
        m_longest = longest;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_hung = false;
        }
        m_changed.notify_all();
    }
    // A call made on the window's thread while the link hangs is counted
    // (onWindowThread) and let through at once: a test sees every look
    // left on that thread, and never waits for one.
    void letWindowThreadThrough()
    {
        const std::lock_guard lock(m_mutex);
        m_letWindowThreadThrough = true;
    }
    int onWindowThread()
    {
        const std::lock_guard lock(m_mutex);
        return m_onWindowThread;
    }
    // Called by each call: waits while the link hangs.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        if (!m_hung)
            return;
        if (m_letWindowThreadThrough && QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ++m_onWindowThread;
            return;
        }
        ++m_waiting;
        ++m_held;
        m_changed.notify_all();
        m_changed.wait_for(lock, m_longest, [this] { return !m_hung; });
        --m_waiting;
    }
    // Calls waiting in it now, and held in it so far.
    int waiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    int held()
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hung = false;
    std::chrono::seconds m_longest = std::chrono::minutes(1);
    bool m_letWindowThreadThrough = false;
    int m_waiting = 0;
    int m_held = 0;
    int m_onWindowThread = 0;
};

// The stand-in: every open of the holder goes through it, and every file opened by a name
// keeps that name's one identity, as sshfs, NFS and SMB keep one inode
// number per name.
class StandInShare {
public:
    StandInShare()
    {
        FileSystemCalls calls;
        calls.open = [this](const QByteArray &name, int flags) {
            passFor(name);
            if (unreachable) {
                errno = ENOTCONN;
                return -1;
            }
            const bool writing = (flags & O_ACCMODE) != O_RDONLY;
            if (writing)
                ++writeOpens;
            if (writing && refusesWrites) {
                errno = EROFS;
                return -1;
            }
            if (writing && writeOpenError != 0) {
                errno = writeOpenError;
                return -1;
            }
            const int fd = ::open(name.constData(), flags);
            const std::lock_guard lock(m_mutex);
            if (fd >= 0) {
                pastCache.remove(fd);
                m_names.insert(fd, name);
                dead.remove(fd);   // a number used again is a live descriptor
            }
            return fd;
        };
        calls.fstat = [this](int fd, struct stat *st) {
            passFor(fd);
            const std::lock_guard lock(m_mutex);
            if (dead.contains(fd)) {
                errno = EIO;
                return -1;
            }
            if (statError != 0) {
                errno = statError;
                return -1;
            }
            const int r = ::fstat(fd, st);
            if (r == 0 && identityPerName && m_names.contains(fd)) {
                st->st_dev = 77;
                st->st_ino = ino_t(qHash(m_names.value(fd)) | 1);
            }
            if (r == 0 && wholeSeconds) {
                st->st_mtim.tv_nsec = 0;
                st->st_ctim = st->st_mtim;
            }
            if (r == 0 && m_names.contains(fd) && staleStats.contains(m_names.value(fd))) {
                const struct stat &kept = staleStats[m_names.value(fd)];
                st->st_size = kept.st_size;
                st->st_mtim = kept.st_mtim;
                st->st_ctim = kept.st_ctim;
            }
            return r;
        };
        calls.stat = [this](const QByteArray &name, struct stat *st) {
            passFor(name);
            return ::stat(name.constData(), st);
        };
        calls.exchange = [this](const QByteArray &one, const QByteArray &other) {
            if (exchangeRefused) {
                errno = EINVAL;
                return -1;
            }
            return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
        };
        calls.rename = [this](const QByteArray &from, const QByteArray &to) {
            if (renameHook)
                return renameHook(from, to);
            return ::rename(from.constData(), to.constData());
        };
        calls.pread = [this](int fd, char *buffer, long size, qint64 at) -> long {
            passFor(fd);
            if (readError != 0) {
                errno = readError;
                return -1;
            }
            const std::lock_guard lock(m_mutex);
            // The size kept is no longer the file's: the read of it fails.
            if (struct stat real; staleStats.contains(m_names.value(fd)) && ::fstat(fd, &real) == 0
                && real.st_size != staleStats[m_names.value(fd)].st_size) {
                errno = EIO;
                return -1;
            }
            if (!pastCache.contains(fd) && pageCache.contains(m_names.value(fd))) {
                const QByteArray kept = pageCache.value(m_names.value(fd));
                if (at >= kept.size())
                    return 0;
                const long n = long(qMin<qint64>(size, kept.size() - at));
                std::memcpy(buffer, kept.constData() + at, size_t(n));
                return n;
            }
            return long(::pread(fd, buffer, size_t(size), off_t(at)));
        };
        calls.readPastCache = [this](int fd) {
            const std::lock_guard lock(m_mutex);
            pastCache.insert(fd);
        };
        calls.fileSystem = [this](int fd) {
            passFor(fd);
            return facts;
        };
        calls.fchmod = [this](int fd, unsigned mode) {
            if (modeError != 0) {
                errno = modeError;
                return -1;
            }
            return modeKept ? ::fchmod(fd, mode_t(mode)) : 0;
        };
        SetFileSystemCalls(calls);
        // The writer's own change of the new file's bits meets the same medium.
        SetPermissionCall([this](int fd, unsigned mode) {
            if (modeError != 0) {
                errno = modeError;
                return -1;
            }
            return ::fchmod(fd, mode_t(mode));
        });
    }
    ~StandInShare()
    {
        // Calls left to the hanging link end before the calls go.
        link.release();
        for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SetFileSystemCalls({});
        SetPermissionCall({});
    }

    FileSystemFacts facts {FileSystemKind::Fuse, false};
    bool identityPerName = true;   // false: each file its own identity, as on a disk
    // Times in whole seconds, the change time the time of writing, as
    // sshfs gives them.
    bool wholeSeconds = false;
    // Stands in for rename(2) where set (a share's own answer to a move).
    std::function<int(const QByteArray &from, const QByteArray &to)> renameHook;
    bool exchangeRefused = false;   // no two names swapped in one step (EINVAL), as on sshfs
    bool unreachable = false;   // every open: ENOTCONN
    // false: a change of mode is accepted and forgotten, as rclone's mount
    // keeps the permissions of its own options.
    bool modeKept = true;
    int readError = 0;          // every read: this error
    int statError = 0;          // every fstat: this error
    // What the mount's cache of its folder keeps of a file, by its name:
    // its size and times as they were (keepStale), given by every fstat of
    // it, while the file on the server changed; a read of it whose size is
    // no longer that one fails (EIO), as under rclone's directory cache.
    QHash<QByteArray, struct stat> staleStats;
    void keepStale(const QString &path)
    {
        struct stat st;
        const std::lock_guard lock(m_mutex);
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            staleStats.insert(QFile::encodeName(path), st);
    }
    QSet<int> dead;             // descriptors that answer EIO
    // What the page cache keeps of a file, by the name it was opened by:
    // read instead of the file's bytes, unless the read goes past the cache.
    QHash<QByteArray, QByteArray> pageCache;
    QSet<int> pastCache;        // descriptors that read past the page cache
    bool refusesWrites = false; // an open to write: EROFS
    // An open to write (the test-open's, for reading and writing): this
    // error, as gvfs answers EOPNOTSUPP; 0: none.
    int writeOpenError = 0;
    // Every change of mode, the holder's flag and the writer's bits: this
    // error, as kio-fuse answers ENOTTY and gvfs EOPNOTSUPP; 0: none.
    int modeError = 0;
    int writeOpens = 0;         // opens to write, refused or not

    // The bytes "the server" has of the file at `path`: uploaded from the
    // name when no descriptor of this process is open on the file there,
    // as rclone's cache and davfs2 upload on the last close; else what was
    // uploaded before (empty: nothing yet).
    QByteArray server(const QString &path)
    {
        struct stat there;
        const QByteArray name = QFile::encodeName(path);
        if (::stat(name.constData(), &there) != 0)
            return m_uploaded.value(name);
        if (!OpenDescriptorsOn(there).isEmpty())
            return m_uploaded.value(name);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_uploaded.insert(name, file.readAll());
        return m_uploaded.value(name);
    }

    // The descriptors of this process open on the file `st` found.
    static QList<int> OpenDescriptorsOn(const struct stat &file)
    {
        QList<int> open;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &entry : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st;
            const int fd = entry.toInt();
            if (::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
                open.append(fd);
        }
        return open;
    }
    HangingLink link;           // every call waits while it hangs
    // Not empty: only the calls on files in this folder (or below) go
    // through the link, as when one share holds the data file and the
    // home folder is a disk of this computer.
    QString hangsOnlyIn;

private:
    void passFor(const QByteArray &name)
    {
        const QString folder = hangsOnlyIn.isEmpty() ? QString() : QDir::cleanPath(hangsOnlyIn) + u'/';
        if (folder.isEmpty() || QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(name))).startsWith(folder))
            link.pass();
    }
    // A descriptor by the file it is open on, as the kernel names it.
    void passFor(int fd)
    {
        char target[4096];
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t n = ::readlink(self.constData(), target, sizeof target);
        passFor(n > 0 ? QByteArray(target, qsizetype(n)) : QByteArray());
    }

    // The calls may come from several threads (the window's looks are
    // carried off it).
    std::mutex m_mutex;
    QHash<int, QByteArray> m_names;
    QHash<QByteArray, QByteArray> m_uploaded;
};

