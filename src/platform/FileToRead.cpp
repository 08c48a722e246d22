#include "platform/FileToRead.h"

#include "platform/EndSignals.h"
#include "platform/HeldFile.h"
#include "platform/SystemError.h"
#include "platform/WithReason.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read goes in pieces of this size, so an end signal is answered between
// two of them (a piece takes a few milliseconds).
constexpr qint64 kPiece = qint64(4) << 20;

// What a name that is no regular file names, in words; nothing for a file.
std::optional<QString> notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a file");
}

}   // namespace

std::optional<QString> NotAFileReason(const QString &path)
{
    LookedAtByName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return notAFile(st.st_mode);
}

std::optional<QString> NotAFileReasonOf(unsigned mode)
{
    return notAFile(mode_t(mode));
}

FileToRead::~FileToRead() = default;

bool FileToRead::refuse(const QString &why)
{
    m_why = why;
    m_size = 0;
    return false;
}

std::optional<QByteArray> FileToRead::startOpen(const QString &path)
{
    close();
    m_why.clear();
    m_size = 0;
    m_stopped = false;
    m_readError = 0;
    LookedAtByName(path);
    QByteArray name = QFile::encodeName(path);
    if (name.contains('\0')) {
        refuse(NulInNameReason());
        return std::nullopt;
    }
    return name;
}

bool FileToRead::openToRead(const QString &path, const ReadBound &bound)
{
    const std::optional<QByteArray> started = startOpen(path);
    if (!started)
        return false;
    const QByteArray &name = *started;
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return refuse(SystemErrorText(errno));
    if (const std::optional<QString> kind = notAFile(st.st_mode))
        return refuse(*kind);
    // Without waiting: a name that became a pipe since it was looked at
    // must not block here. What was opened is looked at once more.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(SystemErrorText(errno));
    return openDescriptor(fd, path, bound);
}

bool FileToRead::openOwnToRead(const QString &path, const ReadBound &bound)
{
    const std::optional<QByteArray> name = startOpen(path);
    if (!name)
        return false;
    // The name itself, never what a link at it points to.
    const int fd = ::open(name->constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(errno == ELOOP ? QStringLiteral("it is a link, not a file") : SystemErrorText(errno));
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = SystemErrorText(errno);
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("it belongs to another user");
    if (!why.isEmpty()) {
        ::close(fd);
        return refuse(why);
    }
    return openDescriptor(fd, path, bound);
}

bool FileToRead::openToRead(const HeldFile &held, const ReadBound &bound)
{
    return openToRead(OwnDescriptorOf(held), held.path(), bound);
}

int FileToRead::OwnDescriptorOf(const HeldFile &held)
{
    // Asks nothing of the file system: it may be made where a share hangs.
    return ::fcntl(held.descriptor(), F_DUPFD_CLOEXEC, 0);
}

bool FileToRead::openToRead(int fd, const QString &path, const ReadBound &bound)
{
    const int failed = errno;
    close();
    m_why.clear();
    m_size = 0;
    m_stopped = false;
    m_readError = 0;
    if (fd < 0)
        return refuse(SystemErrorText(failed));
    // It shares the held one's place in the file: the read starts at the
    // start.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int code = errno;
        ::close(fd);
        return refuse(SystemErrorText(code));
    }
    return openDescriptor(fd, path, bound);
}

bool FileToRead::openDescriptor(int fd, const QString &path, const ReadBound &bound)
{
    struct stat st {};
    auto refuseOpen = [this, fd](const QString &why) {
        ::close(fd);
        return refuse(why);
    };
    if (StatDescriptor(fd, &st) != 0)
        return refuseOpen(SystemErrorText(errno));
    if (const std::optional<QString> kind = notAFile(st.st_mode))
        return refuseOpen(*kind);
    if (qint64(st.st_size) > bound.bytes)
        return refuseOpen(TooLargeReason(qint64(st.st_size), bound));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuseOpen(SystemErrorText(errno));
    setFileName(path);
    if (!QFile::open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return refuseOpen(errorString());
    m_size = qint64(st.st_size);
    return true;
}

qint64 FileToRead::size() const
{
    return isOpen() ? m_size : QFile::size();
}

qint64 FileToRead::readData(char *data, qint64 maxSize)
{
    // Where the descriptor stands, whatever Qt's own buffer holds.
    const off_t at = ::lseek(handle(), 0, SEEK_CUR);
    if (at < 0) {
        m_readError = errno;
        setErrorString(SystemErrorText(m_readError));
        return -1;
    }
    const qint64 left = m_size - qint64(at);
    if (left <= 0)
        return 0;
    const qint64 wanted = std::min(maxSize, left);
    qint64 got = 0;
    while (got < wanted) {
        if (EndSignalCaught()) {
            m_stopped = true;
            setErrorString(EndingReason());
            return -1;
        }
        // Read here rather than by Qt's file, whose failure keeps only
        // its words: the error number tells a share that did not answer in
        // time, said as such (SystemErrorText).
        const long n = ReadDescriptor(handle(), data + got, long(std::min(wanted - got, kPiece)));
        if (n < 0) {
            m_readError = errno;
            setErrorString(SystemErrorText(m_readError));
            return got > 0 ? got : -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

namespace {

std::optional<QByteArray> readWhole(FileToRead &file, bool opened, QString *why)
{
    if (!opened) {
        if (why)
            *why = file.why();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.failed()) {
        if (why)
            *why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

}   // namespace

std::optional<QByteArray> ReadFileToRead(const QString &path, const ReadBound &bound, QString *why)
{
    FileToRead file;
    return readWhole(file, file.openToRead(path, bound), why);
}

std::optional<QByteArray> ReadOwnFileToRead(const QString &path, const ReadBound &bound, QString *why)
{
    FileToRead file;
    return readWhole(file, file.openOwnToRead(path, bound), why);
}

namespace {

constexpr const char *kUnits[] = {"KB", "MB", "GB", "TB"};

// A size in tenths of a unit (0: KB, 1: MB, ...), cut.
qint64 tenthsOf(qint64 bytes, int unit)
{
    return qint64((__int128(bytes) * 10) >> (10 * (unit + 1)));
}

// The largest unit the size is at least one of.
int unitFor(qint64 bytes)
{
    int unit = 0;
    while (unit + 1 < int(std::size(kUnits)) && bytes >= (qint64(1) << (10 * (unit + 2))))
        ++unit;
    return unit;
}

QString tenthsText(qint64 tenths, int unit)
{
    const QString whole = QString::number(tenths / 10);
    return (tenths % 10 == 0 ? whole : whole + QLatin1Char('.') + QString::number(tenths % 10))
        + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

QString bytesText(qint64 bytes)
{
    return QLocale(QLocale::English).toString(bytes) + QStringLiteral(" bytes");
}

}   // namespace

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QString::number(bytes) + QStringLiteral(" bytes");
    const int unit = unitFor(bytes);
    const qint64 tenths = tenthsOf(bytes, unit);
    // A size that is not a whole number of its unit always shows a decimal,
    // so it never reads as one that is.
    const bool whole = bytes % (qint64(1) << (10 * (unit + 1))) == 0;
    if (!whole && tenths % 10 == 0)
        return QString::number(tenths / 10) + QStringLiteral(".0 ") + QLatin1String(kUnits[unit]);
    return tenthsText(tenths, unit);
}

namespace {

// "<is> 1.0 GB; a data file of this program is at most 64 MB"
QString sizeBeyondBound(const QString &is, qint64 size, const ReadBound &bound)
{
    const QString kind = QString::fromUtf8(bound.kind);
    // Cut to a tenth of the bound's unit, a file just above the bound would
    // read as no larger than it.
    const int unit = unitFor(bound.bytes);
    if (bound.bytes >= 1024 && tenthsOf(size, unit) <= tenthsOf(bound.bytes, unit))
        return QStringLiteral("%1 %2; %3 is at most %4 (%5)")
            .arg(is, bytesText(size), kind, bytesText(bound.bytes), SizeText(bound.bytes));
    return QStringLiteral("%1 %2; %3 is at most %4").arg(is, SizeText(size), kind, SizeText(bound.bytes));
}

}   // namespace

QString TooLargeReason(qint64 size, const ReadBound &bound)
{
    return sizeBeyondBound(QStringLiteral("it is"), size, bound);
}

QString TooLargeToReadBackReason(qint64 size, const ReadBound &bound)
{
    return sizeBeyondBound(QStringLiteral("it would be"), size, bound);
}

QString EndingReason()
{
    return QStringLiteral("the program was asked to end, so it was not read");
}

QString NulInNameReason()
{
    return QStringLiteral("the name holds a NUL byte, which no file name can hold");
}

QString FileMessage(const QString &message, const QString &path, const QString &why)
{
    return WithReason(message,
                      QDir::toNativeSeparators(path) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                      ReasonStart::Name);
}

QString FileOpenError(const QString &path, const QString &why)
{
    return FileMessage(QStringLiteral("File Open Error"), path, why);
}
