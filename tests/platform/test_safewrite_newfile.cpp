// A write that may only make a new file: whatever has the name, before the
// write or while its bytes go in, is left as it was.
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const WriteOptions kNewOnly {true, 0640};

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList everyName(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The system writer, with one more file put at the target's name while the
// bytes go in: another program that takes the name at that moment.
class NameTakenMeanwhile : public ForwardingWriter {
public:
    explicit NameTakenMeanwhile(QByteArray theirs) : m_theirs(std::move(theirs)) { }
    bool begin(const QString &target, const WriteOptions &options) override
    {
        m_target = target;
        return ForwardingWriter::begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override
    {
        if (!QFileInfo::exists(m_target))
            WriteBytes(m_target, m_theirs);
        return ForwardingWriter::write(data, size);
    }

private:
    QByteArray m_theirs;
    QString m_target;
};

// A medium without hard links, whose rename will not refuse to replace
// either: exFAT answers a link with EPERM and RENAME_NOREPLACE with EINVAL.
class NoLinksNorNoReplace {
public:
    NoLinksNorNoReplace()
    {
        FileSystemCalls calls;
        calls.link = [this](const QByteArray &, const QByteArray &) {
            ++refused;
            errno = EPERM;
            return -1;
        };
        calls.renameNoReplace = [this](const QByteArray &, const QByteArray &) {
            ++refused;
            errno = EINVAL;
            return -1;
        };
        SetFileSystemCalls(calls);
    }
    ~NoLinksNorNoReplace() { SetFileSystemCalls({}); }
    NoLinksNorNoReplace(const NoLinksNorNoReplace &) = delete;
    NoLinksNorNoReplace &operator=(const NoLinksNorNoReplace &) = delete;
    int refused = 0;
};

}   // namespace

TEST(NewFileWrite, MakesTheFileWithItsBytesAndTheModeAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books (unsaved 2026-12-14 10.31).xml"));
    const mode_t before = ::umask(0077);   // the mode asked is kept whatever the umask
    const WriteResult r = WriteFileWhole(path, QList<QByteArray> {"<?xml", " version=\"1.0\"?>"}, kNewOnly);
    ::umask(before);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("<?xml version=\"1.0\"?>"));
    EXPECT_EQ(modeOf(path), 0640);
    // Only the file itself: no temporary name stays beside it.
    EXPECT_EQ(everyName(dir), QStringList {QFileInfo(path).fileName()});
}

// A file, a link to a file, and a link that leads nowhere all hold the name.
TEST(NewFileWrite, NeverWritesOverWhatHasTheName)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("Other.xml"));
    WriteBytes(other, "their books");
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"a file", [](const QString &p) { WriteBytes(p, "their books"); }},
        {"a link to a file",
         [&](const QString &p) { ASSERT_EQ(::symlink("Other.xml", QFile::encodeName(p)), 0); }},
        {"a link to nothing",
         [](const QString &p) { ASSERT_EQ(::symlink("Gone.xml", QFile::encodeName(p)), 0); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("Taken %1.xml").arg(++n));
        c.make(path);
        const QByteArray bytesBefore = ReadAll(path);
        const int modeBefore = modeOf(path);
        const WriteResult r = WriteFileWhole(path, QByteArray("my changes"), kNewOnly);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error, QString::fromLocal8Bit(std::strerror(EEXIST))) << c.what;
        EXPECT_EQ(ReadAll(path), bytesBefore) << c.what;
        EXPECT_EQ(modeOf(path), modeBefore) << c.what;
    }
    EXPECT_EQ(ReadAll(other), QByteArray("their books"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Gone.xml"))));
    EXPECT_EQ(everyName(dir).size(), 4) << everyName(dir).join(u' ').toStdString();
}

// The name free when the write begins but taken before the bytes are placed:
// the other file stays, the write fails, and no temporary name is left.
TEST(NewFileWrite, ANameTakenWhileTheBytesGoInIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books (unsaved).xml"));
    SetFileWriterFactory([] { return std::make_unique<NameTakenMeanwhile>("their books"); });
    const WriteResult r = WriteFileWhole(path, QByteArray("my changes"), kNewOnly);
    SetFileWriterFactory({});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(ReadAll(path), QByteArray("their books"));
    EXPECT_EQ(everyName(dir), QStringList {QFileInfo(path).fileName()});

    // The same write without the new-file mode replaces it, as a save does:
    // the test above tells the two apart.
    SetFileWriterFactory([] { return std::make_unique<NameTakenMeanwhile>("their books"); });
    QFile::remove(path);
    EXPECT_TRUE(WriteFileWhole(path, QByteArray("my changes")).ok());
    SetFileWriterFactory({});
    EXPECT_EQ(ReadAll(path), QByteArray("my changes"));
}

// Where the medium gives neither a hard link nor a rename that refuses to
// replace (exFAT), the new file still takes a free name, whole and with the
// mode asked, and nothing else: a name taken before or while the bytes go
// in stays as it was, and no temporary name is left.
TEST(NewFileWrite, WhereLinksAndRenamesThatRefuseToReplaceAreRefusedAFreeNameIsStillTaken)
{
    NoLinksNorNoReplace medium;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books (unsaved 2026-12-14 10.31).xml"));
    const WriteResult made = WriteFileWhole(path, QByteArray("my changes"), kNewOnly);
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(medium.refused, 2) << "both ways were tried first";
    EXPECT_EQ(ReadAll(path), QByteArray("my changes"));
    EXPECT_EQ(modeOf(path), 0640);
    EXPECT_EQ(everyName(dir), QStringList {QFileInfo(path).fileName()});

    const WriteResult again = WriteFileWhole(path, QByteArray("other changes"), kNewOnly);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(ReadAll(path), QByteArray("my changes"));

    const QString taken = dir.filePath(QStringLiteral("Taken meanwhile.xml"));
    SetFileWriterFactory([] { return std::make_unique<NameTakenMeanwhile>("their books"); });
    const WriteResult meanwhile = WriteFileWhole(taken, QByteArray("my changes"), kNewOnly);
    SetFileWriterFactory({});
    EXPECT_FALSE(meanwhile.ok());
    EXPECT_EQ(ReadAll(taken), QByteArray("their books"));
    EXPECT_EQ(everyName(dir).size(), 2) << everyName(dir).join(u' ').toStdString();
}

// A name the medium does not take (exFAT and FAT answer ENOENT or EINVAL
// for a ':' or a '?', NTFS mounted with windows_names EINVAL) is said as
// that, naming the medium where it is known; any other failure to make the
// file keeps the system's words. Nothing is made.
TEST(NewFileWrite, ANameTheMediumDoesNotTakeIsSaidAsSuch)
{
    const struct {
        const char *name;
        QString format;
        int code;
        const char *said;
    } cases[] = {
        {"Books: 2026?.xml", QStringLiteral("exFAT"), ENOENT, "exFAT does not take : ? \" * < > | in a name"},
        {"Books: 2026?.xml", QStringLiteral("NTFS"), EINVAL, "NTFS does not take : ? \" * < > | in a name"},
        {"Books|2026.xml", QString(), EINVAL,
         "The disk that holds the folder does not take : ? \" * < > | in a name"},
        {"Books 2026.xml", QStringLiteral("exFAT"), ENOENT, nullptr},
        {"Books: 2026?.xml", QStringLiteral("exFAT"), EACCES, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.code);
        FileSystemCalls calls;
        const FileSystemFacts facts {FileSystemKind::Local, false, true, false, c.format};
        calls.fileSystem = [facts](int) { return facts; };
        calls.create = [&c](const QByteArray &, int, unsigned) {
            errno = c.code;
            return -1;
        };
        SetFileSystemCalls(calls);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        for (const WriteOptions &options : {WriteOptions {}, kNewOnly}) {
            const WriteResult r = WriteFileWhole(path, QByteArray("my changes"), options);
            EXPECT_EQ(r.failure, WriteResult::Failure::Create);
            EXPECT_EQ(r.error.toStdString(),
                      c.said ? std::string(c.said) : QString::fromLocal8Bit(std::strerror(c.code)).toStdString());
        }
        SetFileSystemCalls({});
        EXPECT_TRUE(everyName(dir).isEmpty()) << everyName(dir).join(u' ').toStdString();
    }
}
