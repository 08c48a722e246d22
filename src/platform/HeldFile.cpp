#include "platform/HeldFile.h"

#include "platform/FileToRead.h"
#include "platform/Transit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

FileIdentity identityOf(const struct stat &st)
{
    return FileIdentity {qint64(st.st_dev), qint64(st.st_ino)};
}

std::function<void(FileMoment, const QString &)> &momentHook()
{
    static std::function<void(FileMoment, const QString &)> hook;
    return hook;
}

std::function<void(const QString &, bool)> &nameLookHook()
{
    static std::function<void(const QString &, bool)> hook;
    return hook;
}

FileSystemCalls &calls()
{
    static FileSystemCalls installed;
    return installed;
}

int sysFstat(int fd, struct stat *st)
{
    return calls().fstat ? calls().fstat(fd, st) : ::fstat(fd, st);
}

ssize_t sysPread(int fd, char *buffer, size_t size, off_t at)
{
    return calls().pread ? ssize_t(calls().pread(fd, buffer, long(size), qint64(at))) : ::pread(fd, buffer, size, at);
}

// A descriptor for looking at a file only: never blocks on a named pipe.
// `byHolder`: the open is a holder's own (its one open, its look at the
// name), told apart for the tests that count the others.
int openToLook(const QString &path, bool byHolder = false, int moreFlags = 0)
{
    LookedAtByName(path, byHolder);
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | moreFlags;
    return calls().open ? calls().open(name, flags) : ::open(name.constData(), flags);
}

// The magic numbers statfs gives the file systems a share comes through.
constexpr unsigned long kFuseMagic = 0x65735546;
constexpr unsigned long kNfsMagic = 0x6969;
constexpr unsigned long kSmbMagic = 0x517B;
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;

FileSystemFacts systemFileSystem(int fd)
{
    FileSystemFacts facts;
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0) {
        const unsigned long type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
        if (type == kFuseMagic)
            facts.kind = FileSystemKind::Fuse;
        else if (type == kNfsMagic)
            facts.kind = FileSystemKind::Nfs;
        else if (type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic)
            facts.kind = FileSystemKind::Smb;
    }
    struct statvfs vfs;
    facts.readOnly = ::fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
    // A file system in user space may serve a read-only medium (a squashfs
    // image) without saying so: the file it holds, opened again to write
    // (nothing written, nothing cut), says so instead. Through the
    // descriptor, so the name is not looked at again.
    if (!facts.readOnly && facts.kind == FileSystemKind::Fuse) {
        const QByteArray again = "/proc/self/fd/" + QByteArray::number(fd);
        const int writable = ::open(again.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (writable >= 0)
            ::close(writable);
        else
            facts.readOnly = errno == EROFS;
    }
    return facts;
}

}   // namespace

void SetFileSystemCalls(FileSystemCalls installed)
{
    calls() = std::move(installed);
}

int ExchangeNames(const QByteArray &one, const QByteArray &other)
{
    if (calls().exchange)
        return calls().exchange(one, other);
    return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
}

void SetNameLookHook(std::function<void(const QString &, bool)> hook)
{
    nameLookHook() = std::move(hook);
}

void LookedAtByName(const QString &path, bool byHolder)
{
    if (nameLookHook())
        nameLookHook()(path, byHolder);
}

QString FileSystemWords(FileSystemKind kind)
{
    switch (kind) {
    case FileSystemKind::Local: return QStringLiteral("a disk of this computer");
    case FileSystemKind::Fuse: return QStringLiteral("a folder mounted through FUSE (sshfs, say)");
    case FileSystemKind::Nfs: return QStringLiteral("an NFS share");
    case FileSystemKind::Smb: return QStringLiteral("an SMB share");
    }
    return {};
}

bool IsUnreachableError(int code)
{
    switch (code) {
    case ENOTCONN:
    case EIO:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ETIMEDOUT:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ENOMEDIUM:
    case EREMOTEIO:
        return true;
    default:
        return false;
    }
}

bool CannotBeReached(const QString &path)
{
    if (path.isEmpty())
        return false;
    const int fd = openToLook(path);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return IsUnreachableError(errno);
}

QString UnreachableText(const QString &path)
{
    return QStringLiteral("The disk or network share that holds \"%1\" cannot be reached.").arg(QFileInfo(path).fileName());
}

std::optional<FileIdentity> IdentityOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileVersion> VersionOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileVersion {identityOf(st), StampOfStat(st)};
}

void AtFileMoment(FileMoment moment, const QString &path)
{
    if (momentHook())
        momentHook()(moment, path);
}

void SetFileMomentHook(std::function<void(FileMoment, const QString &)> hook)
{
    momentHook() = std::move(hook);
}

FilePermissions PermissionsOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {int(st.st_mode & 0777) | S_IWUSR, qint64(st.st_gid)};
}

bool LockHeldElsewhere(const QString &path)
{
    if (NotAFileReason(path))
        return false;
    const int fd = openToLook(path);
    if (fd < 0)
        return false;
    bool held = false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int r;
        while ((r = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
        }
        held = r != 0 && errno == EWOULDBLOCK;
    }
    ::close(fd);   // and with it the shared lock just taken
    return held;
}

std::unique_ptr<HeldFile> HeldFile::Hold(const QString &path, QString *why)
{
    std::unique_ptr<HeldFile> held = Open(path, why);
    if (held)
        held->takeLock();
    return held;
}

std::unique_ptr<HeldFile> HeldFile::Open(const QString &path, QString *why)
{
    if (QFile::encodeName(path).contains('\0')) {
        if (why)
            *why = NulInNameReason();
        return nullptr;
    }
    const int fd = openToLook(path, true);
    if (fd < 0) {
        // A socket cannot be opened at all: what the name names says why
        // better than the system's "No such device or address".
        const QString system = QString::fromLocal8Bit(std::strerror(errno));
        if (why)
            *why = NotAFileReason(path).value_or(system);
        return nullptr;
    }
    struct stat st;
    if (sysFstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why)
            *why = NotAFileReasonOf(st.st_mode).value_or(QStringLiteral("it is not a file"));
        ::close(fd);
        return nullptr;
    }
    return onDescriptor(fd, path, st);
}

std::unique_ptr<HeldFile> HeldFile::onDescriptor(int fd, const QString &path, const struct stat &st)
{
    std::unique_ptr<HeldFile> held(new HeldFile);
    held->m_fd = fd;
    held->m_path = path;
    held->m_identity = identityOf(st);
    held->m_stamp = StampOfStat(st);
    return held;
}

struct ContentDigest::Hash {
    QCryptographicHash hash {QCryptographicHash::Md5};
};

ContentDigest::ContentDigest() : m_hash(std::make_unique<Hash>()) { }

ContentDigest::~ContentDigest() = default;

void ContentDigest::add(const char *data, qint64 size)
{
    m_hash->hash.addData(QByteArrayView(data, size));
}

QByteArray ContentDigest::result() const
{
    return m_hash->hash.result();
}

QByteArray ContentDigest::of(const QByteArray &bytes)
{
    ContentDigest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.result();
}

namespace {

// The digest of the bytes of the file open at `fd`, and how many there are;
// nothing when it cannot be read, or when `transit`, which counts them, is
// asked to stop (ECANCELED).
std::optional<std::pair<QByteArray, qint64>> digestOf(int fd, Transit *transit = nullptr)
{
    ContentDigest now;
    char buffer[1 << 16];
    qint64 at = 0;
    for (;;) {
        if (transit && transit->stopped()) {
            errno = ECANCELED;
            return std::nullopt;
        }
        const ssize_t n = sysPread(fd, buffer, sizeof buffer, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;   // errno says why
        if (n == 0)
            break;
        now.add(buffer, n);
        at += n;
        if (transit)
            transit->moved(n);
    }
    return std::make_pair(now.result(), at);
}

// Whether the file open at `fd` holds the `size` bytes `digest` was made
// of; nothing when it cannot be read (errno says why).
std::optional<bool> holdsBytes(int fd, qint64 size, const QByteArray &digest, Transit *transit = nullptr)
{
    const auto now = digestOf(fd, transit);
    if (!now)
        return std::nullopt;
    return now->second == size && now->first == digest;
}

}   // namespace

bool BytesMustTell(const FileVersion &version, const QByteArray &digest)
{
    return !version.stamp.tellsWritesApart() && !digest.isEmpty();
}

bool IsVersionAt(const QString &name, const FileVersion &version, const QByteArray &digest, Transit *transit)
{
    const int fd = openToLook(name);
    if (fd < 0)
        return false;
    struct stat st;
    bool is = sysFstat(fd, &st) == 0 && S_ISREG(st.st_mode)
              && FileVersion {identityOf(st), StampOfStat(st)}.sameWrite(version);
    if (is && BytesMustTell(version, digest))
        is = holdsBytes(fd, version.stamp.size, digest, transit).value_or(false);
    ::close(fd);
    return is;
}

bool HoldsBytesOf(const QString &name, const FileVersion &version, const QByteArray &digest, Transit *transit)
{
    if (!BytesMustTell(version, digest))
        return true;
    const int fd = openToLook(name, false, O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool holds = holdsBytes(fd, version.stamp.size, digest, transit).value_or(false);
    ::close(fd);
    return holds;
}

HeldFile::NameLook HeldFile::compareAt(const QString &name, int &fd) const
{
    using State = NameLook::State;
    NameLook look;
    // A fresh open at the name: on a share the held descriptor may still
    // read the file it opened, whatever has the name now.
    fd = openToLook(name, true);
    if (fd < 0) {
        const int code = errno;
        if (IsUnreachableError(code))
            look.state = State::Unreachable;
        else if (code == ENOENT || code == ENOTDIR)
            look.state = State::Gone;
        else {
            // There, but not to be opened (no read permission): its
            // version by name, which is never the same as one read.
            look.found = VersionOf(name);
            look.state = look.found ? State::Changed : State::Gone;
        }
        return look;
    }
    auto done = [&fd](NameLook answer) {
        ::close(fd);
        fd = -1;
        return answer;
    };
    struct stat st;
    if (sysFstat(fd, &st) != 0) {
        look.state = IsUnreachableError(errno) ? State::Unreachable : State::Changed;
        return done(look);
    }
    look.found = FileVersion {identityOf(st), StampOfStat(st)};
    look.state = State::Changed;
    if (!S_ISREG(st.st_mode))
        return done(look);
    if (look.found->identity == m_identity && look.found->stamp == m_stamp) {
        look.state = State::Same;
        return look;
    }
    // Its time of writing, its permissions or the file itself moved: `touch`,
    // a sync client giving it the other computer's permissions, a backup
    // restored with `cp -p`, `rsync -aI`, an edit in place with its time set
    // back, a rename, another computer's save on a share that keeps the
    // inode number of the name. The bytes at the name tell which, whatever
    // the identity and the size say.
    if (m_digest.isEmpty() || look.found->stamp.size != m_stamp.size)
        return done(look);
    const std::optional<bool> holds = holdsBytes(fd, m_stamp.size, m_digest);
    if (!holds) {
        if (IsUnreachableError(errno))
            look.state = State::Unreachable;
        return done(look);
    }
    if (!*holds)
        return done(look);
    look.state = State::Same;
    return look;
}

HeldFile::NameLook HeldFile::lookAtName()
{
    int fd = -1;
    const NameLook look = compareAt(m_path, fd);
    if (fd < 0)
        return look;
    if (look.found->identity != m_identity || !descriptorAnswers()) {
        // Another file with the very bytes held, or the held one through a
        // descriptor that no longer answers (a share back after a drop):
        // the same books, held from now on by the fresh descriptor.
        takeDescriptor(fd, *look.found);
    } else {
        m_stamp = look.found->stamp;
        ::close(fd);
    }
    return look;
}

HeldFile::NameLook HeldFile::lookAt(const QString &name) const
{
    int fd = -1;
    NameLook look = compareAt(name, fd);
    if (fd >= 0)
        ::close(fd);
    // Another file with the bytes held is a copy, not the file held.
    if (look.same() && look.found->identity != m_identity)
        look.state = NameLook::State::Changed;
    return look;
}

bool HeldFile::descriptorAnswers() const
{
    struct stat st;
    return sysFstat(m_fd, &st) == 0;
}

void HeldFile::takeDescriptor(int fd, const FileVersion &version)
{
    const bool hadLock = m_hasLock;
    std::swap(m_fd, fd);
    if (fd >= 0)
        ::close(fd);   // and the lock the old descriptor had
    m_identity = version.identity;
    m_stamp = version.stamp;
    m_hasLock = false;
    if (hadLock)
        takeLock();
    // The flag this holder set is its own on the file it holds now: set on
    // it when it lacks it (another file with the same bytes), kept when it
    // is there (the same file, through a share that came back).
    if (m_ownFlag)
        changeFlag(true);
}

std::unique_ptr<HeldFile> HeldFile::Adopt(int fd, const QString &path, const FileStamp &written,
                                          const QByteArray &digest)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    std::unique_ptr<HeldFile> held = onDescriptor(fd, path, st);
    held->m_stamp = written;
    held->m_digest = digest;
    held->tookOwnChange(written);
    held->takeLock();
    return held;
}

void HeldFile::takeLock()
{
    // Another program that only looks whether the file is held takes the
    // lock for a moment: a few tries before the file counts as held there.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int r;
        while ((r = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        m_hasLock = r == 0;
        m_lockBusy = !m_hasLock && errno == EWOULDBLOCK;
        if (m_hasLock || errno != EWOULDBLOCK)
            break;
        ::usleep(10000);
    }
}

void HeldFile::tookOwnChange(const FileStamp &before)
{
    struct stat st;
    if (before != m_stamp || sysFstat(m_fd, &st) != 0)
        return;
    const FileStamp now = StampOfStat(st);
    if (now.sameWrite(m_stamp))
        m_stamp = now;
}

HeldFile::~HeldFile()
{
    if (m_fd >= 0)
        ::close(m_fd);   // the lock goes with the last descriptor
}

bool HeldFile::isAt(const QString &path) const
{
    return IdentityOf(path) == m_identity;
}

bool HeldFile::isLocked()
{
    struct stat st;
    if (sysFstat(m_fd, &st) != 0) {
        // A descriptor that no longer answers: the file at the name, when it
        // is the one held, answers for it.
        if (!lookAtName().same() || sysFstat(m_fd, &st) != 0)
            return false;
    }
    return !(st.st_mode & S_IWUSR);
}

bool HeldFile::setLocked(bool locked)
{
    // On a share a change of mode through the descriptor may land on
    // whatever file has the name (another computer's file renamed over
    // this one): only while the file at the name is the one held. A
    // descriptor that no longer answers is taken again the same way.
    if (!descriptorAnswers() || fileSystem().kind != FileSystemKind::Local) {
        if (!lookAtName().same())
            return false;
    }
    return changeFlag(locked);
}

bool HeldFile::changeFlag(bool locked)
{
    struct stat st;
    if (sysFstat(m_fd, &st) != 0)
        return false;
    const mode_t mode = locked ? (st.st_mode & 07777 & ~S_IWUSR) : ((st.st_mode & 07777) | S_IWUSR);
    if (mode != (st.st_mode & 07777)) {
        if ((calls().fchmod ? calls().fchmod(m_fd, unsigned(mode)) : ::fchmod(m_fd, mode)) != 0)
            return false;
        // The flag is the window's own change: the stamp follows it, so a
        // save does not take its own flag for another program's write.
        tookOwnChange(StampOfStat(st));
    } else if (locked && !m_ownFlag) {
        return true;   // a flag somebody else set is not this holder's
    }
    struct stat now;
    if (sysFstat(m_fd, &now) != 0)
        return false;
    // A flag accepted and not kept (or taken off again by someone at once)
    // is no flag another computer could see.
    const bool kept = bool(now.st_mode & S_IWUSR) != locked;
    if (locked)
        m_flagNotKept = !kept;
    if (!kept)
        return false;
    m_ownFlag = locked;
    return true;
}

FileSystemFacts HeldFile::fileSystem() const
{
    return calls().fileSystem ? calls().fileSystem(m_fd) : systemFileSystem(m_fd);
}

bool HeldFile::locksAreShared() const
{
    switch (fileSystem().kind) {
    case FileSystemKind::Local: return true;
    case FileSystemKind::Fuse: return false;
    case FileSystemKind::Nfs:
    case FileSystemKind::Smb: return m_hasLock;
    }
    return false;
}

FilePermissions HeldFile::permissions() const
{
    struct stat st;
    if (sysFstat(m_fd, &st) != 0)
        return {};
    // The lock flag is the window's mark, not a permission to copy.
    return {int(st.st_mode & 0777) | S_IWUSR, qint64(st.st_gid)};
}

bool HeldFile::diskGone() const
{
    struct stat mine;
    struct stat folder;
    // A share unmounted under the window (its program ended, a NAS gone)
    // leaves a descriptor that answers nothing.
    if (sysFstat(m_fd, &mine) != 0)
        return IsUnreachableError(errno);
    const QByteArray folderName = QFile::encodeName(QFileInfo(m_path).absolutePath());
    if (::stat(folderName.constData(), &folder) == 0 && folder.st_dev == mine.st_dev)
        return false;
    // The third field of each mount is its device, "major:minor".
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray device =
        QByteArray::number(::major(mine.st_dev)) + ':' + QByteArray::number(::minor(mine.st_dev));
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields[2] == device)
            return false;
    }
    return true;
}

bool HeldFile::onItsDisk(const QString &folder) const
{
    struct stat st;
    return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && qint64(st.st_dev) == m_identity.device;
}
