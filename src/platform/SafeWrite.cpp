#include "platform/SafeWrite.h"

#include "platform/FileAttributes.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/RemoveName.h"
#include "platform/SafeWriteDevice.h"
#include "platform/SharedHook.h"
#include "platform/Syncs.h"
#include "platform/SystemError.h"
#include "platform/Transit.h"
#include "platform/Uninterrupted.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a write of `target` replaces: a link is followed to the file it
// names, so the rename replaces that file and the link stays in place.
QString resolvedTarget(const QString &target)
{
    const QFileInfo given(target);
    return given.isSymLink() && !given.canonicalFilePath().isEmpty() ? given.canonicalFilePath()
                                                                     : given.absoluteFilePath();
}

// How often a look whose answer a share may give late is made again (a
// remove that failed while its file is still there, a name found empty),
// and the first wait, doubled at each try: a second and a half in all,
// time enough for a share's cache of the folder to catch up or another
// save to give the name, short enough for the end of a save.
constexpr int kLookAgainTries = 4;
constexpr std::chrono::milliseconds kLookAgainWait {100};

// What a temporary name adds to the part taken from the target, at most: the
// dots, a process id, the dash, a random number in base 36 and ".tmp".
constexpr long kTemporaryAdds = 1 + 1 + 10 + 1 + 7 + 4;

// ".<stem>.<pid>-<random>.tmp" beside the target.
QString temporaryName(const QString &stem, qint64 pid, quint32 random)
{
    return QStringLiteral(".") + stem + QStringLiteral(".") + QString::number(pid) + QStringLiteral("-")
        + QString::number(random, 36) + QStringLiteral(".tmp");
}

// Whether a process of that id still runs on this machine.
bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// All of size bytes to fd, however many writes it takes; false, with errno,
// on a failure (a write that takes nothing counts as a full disk).
bool appendAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = Uninterrupted("write", [&] { return ::write(fd, data + done, size_t(size - done)); });
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

SharedHook<std::function<int(int fd, unsigned mode)>> &modeCall()
{
    static SharedHook<std::function<int(int fd, unsigned mode)>> call;
    return call;
}

// fchmod, or the tests' stand-in for a disk.
int setMode(int fd, mode_t mode)
{
    return Uninterrupted("fchmod", [&] {
        const auto call = modeCall().get();
        return *call ? (*call)(fd, unsigned(mode)) : ::fchmod(fd, mode);
    });
}

std::function<int(int fd)> &writtenCloseCall()
{
    static std::function<int(int)> call;
    return call;
}

// close(2) of the new file written, or the tests' stand-in for a share.
int closeWritten(int fd)
{
    return writtenCloseCall() ? writtenCloseCall()(fd) : ::close(fd);
}

// The answers of a disk that keeps no permission bits, or will not let
// this user set them, rather than one that failed.
bool refusedMode(int code)
{
    return code == EPERM || code == EACCES || NotDoneByMedium(code);
}

bool fstatOf(int fd, struct stat *st)
{
    return Uninterrupted("fstat", [&] { return ::fstat(fd, st); }) == 0;
}

bool renamed(const QByteArray &from, const QByteArray &to)
{
    return Uninterrupted("rename", [&] { return RenameName(from, to); }) == 0;
}

// Plain system calls: no buffer of our own, so a full disk shows at the
// write that meets it, and close and fsync report what they find.
class SystemFileWriter : public FileWriter {
public:
    ~SystemFileWriter() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_kept >= 0)
            ::close(m_kept);
    }

    // The writer's steps, in the order a write takes them: make the new
    // file (begin), write, sync, then close (the target's rights given to
    // the new file), look last at the target, give the name and let the old
    // version go (replace). Giving the name is the one step that cannot be
    // stopped (mayPlace).

    // Makes the new file beside the target, its owner's alone until it
    // takes the target's rights, and holds its lock.
    bool begin(const QString &target, const WriteOptions &options) override
    {
        takeOptions(target, options);
        std::optional<struct stat> replaced;
        if (!lookAtTarget(options, replaced) || !makeNewFile())
            return false;
        // A file written by another user than its owner becomes that user's:
        // the new file shows whose it is, and where its disk keeps no access
        // list to give the owner and the group their rights back, a write the
        // bits alone would lock them out with stops here, nothing written.
        if (replaced) {
            m_error = AccessLostBySave(QFileInfo(m_target).fileName(), *replaced, m_fd);
            if (!m_error.isEmpty()) {
                m_locksOut = true;
                return false;
            }
        }
        // Only a cleaner looking at the file holds its lock, and only for a
        // moment. A file system without locks still has the process id to go
        // by.
        Uninterrupted("flock", [&] { return ::flock(m_fd, LOCK_EX); });
        return true;
    }

    qint64 write(const char *data, qint64 size) override
    {
        const ssize_t n = Uninterrupted("write", [&] { return ::write(m_fd, data, size_t(size)); });
        if (n < 0) {
            fail(errno);
            return -1;
        }
        if (m_keepWritten)
            m_digest.add(data, n);
        return n;
    }

    bool flush() override { return true; }

    bool sync() override { return Uninterrupted("fsync", [&] { return ::fsync(m_fd); }) == 0 || fail(errno); }

    // Gives the new file the target's rights and closes it: the last
    // close, where a share that uploads the file then says whether it took
    // the bytes.
    bool close() override
    {
        if (!giveTargetsRights()) {
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        sayWhereModeNotKept();
        keepWrittenVersion();
        const int r = closeWritten(m_fd);
        m_fd = -1;
        return r == 0 || fail(errno);
    }

    // Looks last at the version to replace, gives the new file the
    // target's name, and lets the old version go.
    bool replace() override
    {
        AtFileMoment(FileMoment::Swap, m_given);
        if (m_replaces && !lastLookFinds(*m_replaces))
            return false;
        if (!mayPlace())
            return false;
        m_placing = true;
        if (!giveTheName())
            return false;
        m_temp.clear();
        AtFileMoment(FileMoment::Swapped, m_given);
        // The new name itself should reach the disk; a folder that cannot be
        // synced still holds the complete file, so this is not a failure.
        SyncFolder(QFileInfo(m_target).absolutePath());
        return true;
    }

    void discard() override
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_kept >= 0) {
            ::close(m_kept);
            m_kept = -1;
        }
        // A share that stopped answering may keep the new file: the user is
        // told its name, so a file as large as the books is not left unsaid.
        if (!m_temp.isEmpty()
            && Uninterrupted("unlink", [&] { return ::unlink(QFile::encodeName(m_temp).constData()); }) != 0
            && errno != ENOENT)
            m_leftBehind = m_temp;
        m_temp.clear();
    }

    QString errorString() const override
    {
        if (m_leftBehind.isEmpty())
            return m_error;
        return m_error
            + QStringLiteral(". The unfinished new file \"%1\" could not be removed from \"%2\": delete it "
                             "once the share can be reached again")
                  .arg(QFileInfo(m_leftBehind).fileName(), QFileInfo(m_leftBehind).absolutePath());
    }

    QString denial(const QString &target) const override
    {
        // A file there is written in its place, a missing one is made in its
        // folder: the system is asked about the one that is written.
        const QString file = resolvedTarget(target);
        const QString asked = QFileInfo::exists(file) ? file : QFileInfo(file).absolutePath();
        if (::access(QFile::encodeName(asked).constData(), W_OK) == 0)
            return QString();
        return SystemErrorText(errno);
    }

    bool foundOther() const override { return m_foundOther; }

    bool savedMeanwhile() const override { return m_savedMeanwhile; }

    bool unreachable() const override { return m_unreachable; }

    bool unreadToEnd() const override { return m_unreadToEnd; }

    bool locksOut() const override { return m_locksOut; }

    QString notice() const override { return m_notice; }

    QString readersNotice() const override { return m_readersNotice; }

    std::unique_ptr<HeldFile> takeWritten() override
    {
        const int fd = m_kept;
        m_kept = -1;
        if (!m_written)
            return nullptr;
        return HeldFile::Adopt(fd, m_given, *m_written, m_digest.result(), m_facts);
    }

private:
    // A share gone away while the new file is made or its bytes go in is
    // said as that, not in the socket's words: the target is as it was.
    bool fail(int code)
    {
        m_error = SystemErrorText(code);
        if (IsShareLostError(code) && !m_placing)
            return unreachableAt(code);
        return false;
    }

    void takeOptions(const QString &target, const WriteOptions &options)
    {
        m_newFileOnly = options.newFileOnly;
        m_replaces = options.replaces;
        m_replacesDigest = options.replacesDigest;
        m_transit = options.transit;
        m_keepWritten = options.written != nullptr;
        m_given = target;
        // A link is followed to the file it names: the rename replaces that
        // file, and the link (to a synced folder, say) stays in place. A new
        // file takes the very name given: a link there is a file there.
        m_target = m_newFileOnly ? QFileInfo(target).absoluteFilePath() : resolvedTarget(target);
    }

    // What has the target's name now: for a new file only, nothing; else
    // the file replaced (`replaced`), whose permission bits and group the
    // new file is to take, or where there is none those it is made from.
    bool lookAtTarget(const WriteOptions &options, std::optional<struct stat> &replaced)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(m_target).constData(), &st) == 0 && m_newFileOnly)
            return fail(EEXIST);
        if (::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
            m_mode = int(st.st_mode & 07777);
            m_group = qint64(st.st_gid);
            replaced = st;
        } else if (options.madeFrom.known()) {
            // Made from the books: as private as they are.
            m_mode = options.madeFrom.mode & 07777;
            m_group = options.madeFrom.group;
        }
        return true;
    }

    // The new file, hidden beside the target, so the rename stays on one
    // file system and never shows a half-written file under a real name.
    // Its name carries this process's id, and the lock held on it says
    // that its writer is at work: a file that neither shows was left by a
    // writer that is gone.
    bool makeNewFile()
    {
        const QFileInfo info(m_target);
        // Until it takes the target's permissions the new file is its owner's
        // alone: a file others may not read is never readable on the way.
        mode_t newMode = m_mode >= 0 ? 0600 : 0666;
        const QString stem = TemporaryStem(info.fileName(), FolderNameLimit(info.absolutePath()));
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temp = info.absolutePath() + QLatin1Char('/')
                + temporaryName(stem, QCoreApplication::applicationPid(), QRandomGenerator::global()->generate());
            // Read and write: the file written may be held by this very
            // descriptor afterwards.
            m_fd = openNew(newMode);
            if (m_fd < 0 && errno != EEXIST)
                return failToMake(errno);
        }
        if (m_fd < 0)
            return fail(EEXIST);
        // A folder that takes no permission bits after a file is made (a
        // FUSE folder, a share) would leave the new file its owner's alone
        // for good, and the group, another account or a sync service would
        // lose the data file: there the file is made again with the bits it
        // is to have, narrowed when a file made there gets another group.
        if (m_mode >= 0 && !takesLaterModes()) {
            struct stat made;
            const bool sameGroup = m_group < 0 || (fstatOf(m_fd, &made) && qint64(made.st_gid) == m_group);
            ::close(m_fd);
            ::unlink(QFile::encodeName(m_temp).constData());
            newMode = mode_t(sameGroup ? m_mode & 0777 : NarrowedGroupBits(m_mode & 0777)) | S_IRUSR | S_IWUSR;
            m_fd = openNew(newMode);
            if (m_fd < 0)
                return failToMake(errno);
        }
        return true;
    }

    // The target's rights go to the new file: its group, its permission
    // bits (the lock flag is one of them), its access list and the user's
    // attributes. False, with the reason, only where the file would not
    // keep them for a reason that is no disk's way.
    bool giveTargetsRights()
    {
        // The group first: a change of owner or group may clear bits that
        // fchmod then sets. Where the user may not give the file that group,
        // the group the file has instead gets no more than everybody has.
        int mode = m_mode;
        struct stat mine;
        if (m_group >= 0 && fstatOf(m_fd, &mine) && qint64(mine.st_gid) != m_group
            && Uninterrupted("fchown", [&] { return ::fchown(m_fd, uid_t(-1), gid_t(m_group)); }) != 0)
            mode = NarrowedGroupBits(mode);
        // A disk that takes no bits (FAT or exFAT mounted for all, a FUSE
        // folder that denies chmod) is no reason to lose the save: the file
        // is written, and it is only said when it is now open to more
        // people than the file it replaces.
        if (mode >= 0 && setMode(m_fd, mode_t(mode)) != 0) {
            if (!refusedMode(errno))
                return fail(errno);
            m_modeRefused = true;
        }
        if (!copyAccessAndAttributes()) {
            m_error = QStringLiteral("the file's owner and group would lose their access to it: the new file "
                                     "took no access list that gives it to them (%1)")
                          .arg(SystemErrorText(errno));
            return false;
        }
        return true;
    }

    // Where the disk left the new file open to more people than the file
    // it replaces, the user is told.
    void sayWhereModeNotKept()
    {
        // A share that refuses every change of mode (gvfs, kio-fuse) shows
        // bits of its own, not the server's: whoever may read the books
        // there is the server's to say, for books kept from other users
        // here.
        if (m_modeRefused && m_mode >= 0 && (m_mode & 004) == 0) {
            const FileSystemFacts facts = FileSystemFactsOf(m_fd);
            if (!facts.ofThisComputer()) {
                m_readersNotice = ModeDecidedByServerNotice(QFileInfo(m_target).fileName(), m_mode & 0777);
                return;
            }
        }
        struct stat given;
        if (m_mode >= 0 && fstatOf(m_fd, &given)) {
            const int opened = int(given.st_mode) & 077 & ~m_mode;
            if (opened != 0)
                m_notice = ModeNotKeptNotice(QFileInfo(m_target).fileName(), m_mode & 0777,
                                             int(given.st_mode) & 0777);
        }
    }

    // The file as written, to be held once it has the name: its identity
    // and stamp now, before the rename, and on a disk of this computer a
    // descriptor of its own (which keeps the writer's lock on it). Where a
    // file system acts on the last close (a share that uploads the file
    // then) the writer's close is the last.
    void keepWrittenVersion()
    {
        struct stat written;
        if (m_keepWritten && fstatOf(m_fd, &written)) {
            m_written = FileVersion {FileIdentity {qint64(written.st_dev), qint64(written.st_ino)},
                                     StampOfStat(written)};
            m_facts = FileSystemFactsOf(m_fd);
            if (!KeepsNoDescriptor(m_facts.kind))
                m_kept = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        }
    }

    // The step that cannot be stopped: the new file takes the target's
    // name, by a swap with the version it replaces, a rename, or, for a new
    // file only, a name nothing has.
    bool giveTheName()
    {
        if (m_newFileOnly)
            return placeNew();
        if (m_replaces)
            return swapInPlaceOf(*m_replaces);
        return renamed(QFile::encodeName(m_temp), QFile::encodeName(m_target)) || fail(errno);
    }

    // The new file could not be made beside the target: a name its medium
    // does not take is said as that, not as the system's "No such file".
    bool failToMake(int code)
    {
        m_error = RefusedNameText(m_target, code);
        return !m_error.isEmpty() ? false : fail(code);
    }

    // The new file, made where nothing has its name.
    int openNew(mode_t mode) const
    {
        const QByteArray temp = QFile::encodeName(m_temp);
        return MakeNewFile(temp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    }

    // Whether the folder gives the new file the bits it is asked to: a
    // look with bits that open it to nobody else.
    bool takesLaterModes() const
    {
        struct stat st;
        if (setMode(m_fd, 0400) != 0 || !fstatOf(m_fd, &st) || (st.st_mode & 0777) != 0400)
            return false;
        return setMode(m_fd, 0600) == 0;
    }

    // The access list and the user's own attributes of the file replaced
    // (who else may read the books, a note a file manager keeps) go to the
    // new file, as they go with a file edited in place. A disk that keeps
    // neither goes on without them: they are no part of the books. False
    // only when the new file is another user's and would not take the list
    // that keeps the owner's and the group's access.
    bool copyAccessAndAttributes() const
    {
        if (m_mode < 0)
            return true;
        const QByteArray target = QFile::encodeName(m_target);
        const int from = Uninterrupted(
            "open", [&] { return ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
        if (from < 0)
            return true;
        bool kept = true;
        struct stat st;
        if (fstatOf(from, &st) && S_ISREG(st.st_mode)) {
            kept = CopyAccessList(from, m_fd);
            CopyUserAttributes(from, m_fd);
        }
        const int code = errno;
        ::close(from);
        errno = code;
        return kept;
    }

    // The new file takes the target's name only while no file has it: a
    // second name by a hard link, the temporary one then removed. A file
    // system without hard links (FAT) gets a rename that refuses to replace;
    // one that has neither gets no new file at all, never a rename that
    // could replace one.
    bool placeNew()
    {
        const QByteArray temp = QFile::encodeName(m_temp);
        const QByteArray target = QFile::encodeName(m_target);
        if (LinkName(temp, target) == 0) {
            // A temporary name left behind is one more name of the same
            // bytes, removed as a leftover by the next write of this name.
            ::unlink(temp.constData());
            return true;
        }
        const int linkError = errno;
        if (linkError != EPERM && linkError != EMLINK && !NotDoneByMedium(linkError))
            return fail(linkError);
        if (RenameNoReplace(temp, target) == 0)
            return true;
        const int renameError = errno;
        if (renameError != EPERM && !NotDoneByMedium(renameError))
            return fail(renameError);
        return placeOverReserved(temp, target);
    }

    // A medium with neither (exFAT): the name is taken by an empty file of
    // this writer's, made only where nothing has it (an exclusive create),
    // and the new file renamed over that one. The name never shows half
    // the bytes; a file that has it already stays as it is.
    bool placeOverReserved(const QByteArray &temp, const QByteArray &target)
    {
        const int fd = MakeNewFile(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return fail(errno);
        struct stat reserved;
        const bool known = fstatOf(fd, &reserved);
        ::close(fd);
        if (renamed(temp, target))
            return true;
        const int code = errno;
        // Only the empty file this writer made is taken back.
        struct stat there;
        if (known && ::lstat(target.constData(), &there) == 0 && there.st_dev == reserved.st_dev
            && there.st_ino == reserved.st_ino && there.st_size == 0)
            ::unlink(target.constData());
        return fail(code);
    }

    // Whether the new file may now take the target's name, the step that
    // cannot be stopped: not once a stop was asked, or the window left the
    // job and said that the save did not reach the file. From here a job
    // left to a share that hangs may or may not have replaced it.
    bool mayPlace()
    {
        AtFileMoment(FileMoment::LastLooked, m_given);
        return !m_transit || m_transit->beginPlacing() || fail(ECANCELED);
    }

    // The look at the bytes before the swap ended for a stop, not for
    // another version.
    bool stoppedLooking() const { return m_transit && m_transit->stopped(); }

    // The last look at the file to replace, by the one rule, the bytes
    // read where its stamp cannot tell: true when it is the version to
    // replace; else the write fails as found another version, stopped, or
    // not answered (the share dropped: said as that, never as another
    // version).
    bool lastLookFinds(const FileVersion &version)
    {
        std::optional<FileVersion> found;
        switch (IsVersionAt(m_target, version, m_replacesDigest, m_transit, &found)) {
        case VersionFound::Same:
            return true;
        case VersionFound::Other:
            if (stoppedLooking())
                return fail(ECANCELED);
            // The name empty: another save, on a medium that cannot swap
            // two names, may have set the books aside this very moment, its
            // own file about to take the name. Taken within a moment, that
            // was a save at the same moment; still empty, the books are gone.
            if (!found && errno == ENOENT && nameTakenAgain())
                return savedAtTheSameMoment(EEXIST);
            return other(EEXIST);
        case VersionFound::Unread:
            break;
        }
        const int code = errno;
        if (stoppedLooking())
            return fail(ECANCELED);
        m_unreachable = true;
        // The file answered what it is, and then its bytes did not come.
        m_unreadToEnd = found.has_value();
        m_error = (m_unreadToEnd ? QStringLiteral("\"%1\" could not be read to its end.").arg(QFileInfo(m_given).fileName())
                                 : UnreachableText(m_given))
            + QStringLiteral(" (") + SystemErrorText(code) + QStringLiteral(")");
        return false;
    }

    // The new file takes the target's name in one swap of the two names,
    // and keeps it only when the file swapped out is the version it was to
    // replace; any other goes back at once, as it was. The last look just
    // before tells the version by the one rule; the swap itself moves the
    // change time of both files, so the file swapped out is known by its
    // identity, size and time of writing (another file renamed in the
    // instant between).
    bool swapInPlaceOf(const FileVersion &version)
    {
        const QByteArray temp = QFile::encodeName(m_temp);
        const QByteArray target = QFile::encodeName(m_target);
        if (ExchangeNames(temp, target) != 0) {
            const int code = errno;
            if (code == ENOENT)
                return other(code);   // the file to replace is gone
            if (!NotDoneByMedium(code))
                return fail(code);
            return setAsideInPlaceOf(version);
        }
        struct stat st;
        if (Uninterrupted("lstat", [&] { return ::lstat(temp.constData(), &st); }) == 0 && S_ISREG(st.st_mode)
            && FileVersion {FileIdentity {qint64(st.st_dev), qint64(st.st_ino)}, StampOfStat(st)}.sameWrite(version)
            && HoldsBytesOf(m_temp, version, m_replacesDigest, m_transit)) {
            letOldVersionGo();
            return true;
        }
        // Not the version to replace: it takes its name back, and the new
        // file its temporary one, which discard() removes. Should the swap
        // back fail, the other version is renamed over the new file: it
        // keeps its name and nothing of it is lost. The temporary name is
        // never removed while it may be the other version's.
        if (ExchangeNames(temp, target) != 0) {
            renamed(temp, target);
            m_temp.clear();
        }
        return savedAtTheSameMoment(EEXIST);
    }

    // A medium that cannot swap two names (gvfs, kio-fuse, sshfs, FAT):
    // another computer's save may rename its version in after the last
    // look, and a plain rename over the name would take it away unseen.
    // So the file at the name is first moved to a name of this save's own
    // and looked at there, where nobody else renames: only the version to
    // replace lets the new file take the name; any other goes back. The
    // name is empty for that moment, but never shows half a file, and the
    // old version is whole on the disk throughout. Another save made the
    // same way meanwhile finds the name empty, or this save's own file,
    // and gives way in turn.
    bool setAsideInPlaceOf(const FileVersion &version)
    {
        const QByteArray temp = QFile::encodeName(m_temp);
        const QByteArray target = QFile::encodeName(m_target);
        const QString asidePath = asideName();
        const QByteArray aside = QFile::encodeName(asidePath);
        if (!renamed(target, aside)) {
            const int code = errno;
            // Nothing has the name: another save has just set it aside.
            // A share may say that move of the other save's in an error of
            // its own (kio-fuse: EIO; Samba through gvfs: EBUSY): the name
            // empty, or another version at it, tells the same.
            if (code == ENOENT || (!IsShareLostError(code) && nameLeftOrTaken(target, version)))
                return savedAtTheSameMoment(code);
            return failGivingName(code);
        }
        AtFileMoment(FileMoment::SetAside, m_given);
        if (m_transit && !m_replacesDigest.isEmpty())
            m_transit->addCheckRead(version.stamp.size);
        switch (IsWriteSetAside(asidePath, version, m_replacesDigest, m_transit)) {
        case VersionFound::Same:
            break;
        case VersionFound::Other:
            savedAtTheSameMoment(EEXIST);
            return putBack(aside, target);
        case VersionFound::Unread: {
            const int code = errno;
            if (code == ECANCELED)
                fail(code);
            else
                unreachableAt(code);
            return putBack(aside, target);
        }
        }
        if (!renamed(temp, target)) {
            failGivingName(errno);
            return putBack(aside, target);
        }
        letGoOf(asidePath, false);
        return true;
    }

    // Whether the name no longer has the version last seen: empty, or
    // another file at it.
    static bool nameLeftOrTaken(const QByteArray &target, const FileVersion &version)
    {
        struct stat st;
        if (Uninterrupted("lstat", [&] { return ::lstat(target.constData(), &st); }) != 0)
            return errno == ENOENT;
        return !FileVersion {FileIdentity {qint64(st.st_dev), qint64(st.st_ino)}, StampOfStat(st)}.sameWrite(version);
    }

    // A name beside the target for the version set aside, of this writer's
    // own. Not of the temporary-name pattern: a sweep of leftovers (another
    // computer's, which cannot see that this writer runs) never takes it.
    QString asideName() const
    {
        const QFileInfo info(m_target);
        const QString stem = TemporaryStem(info.fileName(), FolderNameLimit(info.absolutePath()));
        return info.absolutePath() + QStringLiteral("/.") + stem + QStringLiteral(".")
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-")
            + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".aside");
    }

    // The file set aside takes its name back, only while nothing has it.
    // Where that cannot be (the name taken meanwhile, or the share gone),
    // it stays whole beside the target, named in the reason. False: the
    // write failed.
    bool putBack(const QByteArray &aside, const QByteArray &target)
    {
        if (RenameNoReplace(aside, target) == 0)
            return false;
        struct stat there;
        if (NotDoneByMedium(errno) && Uninterrupted("lstat", [&] { return ::lstat(target.constData(), &there); }) != 0
            && errno == ENOENT && renamed(aside, target))
            return false;
        m_error += QStringLiteral(". The file that had the name \"%1\" could not be given it back: it is the "
                                  "hidden file \"%2\" beside it")
                       .arg(QFileInfo(m_target).fileName(), QFileInfo(QFile::decodeName(aside)).fileName());
        return false;
    }

    // A rename of the name's step that failed: a share that went away is
    // said as that (nothing took the name), any other failure in the
    // system's words.
    bool failGivingName(int code)
    {
        return IsShareLostError(code) ? unreachableAt(code) : fail(code);
    }

    bool unreachableAt(int code)
    {
        m_unreachable = true;
        m_error = UnreachableText(m_given) + QStringLiteral(" (") + SystemErrorText(code) + QStringLiteral(")");
        return false;
    }

    // The version replaced, swapped out to the temporary name, loses its
    // last name (a window may still hold it open). Where the name cannot be
    // removed, the whole old version stays beside the target under that
    // name: said, and swept as a leftover at the next open or save.
    void letOldVersionGo() { letGoOf(m_temp, true); }

    // The old version at `name` loses its last name; where it cannot, it
    // stays there, said (`swept`: the next open or save takes it). A share
    // may answer a remove wrongly for a moment: kio-fuse answers ENOENT
    // while its cache still lists the file, or the file goes a moment
    // after an error. So a remove that failed is looked at again, and
    // tried again while the file is still there, for a moment only: just
    // a file still there at the end is said to be left.
    void letGoOf(const QString &name, bool swept)
    {
        const QByteArray encoded = QFile::encodeName(name);
        int code = 0;
        for (int attempt = 0;; ++attempt) {
            if (RemoveName(encoded) == 0)
                return;
            code = errno;
            if (!stillThere(encoded))
                return;
            if (attempt == kLookAgainTries)
                break;
            std::this_thread::sleep_for(kLookAgainWait * (1 << attempt));
        }
        const QString reason = SystemErrorText(code);
        const QString left =
            OldVersionLeftNotice(QFileInfo(m_target).fileName(), QFileInfo(name).fileName(), reason, swept);
        m_notice = m_notice.isEmpty() ? left : m_notice + u'\n' + left;
    }

    // Whether a file takes the target's name within a moment.
    bool nameTakenAgain() const
    {
        const QByteArray target = QFile::encodeName(m_target);
        struct stat st;
        for (int attempt = 0; attempt < kLookAgainTries; ++attempt) {
            std::this_thread::sleep_for(kLookAgainWait * (1 << attempt));
            if (Uninterrupted("lstat", [&] { return ::lstat(target.constData(), &st); }) == 0)
                return true;
        }
        return false;
    }

    // Whether a name whose remove failed still gives a file: a look that
    // gets no clear "not there" counts as there, so a version left is
    // never left unsaid.
    static bool stillThere(const QByteArray &name)
    {
        struct stat st;
        return Uninterrupted("lstat", [&] { return ::lstat(name.constData(), &st); }) == 0 || errno != ENOENT;
    }

    bool other(int code)
    {
        m_foundOther = true;
        return fail(code);
    }

    // Another save took or emptied the name in that very moment: found in
    // the step that gives the name, the last look just before having found
    // the version to replace, or by that look finding the name empty and
    // taken again a moment later.
    bool savedAtTheSameMoment(int code)
    {
        m_savedMeanwhile = true;
        return other(code);
    }

    QString m_target, m_temp, m_error, m_given;
    std::optional<FileVersion> m_replaces;
    QByteArray m_replacesDigest;
    Transit *m_transit = nullptr;
    bool m_keepWritten = false;
    bool m_foundOther = false;
    bool m_savedMeanwhile = false;
    bool m_unreachable = false;
    bool m_unreadToEnd = false;
    bool m_placing = false;   // from the step that gives the name on
    bool m_modeRefused = false;   // the medium refused the new file's permission bits
    QString m_leftBehind;   // the new file, when discard() could not remove it
    bool m_locksOut = false;
    int m_kept = -1;
    std::optional<FileVersion> m_written;   // the file written, before the rename
    FileSystemFacts m_facts;
    ContentDigest m_digest;   // of the bytes written, for the file written
    QString m_notice;
    QString m_readersNotice;
    int m_fd = -1;
    int m_mode = -1;
    bool m_newFileOnly = false;
    qint64 m_group = -1;
};

SharedHook<std::function<QString(const QString &)>> &refusalCheck()
{
    static SharedHook<std::function<QString(const QString &)>> check;
    return check;
}

SharedHook<std::function<std::unique_ptr<FileWriter>()>> &factory()
{
    static SharedHook<std::function<std::unique_ptr<FileWriter>()>> f;
    return f;
}

// Passes every step to the system writer except the one that fails.
class FaultyFileWriter : public FileWriter {
public:
    FaultyFileWriter(ScopedWriteFault::Step step, qint64 atByte)
        : m_real(NewSystemFileWriter()), m_step(step), m_left(atByte)
    { }

    bool begin(const QString &target, const WriteOptions &options) override
    {
        return m_step == Step::Create ? fault() : m_real->begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override
    {
        if (m_step != Step::Write)
            return m_real->write(data, size);
        if (m_left == 0) {
            fault();
            return -1;
        }
        // Like a disk that fills up: a short write first, the error next.
        const qint64 n = m_real->write(data, qMin(size, m_left));
        if (n > 0)
            m_left -= n;
        return n;
    }
    bool flush() override { return m_step == Step::Flush ? fault() : m_real->flush(); }
    bool sync() override { return m_step == Step::Sync ? fault() : m_real->sync(); }
    bool close() override
    {
        const bool closed = m_real->close();
        return m_step == Step::Close ? fault() : closed;
    }
    bool replace() override { return m_step == Step::Replace ? fault() : m_real->replace(); }
    void discard() override { m_real->discard(); }
    QString errorString() const override { return m_faulted ? m_error : m_real->errorString(); }
    QString denial(const QString &target) const override { return m_real->denial(target); }
    bool locksOut() const override { return m_real->locksOut(); }
    bool foundOther() const override { return m_real->foundOther(); }
    bool savedMeanwhile() const override { return m_real->savedMeanwhile(); }
    bool unreachable() const override { return m_real->unreachable(); }
    bool unreadToEnd() const override { return m_real->unreadToEnd(); }
    QString notice() const override { return m_real->notice(); }
    QString readersNotice() const override { return m_real->readersNotice(); }
    std::unique_ptr<HeldFile> takeWritten() override { return m_real->takeWritten(); }
    QString appendSynced(int fd, const char *data, qint64 size) override
    {
        switch (m_step) {
        case Step::Write: {
            // A short write first, as at begin(), then the disk is full.
            const qint64 n = qMin(size, m_left);
            if (n > 0 && appendAll(fd, data, n)) {
                m_left -= n;
                if (n == size)
                    return QString();
            }
            fault();
            return m_error;
        }
        case Step::Sync:
        case Step::Flush:
            if (!appendAll(fd, data, size))
                return SystemErrorText(errno);
            fault();
            return m_error;
        default:
            return m_real->appendSynced(fd, data, size);
        }
    }

private:
    using Step = ScopedWriteFault::Step;
    bool fault()
    {
        m_faulted = true;
        m_error = QStringLiteral("No space left on device");
        return false;
    }

    std::unique_ptr<FileWriter> m_real;
    Step m_step;
    qint64 m_left;
    bool m_faulted = false;
    QString m_error;
};

}   // namespace

void SetPermissionCall(std::function<int(int fd, unsigned mode)> call)
{
    modeCall().set(std::move(call));
}

void SetWrittenCloseCall(std::function<int(int fd)> call)
{
    writtenCloseCall() = std::move(call);
}

QString OldVersionLeftNotice(const QString &fileName, const QString &leftName, const QString &reason, bool swept)
{
    return QStringLiteral("\"%1\" was saved, but the version it replaced could not be removed (%2): it stays "
                          "beside it as the hidden file \"%3\"%4")
        .arg(fileName, reason, leftName,
             swept ? QStringLiteral(", and is removed when \"%1\" is next opened or saved.").arg(fileName)
                   : QStringLiteral(", which may be deleted."));
}

QString ModeNotKeptNotice(const QString &fileName, int before, int now)
{
    return QStringLiteral("\"%1\" was saved, but the disk that holds it does not keep a file's permissions: "
                          "it may now be read by more people than before (its permissions were %2, they are %3).")
        .arg(fileName, QString::number(before, 8).rightJustified(4, u'0'),
             QString::number(now, 8).rightJustified(4, u'0'));
}

QString ModeDecidedByServerNotice(const QString &fileName, int before)
{
    return QStringLiteral("\"%1\" was saved on a share that does not take a file's permissions (they were %2 "
                          "here): on this share the server decides who may read these books, whatever they are "
                          "here. Ask whoever keeps the server who may read the share's files.")
        .arg(fileName, QString::number(before, 8).rightJustified(4, u'0'));
}

QString FileWriter::appendSynced(int fd, const char *data, qint64 size)
{
    if (!appendAll(fd, data, size) || !SyncData(fd))
        return SystemErrorText(errno);
    return QString();
}

std::unique_ptr<FileWriter> NewSystemFileWriter()
{
    return std::make_unique<SystemFileWriter>();
}

void SetFileWriterFactory(std::function<std::unique_ptr<FileWriter>()> f)
{
    factory().set(std::move(f));
}

QString TemporaryStem(const QString &fileName, long nameMax)
{
    if (QFile::encodeName(fileName).size() + kTemporaryAdds <= nameMax)
        return fileName;
    // The start of the name, and a digest of all of it: two long names that
    // begin alike still have temporary names (and leftovers) of their own.
    const QString digest = QStringLiteral("~")
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(8));
    const long room = nameMax - kTemporaryAdds - long(digest.size());
    return CutToBytes(fileName, room) + digest;
}

long FolderNameLimit(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

QString CutToBytes(QString text, long maxBytes)
{
    while (!text.isEmpty() && QFile::encodeName(text).size() > maxBytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);   // never half a character
    }
    return text;
}

qint64 TemporaryWriterPid(const QString &fileName, const QString &name, long nameMax)
{
    const QString head = QStringLiteral(".") + TemporaryStem(fileName, nameMax) + QStringLiteral(".");
    const QString tail = QStringLiteral(".tmp");
    if (!name.startsWith(head) || !name.endsWith(tail) || name.size() <= head.size() + tail.size())
        return -1;
    const QStringView middle = QStringView(name).sliced(head.size(), name.size() - head.size() - tail.size());
    const qsizetype dash = middle.indexOf(u'-');
    if (dash <= 0 || dash == middle.size() - 1)
        return -1;
    bool ok = false;
    const qint64 pid = middle.first(dash).toLongLong(&ok);
    if (!ok || pid <= 0 || middle.first(dash).startsWith(u'+'))
        return -1;
    for (QChar c : middle.sliced(dash + 1))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return -1;
    return pid;
}

namespace {

// Removes the leftover at `file`, written by process `pid`, when no writer
// holds it any more.
bool removeWhenLeftOver(const QFileInfo &file, qint64 pid)
{
    if (file.isSymLink())
        return false;
    const QByteArray name = QFile::encodeName(file.absoluteFilePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A writer at work holds the lock; one that is gone holds nothing.
    // Between making its file and taking the lock a writer holds none
    // for a moment, so a free lock counts only together with a writer
    // process that has ended or a file untouched for a minute. That holds
    // on a disk of this computer only: on a share the writer may be
    // another computer's, whose lock is not seen here and whose process id
    // names some other process here, or none, while it fills its file (a
    // large book over a slow share). There age alone tells, and only an
    // age no save reaches.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const qint64 age = file.lastModified().secsTo(QDateTime::currentDateTime());
    const bool gone = FileSystemFactsOf(fd).ofThisComputer() ? !processAlive(pid) || age > 60
                                                             : age > kShareLeftoverAge;
    const bool removed = !held && gone && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

}   // namespace

int RemoveLeftoverTemporaries(const QString &path)
{
    const QFileInfo target(resolvedTarget(path));
    const QDir folder = target.absoluteDir();
    const long limit = FolderNameLimit(folder.absolutePath());
    const QString pattern = QStringLiteral(".") + TemporaryStem(target.fileName(), limit) + QStringLiteral(".*-*.tmp");
    int removed = 0;
    for (const QFileInfo &f : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        const qint64 pid = TemporaryWriterPid(target.fileName(), f.fileName(), limit);
        if (pid >= 0 && removeWhenLeftOver(f, pid))
            ++removed;
    }
    return removed;
}

std::optional<TemporaryName> ParseTemporaryName(const QString &name)
{
    const QString tail = QStringLiteral(".tmp");
    if (!name.startsWith(u'.') || !name.endsWith(tail))
        return std::nullopt;
    const QStringView inner = QStringView(name).sliced(1, name.size() - 1 - tail.size());
    const qsizetype dot = inner.lastIndexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    TemporaryName parsed;
    parsed.stem = inner.first(dot).toString();
    // The stem's own pattern gives the writer, as for a target of that name
    // (a digest stem is its own temporary stem: it fits every folder).
    parsed.pid = TemporaryWriterPid(parsed.stem, name, LONG_MAX);
    if (parsed.pid < 0)
        return std::nullopt;
    return parsed;
}

int RemoveLeftoverTemporariesIn(const QString &folder, const std::function<bool(const QString &stem)> &isStem)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral(".*-*.tmp")}, QDir::Files | QDir::Hidden)) {
        const std::optional<TemporaryName> parsed = ParseTemporaryName(f.fileName());
        if (parsed && isStem(parsed->stem) && removeWhenLeftOver(f, parsed->pid))
            ++removed;
    }
    return removed;
}

QString UnreachablePlacingText(const QString &path)
{
    return UnreachableText(path)
        + QStringLiteral(" It stopped answering while the new file was being given the name \"%1\": once it is "
                         "back, that file holds either these books or the books as they were.")
              .arg(QFileInfo(path).fileName());
}

QString InstalledWriteRefusal(const QString &target)
{
    const auto check = refusalCheck().get();
    return *check ? (*check)(target) : QString();
}

QString TargetWriteRefusal(const QString &target)
{
    // A rename puts a file in the place of whatever has the name: a named
    // pipe, a device or a socket would be gone, and its reader with it.
    if (const std::optional<QString> kind = NotAFileReason(resolvedTarget(target)))
        return QStringLiteral("\"%1\": %2").arg(QFileInfo(target).fileName(), *kind);
    // The flag is a permission bit, and a rename goes through permission
    // bits: the writer itself has to refuse a locked file. The window that
    // holds its data file takes the flag off before it saves.
    if (IsLocked(resolvedTarget(target)))
        return QStringLiteral("\"%1\" is locked: it is open as a data file, perhaps in another copy of "
                              "Coinharbor")
            .arg(QFileInfo(target).fileName());
    return QString();
}

QString WriteRefusal(const QString &target, const std::function<QString()> &targetRefusal)
{
    if (QString refused = InstalledWriteRefusal(target); !refused.isEmpty())
        return refused;
    return targetRefusal();
}

QString WriteRefusal(const QString &target)
{
    return WriteRefusal(target, [&target] { return TargetWriteRefusal(target); });
}

void SetWriteRefusal(std::function<QString(const QString &)> check)
{
    refusalCheck().set(std::move(check));
}

int NarrowedGroupBits(int mode)
{
    if (mode < 0)
        return mode;
    const int others = mode & 07;
    return (mode & ~070) | (mode & (others << 3));
}

namespace {

// The device's new file made, or the failure in `result`.
// What a device's failed begin was.
void notBegun(const SafeWriteDevice &file, WriteResult &result)
{
    result.failure = file.refused()  ? WriteResult::Failure::Refused
        : file.locksOut()            ? WriteResult::Failure::LocksOut
        : file.unreachable()         ? WriteResult::Failure::Unreachable
                                     : WriteResult::Failure::Create;
    result.error = file.failure();
}

bool begun(SafeWriteDevice &file, WriteResult &result)
{
    if (file.begin())
        return true;
    notBegun(file, result);
    return false;
}

// What a device's failed commit was.
WriteResult::Failure failureOf(const SafeWriteDevice &file)
{
    if (file.savedMeanwhile())
        return WriteResult::Failure::SavedMeanwhile;
    if (file.foundOther())
        return WriteResult::Failure::Changed;
    if (file.unreadToEnd())
        return WriteResult::Failure::Unfinished;
    return file.unreachable() ? WriteResult::Failure::Unreachable : WriteResult::Failure::Write;
}

}   // namespace

WriteResult WriteFileWhole(const QString &path, const std::function<bool(const std::function<bool(QByteArrayView)> &put)> &make,
                           const WriteOptions &options)
{
    WriteResult result;
    SafeWriteDevice file(path, options);
    if (!begun(file, result))
        return result;
    // A piece not taken ends the making; commit() reports why.
    make([&file](QByteArrayView piece) { return file.write(piece.data(), piece.size()) == piece.size(); });
    if (!file.commit()) {
        result.failure = failureOf(file);
        result.error = file.failure();
    }
    result.notice = file.notice();
    result.readersNotice = file.readersNotice();
    return result;
}

WriteResult WriteFileWhole(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    return WriteFileWhole(path, QList<QByteArray> {bytes}, options);
}

namespace {

// A carried write: its new file and its pieces are the job's own, so a job
// left to a share that hangs ends on its own whenever its call returns,
// removing its new file (the device's end) without taking the name.
struct CarriedWrite {
    CarriedWrite(const QString &path, const WriteOptions &options, const QList<QByteArray> &pieces)
        : file(path, options), pieces(pieces)
    { }
    SafeWriteDevice file;
    const QList<QByteArray> pieces;
    bool begun = false;
    bool committed = false;
    bool foundOther = false;
    bool unreachable = false;
    WriteResult::Failure failure = WriteResult::Failure::Write;
    QString error, notice, readersNotice;
};

// The bytes a carried write moves: those written, and on a share whose
// stamps cannot tell two writes in one second apart those of the version
// to replace, read again just before the swap (a check read of the
// transit's).
std::shared_ptr<Transit> carriedTransit(const QString &path, const QList<QByteArray> &pieces,
                                        const WriteOptions &options)
{
    qint64 total = 0;
    for (const QByteArray &piece : pieces)
        total += piece.size();
    auto transit = std::make_shared<Transit>(Transit::Kind::Write, QFileInfo(path).fileName(), total);
    if (options.replaces && SureLookReadsBytes(path, *options.replaces, options.replacesDigest))
        transit->addCheckRead(options.replaces->stamp.size);
    return transit;
}

// The job: the new file made (its open, the looks at the target and at
// what killed writers left in its folder: on a share that hangs they hold
// this thread, not the window's), the pieces written with a stop asked
// between two, then the commit.
void runCarriedWrite(CarriedWrite &write, Transit &t)
{
    SafeWriteDevice &file = write.file;
    write.begun = file.begin();
    if (!write.begun)
        return;
    const auto end = [&] {
        write.committed = file.commit();
        write.foundOther = file.foundOther();
        write.unreachable = file.unreachable();
        write.failure = failureOf(file);
        write.error = file.failure();
        write.notice = file.notice();
        write.readersNotice = file.readersNotice();
    };
    for (const QByteArray &piece : write.pieces) {
        for (qint64 at = 0; at < piece.size();) {
            if (t.stopped())
                return;   // the new file is removed with the device
            const qint64 n = std::min(Transit::kPiece, piece.size() - at);
            if (file.write(piece.constData() + at, n) != n)
                return end();   // reports the failed write
            at += n;
            t.moved(n);
        }
    }
    end();
}

// What a carried write says once it has ended, or was left (`write` is
// then the job's alone, and not looked at).
WriteResult carriedResult(const QString &path, const CarriedWrite &write, const Transit &transit)
{
    WriteResult result;
    if (transit.abandoned()) {
        // Its call has not returned: the share does not answer. The name
        // was not given to the new file, unless the job was let give it
        // (Transit::beginPlacing), and may be in that very step.
        result.failure = WriteResult::Failure::NoAnswer;
        result.error = transit.placing()
            ? UnreachablePlacingText(path)
            : UnreachableText(path) + QStringLiteral(" The file there is as it was: this save did not reach it.");
        return result;
    }
    if (!write.begun) {
        notBegun(write.file, result);
        return result;
    }
    if (write.committed) {
        result.notice = write.notice;
        result.readersNotice = write.readersNotice;
        return result;
    }
    if (transit.stopped() && !write.foundOther && !write.unreachable) {
        result.failure = WriteResult::Failure::Stopped;
        result.error = transit.stoppedByUser() ? QStringLiteral("the save was stopped") : EndingReason();
        return result;
    }
    result.failure = write.failure;
    result.error = write.error;
    return result;
}

}   // namespace

WriteResult WriteFileWhole(const QString &path, const QList<QByteArray> &pieces, const WriteOptions &options)
{
    WriteResult result;
    if (options.readBack) {
        qint64 size = 0;
        for (const QByteArray &piece : pieces)
            size += piece.size();
        if (size > options.readBack->bytes) {
            result.failure = WriteResult::Failure::TooLarge;
            result.error = TooLargeToReadBackReason(size, *options.readBack);
            return result;
        }
    }
    if (!options.carried) {
        return WriteFileWhole(
            path,
            [&pieces](const std::function<bool(QByteArrayView)> &put) {
                for (const QByteArray &piece : pieces)
                    if (!put(piece))
                        return false;
                return true;
            },
            options);
    }
    const std::shared_ptr<Transit> transit = carriedTransit(path, pieces, options);
    WriteOptions travelling = options;
    travelling.transit = transit.get();
    // The file written, held by the job until its caller takes it.
    auto written = std::make_shared<std::unique_ptr<HeldFile>>();
    if (options.written)
        travelling.written = written.get();
    auto write = std::make_shared<CarriedWrite>(path, travelling, pieces);
    Carry(transit, [write, written](Transit &t) mutable {
        // A job left to a share that hangs lets go of its new file (removing
        // it) before its end is told, so what it left is gone by then.
        struct LetGo {
            std::shared_ptr<CarriedWrite> &write;
            ~LetGo() { write.reset(); }
        } letGo {write};
        runCarriedWrite(*write, t);
    });
    result = carriedResult(path, *write, *transit);
    if (result.ok() && options.written)
        *options.written = std::move(*written);
    return result;
}

ScopedWriteFault::ScopedWriteFault(Step step, qint64 atByte)
{
    SetFileWriterFactory([step, atByte] { return std::make_unique<FaultyFileWriter>(step, atByte); });
}

ScopedWriteFault::~ScopedWriteFault()
{
    SetFileWriterFactory({});
}

std::unique_ptr<FileWriter> NewFileWriter()
{
    const auto made = factory().get();
    return *made ? (*made)() : NewSystemFileWriter();
}

QString AppendSynced(int fd, const QByteArray &bytes)
{
    return NewFileWriter()->appendSynced(fd, bytes.constData(), bytes.size());
}

QString WriteDenial(const QString &target)
{
    return NewFileWriter()->denial(target);
}

bool DeniedByPermissionBits(const QString &denial)
{
    return denial == SystemErrorText(EACCES);
}
