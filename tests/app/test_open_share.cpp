// The open road asks the file it opened, once, by its name, and nothing
// else: its flag, its lock, what kind of file system it is on and what it
// holds. On a file system whose locks another computer does not see, a
// lock flag found is not taken for a left-over without a word; on a
// read-only medium the books open read-only, saying why.

#include "app/Openers.h"
#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"
#include "support/StandInShare.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class OpenRoad : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        books = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
        ASSERT_TRUE(QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner));
    }
    void TearDown() override
    {
        SetNameLookHook({});
        UnlockFilesIn(folders.documents());
        ProgramTest::TearDown();
    }
    Coinhrbr *openedWindow() const
    {
        return TheApp().GetWindowCounter() == 1 ? qobject_cast<Coinhrbr *>(TheApp().WindowAt(0)) : nullptr;
    }
    QString books;
};

}   // namespace

// The flag, the left-over flag, the lock held elsewhere, the identity, the
// probe and the read: one open of the file by its name, whatever the road,
// and after the read the holder's one question to the name.
TEST_F(OpenRoad, TheFileIsOpenedByItsNameOnce)
{
    for (const bool leftOverFlag : {false, true}) {
        SCOPED_TRACE(leftOverFlag ? "a flag left over" : "no flag");
        CloseEveryDocumentWindow();
        Settle();
        UnlockFilesIn(folders.documents());
        if (leftOverFlag) {
            ASSERT_TRUE(SetLocked(books, true));
        }
        const QString name = QFileInfo(books).absoluteFilePath();
        QStringList looks;
        SetNameLookHook([&](const QString &path) {
            if (QFileInfo(path).absoluteFilePath() == name)
                looks.append(path);
        });
        App_Event_OpenDocument(books);
        SetNameLookHook({});
        Settle();
        // The open, and the holder's own look at the name once the books
        // are read (a version renamed in meanwhile is said at once).
        EXPECT_EQ(looks.size(), 2) << looks.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        Coinhrbr *w = openedWindow();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->ReadOnly);
        EXPECT_TRUE(IsLocked(books)) << "the window's own flag";
        ASSERT_TRUE(w->DataFileHeld);
        EXPECT_TRUE(w->DataFileHeld->hasLock());
        EXPECT_TRUE(w->DataFileHeld->isAt(books));
    }
}

// A flag found on a FUSE folder may be another computer's, open now: the
// user is asked, and each answer does what it says.
TEST_F(OpenRoad, AFlagFoundWhereLocksAreNotSharedIsAskedAbout)
{
    struct Case {
        const char *answer;
        bool opens;
        bool readOnly;
    };
    const Case cases[] = {
        {"Open Read-Only", true, true},
        {"Open Anyway", true, false},
        {"Cancel", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        CloseEveryDocumentWindow();
        Settle();
        ui.questions.clear();
        ui.messages.clear();
        ASSERT_TRUE(SetLocked(books, true));   // set through the other mount
        const QByteArray before = ReadAll(books);
        StandInShare share;
        share.identityPerName = false;
        ui.answers.push_back(QString::fromLatin1(c.answer));
        App_Event_OpenDocument(books);
        Settle();
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_TRUE(ui.questions[0].startsWith(
            QStringLiteral("\"Books.xml\" is marked as open, and it may be open on another computer now.\nIt is "
                           "on a folder mounted through FUSE (sshfs, say), whose locks another computer does not "
                           "see")))
            << ui.questions[0].toStdString();
        Coinhrbr *w = openedWindow();
        EXPECT_EQ(w != nullptr, c.opens);
        EXPECT_TRUE(IsLocked(books)) << "the other computer's flag, or this window's own";
        if (w) {
            EXPECT_EQ(w->ReadOnly, c.readOnly);
            ASSERT_TRUE(w->DataFileHeld);
            EXPECT_EQ(w->DataFileHeld->flagIsOwn(), !c.readOnly) << "a read-only window's flag is the other's";
            // What every road that closes a window does with its file.
            LetGoOfDataFile(*w);
            EXPECT_EQ(IsLocked(books), c.readOnly) << "only a window that took the flag as its own takes it off";
        }
        EXPECT_EQ(ReadAll(books), before);
    }
    // On a disk of this computer the lock shows: a flag without it is a
    // left-over, taken off without a question.
    ui.questions.clear();
    ASSERT_TRUE(SetLocked(books, true));
    App_Event_OpenDocument(books);
    Settle();
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
    ASSERT_TRUE(openedWindow());
    EXPECT_FALSE(openedWindow()->ReadOnly);
}

// Books on a CD, a disk image or a share mounted read-only open read-only,
// with the reason.
TEST_F(OpenRoad, BooksOnAReadOnlyMediumOpenReadOnlySayingWhy)
{
    StandInShare share;
    share.identityPerName = false;
    share.facts = {FileSystemKind::Local, true};
    App_Event_OpenDocument(books);
    Settle();
    Coinhrbr *w = openedWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ReadOnly);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(ui.messages[0],
              QStringLiteral("The books open read-only.\n\"%1\" is on a disk that cannot be written (a CD, a disk "
                             "image, a share mounted read-only). To change them, copy the file to a disk that can "
                             "be written and open the copy.")
                  .arg(QDir::toNativeSeparators(books)));
}
