// Opening a file to read it: a name that is no regular file (a named pipe,
// a device, a link to one, a socket, a folder) is refused with its reason
// and never waited on; a regular file is read up to the size it had when it
// was opened, and one larger than its reader's bound is refused unread.

#include "platform/BinaryStream.h"
#include "platform/FileToRead.h"
#include "support/PipeWatchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}   // namespace

TEST(FileToRead, ANameThatIsNoRegularFileIsRefusedWithItsReasonAndNeverWaitedOn)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("zero-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const QString socketPath = dir.filePath(QStringLiteral("sock"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(socketPath);
    ::memcpy(address.sun_path, p.constData(), size_t(p.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(missing, dangling));

    struct Case {
        QString path;
        QString why;
    };
    const Case cases[] = {
        {fifo, "it is a named pipe, not a file"},
        {QStringLiteral("/dev/zero"), "it is a device, not a file"},
        {QStringLiteral("/dev/urandom"), "it is a device, not a file"},
        {link, "it is a device, not a file"},
        {socketPath, "it is a socket, not a file"},
        {dir.path(), "it is a folder"},
        {missing, "No such file or directory"},
        {dangling, "No such file or directory"},
        {dir.filePath(QStringLiteral("x")) + QChar(0) + QStringLiteral("y"),
         "the name holds a NUL byte, which no file name can hold"},
    };
    PipeWatchdog watchdog(fifo);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FileToRead file;
        EXPECT_FALSE(file.openToRead(c.path));
        EXPECT_EQ(file.why(), c.why);
        EXPECT_FALSE(file.isOpen());
        QString why;
        EXPECT_FALSE(ReadFileToRead(c.path, FileToRead::kNoBound, &why));
        EXPECT_EQ(why, c.why);
        // The data-file probe goes the same way.
        bool ok = true;
        why.clear();
        ReadProbe(c.path, &ok, &why);
        EXPECT_FALSE(ok);
        EXPECT_EQ(why, c.why);
    }
    EXPECT_FALSE(watchdog.fired()) << "an open waited on the named pipe";
    ::close(s);
    EXPECT_EQ(FileOpenError(fifo, QStringLiteral("it is a named pipe, not a file")),
              "File Open Error\n" + fifo + ": it is a named pipe, not a file.");
}

TEST(FileToRead, AFileIsReadUpToTheSizeItHadWhenItWasOpened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing"));
    write(path, "0123456789");
    FileToRead file;
    ASSERT_TRUE(file.openToRead(path)) << file.why().toStdString();
    // Another program goes on writing to it.
    write(path, QByteArray(100000, 'x'), QIODevice::Append);
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.read(4), "0123");
    EXPECT_EQ(file.readAll(), "456789");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.read(10), QByteArray());
    // Read again from the start: the same ten bytes.
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), "0123456789");
    EXPECT_EQ(ReadFileToRead(path)->size(), 100010);
}

TEST(FileToRead, AFileLargerThanItsReadersBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hundred"));
    write(path, QByteArray(100, 'a'));
    QString why;
    EXPECT_FALSE(ReadFileToRead(path, 99, &why));
    EXPECT_EQ(why, "it is 100 bytes long, more than the 99 bytes such a file may hold");
    EXPECT_EQ(ReadFileToRead(path, 100, &why), QByteArray(100, 'a'));
    EXPECT_EQ(ReadFileToRead(dir.filePath(QStringLiteral("hundred"))).value_or(QByteArray()).size(), 100);
}
