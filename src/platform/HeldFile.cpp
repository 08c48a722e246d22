#include "platform/HeldFile.h"

#include "platform/FileToRead.h"
#include "platform/FolderListing.h"
#include "platform/SharedHook.h"
#include "platform/SystemError.h"
#include "platform/Transit.h"
#include "platform/Uninterrupted.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

SharedHook<std::function<void(FileMoment, const QString &)>> &momentHook()
{
    static SharedHook<std::function<void(FileMoment, const QString &)>> hook;
    return hook;
}

SharedHook<std::function<void(const QString &, bool)>> &nameLookHook()
{
    static SharedHook<std::function<void(const QString &, bool)>> hook;
    return hook;
}

SharedHook<FileSystemCalls> &installedCalls()
{
    static SharedHook<FileSystemCalls> installed;
    return installed;
}

// The calls installed now, held while the caller makes one.
std::shared_ptr<const FileSystemCalls> calls()
{
    return installedCalls().get();
}

// A call of the system's that got no answer in time: the share cannot be
// reached (IsUnreachableError).
constexpr int kNoAnswer = ETIMEDOUT;

// The name of the file open at `fd`, for the wait's progress line: the
// kernel's own, asking nothing of the file system.
QString nameOfDescriptor(int fd)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    return n > 0 ? QFileInfo(QFile::decodeName(QByteArray(target, qsizetype(n)))).fileName() : QString();
}

// The name for a carried look at `fd`; none where the look is made here.
QString lookName(int fd)
{
    return LooksAreCarried() ? nameOfDescriptor(fd) : QString();
}

// A call and the errno it left.
struct CallAnswer {
    long result = -1;
    int error = 0;
};

// The descriptors calls are at work on, and those closed by their caller
// meanwhile. A call given up goes on (and is made again after EINTR): the
// number of a descriptor closed under it could be given to the next file
// opened, which the call would then change (a mode, a lock) or read. So
// the close of a descriptor a call is at work on is left to that call,
// made as it ends.
class DescriptorsAtWork {
public:
    void begin(int fd)
    {
        const std::lock_guard lock(m_mutex);
        ++m_calls[fd];
    }
    // The call on `fd` ended: the descriptor is closed when its caller
    // closed it meanwhile. errno stays the call's.
    void end(int fd)
    {
        bool closeNow = false;
        {
            const std::lock_guard lock(m_mutex);
            if (--m_calls[fd] > 0)
                return;
            m_calls.remove(fd);
            closeNow = m_closed.remove(fd);
        }
        if (closeNow) {
            const int code = errno;
            ::close(fd);
            errno = code;
        }
    }
    // Whether the close of `fd` is left to a call at work on it.
    bool closeLater(int fd)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_calls.contains(fd))
            return false;
        m_closed.insert(fd);
        return true;
    }

private:
    std::mutex m_mutex;
    QHash<int, int> m_calls;
    QSet<int> m_closed;
};

DescriptorsAtWork &atWork()
{
    static DescriptorsAtWork descriptors;
    return descriptors;
}

// A look (CarryLook) that acts on the descriptor `fd`: the descriptor is
// kept open for it until it ends, given up or not.
template <class T>
std::optional<T> lookOn(int fd, std::function<T()> look, std::function<void(T &)> late = {})
{
    atWork().begin(fd);
    return CarryLook<T>(
        lookName(fd),
        [fd, look = std::move(look)](Transit &) {
            T made = look();
            atWork().end(fd);
            return made;
        },
        std::move(late));
}

// Makes `call` through the carrier where the window's thread asks
// (CarryLook), so a share that hangs never holds that thread: no answer in
// time is -1 with kNoAnswer. `late` gets a result that came after that.
long carriedCall(const QString &fileName, const std::function<long()> &call,
                 const std::function<void(long)> &late = {})
{
    const std::optional<CallAnswer> answer = CarryLook<CallAnswer>(
        fileName,
        [call](Transit &) {
            CallAnswer made;
            made.result = call();
            made.error = errno;
            return made;
        },
        [late](CallAnswer &made) {
            if (late)
                late(made.result);
        });
    if (!answer) {
        errno = kNoAnswer;
        return -1;
    }
    errno = answer->error;
    return answer->result;
}

// The same for a call on the descriptor `fd` (lookOn).
long carriedCallOn(int fd, const std::function<long()> &call)
{
    const std::optional<CallAnswer> answer = lookOn<CallAnswer>(fd, [call] {
        CallAnswer made;
        made.result = call();
        made.error = errno;
        return made;
    });
    if (!answer) {
        errno = kNoAnswer;
        return -1;
    }
    errno = answer->error;
    return answer->result;
}

// fstat(2) through the seam, made here.
int plainFstat(int fd, struct stat *st)
{
    return Uninterrupted("fstat", [&] {
        const auto c = calls();
        return c->fstat ? c->fstat(fd, st) : ::fstat(fd, st);
    });
}

int sysFstat(int fd, struct stat *st)
{
    // The answer is the call's own until it is taken: an abandoned call
    // writes into nothing of the caller's.
    auto into = std::make_shared<struct stat>();
    const long r = carriedCallOn(fd, [fd, into] { return long(plainFstat(fd, into.get())); });
    if (r == 0)
        *st = *into;
    return int(r);
}

ssize_t sysPread(int fd, char *buffer, size_t size, off_t at)
{
    // Aligned as the caller's buffer is, for a descriptor that reads past
    // the page cache (O_DIRECT).
    constexpr size_t kAlign = 4096;
    const std::shared_ptr<char> into(static_cast<char *>(std::aligned_alloc(kAlign, (size + kAlign - 1) / kAlign * kAlign)),
                                     std::free);
    if (!into) {
        errno = ENOMEM;
        return -1;
    }
    const long n = carriedCallOn(fd, [fd, into, size, at] {
        return long(Uninterrupted("pread", [&] {
            const auto c = calls();
            return c->pread ? ssize_t(c->pread(fd, into.get(), long(size), qint64(at)))
                            : ::pread(fd, into.get(), size, at);
        }));
    });
    if (n > 0)
        std::memcpy(buffer, into.get(), size_t(n));
    return ssize_t(n);
}

// stat(2) of a name, carried as the holder's other looks.
int sysStat(const QByteArray &name, struct stat *st)
{
    auto into = std::make_shared<struct stat>();
    const long r = carriedCall(LooksAreCarried() ? QFileInfo(QFile::decodeName(name)).fileName() : QString(),
                               [name, into] {
                                   return long(Uninterrupted("stat", [&] {
                                       const auto c = calls();
                                       return c->stat ? c->stat(name, into.get())
                                                      : ::stat(name.constData(), into.get());
                                   }));
                               });
    if (r == 0)
        *st = *into;
    return int(r);
}

// A descriptor for looking at a file only: never blocks on a named pipe.
// `byHolder`: the open is a holder's own (its one open, its look at the
// name), told apart for the tests that count the others.
int openToLook(const QString &path, bool byHolder = false, int moreFlags = 0)
{
    LookedAtByName(path, byHolder);
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | moreFlags;
    return int(carriedCall(
        QFileInfo(path).fileName(),
        [name, flags] {
            return long(Uninterrupted(
                "open", [&] {
                    const auto c = calls();
                    return c->open ? c->open(name, flags) : ::open(name.constData(), flags);
                }));
        },
        [](long fd) {
            if (fd >= 0)
                ::close(int(fd));   // opened after the look was given up
        }));
}

// close(2) of a descriptor of the holder's or of a look: on a share its
// close waits for the file system (FUSE's flush), so it is carried as the
// looks are; given up, it ends on its own. Never made again (a close that
// says EINTR has closed the descriptor). A call still at work on it closes
// it as it ends.
void closeDescriptor(int fd)
{
    if (atWork().closeLater(fd))
        return;
    carriedCall(lookName(fd), [fd] {
        const auto c = calls();
        return long(c->close ? c->close(fd) : ::close(fd));
    });
}

// flock(2), carried as the holder's other calls: NFS asks its server.
int lockDescriptor(int fd, int operation)
{
    return int(carriedCallOn(fd, [fd, operation] {
        return long(Uninterrupted("flock", [&] { return ::flock(fd, operation); }));
    }));
}

// The magic numbers statfs gives the file systems a share comes through.
constexpr unsigned long kFuseMagic = 0x65735546;
constexpr unsigned long kNfsMagic = 0x6969;
constexpr unsigned long kSmbMagic = 0x517B;
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;

// Those of the disks whose names follow Windows' rules.
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kFatMagic = 0x4d44;
constexpr unsigned long kNtfsMagic = 0x5346544e;
constexpr unsigned long kNtfs3Magic = 0x7366746e;

// One mount of /proc/self/mountinfo: its device ("major:minor"), and the
// type of its file system ("fuseblk", "fuse.sshfs").
struct MountEntry {
    QByteArray device;
    QByteArray type;
};

// Every mount of the system; nothing when the list cannot be read.
std::optional<QList<MountEntry>> systemMounts()
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<MountEntry> entries;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        // The third field is the device; the type follows the lone "-".
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() > 2)
            entries.append({fields[2], dash > 0 && dash + 1 < fields.size() ? fields[dash + 1] : QByteArray()});
    }
    return entries;
}

QByteArray majorMinor(dev_t device)
{
    return QByteArray::number(::major(device)) + ':' + QByteArray::number(::minor(device));
}

// The type of file system the device `device` is mounted with.
QByteArray mountTypeOf(dev_t device)
{
    const QByteArray wanted = majorMinor(device);
    for (const MountEntry &m : systemMounts().value_or(QList<MountEntry>()))
        if (m.device == wanted)
            return m.type;
    return QByteArray();
}

// The name of a file system whose names follow Windows' rules: by its
// magic number, and for a disk that a FUSE program serves by the device
// database's word (udev's, which a desktop keeps and any user may read).
QString windowsNamedFormat(unsigned long type, dev_t device, bool fuseDevice)
{
    if (type == kExfatMagic)
        return QStringLiteral("exFAT");
    if (type == kFatMagic)
        return QStringLiteral("FAT");
    if (type == kNtfsMagic || type == kNtfs3Magic)
        return QStringLiteral("NTFS");
    if (!fuseDevice)
        return QString();
    QFile data(QStringLiteral("/run/udev/data/b") + QString::fromLatin1(majorMinor(device)));
    if (!data.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : data.readAll().split('\n')) {
        if (!line.startsWith("E:ID_FS_TYPE="))
            continue;
        const QByteArray name = line.mid(13).trimmed();
        if (name == "exfat")
            return QStringLiteral("exFAT");
        if (name == "vfat")
            return QStringLiteral("FAT");
        if (name == "ntfs")
            return QStringLiteral("NTFS");
    }
    return QString();
}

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
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            // A FUSE program that serves a block device: a disk or stick.
            facts.localDevice = type == kFuseMagic && mountTypeOf(st.st_dev) == "fuseblk";
            facts.format = windowsNamedFormat(type, st.st_dev, facts.localDevice);
            if (type == kFuseMagic) {
                const QByteArray mountType = mountTypeOf(st.st_dev);
                if (mountType.startsWith("fuse."))
                    facts.fuseProgram = QString::fromUtf8(mountType.mid(5));
            }
        }
    }
    // The mount's own flags: a read-only mount says so here, nothing opened.
    struct statvfs vfs;
    if (::fstatvfs(fd, &vfs) == 0) {
        facts.readOnly = vfs.f_flag & ST_RDONLY;
        facts.hasRoom = vfs.f_bavail > 0;
    }
    return facts;
}

}   // namespace

void SetFileSystemCalls(FileSystemCalls installed)
{
    installedCalls().set(std::move(installed));
}

int StatName(const QByteArray &name, struct stat *st)
{
    return sysStat(name, st);
}

int StatDescriptor(int fd, struct stat *st)
{
    return plainFstat(fd, st);
}

long ReadDescriptor(int fd, char *buffer, long size)
{
    return Uninterrupted("read", [&] {
        const auto c = calls();
        return c->read ? c->read(fd, buffer, size) : long(::read(fd, buffer, size_t(size)));
    });
}

int ExchangeNames(const QByteArray &one, const QByteArray &other)
{
    return Uninterrupted("renameat2", [&] {
        if (const auto c = calls(); c->exchange)
            return c->exchange(one, other);
        return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
    });
}

int RenameName(const QByteArray &from, const QByteArray &to)
{
    if (const auto c = calls(); c->rename)
        return c->rename(from, to);
    return ::rename(from.constData(), to.constData());
}

int LinkName(const QByteArray &from, const QByteArray &to)
{
    return Uninterrupted("link", [&] {
        const auto c = calls();
        return c->link ? c->link(from, to) : ::link(from.constData(), to.constData());
    });
}

int MakeNewFile(const QByteArray &name, int flags, unsigned mode)
{
    return Uninterrupted("open", [&] {
        const auto c = calls();
        return c->create ? c->create(name, flags, mode) : ::open(name.constData(), flags, mode_t(mode));
    });
}

std::optional<QList<FolderEntry>> ListFolder(const QString &path, qsizetype most)
{
    LookedAtByName(path);
    const QByteArray name = QFile::encodeName(path);
    const int fd = Uninterrupted("open", [&] {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
        const auto c = calls();
        return c->open ? c->open(name, flags) : ::open(name.constData(), flags);
    });
    if (fd < 0)
        return std::nullopt;
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return std::nullopt;
    }
    QList<FolderEntry> entries;
    while (entries.size() < most) {
        const struct dirent *entry = ::readdir(folder);
        if (!entry)
            break;
        const char *n = entry->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        entries.append({QFile::decodeName(n), entry->d_type == DT_DIR || entry->d_type == DT_LNK
                                                  || entry->d_type == DT_UNKNOWN});
    }
    ::closedir(folder);
    return entries;
}

int RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    return Uninterrupted("renameat2", [&] {
        if (const auto c = calls(); c->renameNoReplace)
            return c->renameNoReplace(from, to);
        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    });
}

void SetNameLookHook(std::function<void(const QString &, bool)> hook)
{
    nameLookHook().set(std::move(hook));
}

void LookedAtByName(const QString &path, bool byHolder)
{
    if (const auto hook = nameLookHook().get(); *hook)
        (*hook)(path, byHolder);
}

QString FileSystemWords(const FileSystemFacts &facts)
{
    if (!facts.localDevice && facts.kind == FileSystemKind::Fuse && !facts.fuseProgram.isEmpty()) {
        if (facts.fuseProgram == QStringLiteral("gvfsd-fuse"))
            return QStringLiteral("a share mounted through GNOME's gvfs");
        if (facts.fuseProgram == QStringLiteral("kio-fuse"))
            return QStringLiteral("a share mounted through KDE's kio-fuse");
        return QStringLiteral("a folder mounted through %1").arg(facts.fuseProgram);
    }
    if (!facts.localDevice)
        return FileSystemWords(facts.kind);
    return facts.format.isEmpty() ? QStringLiteral("a disk or stick of this computer")
                                  : QStringLiteral("%1 %2 disk or stick of this computer")
                                        .arg(facts.format == QStringLiteral("FAT") ? QStringLiteral("a")
                                                                                    : QStringLiteral("an"),
                                             facts.format);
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
    case ESHUTDOWN:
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
        closeDescriptor(fd);
        return false;
    }
    return IsUnreachableError(errno);
}

int OpenToWriteError(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = Uninterrupted("open", [&] {
        const auto c = calls();
        return c->open ? c->open(name, flags) : ::open(name.constData(), flags);
    });
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    const int code = errno;
    if (NotDoneByMedium(code))
        return 0;
    // gvfs's WebDAV answers the read-write open of a file it has just made
    // with ENOENT (later ones with EOPNOTSUPP): a file that opens to be
    // read is there, and the medium only refuses the open.
    if (code == ENOENT) {
        const int reading = Uninterrupted("open", [&] {
            const auto c = calls();
            const int readFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
            return c->open ? c->open(name, readFlags) : ::open(name.constData(), readFlags);
        });
        if (reading >= 0) {
            ::close(reading);
            return 0;
        }
    }
    return code;
}

QString UnreachableText(const QString &path)
{
    return QStringLiteral("The disk or network share that holds \"%1\" cannot be reached.").arg(QFileInfo(path).fileName());
}

std::optional<FileIdentity> IdentityOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || sysStat(QFile::encodeName(path), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileVersion> VersionOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || sysStat(QFile::encodeName(path), &st) != 0)
        return std::nullopt;
    return FileVersion {identityOf(st), StampOfStat(st)};
}

void AtFileMoment(FileMoment moment, const QString &path)
{
    if (const auto hook = momentHook().get(); *hook)
        (*hook)(moment, path);
}

void SetFileMomentHook(std::function<void(FileMoment, const QString &)> hook)
{
    momentHook().set(std::move(hook));
}

FilePermissions PermissionsOf(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || sysStat(QFile::encodeName(path), &st) != 0)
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
    if (sysFstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        held = lockDescriptor(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    closeDescriptor(fd);   // and with it the shared lock just taken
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
        // A share that does not answer is said as that, and asked nothing
        // more. A socket cannot be opened at all: what the name names says
        // why better than the system's "No such device or address".
        const int code = errno;
        if (why)
            *why = IsUnreachableError(code) ? UnreachableText(path)
                                            : NotAFileReason(path).value_or(SystemErrorText(code));
        return nullptr;
    }
    struct stat st;
    const bool answered = sysFstat(fd, &st) == 0;
    const int code = errno;
    if (!answered || !S_ISREG(st.st_mode)) {
        if (why && answered)
            *why = NotAFileReasonOf(st.st_mode).value_or(QStringLiteral("it is not a file"));
        else if (why)
            *why = IsUnreachableError(code) ? UnreachableText(path) : SystemErrorText(code);
        closeDescriptor(fd);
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
// asked to stop (ECANCELED). Aligned, so a descriptor that reads past the
// page cache (O_DIRECT) takes the buffer and the offsets.
std::optional<std::pair<QByteArray, qint64>> digestOf(int fd, Transit *transit = nullptr)
{
    ContentDigest now;
    constexpr size_t kPiece = 1 << 16;
    alignas(4096) static thread_local char buffer[kPiece];
    qint64 at = 0;
    for (;;) {
        if (transit && transit->stopped()) {
            errno = ECANCELED;
            return std::nullopt;
        }
        const ssize_t n = sysPread(fd, buffer, kPiece, off_t(at));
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

// The file system's own word on the file open at `fd`: its kind, and
// whether it is mounted read-only. Nothing is opened.
FileSystemFacts mountFacts(int fd)
{
    // A file system that does not answer is taken for a share.
    return lookOn<FileSystemFacts>(fd, [fd] {
               const auto c = calls();
               return c->fileSystem ? c->fileSystem(fd) : systemFileSystem(fd);
           }).value_or(FileSystemFacts {FileSystemKind::Fuse, false});
}

// Whether a FUSE program serves the file open at `fd` from a read-only
// medium it does not mount read-only (squashfuse with no `-o ro`): only the
// file opened again to write (nothing written, nothing cut) tells. That
// open is a write on some shares (davfs2 takes a WebDAV lock and uploads
// the file again when it closes), so it is made at most once per file and
// mount, and the answer kept.
bool fuseRefusesWrites(int fd)
{
    struct stat st;
    if (sysFstat(fd, &st) != 0)
        return false;
    static std::mutex mutex;
    static QHash<QPair<qint64, qint64>, bool> known;
    const QPair<qint64, qint64> key(qint64(st.st_dev), qint64(st.st_ino));
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    // Through the descriptor, so the name is not looked at again.
    const QByteArray again = "/proc/self/fd/" + QByteArray::number(fd);
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int writable =
        Uninterrupted("open", [&] {
            const auto c = calls();
            return c->open ? c->open(again, flags) : ::open(again.constData(), flags);
        });
    const bool refused = writable < 0 && errno == EROFS;
    if (writable >= 0)
        ::close(writable);
    known.insert(key, refused);
    return refused;
}

// All the holder asks of the file system of the file open at `fd`: the
// mount's word, and for a FUSE mount that says nothing of being read-only
// and has no room left (as a read-only image says), the medium's
// (fuseRefusesWrites). A mount with room takes writes: there the books are
// never opened to write but to save.
FileSystemFacts factsOf(int fd)
{
    FileSystemFacts facts = mountFacts(fd);
    if (!facts.readOnly && !facts.hasRoom && facts.kind == FileSystemKind::Fuse)
        facts.readOnly = fuseRefusesWrites(fd);
    return facts;
}

// Reads of `fd` from now on go past the page cache, where what the kernel
// keeps of a file on a share may be older than the file at the server
// (sshfs with kernel_cache keeps it while size and time agree): O_DIRECT
// where the file system takes it, else the cached pages dropped first.
void readPastCache(int fd)
{
    if (const auto c = calls(); c->readPastCache) {
        c->readPastCache(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

}   // namespace

VersionFound SameVersion(int fd, const FileVersion &version, const QByteArray &digest, VersionLook how,
                         Transit *transit, std::optional<FileVersion> *found)
{
    struct stat st;
    if (sysFstat(fd, &st) != 0)
        return IsUnreachableError(errno) ? VersionFound::Unread : VersionFound::Other;
    const FileVersion there {identityOf(st), StampOfStat(st)};
    if (found)
        *found = there;
    if (!S_ISREG(st.st_mode))
        return VersionFound::Other;
    const bool stampAgrees = there.identity == version.identity && there.stamp == version.stamp;
    // What a share says of a file (its size and times) may be what the
    // mount kept of it, and whole seconds cannot tell two writes in one
    // second apart: before the version is replaced, or said to be as it
    // was, the bytes tell there.
    const bool stampTrusted = how == VersionLook::Glance
        || (version.stamp.tellsWritesApart() && mountFacts(fd).kind != FileSystemKind::Fuse);
    if (stampAgrees && (stampTrusted || digest.isEmpty()))
        return VersionFound::Same;
    // The change time moved: a rename, a flag, `touch`, or a rewrite in
    // place with the time of writing set back (`rsync --inplace -t`, a
    // restore tool). Only the bytes tell those apart; where they are not
    // known, any move is a change.
    if (there.stamp.size != version.stamp.size || digest.isEmpty())
        return VersionFound::Other;
    if (how == VersionLook::Sure && mountFacts(fd).kind == FileSystemKind::Fuse)
        readPastCache(fd);
    const auto now = digestOf(fd, transit);
    if (!now)
        return VersionFound::Unread;
    return now->second == version.stamp.size && now->first == digest ? VersionFound::Same : VersionFound::Other;
}

VersionFound IsVersionAt(const QString &name, const FileVersion &version, const QByteArray &digest, Transit *transit,
                         std::optional<FileVersion> *found)
{
    const int fd = openToLook(name);
    if (fd < 0)
        return IsUnreachableError(errno) ? VersionFound::Unread : VersionFound::Other;
    const VersionFound is = SameVersion(fd, version, digest, VersionLook::Sure, transit, found);
    const int code = errno;
    closeDescriptor(fd);
    errno = code;
    return is;
}

bool BytesMustTell(const FileVersion &version, const QByteArray &digest)
{
    return !version.stamp.tellsWritesApart() && !digest.isEmpty();
}

bool HoldsBytesOf(const QString &name, const FileVersion &version, const QByteArray &digest, Transit *transit)
{
    if (!BytesMustTell(version, digest))
        return true;
    const int fd = openToLook(name, false, O_NOFOLLOW);
    if (fd < 0)
        return false;
    const auto now = digestOf(fd, transit);
    closeDescriptor(fd);
    return now && now->second == version.stamp.size && now->first == digest;
}

VersionFound IsWriteSetAside(const QString &name, const FileVersion &version, const QByteArray &digest,
                             Transit *transit)
{
    const int fd = openToLook(name, false, O_NOFOLLOW);
    if (fd < 0)
        return IsUnreachableError(errno) ? VersionFound::Unread : VersionFound::Other;
    struct stat st;
    VersionFound is = VersionFound::Other;
    if (sysFstat(fd, &st) != 0) {
        is = IsUnreachableError(errno) ? VersionFound::Unread : VersionFound::Other;
    } else if (S_ISREG(st.st_mode) && st.st_size == version.stamp.size) {
        if (digest.isEmpty()) {
            is = StampOfStat(st).sameWrite(version.stamp) ? VersionFound::Same : VersionFound::Other;
        } else {
            if (mountFacts(fd).kind == FileSystemKind::Fuse)
                readPastCache(fd);
            const auto now = digestOf(fd, transit);
            is = !now                                                               ? VersionFound::Unread
                : now->second == version.stamp.size && now->first == digest ? VersionFound::Same
                                                                                  : VersionFound::Other;
        }
    }
    const int code = errno;
    closeDescriptor(fd);
    errno = code;
    return is;
}

bool SureLookReadsBytes(const QString &name, const FileVersion &version, const QByteArray &digest)
{
    if (digest.isEmpty())
        return false;
    if (!version.stamp.tellsWritesApart())
        return true;
    const int fd = openToLook(name);
    if (fd < 0)
        return false;
    const bool reads = mountFacts(fd).kind == FileSystemKind::Fuse;
    closeDescriptor(fd);
    return reads;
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
    switch (SameVersion(fd, version(), m_digest, VersionLook::Glance, nullptr, &look.found)) {
    case VersionFound::Same:
        look.state = State::Same;
        return look;
    case VersionFound::Other:
        look.state = State::Changed;
        break;
    case VersionFound::Unread:
        look.state = State::Unreachable;
        break;
    }
    closeDescriptor(fd);
    fd = -1;
    return look;
}

HeldFile::NameLook HeldFile::lookAtName(int *fresh)
{
    int fd = -1;
    const NameLook look = compareAt(m_path, fd);
    if (fd < 0)
        return look;
    if (m_fd < 0) {
        // No descriptor kept (a share that acts on the last close): the
        // version at the name is the one held from now on, by what it is.
        takeVersion(fd, *look.found);
        if (fresh)
            *fresh = fd;
        else
            closeDescriptor(fd);
    } else if (look.found->identity != m_identity || !descriptorAnswers()) {
        // Another file with the very bytes held, or the held one through a
        // descriptor that no longer answers (a share back after a drop):
        // the same books, held from now on by the fresh descriptor.
        takeDescriptor(fd, *look.found);
    } else {
        m_stamp = look.found->stamp;
        closeDescriptor(fd);
    }
    return look;
}

HeldFile::NameLook HeldFile::lookAt(const QString &name) const
{
    int fd = -1;
    NameLook look = compareAt(name, fd);
    if (fd >= 0)
        closeDescriptor(fd);
    // Another file with the bytes held is a copy, not the file held.
    if (look.same() && look.found->identity != m_identity)
        look.state = NameLook::State::Changed;
    return look;
}

bool HeldFile::descriptorAnswers() const
{
    struct stat st;
    return m_fd >= 0 && sysFstat(m_fd, &st) == 0;
}

void HeldFile::takeVersion(int fd, const FileVersion &version)
{
    const bool another = version.identity != m_identity;
    m_identity = version.identity;
    m_stamp = version.stamp;
    if (another && m_ownFlag)
        changeFlag(fd, true);
}

int HeldFile::descriptorNow(int *fresh)
{
    *fresh = -1;
    if (descriptorAnswers())
        return m_fd;
    if (!lookAtName(fresh).same())
        return -1;
    return *fresh >= 0 ? *fresh : m_fd;
}

void HeldFile::takeDescriptor(int fd, const FileVersion &version)
{
    const bool hadLock = m_hasLock;
    std::swap(m_fd, fd);
    if (fd >= 0)
        closeDescriptor(fd);   // and the lock the old descriptor had
    m_identity = version.identity;
    m_stamp = version.stamp;
    m_hasLock = false;
    if (hadLock)
        takeLock();
    // The flag this holder set is its own on the file it holds now: set on
    // it when it lacks it (another file with the same bytes), kept when it
    // is there (the same file, through a share that came back).
    if (m_ownFlag)
        changeFlag(m_fd, true);
}

std::unique_ptr<HeldFile> HeldFile::Adopt(int fd, const QString &path, const FileVersion &written,
                                          const QByteArray &digest, const FileSystemFacts &facts)
{
    std::unique_ptr<HeldFile> held(new HeldFile);
    held->m_path = path;
    held->m_identity = written.identity;
    held->m_stamp = written.stamp;
    held->m_digest = digest;
    // This program just wrote the file there: the medium takes writes.
    held->m_facts = facts;
    held->m_facts->readOnly = false;
    held->m_facts->hasRoom = true;
    if (fd < 0) {
        // Kept by what it is: the rename moved the change time, taken
        // again as the file's own while nothing else wrote it.
        const std::optional<FileVersion> there = VersionOf(path);
        if (there && there->sameWrite(written))
            held->m_stamp = there->stamp;
        return held;
    }
    held->m_fd = fd;
    held->tookOwnChange(written.stamp, fd);
    held->takeLock();
    return held;
}

void HeldFile::takeLock()
{
    if (m_fd < 0)
        return;   // no descriptor kept: no lock to take
    // Another program that only looks whether the file is held takes the
    // lock for a moment: a few tries before the file counts as held there.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_hasLock = lockDescriptor(m_fd, LOCK_EX | LOCK_NB) == 0;
        m_lockBusy = !m_hasLock && errno == EWOULDBLOCK;
        if (m_hasLock || errno != EWOULDBLOCK)
            break;
        ::usleep(10000);
    }
}

void HeldFile::tookOwnChange(const FileStamp &before, int fd)
{
    struct stat st;
    if (before != m_stamp || sysFstat(fd, &st) != 0)
        return;
    const FileStamp now = StampOfStat(st);
    if (now.sameWrite(m_stamp))
        m_stamp = now;
}

HeldFile::~HeldFile()
{
    if (m_fd < 0)
        return;
    // A holder goes with its owner, a window among them, whose other parts
    // may be gone already: its close runs no event loop, which would run
    // that window's queued work on them, and is left to its thread after a
    // moment.
    const CarriedWithoutLoop here;
    closeDescriptor(m_fd);   // the lock goes with the last descriptor
}

bool HeldFile::isAt(const QString &path) const
{
    return IdentityOf(path) == m_identity;
}

bool HeldFile::isLocked()
{
    // A descriptor that no longer answers, or none kept: the file at the
    // name, when it is the one held, answers for it.
    int fresh = -1;
    const int fd = descriptorNow(&fresh);
    struct stat st;
    const bool known = fd >= 0 && sysFstat(fd, &st) == 0;
    if (fresh >= 0)
        closeDescriptor(fresh);
    return known && !(st.st_mode & S_IWUSR);
}

bool HeldFile::setLocked(bool locked)
{
    // On a share a change of mode through the descriptor may land on
    // whatever file has the name (another computer's file renamed over
    // this one): only while the file at the name is the one held. A
    // descriptor that no longer answers is taken again the same way.
    int fresh = -1;
    if (!descriptorAnswers() || fileSystem().kind != FileSystemKind::Local) {
        if (!lookAtName(&fresh).same())
            return false;
    }
    const bool changed = changeFlag(fresh >= 0 ? fresh : m_fd, locked);
    if (fresh >= 0)
        closeDescriptor(fresh);
    return changed;
}

bool HeldFile::changeFlag(int fd, bool locked)
{
    struct stat st;
    if (sysFstat(fd, &st) != 0)
        return false;
    const mode_t mode = locked ? (st.st_mode & 07777 & ~S_IWUSR) : ((st.st_mode & 07777) | S_IWUSR);
    if (mode != (st.st_mode & 07777)) {
        const long changed = carriedCallOn(fd, [fd, mode] {
            return long(Uninterrupted(
                "fchmod", [&] {
                    const auto c = calls();
                    return c->fchmod ? c->fchmod(fd, unsigned(mode)) : ::fchmod(fd, mode);
                }));
        });
        if (changed != 0) {
            // A medium that keeps no modes (gvfs, kio-fuse) refuses the
            // flag, as does one that lets this user write the file and not
            // change its mode (EPERM: a share mapping every file to one
            // owner) or is read-only (EROFS): no more a mark anybody sees
            // than one taken and forgotten.
            if (locked && (NotDoneByMedium(errno) || errno == EPERM || errno == EROFS))
                m_flagNotKept = true;
            return false;
        }
        // The flag is the window's own change: the stamp follows it, so a
        // save does not take its own flag for another program's write.
        tookOwnChange(StampOfStat(st), fd);
    } else if (locked && !m_ownFlag) {
        return true;   // a flag somebody else set is not this holder's
    }
    struct stat now;
    if (sysFstat(fd, &now) != 0)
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
    // Asked once, while the file is open: at each question about the file
    // system afterwards (before and after each save, at close) the answer
    // is the one kept. A file system that does not answer is taken for a
    // share, the more careful answer (its locks and modes are not
    // trusted), and asked again next time.
    if (!m_facts && m_fd >= 0) {
        const int fd = m_fd;
        m_facts = lookOn<FileSystemFacts>(fd, [fd] { return factsOf(fd); });
        if (!m_facts)
            return FileSystemFacts {FileSystemKind::Fuse, false};
    }
    return m_facts.value_or(FileSystemFacts {});
}

FileSystemKind FileSystemKindOf(int fd)
{
    return mountFacts(fd).kind;
}

FileSystemFacts FileSystemFactsOf(int fd)
{
    return mountFacts(fd);
}

QString RefusedNameText(const QString &path, int code)
{
    static const QString refused = QStringLiteral(":?\"*<>|");
    const QString name = QFileInfo(path).fileName();
    if ((code != ENOENT && code != EINVAL)
        || std::none_of(name.cbegin(), name.cend(), [](QChar c) { return refused.contains(c); }))
        return QString();
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = Uninterrupted("open", [&] {
        return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0)
        return QString();   // the folder is gone: that is the reason
    const QString format = mountFacts(fd).format;
    ::close(fd);
    return (format.isEmpty() ? QStringLiteral("The disk that holds the folder") : format)
        + QStringLiteral(" does not take : ? \" * < > | in a name");
}

bool KeepsNoDescriptor(FileSystemKind kind)
{
    return kind != FileSystemKind::Local;
}

void HeldFile::letGoWhereCloseWaits()
{
    if (m_fd < 0 || !KeepsNoDescriptor(fileSystem().kind))
        return;
    // The facts are kept (fileSystem above), the lock goes with the
    // descriptor: a FUSE mount keeps locks on this computer anyway, and on
    // NFS or SMB the flag is what another computer sees.
    closeDescriptor(m_fd);
    m_fd = -1;
    m_hasLock = false;
}

bool HeldFile::locksAreShared() const
{
    switch (fileSystem().kind) {
    case FileSystemKind::Local: return true;
    // A disk or stick a FUSE program serves is reached by programs of this
    // computer alone, whose locks the kernel keeps for all of them.
    case FileSystemKind::Fuse: return fileSystem().localDevice;
    case FileSystemKind::Nfs:
    case FileSystemKind::Smb: return m_hasLock;
    }
    return false;
}

FilePermissions HeldFile::permissions() const
{
    if (m_fd < 0) {
        // None kept: the file at the name, while it is the one held.
        const std::optional<FileVersion> there = VersionOf(m_path);
        return there && there->identity == m_identity ? PermissionsOf(m_path) : FilePermissions {};
    }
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
    // leaves a descriptor, or a name, that answers nothing.
    if (m_fd >= 0 && sysFstat(m_fd, &mine) != 0)
        return IsUnreachableError(errno);
    if (m_fd < 0 && sysStat(QFile::encodeName(m_path), &mine) != 0 && IsUnreachableError(errno))
        return true;
    const dev_t device = m_fd >= 0 ? mine.st_dev : dev_t(m_identity.device);
    const QByteArray folderName = QFile::encodeName(QFileInfo(m_path).absolutePath());
    if (sysStat(folderName, &folder) == 0 && folder.st_dev == device)
        return false;
    const std::optional<QList<MountEntry>> mounts = systemMounts();
    if (!mounts)
        return false;
    const QByteArray wanted = majorMinor(device);
    return std::none_of(mounts->cbegin(), mounts->cend(), [&](const MountEntry &m) { return m.device == wanted; });
}

bool HeldFile::onItsDisk(const QString &folder) const
{
    struct stat st;
    return !folder.isEmpty() && sysStat(QFile::encodeName(folder), &st) == 0 && S_ISDIR(st.st_mode)
        && qint64(st.st_dev) == m_identity.device;
}
