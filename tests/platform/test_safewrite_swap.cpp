// A file held by what it is, written in its own place only: the reader reads
// the file held, the writer swaps the new file in only for the version it is
// to replace, and the file written is held by the descriptor that wrote it.
// A sync client renames another version over the name at the worst moments.
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/RemoveName.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"

#include "support/FileBytes.h"
#include "support/StandInShare.h"
#include "support/SyncClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends to the file itself, as a program that edits in place does.
void AppendInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Puts another file with `bytes` at the name, with the time of writing the
// file there had, as `cp -p --remove-destination`, `rsync -t` or a sync
// client that stamps the other computer's time leaves it.
void CopyOverKeepingTime(const QString &path, const QByteArray &bytes)
{
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    RenameOver(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A folder with one file in it, "Books.xml".
class SafeWriteSwap : public ::testing::Test {
protected:
    QString Books(const QByteArray &bytes)
    {
        WriteBytes(books, bytes);
        return books;
    }
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
};

}   // namespace

// Whatever happens to the name between the last look and the swap, the
// file there keeps its name and its bytes, and the write fails as Changed.
TEST_F(SafeWriteSwap, OnlyTheVersionToReplaceIsReplaced)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> meanwhile;
        QByteArray left;   // at the name afterwards; empty: nothing there
    };
    const Case cases[] = {
        {"nothing happens", [](const QString &) {}, "new books"},
        {"another version renamed over it", [](const QString &p) { RenameOver(p, "other version"); },
         "other version"},
        {"written in place", [](const QString &p) { AppendInPlace(p, " and more"); }, "old books and more"},
        {"another file of the same size and time of writing put in its place",
         [](const QString &p) { CopyOverKeepingTime(p, "OLD BOOKS"); }, "OLD BOOKS"},
        {"deleted", [](const QString &p) { QFile::remove(p); }, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(books);
        const std::unique_ptr<HeldFile> held = HeldFile::Hold(Books("old books"));
        ASSERT_TRUE(held);
        WriteOptions options;
        options.replaces = held->version();
        WriteResult result;
        {
            AtMoment landing(FileMoment::Swap, [&] { c.meanwhile(books); });
            result = WriteFileWhole(books, QByteArray("new books"), options);
        }
        const bool replaced = c.left == "new books";
        EXPECT_EQ(result.ok(), replaced) << result.error.toStdString();
        EXPECT_EQ(result.failure, replaced ? WriteResult::Failure::None : WriteResult::Failure::Changed);
        EXPECT_EQ(QFile::exists(books), !c.left.isEmpty());
        if (!c.left.isEmpty()) {
            EXPECT_EQ(ReadAll(books), c.left);
        }
        // Neither the new file nor the one swapped out is left under a
        // temporary name.
        EXPECT_EQ(Names(), c.left.isEmpty() ? QStringList() : QStringList {QStringLiteral("Books.xml")});
    }
}

// The version a save swapped out whose name cannot be removed stays beside
// the file, whole: the save goes through and says so, naming it, and the
// sweep of the next open or save takes it once it is a leftover (no window
// holds it, and its writer is gone or it was written over a minute ago).
TEST_F(SafeWriteSwap, AVersionSwappedOutThatCannotBeRemovedIsSaidAndSweptLater)
{
    std::unique_ptr<HeldFile> held = HeldFile::Hold(Books("old books"));
    ASSERT_TRUE(held);
    WriteOptions options;
    options.replaces = held->version();
    NameRemovalCalls refused;
    refused.unlink = [](const QByteArray &) {
        errno = EACCES;
        return -1;
    };
    SetNameRemovalCalls(refused);
    const WriteResult result = WriteFileWhole(books, QByteArray("new books"), options);
    SetNameRemovalCalls({});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(ReadAll(books), "new books");
    const QStringList names = Names();
    ASSERT_EQ(names.size(), 2) << names.join(u' ').toStdString();
    const QString aside = names.first();
    EXPECT_EQ(ReadAll(dir.filePath(aside)), "old books");
    EXPECT_EQ(result.notice.toStdString(),
              QStringLiteral("\"Books.xml\" was saved, but the version it replaced could not be removed (%1): it "
                             "stays beside it as the hidden file \"%2\", and is removed when \"Books.xml\" is "
                             "next opened or saved.")
                  .arg(SystemErrorText(EACCES), aside)
                  .toStdString());

    EXPECT_EQ(RemoveLeftoverTemporaries(books), 0) << "held, and its writer runs";
    held.reset();
    EXPECT_EQ(RemoveLeftoverTemporaries(books), 0) << "its writer runs, and it was written just now";
    const QByteArray left = QFile::encodeName(dir.filePath(aside));
    struct stat st;
    ASSERT_EQ(::stat(left.constData(), &st), 0);
    const struct timespec twoMinutesBefore[2] = {st.st_atim, {st.st_mtim.tv_sec - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, left.constData(), twoMinutesBefore, 0), 0);
    EXPECT_EQ(RemoveLeftoverTemporaries(books), 1);
    EXPECT_EQ(Names(), QStringList {QStringLiteral("Books.xml")});
}

// A share may answer the remove of the version replaced wrongly for a
// moment: kio-fuse answers ENOENT while its cache still lists the file, or
// the file goes a moment after an error. The save looks again and says a
// version left only when one is still there; one that stays is said, after
// a bounded number of tries. Both where the names are swapped and where
// the version is set aside first (a medium that cannot swap them).
TEST_F(SafeWriteSwap, AVersionIsSaidLeftOnlyWhenItIsStillThere)
{
    struct Case {
        const char *name;
        // The remove's answer at its n-th call (from 0).
        std::function<int(const QByteArray &name, int call)> unlink;
        bool left;
    };
    const auto failing = [](int code) {
        errno = code;
        return -1;
    };
    const Case cases[] = {
        {"not there, says the share, while it still lists it, then removed",
         [&](const QByteArray &name, int call) { return call == 0 ? failing(ENOENT) : ::unlink(name.constData()); },
         false},
        {"removed, and an error answered", [&](const QByteArray &name, int) {
             ::unlink(name.constData());
             return failing(EIO);
         },
         false},
        {"an error, the file gone a moment later", [&](const QByteArray &name, int call) {
             if (call > 0)
                 ::unlink(name.constData());
             return failing(call == 0 ? EIO : ENOENT);
         },
         false},
        {"refused for good", [&](const QByteArray &, int) { return failing(EACCES); }, true},
    };
    for (const bool setAside : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (setAside ? " (set aside)" : " (swapped)"));
            for (const QString &name : Names())
                QFile::remove(dir.filePath(name));
            std::optional<StandInShare> share;
            if (setAside) {
                share.emplace();
                share->exchangeRefused = true;
                share->identityPerName = false;
            }
            std::unique_ptr<HeldFile> held = HeldFile::Hold(Books("old books"));
            ASSERT_TRUE(held);
            WriteOptions options;
            options.replaces = held->version();
            int calls = 0;
            NameRemovalCalls removal;
            removal.unlink = [&](const QByteArray &name) { return c.unlink(name, calls++); };
            SetNameRemovalCalls(removal);
            const WriteResult result = WriteFileWhole(books, QByteArray("new books"), options);
            SetNameRemovalCalls({});
            ASSERT_TRUE(result.ok()) << result.error.toStdString();
            EXPECT_EQ(ReadAll(books), "new books");
            const QStringList names = Names();
            EXPECT_EQ(names.size(), c.left ? 2 : 1) << names.join(u' ').toStdString();
            EXPECT_EQ(result.notice.isEmpty(), !c.left) << result.notice.toStdString();
            if (c.left) {
                EXPECT_TRUE(result.notice.contains(SystemErrorText(EACCES))) << result.notice.toStdString();
                EXPECT_LE(calls, 8) << "the tries are bounded";
            }
        }
    }
}

// The file written is held by the descriptor that wrote it: a version
// renamed over it a moment after the swap is not taken for it.
TEST_F(SafeWriteSwap, TheFileWrittenIsHeldByItsOwnDescriptor)
{
    Books("old books");
    std::unique_ptr<HeldFile> written;
    WriteOptions options;
    options.written = &written;
    std::optional<FileVersion> justWritten;
    {
        AtMoment landing(FileMoment::Swapped, [&] {
            justWritten = VersionOf(books);
            RenameOver(books, "other version");
        });
        ASSERT_TRUE(WriteFileWhole(books, QByteArray("new books"), options).ok());
    }
    ASSERT_TRUE(written);
    ASSERT_TRUE(justWritten);
    // The file, and its bytes as written (the name taken from it moved its
    // change time since).
    EXPECT_EQ(written->identity(), justWritten->identity);
    EXPECT_TRUE(written->stamp().sameWrite(justWritten->stamp));
    EXPECT_FALSE(written->isAt(books));
    EXPECT_EQ(written->stamp().size, 9);
    EXPECT_TRUE(written->hasLock());
    EXPECT_EQ(ReadAll(books), "other version");

    // Without anything meanwhile, the file held is the file at the name, as
    // it is there, its lock flag set since.
    options.replaces = VersionOf(books);
    ASSERT_TRUE(WriteFileWhole(books, QByteArray("newer books"), options).ok());
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->setLocked(true));
    EXPECT_EQ(VersionOf(books), written->version());
}

// A file read through its holder is the file held, whatever has the name.
TEST_F(SafeWriteSwap, AHeldFileIsReadThroughItsOwnDescriptor)
{
    const std::unique_ptr<HeldFile> held = HeldFile::Open(Books("the books read"));
    ASSERT_TRUE(held);
    RenameOver(books, "another version");
    FileToRead file;
    ASSERT_TRUE(file.openToRead(*held)) << file.why().toStdString();
    EXPECT_EQ(file.readAll(), "the books read");
    file.close();
    // Twice: each read starts at the start.
    ASSERT_TRUE(file.openToRead(*held));
    EXPECT_EQ(file.readAll(), "the books read");
}

// The stamp follows the holder's own lock flag, never a change of another
// program's: an edit in place of the same size with its time of writing set
// back still shows, by the change time, even after the flag moved since.
TEST_F(SafeWriteSwap, TheStampFollowsTheOwnFlagButNotAnotherProgramsEdit)
{
    const std::unique_ptr<HeldFile> held = HeldFile::Hold(Books("the books"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->setLocked(true));
    ASSERT_TRUE(held->setLocked(false));
    EXPECT_EQ(VersionOf(books), held->version());

    // Another program gives the file other permissions and back (a sync
    // client the other computer's): only the change time moves. Without
    // the bytes held to compare, that is a change; with them, none.
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0644), 0);
    EXPECT_NE(VersionOf(books), held->version());
    EXPECT_FALSE(held->lookAtName().same());
    held->setDigest(ContentDigest::of("the books"));
    EXPECT_TRUE(held->lookAtName().same());
    EXPECT_EQ(VersionOf(books), held->version()) << "the stamp took the new change time";

    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(books).constData(), &before), 0);
    const int fd = ::open(QFile::encodeName(books).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "THE", 3, 0), 3);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    const std::optional<FileVersion> edited = VersionOf(books);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->stamp.sameWrite(held->stamp())) << "size and time of writing alone do not tell";
    EXPECT_NE(edited->stamp, held->stamp());
    EXPECT_FALSE(held->lookAtName().same());

    ASSERT_TRUE(held->setLocked(true));
    EXPECT_NE(VersionOf(books)->stamp, held->stamp());
    EXPECT_FALSE(held->lookAtName().same());
}

// The same bytes are the same books, whatever moved: the time of writing
// (touch), the file itself (a copy put in its place with its time, as a
// restore from a backup or `cp -p --remove-destination` does; a new file
// renamed over it, as `rsync -aI` does). From then on the holder holds the
// file that has the name. Other bytes of the same size, in place or in a
// new file with the old time, are another version.
TEST_F(SafeWriteSwap, TheSameBytesUnderANewStampOrInANewFileAreTheSameVersion)
{
    const QByteArray bytes = "the books as read";
    auto touch = [](const QString &p) {
        const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 5, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), later, 0), 0);
    };
    struct Case {
        const char *name;
        std::function<void(const QString &)> tool;
        bool same;
    };
    const Case cases[] = {
        {"touch", touch, true},
        {"a copy put in its place with its time", [&](const QString &p) { CopyOverKeepingTime(p, bytes); }, true},
        {"a new file renamed over it", [&](const QString &p) { RenameOver(p, bytes); touch(p); }, true},
        {"other bytes in a new file with its time",
         [](const QString &p) { CopyOverKeepingTime(p, "THE BOOKS AS READ"); }, false},
        {"other bytes in place, touched",
         [&](const QString &p) {
             WriteBytesInPlace(p, "THE BOOKS AS READ");
             touch(p);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(books);
        const std::unique_ptr<HeldFile> held = HeldFile::Hold(Books(bytes));
        ASSERT_TRUE(held);
        held->setDigest(ContentDigest::of(bytes));
        ASSERT_TRUE(held->setLocked(true));
        c.tool(books);
        ASSERT_NE(VersionOf(books), held->version());
        const bool inPlace = held->isAt(books);
        EXPECT_EQ(held->lookAtName().same(), c.same);
        EXPECT_EQ(held->isAt(books), c.same || inPlace) << "the file at the name is held from then on";
        if (!c.same)
            continue;
        EXPECT_EQ(VersionOf(books), held->version());
        EXPECT_TRUE(held->hasLock());
        // Held as the file it now is, with the lock flag the holder had set:
        // a write that replaces that version goes through.
        EXPECT_TRUE(IsLocked(books));
        ASSERT_TRUE(held->setLocked(false));
        WriteOptions options;
        options.replaces = held->version();
        EXPECT_TRUE(WriteFileWhole(books, QByteArray("saved"), options).ok());
        EXPECT_EQ(ReadAll(books), "saved");
    }
}
