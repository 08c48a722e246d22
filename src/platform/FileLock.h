#pragma once
// The data file's lock flag, and the other per-file marks the program keeps.
//
// The lock flag is the owner-write permission bit: a locked file is read-only
// for its owner. It marks a data file as open in a window of the program. The
// bit is read and tested here directly, never through "can I write it": a
// process running as root writes a read-only file all the same.

#include <QString>
#include <QtGlobal>

struct stat;

// True when the file exists and its owner-write bit is clear.
bool IsLocked(const QString &path);

// Clears (locked) or sets (!locked) the owner-write bit, leaving every other
// permission bit as it is. False when the file is missing or the permissions
// cannot be changed.
bool SetLocked(const QString &path, bool locked);

// Whether the program may write the file: an existing file must be a file,
// unlocked and writable by this process; a missing one must have an existing,
// writable folder to be created in.
bool IsWritable(const QString &path);

// File type and creator codes. This platform keeps none, so this does nothing
// and succeeds; it is the one place to change should the codes ever be stored
// (for example in extended attributes).
bool SetFileTypeAndCreator(const QString &path, const QString &type, const QString &creator);

// One version of a file on disk: its size, the time it was last written and
// the time anything about it last changed. A stamp that differs from the one
// taken when a file was read means that something wrote the file since. The
// change time (ctime) is the system's own: a program may set the time of the
// last write back to what it was, never the change time, so an edit in
// place of the same size shows there too. The file's inode is left out: on
// some file systems (FAT, network shares) it changes while nobody writes the
// file.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;
    // The same bytes as far as size and time of writing tell, whatever
    // changed the change time since (a rename, the lock flag).
    bool sameWrite(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs;
    }
    // Whether two writes of the same size in one second get two stamps. A
    // disk that keeps times in whole seconds or coarser (a folder mounted
    // through sshfs, whose change time is its time of writing; FAT) gives
    // a change made in the second the stamp was taken the very same stamp;
    // a disk that keeps nanoseconds gives its change time at least a part
    // of a second.
    bool tellsWritesApart() const
    {
        constexpr qint64 second = 1000000000;
        return modifiedNs % second != 0 || changedNs % second != 0;
    }
};

// The stamp of the file at path now; exists is false when there is none.
FileStamp StampOf(const QString &path);
// The stamp of what fstat or stat found.
FileStamp StampOfStat(const struct stat &st);
