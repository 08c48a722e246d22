// "Is this still the version read?" asked by the holder's look at the name,
// by the last look before a save replaces the file and by the recovery
// offer's "as it was": one rule, one answer. A rewrite in place of the same
// size with its time of writing set back (`rsync --inplace -t`, a restore
// tool) moves only the change time; the bytes tell.
#include "app/RecoveryOffer.h"
#include "platform/HeldFile.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kBooks = "<Entry amount=\"25.00\" description=\"Rent\"/>";
const QByteArray kSameSize = "<Entry amount=\"52.00\" description=\"Rent\"/>";

// `bytes` written over the file in place, its times of access and writing
// then set back to what they were, as `rsync --inplace -t` leaves it.
void RewriteInPlaceKeepingTime(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
    ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

// Moves the change time alone, bytes and time of writing untouched: a
// change of mode and back, as the lock flag does.
void ChangeModeAndBack(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    ASSERT_EQ(::chmod(name.constData(), st.st_mode & 0555), 0);
    ASSERT_EQ(::chmod(name.constData(), st.st_mode & 07777), 0);
}

}   // namespace

TEST(SameVersion, EveryLookAnswersByOneRule)
{
    struct Case {
        const char *what;
        std::function<void(const QString &path)> doIt;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](const QString &) {}, true},
        {"the mode changed and back (the lock flag)", ChangeModeAndBack, true},
        {"rewritten in place with the same bytes, time kept",
         [](const QString &path) { RewriteInPlaceKeepingTime(path, kBooks); }, true},
        {"rewritten in place with other bytes of the same size, time kept (rsync --inplace -t)",
         [](const QString &path) { RewriteInPlaceKeepingTime(path, kSameSize); }, false},
    };
    ASSERT_EQ(kBooks.size(), kSameSize.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(books, kBooks);
        std::unique_ptr<HeldFile> held = HeldFile::Hold(books);
        ASSERT_TRUE(held);
        held->setDigest(ContentDigest::of(kBooks));
        RecoveryNote note;
        note.dataFile = books;
        note.dataFileWas = held->version();
        note.dataFileDigest = held->digest();
        const FileVersion read = held->version();
        // Past the second the books were read in, so a change cannot hide
        // in the stamp's own resolution.
        ::usleep(20000);
        c.doIt(books);

        EXPECT_EQ(held->lookAtName().same(), c.same) << "the holder's look at the name";
        EXPECT_EQ(IsVersionAt(books, read, ContentDigest::of(kBooks)) == VersionFound::Same, c.same)
            << "the last look before a save";
        EXPECT_EQ(DataFileSinceCopy(note), c.same ? DataFileSince::Unchanged : DataFileSince::Changed)
            << "the recovery offer's \"as it was\"";
    }
}
