#pragma once
// A stand-in for a network file system (an NFS or SMB share, a folder
// mounted through sshfs), installed through the holder's seam
// (platform/HeldFile.h, SetFileSystemCalls) for as long as it lives.

#include "platform/HeldFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The stand-in: every open of the holder goes through it, and every file opened by a name
// keeps that name's one identity, as sshfs, NFS and SMB keep one inode
// number per name.
class StandInShare {
public:
    StandInShare()
    {
        FileSystemCalls calls;
        calls.open = [this](const QByteArray &name, int flags) {
            if (unreachable) {
                errno = ENOTCONN;
                return -1;
            }
            const int fd = ::open(name.constData(), flags);
            if (fd >= 0) {
                m_names.insert(fd, name);
                dead.remove(fd);   // a number used again is a live descriptor
            }
            return fd;
        };
        calls.fstat = [this](int fd, struct stat *st) {
            if (dead.contains(fd)) {
                errno = EIO;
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
            return r;
        };
        calls.exchange = [this](const QByteArray &one, const QByteArray &other) {
            if (exchangeRefused) {
                errno = EINVAL;
                return -1;
            }
            return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
        };
        calls.pread = [this](int fd, char *buffer, long size, qint64 at) -> long {
            if (readError != 0) {
                errno = readError;
                return -1;
            }
            return long(::pread(fd, buffer, size_t(size), off_t(at)));
        };
        calls.fileSystem = [this](int) { return facts; };
        calls.fchmod = [this](int fd, unsigned mode) { return modeKept ? ::fchmod(fd, mode_t(mode)) : 0; };
        SetFileSystemCalls(calls);
    }
    ~StandInShare() { SetFileSystemCalls({}); }

    FileSystemFacts facts {FileSystemKind::Fuse, false};
    bool identityPerName = true;   // false: each file its own identity, as on a disk
    // Times in whole seconds, the change time the time of writing, as
    // sshfs gives them.
    bool wholeSeconds = false;
    bool exchangeRefused = false;   // no two names swapped in one step (EINVAL), as on sshfs
    bool unreachable = false;   // every open: ENOTCONN
    // false: a change of mode is accepted and forgotten, as rclone's mount
    // keeps the permissions of its own options.
    bool modeKept = true;
    int readError = 0;          // every read: this error
    QSet<int> dead;             // descriptors that answer EIO

private:
    QHash<int, QByteArray> m_names;
};

