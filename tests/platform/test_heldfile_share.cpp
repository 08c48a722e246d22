// The data file's holder on a network file system, through a stand-in for
// one: a share that keeps one inode number per name whatever file has it,
// answers a read with ENOTCONN or EIO, gives a dead descriptor after a drop,
// and says what kind of file system it is. What is at the name is always
// asked at the name.
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"
#include "platform/Uninterrupted.h"

#include "support/FileBytes.h"
#include "support/HeldSave.h"
#include "support/LeavingCarrier.h"
#include "support/StandInShare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Another computer's save: a new file renamed over the name.
void SaveFromAnotherComputer(const QString &path, const QByteArray &bytes)
{
    const QString temp = path + QStringLiteral(".other");
    WriteBytes(temp, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()), 0);
}

// Moves the file's time of writing on by a second, its bytes untouched.
void Touch(const QString &path)
{
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    struct timeval times[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

const QByteArray kBooks = "<Entry amount=\"25.00\" description=\"Rent\"/>";

// The books at `books` with the permission bits `mode`, held (through the
// stand-in share installed) and read as a window holds them, the lock flag
// set.
std::unique_ptr<HeldFile> HeldAndFlagged(const QString &books, mode_t mode)
{
    WriteBytes(books, kBooks);
    EXPECT_EQ(::chmod(QFile::encodeName(books).constData(), mode), 0);
    std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
    EXPECT_TRUE(held && held->setLocked(true));
    return held;
}

}   // namespace

// What another computer did to the books, and what the holder says of the
// file at the name: a change of the bytes is a change whatever the identity
// and the size say, the same bytes are the same books.
TEST(HeldFileOnAShare, WhatIsAtTheNameIsAskedAtTheName)
{
    using State = HeldFile::NameLook::State;
    struct Case {
        const char *what;
        std::function<void(const QString &path, StandInShare &share)> doIt;
        State expected;
    };
    const QByteArray sameSize = "<Entry amount=\"52.00\" description=\"Rent\"/>";
    ASSERT_EQ(sameSize.size(), kBooks.size());
    const Case cases[] = {
        {"nothing", [](const QString &, StandInShare &) {}, State::Same},
        {"touched", [](const QString &path, StandInShare &) { Touch(path); }, State::Same},
        {"the same bytes saved again", [](const QString &path, StandInShare &) { SaveFromAnotherComputer(path, kBooks); },
         State::Same},
        {"other bytes of the same size saved",
         [&](const QString &path, StandInShare &) {
             SaveFromAnotherComputer(path, sameSize);
             Touch(path);
         },
         State::Changed},
        {"other bytes of the same size, the time kept",
         [&](const QString &path, StandInShare &) {
             struct stat st;
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
             SaveFromAnotherComputer(path, sameSize);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         State::Changed},
        {"a longer file saved", [](const QString &path, StandInShare &) { SaveFromAnotherComputer(path, kBooks + "\n"); },
         State::Changed},
        {"deleted", [](const QString &path, StandInShare &) { ASSERT_TRUE(QFile::remove(path)); }, State::Gone},
        {"the share dropped", [](const QString &, StandInShare &share) { share.unreachable = true; },
         State::Unreachable},
        {"a read at the name answered EIO",
         [](const QString &path, StandInShare &share) {
             Touch(path);
             share.readError = EIO;
         },
         State::Unreachable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(books, kBooks);
        StandInShare share;
        std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
        ASSERT_TRUE(held);
        c.doIt(books, share);
        const HeldFile::NameLook look = held->lookAtName();
        EXPECT_EQ(int(look.state), int(c.expected));
        if (c.expected == State::Same) {
            ASSERT_TRUE(look.found);
            EXPECT_EQ(look.found->stamp, held->stamp()) << "the stamp of the file at the name is taken";
        }
    }
}

// A change of mode through the descriptor may land on whatever file has the
// name on a share: the flag is set only on the file held while it is the
// one at the name.
TEST(HeldFileOnAShare, TheFlagNeverLandsOnAnotherComputersFile)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
    ASSERT_TRUE(held);
    EXPECT_EQ(modeOf(books), 0444);
    EXPECT_TRUE(held->flagIsOwn());
    ASSERT_TRUE(held->setLocked(false));
    EXPECT_EQ(modeOf(books), 0644);

    SaveFromAnotherComputer(books, "<Entry amount=\"52.00\" description=\"Rent\"/>");
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0644), 0);
    EXPECT_FALSE(held->setLocked(true)) << "another computer's file has the name";
    EXPECT_EQ(modeOf(books), 0644);
    EXPECT_FALSE(held->flagIsOwn());
}

// A share that dropped and came back: the held descriptor answers nothing,
// the file at the name holds the bytes read. The holder takes it back, knows
// the flag on it as its own, and takes it off again.
TEST(HeldFileOnAShare, ADroppedShareThatCameBackIsTakenBackWithItsOwnFlag)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0640);
    ASSERT_TRUE(held);

    share.dead.insert(held->descriptor());
    share.unreachable = true;
    EXPECT_EQ(int(held->lookAtName().state), int(HeldFile::NameLook::State::Unreachable));
    EXPECT_FALSE(held->setLocked(false)) << "nothing is touched while the share is away";
    EXPECT_EQ(modeOf(books), 0440);

    share.unreachable = false;
    EXPECT_TRUE(held->isLocked()) << "the flag is read on the file taken back";
    EXPECT_FALSE(share.dead.contains(held->descriptor()));
    ASSERT_TRUE(held->setLocked(false)) << "its own flag comes off";
    EXPECT_EQ(modeOf(books), 0640);

    // Another computer's version at the name is not taken back.
    ASSERT_TRUE(held->setLocked(true));
    share.dead.insert(held->descriptor());
    SaveFromAnotherComputer(books, "<Entry amount=\"52.00\" description=\"Rent\"/>");
    Touch(books);
    EXPECT_EQ(int(held->lookAtName().state), int(HeldFile::NameLook::State::Changed));
    EXPECT_FALSE(held->setLocked(false));
}

// Another computer saved the very bytes again (a sync client's new file
// renamed over the name): the holder takes that file over as its own, and
// the window's flag goes on it, so the books are still marked open.
TEST(HeldFileOnAShare, AFileOfTheSameBytesTakenOverGetsTheWindowsFlag)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    share.identityPerName = false;
    std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
    ASSERT_TRUE(held && held->flagIsOwn());
    const std::optional<FileIdentity> before = IdentityOf(books);
    SaveFromAnotherComputer(books, kBooks);
    ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0644), 0);
    ASSERT_NE(IdentityOf(books), before);
    EXPECT_TRUE(held->lookAtName().same());
    EXPECT_EQ(held->identity(), IdentityOf(books)) << "the file at the name is held";
    EXPECT_EQ(modeOf(books), 0444) << "the window's flag is on it";
    EXPECT_TRUE(held->flagIsOwn());
    ASSERT_TRUE(held->setLocked(false));
    EXPECT_EQ(modeOf(books), 0644);
}

// Where the share accepts a change of mode and does not keep it (rclone's
// mount), the holder says the flag was not kept; where it keeps it, not.
TEST(HeldFileOnAShare, AFlagTheShareDoesNotKeepIsKnown)
{
    struct Case {
        const char *what;
        bool modeKept;
        int modeError;
        bool notKept;   // the holder knows nobody else is told by the flag
    };
    const Case cases[] = {
        {"kept", true, 0, false},
        {"taken and forgotten", false, 0, true},
        {"refused as kio-fuse does", true, ENOTTY, true},
        {"refused as gvfs does", true, EOPNOTSUPP, true},
        {"not this user's to change", true, EPERM, true},
        {"on a read-only medium", true, EROFS, true},
        // A share out of reach for a moment says nothing of the medium.
        {"the share did not answer", true, EIO, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool kept = c.modeKept && c.modeError == 0;
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(books, kBooks);
        ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), 0644), 0);
        StandInShare share;
        share.modeKept = c.modeKept;
        std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
        ASSERT_TRUE(held);
        share.modeError = c.modeError;
        EXPECT_EQ(held->setLocked(true), kept);
        EXPECT_EQ(held->flagNotKept(), c.notKept);
        EXPECT_EQ(held->isLocked(), kept);
        EXPECT_EQ(modeOf(books), kept ? 0444 : 0644);
    }
}

// Where another computer sees the lock: a local disk, or an NFS or SMB
// share where it was taken; never a FUSE folder.
TEST(HeldFileOnAShare, ItSaysItsFileSystemAndWhetherLocksAreShared)
{
    struct Case {
        FileSystemFacts facts;
        bool shared;
    };
    const Case cases[] = {
        {{FileSystemKind::Local, false}, true},
        {{FileSystemKind::Fuse, false}, false},
        {{FileSystemKind::Nfs, false}, true},
        {{FileSystemKind::Smb, true}, true},
    };
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(books, kBooks);
    for (const Case &c : cases) {
        SCOPED_TRACE(FileSystemWords(c.facts.kind).toStdString());
        StandInShare share;
        share.facts = c.facts;
        std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
        ASSERT_TRUE(held);
        ASSERT_TRUE(held->hasLock());
        EXPECT_EQ(held->fileSystem(), c.facts);
        EXPECT_EQ(held->locksAreShared(), c.shared);
    }
    // The system's own answer for a folder of this machine.
    std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->fileSystem().readOnly);
    EXPECT_NE(held->fileSystem().kind, FileSystemKind::Fuse);
}

TEST(HeldFileOnAShare, AnUnreachableShareIsToldFromAFileNotThere)
{
    for (const int code : {ENOTCONN, EIO, ESTALE, EHOSTDOWN, ETIMEDOUT})
        EXPECT_TRUE(IsUnreachableError(code)) << code;
    for (const int code : {0, ENOENT, ENOTDIR, EACCES, EROFS})
        EXPECT_FALSE(IsUnreachableError(code)) << code;
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    EXPECT_FALSE(CannotBeReached(books)) << "not there is not unreachable";
    StandInShare share;
    share.unreachable = true;
    EXPECT_TRUE(CannotBeReached(books));
    EXPECT_EQ(UnreachableText(books),
              QStringLiteral("The disk or network share that holds \"Books.xml\" cannot be reached."));
}

// A share that stops answering as the books are opened to be held (the
// open, or the look at the file just opened) is said as the share out of
// reach, never as a file that is not one, and nothing more is asked of it;
// another error of that look is said in the system's words.
TEST(HeldFileOnAShare, AnOpenWhoseShareStopsAnsweringIsSaidAsTheShare)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(books, kBooks);
    struct Case {
        const char *name;
        bool atOpen;   // else at the look at the file opened
        int code;
        QString said;
    };
    const Case cases[] = {
        {"the open gets no answer", true, ETIMEDOUT, UnreachableText(books)},
        {"the open meets a dropped share", true, EIO, UnreachableText(books)},
        {"the look gets no answer", false, ETIMEDOUT, UnreachableText(books)},
        {"the look meets a dropped share", false, ENOTCONN, UnreachableText(books)},
        {"the look fails otherwise", false, EOVERFLOW, QString::fromLocal8Bit(std::strerror(EOVERFLOW))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileSystemCalls calls;
        if (c.atOpen) {
            calls.open = [&c](const QByteArray &, int) {
                errno = c.code;
                return -1;
            };
        } else {
            calls.fstat = [&c](int, struct stat *) {
                errno = c.code;
                return -1;
            };
        }
        SetFileSystemCalls(calls);
        int looksAfter = 0;
        SetNameLookHook([&looksAfter](const QString &, bool byHolder) { looksAfter += byHolder ? 0 : 1; });
        QString why;
        EXPECT_FALSE(HeldFile::Open(books, &why));
        SetNameLookHook({});
        SetFileSystemCalls({});
        EXPECT_EQ(why.toStdString(), c.said.toStdString());
        EXPECT_EQ(looksAfter, 0) << "the name was asked again";
    }
}

namespace {

// Gives the file at `path` the time of writing `seconds`.
void SetWritten(const QString &path, time_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}   // namespace

// A disk that keeps times in whole seconds (sshfs; FAT) gives another
// computer's save of the same size, made in the second the window read the
// books, the stamp the window holds. The write that replaces the books then
// goes by their bytes: that save is never written over, and books nobody
// else changed are still written.
TEST(HeldFileOnAShare, ASaveInTheSameSecondIsToldByItsBytes)
{
    const QByteArray sameSize = "<Entry amount=\"52.00\" description=\"Rent\"/>";
    ASSERT_EQ(sameSize.size(), kBooks.size());
    struct Case {
        const char *what;
        bool sshfs;   // else a disk of this computer that swaps two names in one step (FAT)
        std::function<void(const QString &path)> doIt;
        bool written;
        // Done between the last look and the swap: only the bytes of the
        // file swapped out tell.
        bool atTheSwap = false;
    };
    const Case cases[] = {
        {"sshfs: nothing", true, [](const QString &) {}, true},
        {"sshfs: the same bytes saved again", true, [](const QString &path) { SaveFromAnotherComputer(path, kBooks); },
         true},
        {"sshfs: other bytes of the same size saved", true,
         [&](const QString &path) { SaveFromAnotherComputer(path, sameSize); }, false},
        {"sshfs: other bytes written in place", true,
         [&](const QString &path) { WriteBytesInPlace(path, sameSize); }, false},
        {"FAT: nothing", false, [](const QString &) {}, true},
        {"FAT: other bytes written in place", false,
         [&](const QString &path) { WriteBytesInPlace(path, sameSize); }, false},
        {"FAT: other bytes written in place after the last look", false,
         [&](const QString &path) { WriteBytesInPlace(path, sameSize); }, false, true},
    };
    const QByteArray mine = "<Entry amount=\"25.00\" description=\"Rent and more\"/>";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(books, kBooks);
        SetWritten(books, 1800000000);
        StandInShare share;
        share.wholeSeconds = true;
        share.identityPerName = c.sshfs;
        share.exchangeRefused = c.sshfs;
        std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
        ASSERT_TRUE(held);
        ASSERT_FALSE(held->stamp().tellsWritesApart());
        const auto doIt = [&] {
            c.doIt(books);
            SetWritten(books, 1800000000);
        };
        if (!c.atTheSwap)
            doIt();
        ASSERT_TRUE(held->lookAtName().same()) << "identity and stamp alone cannot tell";
        QByteArray there = ReadAll(books);
        SetFileMomentHook([&](FileMoment moment, const QString &) {
            if (moment == FileMoment::LastLooked && c.atTheSwap) {
                doIt();
                there = ReadAll(books);
            }
        });

        const WriteResult result = WriteFileWhole(books, mine, ReplacingHeld(*held));
        SetFileMomentHook({});
        EXPECT_EQ(result.ok(), c.written) << result.error.toStdString();
        EXPECT_EQ(ReadAll(books), c.written ? mine : there);
        if (!c.written) {
            // Found in the step that gives the name: a write at that moment.
            EXPECT_EQ(int(result.failure),
                      int(c.atTheSwap ? WriteResult::Failure::SavedMeanwhile : WriteResult::Failure::Changed));
        }
    }
}

namespace {

// The window's Save of its books held on a share, step by step as the
// window takes them: the flag off, the write that replaces the version
// held, the file written held and flagged.
WriteResult SaveHeld(std::unique_ptr<HeldFile> &held, const QString &books, const QByteArray &bytes)
{
    EXPECT_TRUE(held->setLocked(false));
    std::unique_ptr<HeldFile> written;
    const WriteResult result = WriteAsSave(*held, books, bytes, written);
    if (written)
        held = std::move(written);
    EXPECT_TRUE(held->setLocked(true));
    return result;
}

}   // namespace

// rclone's cache and davfs2 send a file to the server only when its last
// descriptor closes: on a share nothing of the books stays open, read or
// written, so each Save is on the server when it returns, and the looks,
// the flag and the next Save still know the file by what it is. On a disk
// of this computer the holder keeps its descriptor (and with it the lock
// another program of this user sees).
TEST(HeldFileOnAShare, ASaveIsOnTheServerWhenItReturns)
{
    const QByteArray first = "<Entry amount=\"25.00\" description=\"Rent and more\"/>";
    const QByteArray second = "<Entry amount=\"25.00\" description=\"Rent, more and most\"/>";
    for (const FileSystemKind kind : {FileSystemKind::Fuse, FileSystemKind::Nfs, FileSystemKind::Smb,
                                      FileSystemKind::Local}) {
        SCOPED_TRACE(FileSystemWords(kind).toStdString());
        const bool share = kind != FileSystemKind::Local;
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        StandInShare stand;
        stand.facts = {kind, false};
        stand.exchangeRefused = share;
        stand.identityPerName = share;
        std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
        ASSERT_TRUE(held);
        held->letGoWhereCloseWaits();
        EXPECT_EQ(held->descriptor() < 0, share);
        EXPECT_EQ(stand.server(books).isEmpty(), !share) << "the books read are not held open";

        const WriteResult saved = SaveHeld(held, books, first);
        ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
        EXPECT_EQ(ReadAll(books), first);
        EXPECT_EQ(held->descriptor() < 0, share) << "the file written is not held open";
        if (share) {
            EXPECT_EQ(stand.server(books), first) << "the save is on the server when it returns";
        }
        EXPECT_EQ(modeOf(books), 0444) << "the flag on the file written";
        EXPECT_TRUE(held->isLocked());
        EXPECT_TRUE(held->lookAtName().same());

        ASSERT_TRUE(SaveHeld(held, books, second).ok());
        if (share) {
            EXPECT_EQ(stand.server(books), second);
        }

        // Another computer's save: seen by the look, and the next Save of
        // this one refused, the other's change kept.
        SaveFromAnotherComputer(books, "<Entry amount=\"99.00\" description=\"Theirs\"/>");
        EXPECT_EQ(int(held->lookAtName().state), int(HeldFile::NameLook::State::Changed));
        const int theirMode = modeOf(books);
        held->setLocked(true);
        EXPECT_EQ(modeOf(books), theirMode) << "the flag never lands on another computer's file";
        EXPECT_EQ(int(WriteFileWhole(books, first, ReplacingHeld(*held)).failure),
                  int(WriteResult::Failure::Changed));
        EXPECT_EQ(ReadAll(books), QByteArray("<Entry amount=\"99.00\" description=\"Theirs\"/>"));
    }
}

// The last look before the rename opens the file at the name and then
// cannot read its bytes to their end: the share failed during the read, or
// another computer wrote the books shorter while the mount's cache still
// gives their old size (rclone). Nothing tells the two apart, so the save
// says both, never the one alone; a share that does not answer the open is
// said as the share. Each leaves the file there as it is and no temporary
// file.
TEST(HeldFileOnAShare, ALastLookThatCannotReadIsSaidAsWhatItCanBe)
{
    const QByteArray theirs = "<Entry/>";
    const struct Case {
        const char *what;
        std::function<void(const QString &books, StandInShare &share)> atSwap;
        WriteResult::Failure failure;
        QByteArray left;   // the file at the name afterwards
    } cases[] = {
        {"the share fails during the read", [](const QString &, StandInShare &share) { share.readError = EIO; },
         WriteResult::Failure::Unfinished, kBooks},
        {"another computer's shorter books, their old size cached",
         [&](const QString &books, StandInShare &share) {
             share.keepStale(books);
             SaveFromAnotherComputer(books, theirs);
         },
         WriteResult::Failure::Unfinished, theirs},
        {"the share does not answer the open", [](const QString &, StandInShare &share) { share.unreachable = true; },
         WriteResult::Failure::Unreachable, kBooks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        StandInShare share;
        share.exchangeRefused = true;
        std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
        ASSERT_TRUE(held && held->setLocked(false));
        SetFileMomentHook([&](FileMoment moment, const QString &) {
            if (moment == FileMoment::Swap)
                c.atSwap(books, share);
        });
        WriteOptions options = ReplacingHeld(*held);
        options.carried = true;
        const WriteResult result = WriteFileWhole(books, QByteArray("<Entry amount=\"1.00\"/>"), options);
        SetFileMomentHook({});
        share.readError = 0;
        share.unreachable = false;
        EXPECT_EQ(int(result.failure), int(c.failure));
        if (c.failure == WriteResult::Failure::Unfinished)
            EXPECT_TRUE(result.error.startsWith(QStringLiteral("\"Books.xml\" could not be read to its end. (")))
                << result.error.toStdString();
        else
            EXPECT_TRUE(result.error.startsWith(UnreachableText(books))) << result.error.toStdString();
        EXPECT_EQ(ReadAll(books), c.left);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Books.xml")})
            << "the temporary file is removed";
    }
}

// sshfs with kernel_cache keeps what it read of a file while its size and
// time agree: another computer's change of the same size, its time kept,
// is read past the page cache by the last look before Save, and kept.
TEST(HeldFileOnAShare, TheLastLookReadsPastThePageCache)
{
    const QByteArray theirs = "<Entry amount=\"52.00\" description=\"Rent\"/>";
    ASSERT_EQ(theirs.size(), kBooks.size());
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    share.wholeSeconds = true;
    share.exchangeRefused = true;
    std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
    ASSERT_TRUE(held && held->setLocked(false));
    SetWritten(books, 1800000000);
    ASSERT_TRUE(held->lookAtName().same());

    share.pageCache.insert(QFile::encodeName(books), kBooks);
    WriteBytesInPlace(books, theirs);
    SetWritten(books, 1800000000);
    const WriteResult result =
        WriteFileWhole(books, QByteArray("<Entry amount=\"1.00\"/>"), ReplacingHeld(*held));
    EXPECT_EQ(int(result.failure), int(WriteResult::Failure::Changed));
    EXPECT_EQ(ReadAll(books), theirs);
    EXPECT_FALSE(share.pastCache.isEmpty());
}

// A FUSE mount that does not say it is read-only (squashfuse without
// -o ro) is found so by the books opened again to write, which on davfs2
// uploads them again: asked only of a mount with no room left, as a
// read-only image says, once per file and mount, whatever the window asks
// afterwards; a share with room (davfs2, rclone) is never asked so, nor a
// full disk of another kind, whose word is its own.
TEST(HeldFileOnAShare, TheMediumIsAskedOncePerFileAndMountAndOnlyWhenFull)
{
    struct Case {
        const char *what;
        FileSystemKind kind;
        bool hasRoom;
        bool refusesWrites;
        int writeOpens;
        bool readOnly;   // as the holder says it
    };
    const Case cases[] = {
        {"davfs2", FileSystemKind::Fuse, true, false, 0, false},
        {"squashfuse", FileSystemKind::Fuse, false, true, 1, true},
        {"a full share", FileSystemKind::Fuse, false, false, 1, false},
        {"a full disk of this computer", FileSystemKind::Local, false, true, 0, false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own for each medium: the answer is kept per file.
        const QString books = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".xml"));
        WriteBytes(books, kBooks);
        StandInShare share;
        share.facts.kind = c.kind;
        share.facts.hasRoom = c.hasRoom;
        share.refusesWrites = c.refusesWrites;
        for (int window = 0; window < 3; ++window) {
            std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
            ASSERT_TRUE(held);
            for (int question = 0; question < 4; ++question) {
                EXPECT_EQ(held->fileSystem().readOnly, c.readOnly);
                EXPECT_EQ(held->locksAreShared(), c.kind == FileSystemKind::Local);
            }
            held->letGoWhereCloseWaits();
            EXPECT_EQ(held->fileSystem().readOnly, c.readOnly);
        }
        EXPECT_EQ(share.writeOpens, c.writeOpens);
    }
}

// A call of the holder's on its descriptor that gets no answer is given up
// by the window, which then lets the descriptor go and opens another file;
// once the share answers, the call comes back interrupted and is made
// again: on the file it was made for, never on the other file, which the
// number closed would have gone to.
TEST(HeldFileOnAShare, ACallGivenUpNeverActsOnAnotherFileOfItsNumber)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    const QString other = dir.filePath(QStringLiteral("Other.txt"));
    struct Case {
        const char *call;
        std::function<void(HeldFile &)> act;
    };
    const Case cases[] = {
        {"fchmod", [](HeldFile &held) { EXPECT_FALSE(held.setLocked(true)); }},
        {"flock", [](HeldFile &held) { held.takeLock(); }},
        {"pread",
         [&books](HeldFile &held) {
             Touch(books);   // the stamp moved: the bytes at the name tell
             EXPECT_EQ(held.lookAtName().state, HeldFile::NameLook::State::Unreachable);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        WriteBytes(books, kBooks);
        WriteBytes(other, "another file");
        ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0644), 0);
        std::unique_ptr<HeldFile> held = HeldFile::Open(books);
        ASSERT_TRUE(held);
        held->setDigest(ContentDigest::of(kBooks));

        // The descriptor the call is made on, and what each read read.
        std::atomic<int> lastOpened {held->descriptor()};
        std::mutex mutex;
        QList<FileIdentity> read;
        FileSystemCalls calls;
        calls.open = [&lastOpened](const QByteArray &name, int flags) {
            const int fd = ::open(name.constData(), flags);
            lastOpened = fd;
            return fd;
        };
        calls.pread = [&](int fd, char *buffer, long size, qint64 at) -> long {
            struct stat st;
            if (::fstat(fd, &st) == 0) {
                const std::lock_guard lock(mutex);
                read.append(FileIdentity {qint64(st.st_dev), qint64(st.st_ino)});
            }
            return long(::pread(fd, buffer, size_t(size), off_t(at)));
        };
        SetFileSystemCalls(calls);
        // The share hangs in the call, which then comes back interrupted.
        HangingLink link;
        link.hang();
        std::atomic<bool> hung {false};
        SetInterruptionHook([&](const char *call) {
            if (std::strcmp(call, c.call) != 0 || hung.exchange(true))
                return false;
            link.pass();
            return true;
        });
        SetCarrier(CarrierLeavingWhenHeld(link));

        c.act(*held);
        ASSERT_EQ(link.waiting(), 1) << "the call was not left to the share";
        const int number = lastOpened;
        held.reset();
        SetCarrier({});
        // The next file opened takes the lowest number free from there.
        const int opened = ::open(QFile::encodeName(other).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(opened, 0);
        const int otherFd = opened >= number ? opened : ::fcntl(opened, F_DUPFD_CLOEXEC, number);
        if (otherFd != opened)
            ::close(opened);
        ASSERT_GE(otherFd, 0);
        struct stat otherSt;
        ASSERT_EQ(::fstat(otherFd, &otherSt), 0);

        link.release();
        ASSERT_TRUE(LeftJobsEnded());
        SetInterruptionHook({});
        SetFileSystemCalls({});
        EXPECT_TRUE(hung);
        EXPECT_EQ(modeOf(other), 0644) << "the flag landed on another file";
        const int again = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0) << "the lock landed on another file";
        ::close(again);
        ::close(otherFd);
        EXPECT_FALSE(read.contains(FileIdentity {qint64(otherSt.st_dev), qint64(otherSt.st_ino)}))
            << "another file was read";
    }
}

// A share whose server was not heard from in time (a cloud mount slow to
// wake, a NAS asleep) answers "Connection timed out": the reason under a
// message says that the share did not answer, the system's words after it.
TEST(HeldFileOnAShare, AShareThatDidNotAnswerInTimeIsSaidAsTheShare)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
    ASSERT_TRUE(held);
    share.statError = ETIMEDOUT;
    FileToRead file;
    EXPECT_FALSE(file.openToRead(*held));
    share.statError = 0;
    EXPECT_EQ(file.why(), QStringLiteral("the disk or network share that holds it did not answer in time "
                                         "(Connection timed out)"));
}

namespace {

// The names in the books' folder, hidden ones too.
QStringList NamesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}   // namespace

// Two computers saving the same books at the same moment, on a share that
// cannot swap two names (gvfs answers EINVAL, kio-fuse ENOTSUP): both looks
// find the books as read, and the other computer's file takes the name
// before this save gives it to its own. The version at the name is moved
// aside first and looked at there: only the books as read are replaced,
// any other goes back, and this save fails as saved by another at the same
// moment (its window keeps its changes): a save finding the name empty
// because the other has just set the books aside gives way the same way. The old version is whole on the disk throughout, and
// nothing is left beside the books.
TEST(HeldFileOnAShare, SavesAtTheSameMomentWhereNamesCannotBeSwappedLoseNoVersion)
{
    const QByteArray mine = "<Entry amount=\"25.00\" description=\"Rent\" tick=\"mine\"/>";
    const QByteArray theirs = "<Entry amount=\"25.00\" description=\"Rent\" tick=\"theirs\"/>";
    const struct Case {
        const char *what;
        FileMoment at;
        // What the other computer does then; `held` is the books as both read them.
        std::function<void(const QString &books, const HeldFile &held)> meanwhile;
        WriteResult::Failure failure;
        QByteArray left;   // at the name afterwards
    } cases[] = {
        {"nothing meanwhile", FileMoment::LastLooked, [](const QString &, const HeldFile &) {},
         WriteResult::Failure::None, mine},
        {"the other computer's file renamed over the books after the last look", FileMoment::LastLooked,
         [&](const QString &books, const HeldFile &) { SaveFromAnotherComputer(books, theirs); },
         WriteResult::Failure::SavedMeanwhile, theirs},
        {"the other computer saving the same way after the last look", FileMoment::LastLooked,
         [&](const QString &books, const HeldFile &held) {
             const WriteResult result = WriteFileWhole(books, theirs, ReplacingHeld(held));
             EXPECT_TRUE(result.ok()) << "the first save goes through: " << result.error.toStdString();
         },
         WriteResult::Failure::SavedMeanwhile, theirs},
        {"the other computer saving the same way while the books are set aside", FileMoment::SetAside,
         [&](const QString &books, const HeldFile &held) {
             const WriteResult result = WriteFileWhole(books, theirs, ReplacingHeld(held));
             // Its last look finds the name empty, and it stays empty while
             // this save is held here: no save at the same moment it could
             // tell, the books gone for all it knows.
             EXPECT_EQ(int(result.failure), int(WriteResult::Failure::Changed)) << "the second save gives way";
             EXPECT_FALSE(QFile::exists(books)) << "the name is empty for that moment";
         },
         WriteResult::Failure::None, mine},
        {"this save's new file gone while the books are set aside", FileMoment::SetAside,
         [](const QString &books, const HeldFile &) {
             const QDir folder = QFileInfo(books).dir();
             for (const QString &name : folder.entryList({QStringLiteral(".Books.xml.*.tmp")}, QDir::Files | QDir::Hidden))
                 ASSERT_TRUE(QFile::remove(folder.filePath(name)));
         },
         WriteResult::Failure::Write, kBooks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        StandInShare share;
        share.exchangeRefused = true;
        std::unique_ptr<HeldFile> held = HeldAndFlagged(books, 0644);
        ASSERT_TRUE(held && held->setLocked(false));
        // While the name is empty, the version it had is whole beside it,
        // under a name of the save's own.
        int setAside = 0;
        bool wholeAside = true;
        bool otherDone = false;
        SetFileMomentHook([&](FileMoment moment, const QString &) {
            if (moment == FileMoment::SetAside) {
                ++setAside;
                const QStringList aside = QDir(dir.path()).entryList({QStringLiteral(".Books.xml.*.aside")},
                                                                     QDir::Files | QDir::Hidden);
                wholeAside = wholeAside && !QFile::exists(books) && aside.size() == 1
                    && (ReadAll(dir.filePath(aside.value(0))) == kBooks
                        || ReadAll(dir.filePath(aside.value(0))) == theirs);
            }
            if (moment == c.at && !std::exchange(otherDone, true))
                c.meanwhile(books, *held);
        });
        std::unique_ptr<HeldFile> written;
        const WriteResult result = WriteAsSave(*held, books, mine, written);
        SetFileMomentHook({});
        EXPECT_EQ(int(result.failure), int(c.failure)) << result.error.toStdString();
        EXPECT_EQ(ReadAll(books), c.left);
        EXPECT_GE(setAside, 1);
        EXPECT_TRUE(wholeAside);
        EXPECT_EQ(NamesIn(dir), QStringList {QStringLiteral("Books.xml")}) << "nothing left beside the books";
    }
}

// A share that went away while a save made its new file or put its bytes
// in (gvfsd-fuse ended: ENOTCONN; a connection shut down or broken) is said
// as the share out of reach, as one that did not answer in time is, never
// in the socket's words; any other failure keeps the system's own. The
// books are as they were, and no new file is left beside them.
TEST(HeldFileOnAShare, AShareGoneDuringASaveIsSaidAsOutOfReach)
{
    enum class Step { Make, Close };
    const struct Case {
        const char *what;
        Step step;
        int code;
        WriteResult::Failure failure;
    } cases[] = {
        {"the share's program ended before the new file was made", Step::Make, ENOTCONN,
         WriteResult::Failure::Unreachable},
        {"the connection shut down before the new file was made", Step::Make, ESHUTDOWN,
         WriteResult::Failure::Unreachable},
        {"the connection broken as the bytes went in", Step::Close, ECONNABORTED, WriteResult::Failure::Unreachable},
        {"the share's program ended as the bytes went in", Step::Close, ENOTCONN, WriteResult::Failure::Unreachable},
        {"no answer in time as the bytes went in", Step::Close, ETIMEDOUT, WriteResult::Failure::Unreachable},
        {"the folder may not be written", Step::Make, EACCES, WriteResult::Failure::Create},
        {"the disk failed as the bytes went in", Step::Close, EIO, WriteResult::Failure::Write},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(books, kBooks);
        std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
        ASSERT_TRUE(held);
        FileSystemCalls calls;
        if (c.step == Step::Make)
            calls.create = [&c](const QByteArray &, int, unsigned) {
                errno = c.code;
                return -1;
            };
        SetFileSystemCalls(calls);
        if (c.step == Step::Close)
            SetWrittenCloseCall([&c](int fd) {
                ::close(fd);
                errno = c.code;
                return -1;
            });
        WriteOptions options = ReplacingHeld(*held);
        options.carried = true;
        const WriteResult result = WriteFileWhole(books, QByteArray("<Entry amount=\"1.00\"/>"), options);
        SetWrittenCloseCall({});
        SetFileSystemCalls({});
        EXPECT_EQ(int(result.failure), int(c.failure)) << result.error.toStdString();
        if (c.failure == WriteResult::Failure::Unreachable)
            EXPECT_EQ(result.error, UnreachableText(books) + QStringLiteral(" (") + SystemErrorText(c.code) + u')')
                << result.error.toStdString();
        else
            EXPECT_EQ(result.error, SystemErrorText(c.code));
        EXPECT_EQ(ReadAll(books), kBooks);
        EXPECT_EQ(NamesIn(dir), QStringList {QStringLiteral("Books.xml")});
    }
}

// A share that refuses every change of mode (gvfs shows each file as 0700
// and answers chmod with EOPNOTSUPP; kio-fuse with ENOTTY) leaves who may
// read the books to its server: every save of books kept from other users
// says so (the window says it once). Books others may read already, a
// share that takes the bits, and a disk of this computer say nothing of it.
TEST(HeldFileOnAShare, AShareThatTakesNoPermissionsIsSaidForPrivateBooks)
{
    const struct Case {
        const char *what;
        FileSystemKind kind;
        mode_t mode;
        int modeError;
        bool said;
    } cases[] = {
        {"gvfs, private books", FileSystemKind::Fuse, 0600, EOPNOTSUPP, true},
        {"kio-fuse, private books", FileSystemKind::Fuse, 0640, ENOTTY, true},
        {"an SMB share that refuses the bits, private books", FileSystemKind::Smb, 0600, EPERM, true},
        {"gvfs, books others may read", FileSystemKind::Fuse, 0644, EOPNOTSUPP, false},
        {"a share that takes the bits", FileSystemKind::Fuse, 0600, 0, false},
        {"a disk of this computer that refuses them", FileSystemKind::Local, 0600, EPERM, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        StandInShare share;
        share.facts = {c.kind, false};
        share.exchangeRefused = c.kind != FileSystemKind::Local;
        share.identityPerName = c.kind != FileSystemKind::Local;
        std::unique_ptr<HeldFile> held = HeldAndFlagged(books, c.mode);
        ASSERT_TRUE(held && held->setLocked(false));
        share.modeError = c.modeError;
        const QString notice = ModeDecidedByServerNotice(QStringLiteral("Books.xml"), int(c.mode));
        for (const char *save : {"first save", "second save"}) {
            SCOPED_TRACE(save);
            std::unique_ptr<HeldFile> written;
            const WriteResult result =
                WriteAsSave(*held, books, "<Entry amount=\"1.00\" description=\"" + QByteArray(save) + "\"/>", written);
            ASSERT_TRUE(result.ok()) << result.error.toStdString();
            ASSERT_TRUE(written);
            held = std::move(written);
            EXPECT_EQ(result.readersNotice, c.said ? notice : QString()) << result.readersNotice.toStdString();
            EXPECT_EQ(result.notice, QString()) << result.notice.toStdString();
        }
    }
}

// A FUSE folder is named by the program that serves it, where its mount
// says it; a disk or stick, or a mount that says nothing, as before.
TEST(HeldFileOnAShare, AFuseFolderIsNamedByItsProgram)
{
    const struct Case {
        QString program;
        bool localDevice;
        QString words;
    } cases[] = {
        {QStringLiteral("gvfsd-fuse"), false, QStringLiteral("a share mounted through GNOME's gvfs")},
        {QStringLiteral("kio-fuse"), false, QStringLiteral("a share mounted through KDE's kio-fuse")},
        {QStringLiteral("sshfs"), false, QStringLiteral("a folder mounted through sshfs")},
        {QString(), false, QStringLiteral("a folder mounted through FUSE (sshfs, say)")},
        {QStringLiteral("exfat"), true, QStringLiteral("a disk or stick of this computer")},
    };
    for (const Case &c : cases) {
        FileSystemFacts facts {FileSystemKind::Fuse, false};
        facts.fuseProgram = c.program;
        facts.localDevice = c.localDevice;
        EXPECT_EQ(FileSystemWords(facts), c.words) << c.program.toStdString();
    }
}

// A holder goes with its owner (a window deleted), where no event loop may
// run: its close, on a share that hangs (NFS answers a close once the
// file's bytes are on the server), holds the window a moment, a quarter of
// a second, and is then left to its thread, whatever the carrier installed
// would wait for. The share here would hang for an hour; the window is
// given two seconds before the test lets the share answer.
TEST(HeldFileOnAShare, AHoldersCloseAsItGoesHoldsTheWindowAMomentWhileTheShareHangs)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(books, kBooks);
    HangingLink link;
    FileSystemCalls calls;
    calls.close = [&link](int fd) {
        link.pass();
        return ::close(fd);
    };
    SetFileSystemCalls(calls);
    // A carrier that waits for its job however long it takes, with a loop
    // of its own in the window's: a close carried through it waits for the
    // share.
    SetCarrier([](Transit &transit, const TransitJob &job) { job(transit); });
    std::unique_ptr<HeldFile> held = HoldRead(books, kBooks);
    ASSERT_TRUE(held);

    link.hang(std::chrono::hours(1));
    std::mutex mutex;
    std::condition_variable changed;
    bool gone = false;
    bool answeredForTheWindow = false;
    std::thread giveUp([&] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(2), [&] { return gone; })) {
            answeredForTheWindow = true;
            link.release();
        }
    });
    held.reset();
    {
        const std::lock_guard lock(mutex);
        gone = true;
    }
    changed.notify_all();
    giveUp.join();
    EXPECT_FALSE(answeredForTheWindow) << "the holder's close held the window until the share answered";
    EXPECT_EQ(link.waiting(), answeredForTheWindow ? 0 : 1) << "the close was not left to its thread";

    link.release();
    EXPECT_TRUE(LeftJobsEnded());
    SetCarrier({});
    SetFileSystemCalls({});
}
