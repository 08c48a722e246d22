#include "platform/HeldFile.h"

#include "platform/FileToRead.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

bool HeldFile::isUnchanged(const std::optional<FileVersion> &found)
{
    if (!found || found->identity != m_identity)
        return false;
    if (found->stamp == m_stamp)
        return true;
    if (!found->stamp.sameWrite(m_stamp) || m_digest.isEmpty())
        return false;
    // Only the change time moved: its permissions, its owner, or an edit in
    // place with its time of writing set back. Its bytes tell which.
    ContentDigest now;
    char buffer[1 << 16];
    qint64 at = 0;
    for (;;) {
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        now.add(buffer, n);
        at += n;
    }
    if (at != m_stamp.size || now.result() != m_digest)
        return false;
    m_stamp = found->stamp;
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
