#pragma once
// A data file held by what it is, not by its name.
//
// A name can be given to another file at any moment: the user renames the
// data file in a file manager, deletes it, or saves something else under its
// old name. So a window that opens a data file keeps it open (a read-only
// descriptor) and goes by that file alone: its identity (device and inode),
// its stamp as it was last read or written, its lock flag (set and taken off
// through the descriptor, fchmod, so the flag follows the file wherever it
// is moved and never touches another file), and its permission bits and
// group (fstat), which a file made from the books takes even when the data
// file is gone from its folder.
//
// The holder also takes an exclusive advisory lock on the file (flock, which
// a read-only descriptor can take), so a second program of this user that
// knows nothing of the first (another runtime folder: sudo, a container, a
// home shared over the network) can tell a file held now from a lock flag
// left over by a run that ended. Where the file system refuses the lock the
// flag goes on alone.

#include "platform/FileLock.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// Which file a name gives, a link followed: two names of one file agree.
struct FileIdentity {
    qint64 device = 0;
    qint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> IdentityOf(const QString &path);

// The permission bits and group a file made from another takes; -1: none.
struct FilePermissions {
    int mode = -1;
    qint64 group = -1;
    bool known() const { return mode >= 0; }
    bool operator==(const FilePermissions &) const = default;
};
// Those of the file at `path` (a link followed), by its name.
FilePermissions PermissionsOf(const QString &path);

// Whether an open of the file at `path` other than the caller's holds its
// lock: another program, or a holder of this one.
bool LockHeldElsewhere(const QString &path);

class HeldFile {
public:
    // Opens the file at `path` for reading and takes its lock when nobody
    // else holds it. Null, with *why, when it cannot be opened or is no
    // regular file.
    static std::unique_ptr<HeldFile> Hold(const QString &path, QString *why = nullptr);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // The file held, as it was when it was held.
    FileIdentity identity() const { return m_identity; }
    FileStamp stamp() const { return m_stamp; }
    // Whether `path` names the file held, now.
    bool isAt(const QString &path) const;
    // Whether this holder has the file's lock (false: someone else had it,
    // or the file system keeps no locks).
    bool hasLock() const { return m_hasLock; }

    // The lock flag of the file held, wherever it is now.
    bool isLocked() const;
    bool setLocked(bool locked);

    // The permission bits, less the lock flag, and the group of the file
    // held, read now: a file made from the books takes them.
    FilePermissions permissions() const;

private:
    HeldFile() = default;
    int m_fd = -1;
    FileIdentity m_identity;
    FileStamp m_stamp;
    bool m_hasLock = false;
};
