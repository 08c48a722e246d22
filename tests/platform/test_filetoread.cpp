// Opening a file to read it: a name that is no regular file (a named pipe,
// a device, a link to one, a socket, a folder) is refused with its reason
// and never waited on; a regular file is read up to the size it had when it
// was opened, and one larger than its reader's bound is refused unread.

#include "platform/BinaryStream.h"
#include "platform/EndSignals.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "support/ChildProcess.h"
#include "support/PipeWatchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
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
        EXPECT_FALSE(ReadFileToRead(c.path, FileToRead::kAnySize, &why));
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

// A read that fails is said in the system's words, told by its error
// number: a share that did not answer in time is said as such (the words
// alone, "Connection timed out", speak of no share), and a read that
// failed after some bytes came is a failed read, not a short file.
TEST(FileToRead, AFailedReadIsSaidByItsErrorNumberATimeoutAsTheShare)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Books.xml"));
    QByteArray bytes(3 * 1024, 'x');
    bytes.prepend("\x05Books");
    write(path, bytes);
    struct Case {
        int code;
        long before;   // bytes read before the failure
    };
    for (const Case c : {Case {ETIMEDOUT, 0}, Case {ETIMEDOUT, 1024}, Case {EIO, 0}, Case {ENOTCONN, 1024}}) {
        SCOPED_TRACE(std::string(strerrorname_np(c.code)) + " after " + std::to_string(c.before));
        FileSystemCalls calls;
        calls.read = [c](int fd, char *buffer, long size) -> long {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= c.before) {
                errno = c.code;
                return -1;
            }
            return long(::read(fd, buffer, size_t(std::min(size, long(c.before - at)))));
        };
        SetFileSystemCalls(calls);
        QString why;
        EXPECT_FALSE(ReadFileToRead(path, FileToRead::kAnySize, &why).has_value());
        EXPECT_EQ(why.toStdString(), SystemErrorText(c.code).toStdString());
        if (c.before == 0) {
            // The probe of a file's first string, as the open road makes it.
            bool ok = true;
            QString probeWhy;
            ReadProbe(path, &ok, &probeWhy);
            EXPECT_FALSE(ok);
            EXPECT_EQ(probeWhy.toStdString(), SystemErrorText(c.code).toStdString());
        }
        SetFileSystemCalls({});
    }
    EXPECT_EQ(ReadFileToRead(path), bytes);
}

TEST(FileToRead, AFileLargerThanItsReadersBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hundred"));
    write(path, QByteArray(100, 'a'));
    QString why;
    EXPECT_FALSE(ReadFileToRead(path, {99, "a small file"}, &why));
    EXPECT_EQ(why, "it is 100 bytes; a small file is at most 99 bytes");
    EXPECT_EQ(ReadFileToRead(path, {100, "a small file"}, &why), QByteArray(100, 'a'));
    EXPECT_EQ(ReadFileToRead(dir.filePath(QStringLiteral("hundred"))).value_or(QByteArray()).size(), 100);
}

// A writer given its reader's bound writes a text of exactly that bound,
// which the reader opens; one byte more is refused before anything is made.
TEST(FileToRead, AWriterBoundByItsReaderWritesWhatTheReaderOpensAndNothingLarger)
{
    QTemporaryDir dir;
    const ReadBound bound {100, "a small file"};
    WriteOptions options;
    options.readBack = &bound;
    const QString path = dir.filePath(QStringLiteral("bounded"));

    const WriteResult atBound = WriteFileWhole(path, QByteArray(100, 'a'), options);
    ASSERT_TRUE(atBound.ok()) << atBound.error.toStdString();
    QString why;
    EXPECT_EQ(ReadFileToRead(path, bound, &why), QByteArray(100, 'a')) << why.toStdString();

    const WriteResult past = WriteFileWhole(path, QByteArray(101, 'b'), options);
    EXPECT_EQ(past.failure, WriteResult::Failure::TooLarge);
    EXPECT_EQ(past.error, "it would be 101 bytes; a small file is at most 100 bytes");
    EXPECT_EQ(ReadFileToRead(path, bound, &why), QByteArray(100, 'a'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("bounded")});
}

TEST(FileToRead, ARefusalGivesTheSizeAndTheBoundSoThatTheyNeverReadAlike)
{
    constexpr qint64 KB = 1024, MB = KB * KB, GB = MB * KB;
    const struct {
        qint64 size;
        ReadBound bound;
        const char *reason;
    } cases[] = {
        {GB, ReadBounds::DataFile, "it is 1 GB; a data file of this program is at most 64 MB"},
        {3 * GB / 2 + 1, ReadBounds::DataFile, "it is 1.5 GB; a data file of this program is at most 64 MB"},
        {100 * MB - 1, ReadBounds::DataFile, "it is 99.9 MB; a data file of this program is at most 64 MB"},
        {64 * MB + 200 * KB, ReadBounds::DataFile, "it is 64.1 MB; a data file of this program is at most 64 MB"},
        // Just above: in megabytes it would read as the bound itself.
        {64 * MB + 1, ReadBounds::DataFile,
         "it is 67,108,865 bytes; a data file of this program is at most 67,108,864 bytes (64 MB)"},
        {64 * MB + 100 * KB, ReadBounds::DataFile,
         "it is 67,211,264 bytes; a data file of this program is at most 67,108,864 bytes (64 MB)"},
        {65 * KB, ReadBounds::Preferences, "it is 65 KB; a preferences file is at most 64 KB"},
        {17 * MB + 1, ReadBounds::QifStatement, "it is 17.0 MB; a QIF statement is at most 16 MB"},
        {5 * GB, ReadBounds::LegacyYear, "it is 5 GB; a year file of an older version is at most 16 MB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TooLargeReason(c.size, c.bound), QString::fromUtf8(c.reason)) << c.size;
}

TEST(FileToRead, SizesAreCutToATenthAndNeverShownAsAWholeNumberTheyAreNot)
{
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},           {1, "1 byte"},        {1023, "1023 bytes"},
        {1024, "1 KB"},           {1025, "1.0 KB"},     {1536, "1.5 KB"},
        {(1 << 20) - 1, "1023.9 KB"}, {1 << 20, "1 MB"}, {(qint64(1) << 30) * 3 / 2, "1.5 GB"},
        {qint64(1) << 40, "1 TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// Run only as the child of the test below: once an end signal has come, a
// read stops with the reason instead of holding up the end.
TEST(FileToReadChild, DISABLED_AReadStopsOnceAnEndSignalHasCome)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    write(path, QByteArray(3 << 20, 'x'));
    int ended = 0;
    ASSERT_TRUE(CatchEndSignals([&ended](int) { ++ended; }));
    ASSERT_FALSE(EndSignalCaught());
    EXPECT_EQ(ReadFileToRead(path).value_or(QByteArray()).size(), 3 << 20);

    FileToRead open;
    ASSERT_TRUE(open.openToRead(path));
    EXPECT_EQ(open.read(10), QByteArray(10, 'x'));
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(EndSignalCaught());
    // The signal ends nothing by itself: the event loop acts on it.
    EXPECT_EQ(ended, 0);

    // A read begun before it stops at the next piece, and says why: what
    // it gives is no more than was buffered before.
    EXPECT_LT(open.readAll().size(), 1 << 20);
    EXPECT_TRUE(open.failed());
    EXPECT_EQ(open.errorString(), EndingReason());
    QString why;
    EXPECT_FALSE(ReadFileToRead(path, FileToRead::kAnySize, &why));
    EXPECT_EQ(why, EndingReason());
    FileToRead whole;
    ASSERT_TRUE(whole.openToRead(path));
    EXPECT_EQ(WholeFile::read(whole), nullptr);
    EXPECT_EQ(whole.errorString(), EndingReason());
}

TEST(FileToRead, AReadStopsOnceAnEndSignalHasCome)
{
    EXPECT_TRUE(ChildTestPassed(RunChildTest(QStringLiteral("FileToReadChild.*"))));
}
