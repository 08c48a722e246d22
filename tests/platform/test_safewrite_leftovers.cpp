// The new files of whole-file writes that a killed writer leaves behind: a
// later write of the same file, or the opening of a data file, removes those
// no writer holds any more, and never one a writer is still filling.
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/SafeWriteDevice.h"

#include "support/ChildProcess.h"
#include "support/FileBytes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kData = QStringLiteral("Coinharbor Data.xml");

QStringList hiddenFiles(const QTemporaryDir &dir)
{
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(kData);
    names.sort();
    return names;
}

}   // namespace

TEST(WriteLeftovers, TheTemporaryNamePatternAndItsWriter)
{
    struct Case {
        const char *name;
        qint64 pid;   // -1: not a new file of "Coinharbor Data.xml"
    };
    const Case cases[] = {
        {".Coinharbor Data.xml.4242-k3x9a.tmp", 4242},
        {".Coinharbor Data.xml.1-0.tmp", 1},
        {".Coinharbor Data.xml.k3x9a.tmp", -1},        // no writer's id
        {".Coinharbor Data.xml.42x-k3x9a.tmp", -1},
        {".Coinharbor Data.xml.+42-k3x9a.tmp", -1},
        {".Coinharbor Data.xml.0-k3x9a.tmp", -1},
        {".Coinharbor Data.xml.42-K3X9A.tmp", -1},
        {".Coinharbor Data.xml.42-.tmp", -1},
        {".Coinharbor Data.xml.42-ab.tmp.bak", -1},
        {"Coinharbor Data.xml.42-k3x9a.tmp", -1},      // not hidden
        {".Coinharbor Data.xml.old.42-k3x9a.tmp", -1},  // another file's
        {".Other.xml.42-k3x9a.tmp", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemporaryWriterPid(kData, QString::fromUtf8(c.name)), c.pid) << c.name;
}

// A real writer, killed in the middle of its write: while it writes its new
// file stays, once it is gone the next write of the file removes it.
TEST(WriteLeftovers, AWriterKilledMidWriteLeavesAFileTheNextWriteRemoves)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(kData);
    WriteBytes(target, "the file as it was");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child writes half a file and then waits to be killed.
        std::unique_ptr<FileWriter> w = NewSystemFileWriter();
        const QByteArray half(1 << 20, 'x');
        if (!w->begin(target, {}) || w->write(half.constData(), half.size()) != half.size())
            ::_exit(1);
        const char one = 1;
        if (::write(ready[1], &one, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
    ::close(ready[0]);

    const QStringList during = hiddenFiles(dir);
    ASSERT_EQ(during.size(), 1) << during.join("|").toStdString();
    EXPECT_EQ(TemporaryWriterPid(kData, during[0]), qint64(writer));
    // A writer at work: its file is not touched, whoever looks.
    EXPECT_EQ(RemoveLeftoverTemporaries(target), 0);
    EXPECT_EQ(hiddenFiles(dir), during);

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(hiddenFiles(dir), during) << "the killed writer's file is the leftover";
    EXPECT_EQ(ReadAll(target), QByteArray("the file as it was"));

    // The next write of the file removes it, and leaves only its own result.
    ASSERT_TRUE(WriteFileWhole(target, "new").ok());
    EXPECT_EQ(hiddenFiles(dir), QStringList());
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
}

// Planted files: only those of this file's pattern whose writer is gone.
TEST(WriteLeftovers, OnlyTheFilesOfGoneWritersOfThisFileGo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(kData);
    WriteBytes(target, "data");
    const qint64 gone = EndedProcess();
    const qint64 alive = QCoreApplication::applicationPid();
    auto plant = [&](const QString &name, int ageSeconds = 0) {
        const QString path = dir.filePath(name);
        WriteBytes(path, "half a file");
        if (ageSeconds > 0) {
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        }
        return name;
    };
    const QString goneWriter = plant(QStringLiteral(".%1.%2-abc.tmp").arg(kData).arg(gone));
    const QString staleWriter = plant(QStringLiteral(".%1.%2-def.tmp").arg(kData).arg(alive), 120);
    const QStringList kept = {
        plant(QStringLiteral(".%1.%2-ghi.tmp").arg(kData).arg(alive)),   // a writer of this program, at work
        plant(QStringLiteral(".%1.%2-abc.tmp").arg(QStringLiteral("Other.xml")).arg(gone)),
        plant(QStringLiteral(".%1.abc.tmp").arg(kData), 120),
        plant(QStringLiteral("%1.%2-abc.tmp").arg(kData).arg(gone)),
    };
    EXPECT_EQ(RemoveLeftoverTemporaries(target), 2);
    QStringList left = hiddenFiles(dir);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(left.contains(goneWriter));
    EXPECT_FALSE(left.contains(staleWriter));
    EXPECT_EQ(ReadAll(target), QByteArray("data"));
}

// On a share, another computer's save fills its new file under a process
// id that means nothing here, and holds a lock not seen here: neither a
// process ended nor a minute unchanged tells that its writer is gone, only
// a file unchanged for longer than any save. A file a lock here holds, and
// a version a save set aside, are never taken, on any medium.
TEST(WriteLeftovers, OnAShareOnlyAgeNoSaveReachesTellsALeftover)
{
    const qint64 gone = EndedProcess();
    const qint64 alive = QCoreApplication::applicationPid();
    const qint64 dayAndMore = kShareLeftoverAge + 60;
    struct Planted {
        const char *what;
        QString name;
        qint64 age;   // seconds unchanged
        bool locked;  // a lock held here
        bool goesHere, goesOnAShare;
    };
    const QString tmp = QStringLiteral(".%1.%2-%3.tmp");
    const Planted planted[] = {
        {"its writer's process ended here", tmp.arg(kData).arg(gone).arg(QStringLiteral("a")), 0, false, true, false},
        {"unchanged for two minutes", tmp.arg(kData).arg(alive).arg(QStringLiteral("b")), 120, false, true, false},
        {"unchanged for an hour", tmp.arg(kData).arg(gone).arg(QStringLiteral("c")), 3600, false, true, false},
        {"unchanged for more than a day", tmp.arg(kData).arg(alive).arg(QStringLiteral("d")), dayAndMore, false,
         true, true},
        {"unchanged for more than a day, its lock held here", tmp.arg(kData).arg(gone).arg(QStringLiteral("e")),
         dayAndMore, true, false, false},
        {"a version a save set aside", QStringLiteral(".%1.%2-f.aside").arg(kData).arg(gone), 2 * dayAndMore, false,
         false, false},
    };
    const struct Medium {
        const char *what;
        FileSystemFacts facts;
        bool share;
    } media[] = {
        {"a disk of this computer", {FileSystemKind::Local}, false},
        {"a stick a FUSE program serves", {FileSystemKind::Fuse, false, true, true}, false},
        {"a share mounted through FUSE (gvfs, kio-fuse)", {FileSystemKind::Fuse}, true},
        {"an NFS share", {FileSystemKind::Nfs}, true},
        {"an SMB share", {FileSystemKind::Smb}, true},
    };
    for (const Medium &m : media) {
        SCOPED_TRACE(m.what);
        QTemporaryDir dir;
        const QString target = dir.filePath(kData);
        WriteBytes(target, "data");
        QList<int> locks;
        for (const Planted &p : planted) {
            const QString path = dir.filePath(p.name);
            WriteBytes(path, "half a file");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-p.age), QFileDevice::FileModificationTime));
            if (p.locked) {
                locks.append(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
            }
        }
        FileSystemCalls calls;
        calls.fileSystem = [&m](int) { return m.facts; };
        SetFileSystemCalls(calls);
        RemoveLeftoverTemporaries(target);
        SetFileSystemCalls({});
        for (int fd : locks)
            ::close(fd);
        const QStringList left = hiddenFiles(dir);
        for (const Planted &p : planted)
            EXPECT_EQ(!left.contains(p.name), m.share ? p.goesOnAShare : p.goesHere) << p.what;
        EXPECT_EQ(ReadAll(target), QByteArray("data"));
    }
}

// The new file a write makes carries the writer's process id.
TEST(WriteLeftovers, ANewFileIsNamedForItsWriter)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(kData);
    std::unique_ptr<FileWriter> w = NewSystemFileWriter();
    ASSERT_TRUE(w->begin(target, {}));
    const QStringList during = hiddenFiles(dir);
    ASSERT_EQ(during.size(), 1);
    EXPECT_EQ(TemporaryWriterPid(kData, during[0]), QCoreApplication::applicationPid());
    EXPECT_EQ(RemoveLeftoverTemporaries(target), 0);
    w->discard();
    EXPECT_EQ(hiddenFiles(dir), QStringList());
}

// A file written as a stream (a printed PDF) sweeps the same way: what a
// killed print of it left goes when it is printed again.
TEST(WriteLeftovers, AStreamedWriteRemovesTheLeftoversOfItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Report.pdf"));
    const QString leftover = QStringLiteral(".Report.pdf.%1-abc.tmp").arg(EndedProcess());
    WriteBytes(dir.filePath(leftover), "half a report");
    SafeWriteDevice pdf(target);
    ASSERT_TRUE(pdf.begin());
    ASSERT_EQ(pdf.write("%PDF-1.4"), 8);
    ASSERT_TRUE(pdf.commit()) << pdf.failure().toStdString();
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names, QStringList {QStringLiteral("Report.pdf")});
    EXPECT_EQ(ReadAll(target), QByteArray("%PDF-1.4"));
}

// A name near the file system's limit: the temporary name beside it takes
// only the start of it, with a digest of the whole, and still fits.
TEST(LongNames, TheTemporaryNameFitsTheFoldersLimit)
{
    const QString e = QString::fromUtf8("\xc3\xa9");   // two bytes
    struct Case {
        QString name;
        bool whole;   // the temporary name takes the whole name
    } cases[] = {
        {kData, true},
        {QString(231, u'a'), true},
        {QString(232, u'a'), false},
        {QString(246, u'a') + QStringLiteral(".xml"), false},   // 250 bytes
        {QString(251, u'a') + QStringLiteral(".xml"), false},   // 255 bytes
        {e.repeated(125) + QStringLiteral(".xml"), false},   // 254 bytes, never cut in a character
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString stem = TemporaryStem(c.name, 255);
        EXPECT_EQ(stem == c.name, c.whole);
        const QString longest = QStringLiteral(".") + stem + QStringLiteral(".4194304-1z141z3.tmp");
        EXPECT_LE(QFile::encodeName(longest).size(), 255);
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(stem)), stem);
        EXPECT_TRUE(c.whole || c.name.startsWith(stem.left(stem.size() - 9)));
        EXPECT_EQ(TemporaryWriterPid(c.name, QStringLiteral(".") + stem + QStringLiteral(".42-k3x9a.tmp"), 255), 42);
    }
    // Two long names that begin alike keep temporary names of their own.
    const QString a = QString(246, u'a') + QStringLiteral("1.xml");
    const QString b = QString(246, u'a') + QStringLiteral("2.xml");
    EXPECT_NE(TemporaryStem(a, 255), TemporaryStem(b, 255));
    EXPECT_EQ(TemporaryWriterPid(a, QStringLiteral(".") + TemporaryStem(b, 255) + QStringLiteral(".42-k.tmp"), 255),
              -1);
}

TEST(LongNames, AFileOf250And255BytesIsWrittenAndItsLeftoversFound)
{
    for (const int length : {250, 255}) {
        SCOPED_TRACE(length);
        QTemporaryDir dir;
        const QString name = QString(length - 4, u'b') + QStringLiteral(".xml");
        const QString path = dir.filePath(name);
        WriteBytes(path, "old");
        const WriteResult first = WriteFileWhole(path, QByteArray("new"));
        ASSERT_TRUE(first.ok()) << first.error.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("new"));
        // A new file of that length, too.
        const QString fresh = dir.filePath(QString(length - 4, u'c') + QStringLiteral(".xml"));
        ASSERT_TRUE(WriteFileWhole(fresh, QByteArray("fresh")).ok());
        EXPECT_EQ(ReadAll(fresh), QByteArray("fresh"));
        // What a killed writer of it left is found and removed.
        const QString left = dir.filePath(QStringLiteral(".") + TemporaryStem(name, 255)
                                          + QStringLiteral(".%1-k3x9a.tmp").arg(EndedProcess()));
        WriteBytes(left, "half");
        ASSERT_TRUE(QFile::exists(left));
        EXPECT_EQ(RemoveLeftoverTemporaries(path), 1);
        EXPECT_FALSE(QFile::exists(left));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}
