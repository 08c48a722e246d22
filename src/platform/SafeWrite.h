#pragma once
// The one way this program replaces a file's content. The bytes go into a new
// file beside the target; every write, the flush, the sync and the close are
// checked, the size written is checked against the text's size, and only then
// does the new file take the target's name. Any failure removes the new file
// and leaves the target as it was.
//
// The steps go through a FileWriter, so tests can make any one of them fail
// (a full disk at byte N, a failed flush, a failed sync).
//
// The new file is named ".<target's name>.<writer's process id>-<random>.tmp"
// (a long name shortened to fit the folder's limit, TemporaryStem)
// and its writer holds a lock on it (flock) until it is renamed or removed.
// A writer that was killed in the middle leaves such a file behind; the next
// write of the same target, and the opening of a data file, remove every one
// of them that no writer holds any more (RemoveLeftoverTemporaries).
//
// A write may also make a new file only (WriteOptions::newFileOnly): the
// synced file then takes the name by a hard link, or a rename that refuses
// to replace, so a file that has the name, or takes it meanwhile, is never
// touched and the write fails with "File exists".
//
// A write may also replace one version of its target only
// (WriteOptions::replaces): the new file and the target swap names in one
// step, the file swapped out is looked at, and when it is not that version
// (another program renamed its own file into place, or wrote the file,
// while this one wrote) the two swap back and the write fails
// (Failure::Changed, or Failure::SavedMeanwhile where it is found in
// that very step): the other version keeps the name, untouched. A medium
// that cannot swap names (gvfs, kio-fuse, sshfs) has the file at the name
// moved aside to a name of the writer's own first (".<name>.<pid>-<random>.aside",
// which no sweep takes), looked at there, and put back unless it is that
// version: a reader may find no file at the name for that moment, never
// half of one. The
// version replaced loses its last name; where that cannot be removed, it
// stays beside the target under the temporary name, the write says so
// (WriteResult::notice, OldVersionLeftNotice) and the next sweep of
// leftovers takes it.
//
// The new file takes what the file it replaces carries: its permission
// bits and group, its access list and its "user." attributes
// (platform/FileAttributes.h). A disk that keeps none of them, or will not
// let this user set them (FAT or exFAT mounted for everybody, a FUSE folder
// that denies chmod), still gets the save: where it gives no bits after a
// file is made, the new file is made with them; where the file ends up open
// to more people than before, the write says so (WriteResult::notice).
// A file written by another user than its owner keeps the owner's and the
// group's rights in its access list; where its disk keeps no list and the
// bits alone would lock them out, the write fails before a byte is written
// (AccessLostBySave, Failure::LocksOut).
//
// Before anything is written a write is refused when its target is there and
// is no regular file (a rename would put a file in the place of a named
// pipe or a device), when it carries the lock flag, or when the check the
// program installs (SetWriteRefusal) says no: the data file of an open
// window is written only by that window.

#include "platform/HeldFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

struct ReadBound;
class Transit;
#include <memory>
#include <optional>

// What a write may do with its target's name, and the permission bits of a
// file it makes new.
struct WriteOptions {
    // Only a name that nothing has: a file (or link) already there, or one
    // that appears while the bytes go in, makes the write fail with "File
    // exists" and is left as it is. A link is not followed.
    bool newFileOnly = false;
    // The permission bits and group of the data file the new one is made
    // from (HeldFile::permissions, the lock flag left out): a file made new
    // takes them, so a private data file never gives away what is made from
    // it. Unknown: the system's defaults (0666 less the umask, the user's
    // group). A file replaced keeps its own bits and group.
    FilePermissions madeFrom;
    // The bound of the reader that reads the file back (ReadBounds,
    // platform/FileToRead.h): a text larger than it is refused before
    // anything is made (Failure::TooLarge), as the program would refuse the
    // file it wrote. None: no bound.
    const ReadBound *readBack = nullptr;
    // The version of the target the write is to replace, and no other: the
    // file that has the name at the very moment of the swap must be that
    // file with that stamp (its size and time of writing), or nothing is
    // replaced. None: whatever has the name.
    std::optional<FileVersion> replaces = std::nullopt;
    // The digest of that version's bytes (HeldFile::digest), where known: on
    // a disk whose stamps cannot tell, or a FUSE mount, the file at the
    // name must hold those bytes too (IsVersionAt).
    QByteArray replacesDigest = QByteArray();
    // Receives the file written, held by the descriptor that wrote it: its
    // identity and stamp are the written file's own, taken before it took
    // the name, never those of whatever has the name a moment later.
    std::unique_ptr<HeldFile> *written = nullptr;
    // The bytes travel as a carried job (platform/Transit.h), off the
    // window's thread where a carrier runs it, with the progress told: the
    // writes, the sync and the swap into place. What asks about the windows
    // (the refusal) and makes the new file stays on the caller's thread. A
    // stop asked before the swap leaves the target as it was
    // (Failure::Stopped).
    bool carried = false;
    // The carried write's own travel (set by WriteFileWhole, never by a
    // caller): the look at the bytes before the swap (IsVersionAt) counts
    // on it, and ends when a stop is asked.
    Transit *transit = nullptr;
};

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Makes a new, empty file beside target for the bytes to go into.
    virtual bool begin(const QString &target, const WriteOptions &options) = 0;
    // Writes up to size bytes; returns how many were written, -1 on an error.
    virtual qint64 write(const char *data, qint64 size) = 0;
    virtual bool flush() = 0;
    // The bytes are on the disk, not only in the system's cache.
    virtual bool sync() = 0;
    // Gives the new file the permissions and group it is to have (the
    // target's, or for a file made new those it is made from: where the
    // group cannot be given, the group's bits are narrowed to what every
    // user may do), then closes it.
    virtual bool close() = 0;
    // The new file takes the target's name; for a new file only, only while
    // no file has the name.
    virtual bool replace() = 0;
    // Removes the new file after a failure.
    virtual void discard() = 0;
    virtual QString errorString() const = 0;
    // Why the system would not let this process write `target` (the file a
    // link names), or make it in its folder when it is missing: its own
    // words ("Read-only file system", "Operation not permitted" for a file
    // marked immutable, "Permission denied"); empty when it would. Asked
    // before a write, so a save that cannot go ahead names its cause.
    virtual QString denial(const QString &target) const = 0;
    // replace() found another file, or another version, where the version
    // it was to replace was (WriteOptions::replaces): nothing was replaced.
    virtual bool foundOther() const { return false; }
    // Of those, another save under way or just done: found at the step
    // that gives the name, after the last look found the version to
    // replace (the name empty as the version was to be set aside, or
    // another version swapped out or set aside), or at the last look the
    // name empty and taken again within a moment. Another computer, or
    // another copy of the program, saved at the same moment.
    virtual bool savedMeanwhile() const { return false; }
    // replace() could not tell whether the file there is that version: the
    // disk or share did not answer the last look (errorString says so, and
    // names the new file when it could not be removed either); or the share
    // went away (IsShareLostError) before the name was given, the target
    // as it was.
    virtual bool unreachable() const { return false; }
    // Of those, the file there answered what it is, and then its bytes could
    // not be read to their end: another computer's change of it that the
    // share still gives the old size of, or the share failing, cannot be
    // told apart.
    virtual bool unreadToEnd() const { return false; }
    // begin() failed because the write would lock the file's owner or group
    // out of it (AccessLostBySave); errorString() says who and why.
    virtual bool locksOut() const { return false; }
    // After a write that went through: what the disk did not keep or the
    // writer could not remove that the user is to know of
    // (ModeNotKeptNotice, OldVersionLeftNotice); empty for nothing.
    virtual QString notice() const { return QString(); }
    // After a write that went through, on a share that refuses every change
    // of mode, of books kept from other users: that the server decides who
    // may read them (ModeDecidedByServerNotice), for its caller to say once;
    // empty otherwise.
    virtual QString readersNotice() const { return QString(); }
    // After replace(), with WriteOptions::written: the file written, held
    // by its own descriptor. Null for any other writer.
    virtual std::unique_ptr<HeldFile> takeWritten() { return nullptr; }
    // Another kind of write, apart from the steps above: the bytes appended
    // to the file open at fd (opened with O_APPEND by its keeper, a journal
    // of changes), and on the disk (fdatasync) before it returns. Empty, or
    // why not all of them are there.
    virtual QString appendSynced(int fd, const char *data, qint64 size);
};

// The writer that calls the operating system.
std::unique_ptr<FileWriter> NewSystemFileWriter();

struct WriteResult {
    enum class Failure {
        None,
        Refused,  // the target is a file no write may replace: nothing was written
        Create,   // the new file could not be made: nothing was written
        Write,    // a write, flush, sync, close or the final rename failed
        TooLarge, // larger than its reader takes (WriteOptions::readBack): nothing was written
        Changed,  // the target is no longer the version to replace (WriteOptions::replaces): left as it is
        SavedMeanwhile, // the same: another save at that very moment (FileWriter::savedMeanwhile)
        Unreachable, // the disk or share did not answer the last look at the version to replace: nothing replaced
        Unfinished, // the last look found the file there but could not read it to its end (FileWriter::unreadToEnd): nothing replaced
        Stopped,  // stopped while the bytes travelled (WriteOptions::carried): the target is as it was
        LocksOut, // written by another user, the file would lock its owner or group out: nothing was written
        NoAnswer, // a carried write whose share stopped answering, left to its call: see error (the target as it was, or replaced while it was being placed)
    };
    Failure failure = Failure::None;
    QString error;   // the system's reason
    QString notice;  // a write that went through: what the disk did not keep (FileWriter::notice)
    QString readersNotice;   // and that the share's server decides who reads it (FileWriter::readersNotice)
    bool ok() const { return failure == Failure::None; }
};

// Why a carried write left to a share that stopped answering (its new
// file hanging in the step that gives it the name of `path`) may or may
// not have replaced the file there.
QString UnreachablePlacingText(const QString &path);

// The reason a write of `target` may not go ahead, naming the file; empty
// when it may. The installed check refuses it, or the target (a link
// followed) is there and no regular file (a named pipe, a device, a
// socket, a folder), or carries the lock flag.
QString WriteRefusal(const QString &target);
// Its two parts: the installed check's reason, which asks the program's
// own state (the open windows), and the target's own (no regular file, the
// lock flag), which asks the file system and so may be asked off the
// window's thread where the share may hang.
QString InstalledWriteRefusal(const QString &target);
QString TargetWriteRefusal(const QString &target);
// The refusal with the target's own part asked of `targetRefusal`, only
// when the installed check lets the write go (a look made elsewhere, or
// its answer already gathered).
QString WriteRefusal(const QString &target, const std::function<QString()> &targetRefusal);
// The program's own check of a target, asked before the lock flag: the
// layer that knows the open windows installs it. An empty function: none.
void SetWriteRefusal(std::function<QString(const QString &target)> check);

WriteResult WriteFileWhole(const QString &path, const QByteArray &bytes, const WriteOptions &options = {});
// The same for a text made of pieces, written one after the other, so a large
// text is never copied into one array first.
WriteResult WriteFileWhole(const QString &path, const QList<QByteArray> &pieces,
                           const WriteOptions &options = {});
// The same for a text made while it is written, so no more than a piece of
// it is ever held: `make` hands each piece to `put` in turn, and stops when
// `put` says false (the write failed; the result says why). Neither a bound
// to read it back under (WriteOptions::readBack: the size is not known
// before) nor a carried write.
WriteResult WriteFileWhole(const QString &path,
                           const std::function<bool(const std::function<bool(QByteArrayView)> &put)> &make,
                           const WriteOptions &options = {});

// The system's reason the program may not write `target` (FileWriter::denial
// of the writer in use); empty when it may.
QString WriteDenial(const QString &target);
// Whether that reason is the one permission bits give ("Permission
// denied"), which the lock flag gives too, rather than one that holds
// whatever the bits say (a read-only file system, an immutable file).
bool DeniedByPermissionBits(const QString &denial);

// The permission bits a file keeps when it cannot be given the group it is
// to have: the group may do no more than every other user.
int NarrowedGroupBits(int mode);

// Removes the new files that writes of `path` (a link is followed, as a write
// follows it) left behind: those of its temporary-name pattern whose lock no
// writer holds and whose writer is gone. On a disk of this computer its
// process has ended, or the file has not changed for a minute. On a share
// another computer's writer holds no lock seen here and its process id
// means nothing here: only a file that has not changed for a day
// (kShareLeftoverAge) is taken. A file that a writer here holds is never
// touched, nor a version a save set aside (".aside", which may be the only
// whole copy of the books). Returns how many were removed.
int RemoveLeftoverTemporaries(const QString &path);
// How long, in seconds, a new file on a share must have been left unchanged
// to be taken as a leftover: a day. No save of books lasts that long, even
// of large books over a slow share that stalls now and then, and it is far
// more than two computers' clocks differ by (the time on the file may be
// the other computer's or the server's); a killed save's file only takes
// room until then.
inline constexpr qint64 kShareLeftoverAge = 24 * 60 * 60;

// A name of the temporary-name pattern: the part taken from its target's
// name (the whole name, or its start and a digest: TemporaryStem) and the
// writer's process id.
struct TemporaryName {
    QString stem;
    qint64 pid = -1;
};
std::optional<TemporaryName> ParseTemporaryName(const QString &name);

// The same sweep for the targets of `folder` that are not known by one name
// (the files named for the minute they were made): the leftovers whose stem
// `isStem` accepts.
int RemoveLeftoverTemporariesIn(const QString &folder, const std::function<bool(const QString &stem)> &isStem);

// The part of a temporary name taken from a target named `fileName`, in a
// folder whose names take at most nameMax bytes: the whole name, or, where
// the temporary name would not fit, as much of its start as fits followed by
// "~" and 8 hex digits of a digest of the whole name.
QString TemporaryStem(const QString &fileName, long nameMax = 255);

// The longest name a file of `folder` may have, in bytes.
long FolderNameLimit(const QString &folder);

// The longest start of `text` whose file-name bytes take at most maxBytes,
// never ending in half a character.
QString CutToBytes(QString text, long maxBytes);

// The temporary-name pattern of a target named `fileName`: the writer's
// process id, or -1 when `name` is not one of its new files.
qint64 TemporaryWriterPid(const QString &fileName, const QString &name, long nameMax = 255);

// What a save says when the name of the version it replaced (`fileName`'s,
// swapped out or set aside to `leftName`) could not be removed, and why;
// `swept`: a name the sweep of leftovers takes.
QString OldVersionLeftNotice(const QString &fileName, const QString &leftName, const QString &reason,
                             bool swept = true);

// What a save says when the disk gave the new file permission bits (`now`)
// that open it to more people than the file it replaced had (`before`).
QString ModeNotKeptNotice(const QString &fileName, int before, int now);

// What a save says where the share that holds it refuses every change of
// mode (gvfs, kio-fuse) and the books had bits (`before`) that keep them
// from other users: the server decides.
QString ModeDecidedByServerNotice(const QString &fileName, int before);

// Tests: the call that gives a new file its permission bits (fchmod, whose
// answer it gives); an empty function restores the system's. A test stands
// in for a disk that refuses them (EPERM) or takes them without effect.
void SetPermissionCall(std::function<int(int fd, unsigned mode)> call);

// Tests: the call that closes the new file once its bytes are in (close,
// whose answer it gives); an empty function restores the system's. A test
// stands in for a share that reports a failed write only then (NFS, FUSE).
void SetWrittenCloseCall(std::function<int(int fd)> call);

// Tests: writers for every following write come from this factory; an empty
// function restores the system writer.
void SetFileWriterFactory(std::function<std::unique_ptr<FileWriter>()> factory);

// Tests: while it lives, every write of the program fails at one step, the
// way a full or failing disk fails it. The real writer does the rest.
class ScopedWriteFault {
public:
    enum class Step { Create, Write, Flush, Sync, Close, Replace };
    // For Step::Write: the write fails once atByte bytes are written.
    explicit ScopedWriteFault(Step step, qint64 atByte = 0);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault &) = delete;
    ScopedWriteFault &operator=(const ScopedWriteFault &) = delete;
};

// The writer for the next write: the tests' factory's when one is set, else
// the system's. For writers that stream (SafeWriteDevice).
std::unique_ptr<FileWriter> NewFileWriter();

// Appends the bytes to the file open at fd and has them on the disk, through
// the writer for the next write (FileWriter::appendSynced): empty, or why
// not. What was written of them before a failure is the caller's to ignore.
QString AppendSynced(int fd, const QByteArray &bytes);
