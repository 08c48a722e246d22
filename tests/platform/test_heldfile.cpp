// A file held by what it is: its lock flag, identity and permissions follow
// the file wherever it is moved, and its lock shows to every other open of
// it, in another process too.
#include "platform/HeldFile.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}   // namespace

TEST(HeldFile, TheFlagFollowsTheFileItHoldsAndNeverTheName)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    const QString moved = dir.filePath(QStringLiteral("Moved.xml"));
    WriteBytes(books, "the books");
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0640), 0);
    std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->isAt(books));
    ASSERT_TRUE(held->setLocked(true));
    EXPECT_EQ(modeOf(books), 0440);

    ASSERT_TRUE(QFile::rename(books, moved));
    WriteBytes(books, "another file at the old name");
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0444), 0);
    EXPECT_FALSE(held->isAt(books));
    EXPECT_TRUE(held->isAt(moved));
    EXPECT_TRUE(held->isLocked());
    ASSERT_TRUE(held->setLocked(false));
    EXPECT_EQ(modeOf(moved), 0640);
    EXPECT_EQ(modeOf(books), 0444) << "the file at the old name is untouched";
    EXPECT_EQ(held->stamp().size, 9);
}

// Asked at another name than its own (Backup or Save As given the held file
// renamed): the file held is there when the file at that name is the one
// held and holds the bytes held, whatever a rename did to its change time;
// a copy of those bytes is another file. The holder takes nothing from it.
TEST(HeldFile, AnotherNameIsAskedWhetherItHoldsTheFileHeld)
{
    using State = HeldFile::NameLook::State;
    const QByteArray bytes = "<Entry amount=\"25.00\"/>";
    const struct {
        const char *what;
        std::function<void(const QString &books, const QString &other)> doIt;
        State expected;
    } cases[] = {
        {"the held file renamed", [](const QString &books, const QString &other) { QFile::rename(books, other); },
         State::Same},
        {"renamed, then changed in place to the same size",
         [](const QString &books, const QString &other) {
             QFile::rename(books, other);
             QFile file(other);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.seek(15));
             ASSERT_EQ(file.write("5"), 1);   // 25.00 made 25.05
             file.close();
             struct stat st;
             ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
             const struct timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), later, 0), 0);
         },
         State::Changed},
        {"a copy of the bytes held",
         [](const QString &books, const QString &other) { ASSERT_TRUE(QFile::copy(books, other)); }, State::Changed},
        {"nothing at the name", [](const QString &, const QString &) {}, State::Gone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        const QString other = dir.filePath(QStringLiteral("Renamed.xml"));
        WriteBytes(books, bytes);
        std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
        ASSERT_TRUE(held);
        held->setDigest(ContentDigest::of(bytes));
        const FileStamp before = held->stamp();
        c.doIt(books, other);
        EXPECT_EQ(int(held->lookAt(other).state), int(c.expected));
        EXPECT_EQ(held->stamp(), before) << "a look at another name takes nothing";
        EXPECT_EQ(held->path(), books);
    }
}

TEST(HeldFile, ADeletedFileStillLendsItsPermissions)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(books, "private");
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0600), 0);
    std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->setLocked(true));
    ASSERT_TRUE(QFile::remove(books));
    EXPECT_EQ(PermissionsOf(books), FilePermissions());
    const FilePermissions lent = held->permissions();
    EXPECT_EQ(lent.mode, 0600) << std::oct << lent.mode << ": without the lock flag";
    EXPECT_EQ(lent.group, qint64(::getegid()));
}

// The lock, as another process sees it: held while the holder lives, free
// once it is gone; a second holder finds it taken and goes on without it.
TEST(HeldFile, ItsLockShowsToAnotherProcess)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(books, "the books");
    auto seenByAnotherProcess = [&] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(LockHeldElsewhere(books) ? 1 : 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    EXPECT_FALSE(seenByAnotherProcess());
    {
        std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->hasLock());
        EXPECT_TRUE(seenByAnotherProcess());
        EXPECT_TRUE(LockHeldElsewhere(books));
        std::unique_ptr<HeldFile> second = HeldFile::Hold(books);
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->hasLock());
        EXPECT_EQ(second->identity(), held->identity());
    }
    EXPECT_FALSE(seenByAnotherProcess());
    EXPECT_FALSE(LockHeldElsewhere(books));
}

TEST(HeldFile, OnlyARegularFileIsHeld)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString why;
    EXPECT_FALSE(HeldFile::Hold(fifo, &why));
    EXPECT_EQ(why, QStringLiteral("it is a named pipe, not a file"));
    EXPECT_FALSE(HeldFile::Hold(dir.filePath(QStringLiteral("none")), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(LockHeldElsewhere(fifo));
}

// The look at the bytes of the version a swap put aside reads the file at
// that name itself, never one a link there leads to: a link to a file
// with the very bytes is not the version.
TEST(HeldFile, TheBytesAtANameAreNeverThoseALinkLeadsTo)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    const QString link = dir.filePath(QStringLiteral("Aside.xml"));
    const QByteArray bytes = "<Entry amount=\"25.00\" description=\"Rent\"/>";
    WriteBytes(books, bytes);
    std::optional<FileVersion> version = VersionOf(books);
    ASSERT_TRUE(version);
    // A stamp in whole seconds, as sshfs gives it: only the bytes tell.
    version->stamp.modifiedNs -= version->stamp.modifiedNs % 1000000000;
    version->stamp.changedNs -= version->stamp.changedNs % 1000000000;
    const QByteArray digest = ContentDigest::of(bytes);
    ASSERT_TRUE(BytesMustTell(*version, digest));
    EXPECT_TRUE(HoldsBytesOf(books, *version, digest)) << "the file itself";
    EXPECT_FALSE(HoldsBytesOf(books, *version, ContentDigest::of("other")));
    ASSERT_EQ(::symlink(QFile::encodeName(books).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(HoldsBytesOf(link, *version, digest)) << "a link to it";
}
