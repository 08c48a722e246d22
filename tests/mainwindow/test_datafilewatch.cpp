// A window's watch on its data file while it has it open: what a sync
// client, a busy synced folder, a copy with the same bytes and a disk
// unmounted under the window make it say, and how often.

#include "support/FrameFixture.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "support/FileBytes.h"
#include "support/SourceFiles.h"
#include "support/SyncClient.h"
#include "support/Waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <sys/mount.h>

namespace {

class DataFileWatchTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        books = dir.filePath(QStringLiteral("Books.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
        QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // Lets the window's watch hear and look for longer than the folder has
    // to be still before it looks.
    static void LetItLook() { QTest::qWait(1500); }

    QTemporaryDir dir;
    QString books;
    ScriptedInteraction ui;
};

}   // namespace

// A sync client puts the other computer's copy in place in two steps: the
// file moved away, then a file renamed in. Looked at between the two, the
// name holds nothing; the watch waits for the folder to be still and sees
// where it ended: the very bytes the window read, so nothing is said, and
// the window saves over the file that now has the name.
TEST_F(DataFileWatchTest, AFileReplacedInTwoStepsIsLookedAtWhereItEnded)
{
    auto w = openDataFile(books);
    const QByteArray bytes = ReadAll(books);
    QTest::qWait(50);
    ASSERT_TRUE(QFile::rename(books, dir.filePath(QStringLiteral("Books (conflict).xml"))));
    QTest::qWait(50);
    RenameOver(books, bytes);
    LetItLook();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    EXPECT_FALSE(DataFileChangedOnDisk(*w));
    EXPECT_TRUE(w->DataFileHeld->isAt(books));
    EXPECT_TRUE(IsLocked(books)) << "the window's lock flag is on the file it holds now";
}

// Said once: a file that goes on changing after the window said so says
// nothing more.
TEST_F(DataFileWatchTest, AChangeIsSaidOnceHoweverOftenTheFileChangesAfter)
{
    auto w = openDataFile(books);
    const QByteArray bytes = ReadAll(books);
    RenameOver(books, bytes + "<!-- the other computer -->");
    ASSERT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }));
    for (const char *again : {"<!-- and again -->", "<!-- and once more -->"}) {
        RenameOver(books, bytes + again);
        LetItLook();
    }
    EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join('|').toStdString();
    EXPECT_TRUE(DataFileChangedOnDisk(*w));
}

// A sync client busy in the folder (a file made and renamed there every
// fifth of a second) never lets it be still: a version renamed over the data
// file is said all the same, after the longest wait, while the folder is
// still busy.
TEST_F(DataFileWatchTest, AVersionRenamedInIsSaidWhileTheFolderStaysBusy)
{
    auto w = openDataFile(books);
    int made = 0;
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        const QString part = dir.filePath(QStringLiteral(".syncing.part"));
        WriteBytes(part, QByteArray::number(++made));
        QFile::remove(dir.filePath(QStringLiteral("synced.txt")));
        QFile::rename(part, dir.filePath(QStringLiteral("synced.txt")));
    });
    busy.start(200);
    RenameOver(books, ReadAll(books) + "<!-- the other computer -->");
    // Far past the longest wait, and long before the folder would be still.
    EXPECT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }, 8000));
    EXPECT_TRUE(busy.isActive());
    busy.stop();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The data file of this window was changed on disk")))
        << ui.messages[0].toStdString();
}

// The stick the data file is on unmounted under the open window
// (`umount -l`, which leaves the file the window holds open, so the file's
// own watch hears nothing): the window says at once that the disk went, and
// Save says first that the file is no longer there, not that it is
// read-only. Needs a folder this test may mount.
TEST_F(DataFileWatchTest, ADiskUnmountedUnderTheWindowIsSaidAtOnceAndBySave)
{
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("coinharbor-stick", where.constData(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "this test may not mount a disk: " << std::strerror(errno);
    const QString onStick = QDir(mountPoint.path()).filePath(QStringLiteral("Books.xml"));
    ASSERT_TRUE(QFile::copy(books, onStick));
    auto w = openDataFile(onStick);
    ASSERT_TRUE(w->DataFileHeld);
    // One of the program's document windows, as an opener makes it.
    TheApp().AddWindow(w.get(), QStringLiteral("Books"));
    ASSERT_EQ(::umount2(where.constData(), MNT_DETACH), 0) << std::strerror(errno);
    ASSERT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }, 8000));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].section(u'\n', 0, 1),
              QStringLiteral("The data file of this window is gone from disk.\nThe disk or network share that held "
                             "\"Books.xml\" was taken out or unmounted. The books are still in this window as it read them: to keep "
                             "them, save them in a new file with File > Save As."));

    ui.messages.clear();
    EXPECT_FALSE(TestOpenForWriting(onStick));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(ui.messages[0].startsWith(QStringLiteral("Sorry, file is read-only"))) << ui.messages[0].toStdString();
    EXPECT_EQ(ui.messages[0].section(u'\n', 1).toStdString(),
              QStringLiteral("The disk or network share that held \"Books.xml\" (in the folder \"%1\") was taken "
                             "out or unmounted. Use Save As to keep your changes in a new file.")
                  .arg(mountPoint.path())
                  .toStdString());
    TheApp().CloseThisWindow(w.get());
}
