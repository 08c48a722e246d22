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
//
// A window holds the very file its books were read from, and, after a save,
// the very file written: a data file is opened once, held and read through
// the same descriptor (Open, then FileToRead::openToRead on it), and a file
// written is held by the descriptor that wrote it (Adopt). Another version
// that takes the name a moment later (a sync client renaming the other
// computer's file into place) is never taken for the window's file.

#include "platform/FileLock.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// Which file a name gives, a link followed: two names of one file agree.
struct FileIdentity {
    qint64 device = 0;
    qint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> IdentityOf(const QString &path);

// One version of one file: which file, and its stamp.
struct FileVersion {
    FileIdentity identity;
    FileStamp stamp;
    bool operator==(const FileVersion &) const = default;
};
// The version of the file at `path` now (a link followed); nothing when no
// file has the name.
std::optional<FileVersion> VersionOf(const QString &path);

// The moments at which a file renamed into the data file's place by another
// program is the hardest to see: the books just read, and not yet held; the
// new file written, and about to be swapped into place; the new file just
// swapped into place. Tests hang a hook there to rename a file in at exactly
// that moment; the program runs none.
enum class FileMoment { Read, Swap, Swapped };
void AtFileMoment(FileMoment moment, const QString &path);
void SetFileMomentHook(std::function<void(FileMoment moment, const QString &path)> hook);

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

// A digest of a file's bytes, to tell whether a file whose change time
// alone moved still holds the bytes it held: not a check against anybody
// who means harm, only against a change nobody meant.
class ContentDigest {
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest &) = delete;
    ContentDigest &operator=(const ContentDigest &) = delete;
    void add(const char *data, qint64 size);
    QByteArray result() const;
    static QByteArray of(const QByteArray &bytes);

private:
    struct Hash;
    std::unique_ptr<Hash> m_hash;
};

class HeldFile {
public:
    // Opens the file at `path` for reading and takes its lock when nobody
    // else holds it. Null, with *why, when it cannot be opened or is no
    // regular file.
    static std::unique_ptr<HeldFile> Hold(const QString &path, QString *why = nullptr);
    // The same without the lock: a file to be read through this descriptor
    // first (FileToRead::openToRead), and held afterwards (takeLock).
    static std::unique_ptr<HeldFile> Open(const QString &path, QString *why = nullptr);
    // Holds the file open at `fd` (taken over, closed with the holder): a
    // file this program wrote and then renamed to `path`. `written` is its
    // stamp as the write left it, before the rename: the rename moves the
    // change time, which is taken again only while size and time of writing
    // still show that nothing else wrote the file (tookOwnChange).
    static std::unique_ptr<HeldFile> Adopt(int fd, const QString &path, const FileStamp &written,
                                           const QByteArray &digest = QByteArray());
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // The file held, as it was when it was held.
    FileIdentity identity() const { return m_identity; }
    FileStamp stamp() const { return m_stamp; }
    FileVersion version() const { return {m_identity, m_stamp}; }
    // The name the file was held by.
    QString path() const { return m_path; }
    // The descriptor it is held by, for reading it through.
    int descriptor() const { return m_fd; }
    // Whether `path` names the file held, now.
    bool isAt(const QString &path) const;
    // Whether `found` (VersionOf the data file's name) is the version held:
    // the same file and stamp, or the same bytes. Whenever the stamp or the
    // file differ (`touch`, a sync client giving the file the other
    // computer's permissions, a copy put in its place with `cp -p` or
    // `rsync -aI`), the file at the name counts as the same when it holds
    // the bytes held (setDigest), which are read again to tell; the holder
    // then takes its stamp, and another file is held from then on, by its
    // own descriptor, with the lock and the lock flag the old one had.
    // Without a digest any difference counts as a change.
    bool isUnchanged(const std::optional<FileVersion> &found);
    // The digest of the bytes the file held as they were read or written.
    void setDigest(const QByteArray &digest) { m_digest = digest; }
    QByteArray digest() const { return m_digest; }
    // Whether this holder has the file's lock (false: someone else had it,
    // or the file system keeps no locks).
    bool hasLock() const { return m_hasLock; }
    // Takes the lock when nobody else holds it (Hold does it at once).
    void takeLock();

    // The lock flag of the file held, wherever it is now.
    bool isLocked() const;
    bool setLocked(bool locked);

    // The permission bits, less the lock flag, and the group of the file
    // held, read now: a file made from the books takes them.
    FilePermissions permissions() const;

    // Whether the disk the file held is on is no longer mounted where it was
    // (a stick pulled out, `umount -l`): no mount of the system has its
    // device any more, and the folder it was held in now lies on another.
    bool diskGone() const;
    // Whether `folder` can be reached and lies on the disk the file held was
    // read from: a share that dropped leaves its bare mount-point folder,
    // on the local disk, and a file written there is hidden once the share
    // is mounted again. A fresh look at the folder, never the descriptor's,
    // which a dropped share no longer answers.
    bool onItsDisk(const QString &folder) const;

private:
    HeldFile() = default;
    // The holder of `fd` (taken over), open on the file `path` names, which
    // fstat found as `st`.
    static std::unique_ptr<HeldFile> onDescriptor(int fd, const QString &path, const struct stat &st);
    // After a change of the program's own that moves the change time (the
    // lock flag, a rename), the stamp takes the new change time, but only
    // when the file was as held just before (`before`) and its size and time
    // of writing are still the same: a change of another program's
    // meanwhile stays seen.
    void tookOwnChange(const FileStamp &before);

    int m_fd = -1;
    QString m_path;
    QByteArray m_digest;
    FileIdentity m_identity;
    FileStamp m_stamp;
    bool m_hasLock = false;
};
