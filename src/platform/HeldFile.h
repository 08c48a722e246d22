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
//
// On a network file system (an NFS or SMB share, a folder mounted through
// sshfs or another FUSE program) the descriptor is a weaker witness: the
// share may keep one inode number per name whatever file has it, the held
// descriptor may go on reading the file it opened while another computer's
// file has the name, a change of mode through the descriptor may land on
// whatever file has the name, `flock` is not seen by another computer, and
// a share that drops leaves a descriptor that answers nothing. So the
// holder is also the one place that asks the name: whether what is at the
// name now is what was read (lookAtName: a fresh open at the name, its
// bytes' digest whenever the stamp moved), whether the flag may be set or
// cleared (on such a file system only while the file at the name is the
// one held), what kind of file system the file is on and whether it is
// read-only (fileSystem), and whether the share can be reached at all.
// The open road, Save, the watch and the closing of a window ask it.

#include "platform/FileLock.h"
#include "platform/Transit.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

struct stat;
class Transit;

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
    // The same file with the same bytes as far as its size and time of
    // writing tell, whatever moved its change time since (a rename, the
    // lock flag).
    bool sameWrite(const FileVersion &other) const
    {
        return identity == other.identity && stamp.sameWrite(other.stamp);
    }
};
// The version of the file at `path` now (a link followed); nothing when no
// file has the name.
std::optional<FileVersion> VersionOf(const QString &path);

// "The same version", one rule for every look that asks it (the holder's
// look at the name, the last look before a write replaces the file, the
// recovery offer's "as it was"): the same file with the very stamp it had
// (size, time of writing and change time) is that version; whenever the
// stamp or the file moved, the bytes decide (the same size, and the digest
// of the bytes read, `digest`), whatever the identity and the time of
// writing say, since a rewrite in place can set the time of writing back
// (`rsync --inplace -t`, a restore tool) but never the change time. Bytes
// not known (no digest): any move is a change.
//
// How hard the look is: a glance (the holder's look at the name, asked by
// the watch too) trusts an agreeing stamp; the sure look, made before the
// version is replaced or called as it was, reads the bytes also where the
// stamp cannot be trusted to tell (times in whole seconds: sshfs, FAT; a
// FUSE mount, whose size and times may be what it kept of the file, not
// the server's: read there past the page cache). NFS and SMB check a
// file's times with the server at each open, and are trusted as a disk.
enum class VersionLook { Glance, Sure };
enum class VersionFound {
    Same,    // that version
    Other,   // another file or another version, or none at all
    Unread,  // it could not be told: the file system did not answer (errno says why)
};
// The rule for the file open at `fd`: `transit` (none: nothing counted)
// counts the bytes read, and a stop asked ends the read (Unread, errno
// ECANCELED); `found` receives the version found there, when fstat gives one.
VersionFound SameVersion(int fd, const FileVersion &version, const QByteArray &digest, VersionLook how,
                         Transit *transit = nullptr, std::optional<FileVersion> *found = nullptr);
// The sure look at the file at `name` (a link followed): a fresh open,
// asked where the bytes may travel, off the window's thread. `found`
// receives the version the file there says it is, when it answers that.
VersionFound IsVersionAt(const QString &name, const FileVersion &version, const QByteArray &digest,
                         Transit *transit = nullptr, std::optional<FileVersion> *found = nullptr);
// Whether a file found with the stamp of `version` must also show its
// bytes (whose digest is `digest`) for the identity and time of writing to
// count: its stamp cannot tell a write made in the same second from it
// (times in whole seconds: sshfs, FAT), and the bytes are known.
bool BytesMustTell(const FileVersion &version, const QByteArray &digest);
// The bytes alone, at the file a swap put aside: whether the regular file
// at `name` (a link not followed) holds the bytes `digest` was made of,
// where BytesMustTell; true otherwise.
bool HoldsBytesOf(const QString &name, const FileVersion &version, const QByteArray &digest,
                  Transit *transit = nullptr);
// The file a save moved aside from the name it replaces (`name`, a link not
// followed), on a medium that cannot swap two names: whether it is the
// write of `version`. A share may give a renamed file a new identity and
// change time, so its size tells, then its bytes where their digest is
// known (read past the page cache on a FUSE mount), else its time of
// writing. Unread: it did not answer (errno says why).
VersionFound IsWriteSetAside(const QString &name, const FileVersion &version, const QByteArray &digest,
                             Transit *transit = nullptr);
// Whether that look would read the bytes of a file found as `version`:
// for a carried write to count them.
bool SureLookReadsBytes(const QString &name, const FileVersion &version, const QByteArray &digest);

// The moments at which a file renamed into the data file's place by another
// program is the hardest to see: the books just read, and not yet held; the
// new file written, and about to be swapped into place; the last look at
// the file to replace made, the name not given yet; the new file just
// swapped into place. Tests hang a hook there to rename a file in at exactly
// that moment, or to hold a save there; the program runs none. On a medium
// that cannot swap two names, SetAside comes between the version's move
// to a name of the save's own and the new file's rename into its place.
enum class FileMoment { Read, Swap, LastLooked, SetAside, Swapped };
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

// The kind of file system a file is on, as far as sharing it with another
// computer goes.
enum class FileSystemKind { Local, Fuse, Nfs, Smb };
struct FileSystemFacts {
    FileSystemKind kind = FileSystemKind::Local;
    bool readOnly = false;   // mounted read-only (a CD, a squashfs image, a share mounted so)
    // The mount says it has room for more (statvfs: blocks available). A
    // read-only image says it has none (squashfuse), a share that takes
    // writes says what its server has left (rclone, davfs2).
    bool hasRoom = true;
    // A disk or stick of this computer that a FUSE program serves
    // (exfat-fuse and ntfs-3g mount it as "fuseblk"), not a share: the
    // other party to a file there is another program on this computer.
    bool localDevice = false;
    // The file system's name where it takes fewer names than Linux does
    // (Windows' rules): "exFAT", "FAT", "NTFS"; empty for any other, or
    // where it cannot be told.
    QString format = QString();
    // The program that serves a FUSE mount, by the mount's type
    // ("fuse.sshfs": "sshfs"; gvfs's "gvfsd-fuse", "kio-fuse"); empty where
    // it does not say.
    QString fuseProgram = QString();
    bool operator==(const FileSystemFacts &) const = default;
    // Whether the file system is a disk or stick of this computer rather
    // than a share that other computers reach.
    bool ofThisComputer() const { return kind == FileSystemKind::Local || localDevice; }
};
// "a FUSE folder (sshfs, say)", "an NFS share", ...: the file system in words.
QString FileSystemWords(FileSystemKind kind);
// The same, telling a disk or stick of this computer from a share
// ("an exFAT disk or stick of this computer"), and a FUSE folder by the
// program that serves it ("a share mounted through GNOME's gvfs").
QString FileSystemWords(const FileSystemFacts &facts);
// The kind of file system the file open at `fd` is on, by the mount's own
// word (fstatfs): nothing opened.
FileSystemKind FileSystemKindOf(int fd);
// All of that word (FileSystemFacts).
FileSystemFacts FileSystemFactsOf(int fd);
// What a medium that refused to make a file named `path` (the system's
// `code`: FAT, exFAT and NTFS answer ENOENT or EINVAL) refuses, in words
// ("exFAT does not take : ? \" * < > | in a name"), where the name holds
// such a character and its folder is there; empty otherwise.
QString RefusedNameText(const QString &path, int code);
// Whether no descriptor of a file is kept past the step that needs it on a
// file system of `kind` (HeldFile::letGoWhereCloseWaits): a FUSE mount, an
// NFS or SMB share, which act on the last close.
bool KeepsNoDescriptor(FileSystemKind kind);

// Whether an error of the system says the disk or share that holds a file
// cannot be reached (a share dropped, a server gone, a stick's medium
// gone), rather than that the file is not there.
bool IsUnreachableError(int code);
// Whether the file at `path` cannot be reached now: a look at its name
// fails with such an error.
bool CannotBeReached(const QString &path);
// The test-open before a file is written over: whether the file at `path`
// opens for reading and writing (neither made nor cut), 0, or the system's
// error. A medium that gives no such open (gvfs answers EOPNOTSUPP, and
// ENOENT for a file it has just made, which opens to be read) cannot
// tell: 0 there too, and the write itself decides.
int OpenToWriteError(const QString &path);
// "The disk or network share that holds "Books.xml" cannot be reached."
QString UnreachableText(const QString &path);

// A read of the file at `path` that a share may hang (its first bytes, a
// small file whole): carried as a look is (CarryLook). `read` owns what it
// touches, and gives nothing, with its *why, when it failed. Nothing, with
// *why (set only then), when it failed or got no answer in time: the share
// cannot be reached.
template <class T>
std::optional<T> CarryRead(const QString &path, std::function<std::optional<T>(QString *why)> read, QString *why)
{
    struct Read {
        std::optional<T> value;
        QString why;
    };
    const std::optional<Read> made = CarryLook<Read>(QFileInfo(path).fileName(), [read = std::move(read)](Transit &) {
        Read made;
        made.value = read(&made.why);
        return made;
    });
    if (made && made->value)
        return made->value;
    if (why)
        *why = made ? made->why : UnreachableText(path);
    return std::nullopt;
}

// The calls the holder (and every look at a file by its name below) makes
// to the system, which a test replaces to stand in for a network file
// system: a share that keeps one identity per name while the bytes change,
// a read answered with ENOTCONN or EIO, a file system of another kind or
// mounted read-only. An empty member is the system's own call.
struct FileSystemCalls {
    // open(2) of a name; -1 with errno on failure.
    std::function<int(const QByteArray &name, int flags)> open;
    // fstat(2).
    std::function<int(int fd, struct stat *st)> fstat;
    // stat(2) of a name (a link followed).
    std::function<int(const QByteArray &name, struct stat *st)> stat;
    // pread(2).
    std::function<long(int fd, char *buffer, long size, qint64 at)> pread;
    // read(2) of a file from outside (platform/FileToRead.h), from where
    // its descriptor stands.
    std::function<long(int fd, char *buffer, long size)> read;
    // The file system's own word on the file open at fd (fstatfs: its
    // kind; fstatvfs: mounted read-only), nothing opened.
    std::function<FileSystemFacts(int fd)> fileSystem;
    // Reads of fd go past the page cache from now on (O_DIRECT, or the
    // cached pages dropped).
    std::function<void(int fd)> readPastCache;
    // renameat2(2) with RENAME_EXCHANGE: two names swapped in one step,
    // which sshfs, NFS and SMB refuse (EINVAL).
    std::function<int(const QByteArray &one, const QByteArray &other)> exchange;
    // rename(2), which a share may answer with an error of its own when
    // another computer moved the name just before (kio-fuse: EIO for
    // WebDAV's 404; Samba through gvfs: EBUSY).
    std::function<int(const QByteArray &from, const QByteArray &to)> rename;
    // fchmod(2) of the lock flag, which rclone's mount accepts and forgets.
    std::function<int(int fd, unsigned mode)> fchmod;
    // link(2), and renameat2(2) with RENAME_NOREPLACE: a new file given a
    // name only while none has it, which exFAT refuses (EPERM, EINVAL).
    std::function<int(const QByteArray &from, const QByteArray &to)> link;
    std::function<int(const QByteArray &from, const QByteArray &to)> renameNoReplace;
    // open(2) of a name with O_CREAT: a new file made, which a medium
    // refuses for a name it does not take (exFAT: ENOENT for a ':').
    std::function<int(const QByteArray &name, int flags, unsigned mode)> create;
    // close(2), which NFS and SMB answer only once the file's bytes are on
    // the server.
    std::function<int(int fd)> close;
};
void SetFileSystemCalls(FileSystemCalls calls);
// stat(2) of a name (a link followed) through those calls, carried off the
// window's thread where looks are (LooksAreCarried): -1 with ETIMEDOUT
// when it got no answer.
int StatName(const QByteArray &name, struct stat *st);
// fstat(2) of a descriptor through those calls, made where it is called:
// a read of the file held (platform/FileToRead.h) asks it on the thread its
// bytes travel on.
int StatDescriptor(int fd, struct stat *st);
// read(2) of a descriptor through those calls, made where it is called (a
// file from outside is read on the thread its bytes travel on): -1 with
// errno on failure.
long ReadDescriptor(int fd, char *buffer, long size);
// Swaps the files two names give in one step (RENAME_EXCHANGE); -1 with
// errno where it cannot, EINVAL on a file system that cannot swap names.
int ExchangeNames(const QByteArray &one, const QByteArray &other);
// Gives the file `from` names the name `to` as well (a hard link), and
// renames `from` to `to` only while nothing has that name
// (RENAME_NOREPLACE): -1 with errno where it cannot.
int LinkName(const QByteArray &from, const QByteArray &to);
// rename(2) through those calls: -1 with errno where it failed.
int RenameName(const QByteArray &from, const QByteArray &to);
int RenameNoReplace(const QByteArray &from, const QByteArray &to);
// Opens the name with O_CREAT among `flags`, making the file with `mode`:
// -1 with errno where it cannot.
int MakeNewFile(const QByteArray &name, int flags, unsigned mode);

// Tests: called with the name at every look at a file by its name in this
// layer (an open, a stat, a change of mode by name), and whether the look is
// a holder's own (its one open, its look at the name), so a test counts how
// often a road asks a name rather than the holder.
void SetNameLookHook(std::function<void(const QString &path, bool byHolder)> hook);
// Reports a look at `path` by its name to the hook.
void LookedAtByName(const QString &path, bool byHolder = false);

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
    // Holds a file this program wrote and then renamed to `path`, on a file
    // system of `facts`: by the descriptor that wrote it, `fd` (taken over,
    // closed with the holder), or where none is kept (-1:
    // KeepsNoDescriptor of its kind) by what it is. `written` is its identity and stamp
    // as the write left it, before the rename: the rename moves the change
    // time, which is taken again only while size and time of writing still
    // show that nothing else wrote the file (tookOwnChange).
    static std::unique_ptr<HeldFile> Adopt(int fd, const QString &path, const FileVersion &written,
                                           const QByteArray &digest, const FileSystemFacts &facts);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // The file held, as it was when it was held.
    FileIdentity identity() const { return m_identity; }
    FileStamp stamp() const { return m_stamp; }
    FileVersion version() const { return {m_identity, m_stamp}; }
    // The name the file was held by.
    QString path() const { return m_path; }
    // The descriptor it is held by, for reading it through; -1 once the
    // holder let go of it (letGoWhereCloseWaits).
    int descriptor() const { return m_fd; }
    // Where keeping a descriptor open delays what the file system does on
    // the last close (rclone's cache and davfs2 upload the file then, NFS
    // and SMB write back and let go of their caches then), the holder keeps
    // none once the file is read and flagged: from then on it goes by the
    // name and what it remembers (the identity, the stamp, the digest, the
    // file system), each look a fresh open at the name, closed again.
    // On a disk of this computer the descriptor stays: a close there waits
    // for nothing, and the lock it holds tells another program of this
    // user that the books are open.
    void letGoWhereCloseWaits();
    // Whether `path` names the file held, now.
    bool isAt(const QString &path) const;
    // What is at the held file's name now, read at the name (a fresh open):
    // the version held, another version, nothing, or a disk or share that
    // cannot be reached, by the one rule (SameVersion) at a glance: the
    // same file with the same stamp without a read (this look is asked on
    // the window's thread, by the watch too; a write's own last look,
    // IsVersionAt, is the sure one), and whenever the stamp or the file
    // moved (`touch`, a sync client giving the file the other computer's
    // permissions, a copy put in its place with `cp -p` or `rsync -aI`,
    // another computer's save on a share that keeps the inode number per
    // name) the bytes read at the name (setDigest). When the version is the
    // one held, the holder takes its stamp, and where the file at the name
    // is another file, or the held descriptor no longer answers (a share
    // that dropped and came back), that file is held from then on, with the
    // lock and the lock flag the holder had.
    struct NameLook {
        enum class State { Same, Changed, Gone, Unreachable };
        State state = State::Gone;
        std::optional<FileVersion> found;   // the version at the name, when there is one
        bool same() const { return state == State::Same; }
    };
    NameLook lookAtName() { return lookAtName(nullptr); }
    // The same question asked at another name than the held file's (the
    // held file renamed, or reached through a link), taking nothing: the
    // version held when the file there is the file held and its bytes,
    // read at that name, are the bytes held; a copy with those bytes is
    // another file.
    NameLook lookAt(const QString &name) const;
    // The digest of the bytes the file held as they were read or written.
    void setDigest(const QByteArray &digest) { m_digest = digest; }
    QByteArray digest() const { return m_digest; }
    // Whether this holder has the file's lock (false: someone else had it,
    // or the file system keeps no locks).
    bool hasLock() const { return m_hasLock; }
    // Takes the lock when nobody else holds it (Hold does it at once).
    void takeLock();
    // Whether the last takeLock found the lock taken by another open of the
    // file: another program, or another window of this one.
    bool lockHeldElsewhere() const { return m_lockBusy; }

    // The lock flag of the file held. On a local disk the flag is set and
    // taken off through the descriptor, wherever the file is now; on a
    // share (where a change of mode may land on whatever has the name) only
    // while the file at the name is the one held (lookAtName), else false
    // and nothing is touched. A holder knows the flag it set as its own,
    // through a share that dropped and came back too.
    bool isLocked();
    bool setLocked(bool locked);
    // Whether this holder set the flag the file carries.
    bool flagIsOwn() const { return m_ownFlag; }
    // Whether the file system took the flag, the last time this holder set
    // it, without keeping it: the change of mode was accepted and the mode
    // read back is the one before (rclone's mount keeps the permissions of
    // its own options, exfat-fuse has none), or refused as a medium that
    // keeps no modes (NotDoneByMedium: gvfs, kio-fuse), as not this user's
    // to change (EPERM) or on a read-only medium (EROFS). Nobody else can
    // be told by the flag there.
    bool flagNotKept() const { return m_flagNotKept; }

    // The file system the file held is on, and whether it is read-only.
    FileSystemFacts fileSystem() const;
    // Whether a lock on the file would be seen by every party that may open
    // it: on a local disk or a stick a FUSE program serves (programs of this
    // computer), or an NFS or SMB share where the lock was taken (a FUSE
    // share's locks stay on this computer).
    bool locksAreShared() const;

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
    // The look at `name`: when the answer is Same, `fd` is the fresh
    // descriptor open on the file there, for the caller to take or close;
    // otherwise -1.
    NameLook compareAt(const QString &name, int &fd) const;
    // Whether the held descriptor still answers (a dropped share's does not).
    bool descriptorAnswers() const;
    // Holds the file open at `fd` (taken over) instead, with the holder's
    // lock and its own flag.
    void takeDescriptor(int fd, const FileVersion &version);
    // A holder with no descriptor: the version at the name, open at `fd`,
    // is the one held from now on, with its own flag.
    void takeVersion(int fd, const FileVersion &version);
    // The look at the name; where it finds the version held and the holder
    // keeps no descriptor, `fresh` (when given) receives the one opened at
    // the name, for the caller to use and close.
    NameLook lookAtName(int *fresh);
    // A descriptor on the file held as it is now: the holder's own while it
    // answers, else (none kept, or a share back after a drop) the one the
    // look at the name opened, in `fresh`, for the caller to close; -1 when
    // the file at the name is not the one held.
    int descriptorNow(int *fresh);
    // Sets or clears the flag through `fd`, open on the file held.
    bool changeFlag(int fd, bool locked);
    // After a change of the program's own that moves the change time (the
    // lock flag, a rename), the stamp takes the new change time, but only
    // when the file was as held just before (`before`) and its size and time
    // of writing are still the same: a change of another program's
    // meanwhile stays seen.
    void tookOwnChange(const FileStamp &before, int fd);

    int m_fd = -1;
    QString m_path;
    QByteArray m_digest;
    FileIdentity m_identity;
    FileStamp m_stamp;
    bool m_hasLock = false;
    bool m_ownFlag = false;
    bool m_flagNotKept = false;
    bool m_lockBusy = false;
    mutable std::optional<FileSystemFacts> m_facts;   // asked once (fileSystem)
};
