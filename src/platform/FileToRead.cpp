#include "platform/FileToRead.h"

#include "platform/WithReason.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

FileToRead::~FileToRead() = default;

bool FileToRead::refuse(const QString &why)
{
    m_why = why;
    m_size = 0;
    return false;
}

bool FileToRead::openToRead(const QString &path, qint64 bound)
{
    close();
    m_why.clear();
    m_size = 0;
    const QByteArray name = QFile::encodeName(path);
    if (name.contains('\0'))
        return refuse(NulInNameReason());
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return refuse(qt_error_string(errno));
    if (const std::optional<QString> kind = notAFile(st.st_mode))
        return refuse(*kind);
    // Without waiting: a name that became a pipe since it was looked at
    // must not block here. What was opened is looked at once more.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(qt_error_string(errno));
    auto refuseOpen = [this, fd](const QString &why) {
        ::close(fd);
        return refuse(why);
    };
    if (::fstat(fd, &st) != 0)
        return refuseOpen(qt_error_string(errno));
    if (const std::optional<QString> kind = notAFile(st.st_mode))
        return refuseOpen(*kind);
    if (qint64(st.st_size) > bound)
        return refuseOpen(QStringLiteral("it is %1 bytes long, more than the %2 bytes such a file may hold")
                              .arg(qint64(st.st_size))
                              .arg(bound));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuseOpen(qt_error_string(errno));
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
    if (at < 0)
        return -1;
    const qint64 left = m_size - qint64(at);
    if (left <= 0)
        return 0;
    return QFile::readData(data, std::min(maxSize, left));
}

std::optional<QByteArray> ReadFileToRead(const QString &path, qint64 bound, QString *why)
{
    FileToRead file;
    if (!file.openToRead(path, bound)) {
        if (why)
            *why = file.why();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (why)
            *why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QString NulInNameReason()
{
    return QStringLiteral("the name holds a NUL byte, which no file name can hold");
}

QString FileMessage(const QString &message, const QString &path, const QString &why)
{
    return WithReason(message,
                      QDir::toNativeSeparators(path) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

QString FileOpenError(const QString &path, const QString &why)
{
    return FileMessage(QStringLiteral("File Open Error"), path, why);
}
