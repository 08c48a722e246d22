#pragma once
// The data file's lock flag, and the other per-file marks the program keeps.
//
// The lock flag is the owner-write permission bit: a locked file is read-only
// for its owner. It marks a data file as open in a window of the program. The
// bit is read and tested here directly, never through "can I write it": a
// process running as root writes a read-only file all the same.

#include <QString>
#include <QtGlobal>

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

// One version of a file on disk: which file it is, its size and the time it
// was last written. Every save puts a new file in place, so a stamp that
// differs from the one taken when a file was read means that something else
// wrote it since.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at path now; exists is false when there is none.
FileStamp StampOf(const QString &path);
