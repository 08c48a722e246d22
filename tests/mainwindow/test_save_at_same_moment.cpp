// Two computers saving the same books at the same moment, on a share that
// cannot swap two names (gvfs, kio-fuse): the window whose save gives way
// says so in its own words, never that the books changed long ago or are
// gone, keeps its changes and its changed mark, and the other computer's
// books are whole at the name.

#include "support/FrameFixture.h"

#include "controls/Interaction.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/SourceFiles.h"
#include "support/StandInShare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <cstdio>

namespace {

class SaveAtTheSameMoment : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        share.exchangeRefused = true;
    }
    void TearDown() override
    {
        SetFileMomentHook({});
        FrameTest::TearDown();
    }
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    void Rename(const QString &from, const QString &to)
    {
        ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    }

    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    StandInShare share;
    ScriptedInteraction ui;
};

const QString kChangedOnDisk = QStringLiteral(
    "Sorry, the data file was changed on disk after this window read it, perhaps by another copy of Coinharbor. "
    "Nothing was written: use Save As to keep your changes in a new file.");

const QString kGone = QStringLiteral(
    "Sorry, the data file is no longer where this window read it. Nothing was written.\n\"Books.xml\" is no "
    "longer there: it was deleted or moved away after this window read it. Use Save As to keep your changes in a "
    "new file.");

const QString kSavedMeanwhile = QStringLiteral(
    "Sorry, another computer (or another copy of Coinharbor) saved these books at the same moment as this "
    "window. Nothing of this window was written.\nThe changes are still in this window: use Save As to keep "
    "your changes in a new file, then open \"Books.xml\" again to see the books as the other save left them.");

}   // namespace

// The other computer's save lands before this save's last look (its file
// renamed over the books: a change found there, said as changed on disk;
// the books set aside by it, the name empty at the look and taken by its
// file a moment later), or after that look (its file renamed over the
// books before they are set aside; the books set aside by it, the name
// empty as this save would set them aside). Books deleted before the last
// look are said as gone, once the name stayed empty for a moment.
TEST_F(SaveAtTheSameMoment, TheSaveThatGivesWaySaysSoAndKeepsItsChanges)
{
    ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
    QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray read = ReadAll(books);
    const QByteArray theirs = read + "<!-- saved on the other computer -->\n";
    const QString theirNew = dir.filePath(QStringLiteral(".Books.xml.other.tmp"));
    const QString theirAside = dir.filePath(QStringLiteral(".Books.xml.other.aside"));
    std::thread finishing;
    const struct Case {
        const char *what;
        FileMoment at;
        std::function<void()> meanwhile;   // the other computer's steps at that moment
        std::function<void()> after;       // and those after this save gave way
        QString said;
        bool theirsLeft = true;   // else no books at the name
    } cases[] = {
        {"their file renamed over the books before the last look", FileMoment::Swap,
         [&] { Rename(theirNew, books); }, [] {}, kChangedOnDisk},
        {"the books set aside by their save before the last look", FileMoment::Swap,
         [&] {
             Rename(books, theirAside);
             finishing = std::thread([&] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
                 Rename(theirNew, books);
                 QFile::remove(theirAside);
             });
         },
         [&] { finishing.join(); }, kSavedMeanwhile},
        {"the books deleted before the last look", FileMoment::Swap, [&] { QFile::remove(books); },
         [&] { QFile::remove(theirNew); }, kGone, false},
        {"their file renamed over the books after the last look", FileMoment::LastLooked,
         [&] { Rename(theirNew, books); }, [] {}, kSavedMeanwhile},
        {"the books set aside by their save as this one would set them aside", FileMoment::LastLooked,
         [&] { Rename(books, theirAside); },
         [&] {
             Rename(theirNew, books);
             ASSERT_TRUE(QFile::remove(theirAside));
         },
         kSavedMeanwhile},
        {"their file renamed over the books as this save sets them aside, the share answering EIO",
         FileMoment::LastLooked,
         [&] {
             share.renameHook = [&](const QByteArray &from, const QByteArray &to) {
                 if (from == QFile::encodeName(books) && to.endsWith(".aside")) {
                     Rename(theirNew, books);
                     errno = EIO;
                     return -1;
                 }
                 return ::rename(from.constData(), to.constData());
             };
         },
         [&] { share.renameHook = nullptr; }, kSavedMeanwhile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        WriteBytes(books, read);
        auto w = openDataFile(books);
        ASSERT_TRUE(w->DataFileHeld);
        w->Accounts[1].Description = QStringLiteral("Entered in this window");
        w->WindowModified(Changed::Data, true);
        w->DataFileHeld->setLocked(false);   // as File Save does before writing
        WriteBytes(theirNew, theirs);
        bool done = false;
        SetFileMomentHook([&](FileMoment moment, const QString &) {
            if (moment == c.at && !std::exchange(done, true))
                c.meanwhile();
        });
        EXPECT_FALSE(writeXML(*w));
        SetFileMomentHook({});
        ASSERT_TRUE(done);
        c.after();

        // The window's watch looks, as it does once it hears the other
        // save: what the save said stands alone, and closing asks before
        // books in no file go.
        if (c.said == kSavedMeanwhile) {
            LookAtDataFile(*w);
            EXPECT_TRUE(DataFileChangedOnDisk(*w));
        }
        EXPECT_EQ(ui.messages, QStringList {c.said}) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_TRUE(w->DirtyData);
        EXPECT_EQ(w->Accounts[1].Description, QStringLiteral("Entered in this window"));
        EXPECT_EQ(QFile::exists(books), c.theirsLeft);
        if (c.theirsLeft) {
            EXPECT_EQ(ReadAll(books), theirs);
        }
        EXPECT_EQ(Names(), c.theirsLeft ? QStringList {QStringLiteral("Books.xml")} : QStringList())
            << Names().join(u' ').toStdString();
        w.reset();
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
}
