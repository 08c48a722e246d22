// A write that may only make a new file: whatever has the name, before the
// write or while its bytes go in, is left as it was.
#include "platform/SafeWrite.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
