#include "platform/HeldFile.h"

#include "platform/FileToRead.h"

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

// A descriptor for looking at a file only: never blocks on a named pipe.
int openToLook(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

}   // namespace

std::optional<FileIdentity> IdentityOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileVersion> VersionOf(const QString &path)
{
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
    if (const std::optional<QString> kind = NotAFileReason(path)) {
        if (why)
            *why = *kind;
        return nullptr;
    }
    const int fd = openToLook(path);
    if (fd < 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why)
            *why = QStringLiteral("it is not a file");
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
// nothing when it cannot be read.
std::optional<std::pair<QByteArray, qint64>> digestOf(int fd)
{
    ContentDigest now;
    char buffer[1 << 16];
    qint64 at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        now.add(buffer, n);
        at += n;
    }
    return std::make_pair(now.result(), at);
}

}   // namespace

bool HeldFile::isUnchanged(const std::optional<FileVersion> &found)
{
    if (!found)
        return false;
    if (found->identity == m_identity && found->stamp == m_stamp)
        return true;
    if (m_digest.isEmpty() || found->stamp.size != m_stamp.size)
        return false;
    // Its time of writing, its permissions or the file itself moved: `touch`,
    // a sync client giving it the other computer's permissions, a backup
    // restored with `cp -p`, `rsync -aI`, an edit in place with its time set
    // back. Its bytes tell which.
    if (found->identity == m_identity) {
        const auto now = digestOf(m_fd);
        if (!now || now->second != m_stamp.size || now->first != m_digest)
            return false;
        m_stamp = found->stamp;
        return true;
    }
    // Another file with the very bytes held: the same books, and the file
    // held from now on, with the lock and the flag the window had on the
    // old one.
    std::unique_ptr<HeldFile> other = Open(m_path);
    if (!other || other->m_identity != found->identity)
        return false;
    const auto now = digestOf(other->m_fd);
    if (!now || now->second != m_stamp.size || now->first != m_digest)
        return false;
    const bool flagged = isLocked();
    const bool hadLock = m_hasLock;
    std::swap(m_fd, other->m_fd);
    m_identity = other->m_identity;
    m_stamp = other->m_stamp;
    m_hasLock = false;
    if (hadLock)
        takeLock();
    if (flagged)
        setLocked(true);
    return true;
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
        if (m_hasLock || errno != EWOULDBLOCK)
            break;
        ::usleep(10000);
    }
}

void HeldFile::tookOwnChange(const FileStamp &before)
{
    struct stat st;
    if (before != m_stamp || ::fstat(m_fd, &st) != 0)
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

bool HeldFile::isLocked() const
{
    struct stat st;
    return ::fstat(m_fd, &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool HeldFile::setLocked(bool locked)
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    const mode_t mode = locked ? (st.st_mode & 07777 & ~S_IWUSR) : ((st.st_mode & 07777) | S_IWUSR);
    if (mode == (st.st_mode & 07777))
        return true;
    if (::fchmod(m_fd, mode) != 0)
        return false;
    // The flag is the window's own change: the stamp follows it, so a save
    // does not take its own flag for another program's write.
    tookOwnChange(StampOfStat(st));
    return isLocked() == locked;
}

FilePermissions HeldFile::permissions() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return {};
    // The lock flag is the window's mark, not a permission to copy.
    return {int(st.st_mode & 0777) | S_IWUSR, qint64(st.st_gid)};
}

bool HeldFile::diskGone() const
{
    struct stat mine;
    struct stat folder;
    if (::fstat(m_fd, &mine) != 0)
        return false;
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
