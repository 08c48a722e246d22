// The data file taken away while its window is open (deleted, moved away,
// its folder gone as when a disk is taken out), then Save, or Quit and Yes:
// each says its own message first and, on the line under it, what really
// happened, never blaming another copy of the program; nothing is written,
// the window stays with its changes, and Save As keeps them in a new file.

#include "app/ConfirmScript.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/Menu.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

class DataFileGone : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        stick = QDir(folders.documents()).filePath(QStringLiteral("Stick"));
        ASSERT_TRUE(QDir().mkpath(stick));
        dataFile = QDir(stick).filePath(QStringLiteral("Books.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), dataFile));
        QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);
        App_Event_OpenDocument(dataFile);
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 1);
        books = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(books);
        books->Accounts[1].Description = QStringLiteral("Typed before it went");
        books->WindowModified(Changed::Data, true);
    }
    void TearDown() override
    {
        UnlockFilesIn(folders.documents());
        UnlockFilesIn(stick);
        ProgramTest::TearDown();
    }

    QString stick;
    QString dataFile;
    Coinhrbr *books = nullptr;
};

}   // namespace

TEST_F(DataFileGone, EachRoadSaysItsMessageThenWhatHappened)
{
    const QString fileGone = QStringLiteral("\"Books.xml\" is no longer there: it was deleted or moved away after "
                                            "this window read it. Use Save As to keep your changes in a new file.");
    const QString folderGone = QStringLiteral("The folder \"%1\" that held \"Books.xml\" is no longer there (a disk "
                                              "taken out, say). Use Save As to keep your changes in a new file.")
                                   .arg(QFileInfo(stick).absoluteFilePath());
    const QString goneFirst =
        QStringLiteral("Sorry, the data file is no longer where this window read it. Nothing was written.\n");
    const QString movedTo = QDir(folders.documents()).filePath(QStringLiteral("Moved.xml"));
    const QString stickAway = QDir(folders.documents()).filePath(QStringLiteral("Away"));
    struct Case {
        const char *what;
        std::function<void()> takeAway;
        std::function<void()> putBack;
        QString save;   // what Save says
        QString quit;   // what Quit then Yes says
    };
    const Case cases[] = {
        {"deleted", [&] {
             SetLocked(dataFile, false);
             QFile::remove(dataFile);
         }, [] {},
         QStringLiteral("File Open Error = 5\n") + fileGone, QStringLiteral("File Open Error = 5\n") + fileGone},
        {"moved away", [&] { QFile::rename(dataFile, movedTo); }, [&] { QFile::remove(movedTo); },
         QStringLiteral("File Open Error = 5\n") + fileGone, QStringLiteral("File Open Error = 5\n") + fileGone},
        {"its folder gone", [&] { QDir().rename(stick, stickAway); }, [&] { QDir().rename(stickAway, stick); },
         goneFirst + folderGone, goneFirst + folderGone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = ReadAll(dataFile);
        c.takeAway();
        ASSERT_FALSE(QFileInfo::exists(dataFile));

        ui.messages.clear();
        ui.icons.clear();
        EXPECT_FALSE(ChooseMenuItem(books, QStringLiteral("FileSave")));
        EXPECT_EQ(ui.messages, QStringList {c.save});
        EXPECT_EQ(ui.icons, QList<MessageIcon> {MessageIcon::Caution});

        ui.messages.clear();
        ui.icons.clear();
        ui.dialogScripts.push_back(press("Yes"));
        EXPECT_FALSE(TheApp().CloseAllForQuit());
        EXPECT_EQ(ui.messages, QStringList {c.quit});
        EXPECT_EQ(ui.icons, QList<MessageIcon> {MessageIcon::Caution});
        EXPECT_TRUE(ui.dialogScripts.empty());
        ASSERT_EQ(TheApp().Windows(), QVector<QWidget *> {books});
        EXPECT_TRUE(books->DirtyData);
        EXPECT_FALSE(QFileInfo::exists(dataFile));   // nothing made in its place

        c.putBack();
        // Put back as it was, for the next road.
        if (!QFileInfo::exists(dataFile))
            WriteBytes(dataFile, before);
        books->DataFileHeld = HeldFile::Hold(dataFile);
        SetLocked(dataFile, true);
    }

    // The changed-on-disk check of the writer tells a file gone from a file
    // changed, whichever road reaches it.
    QFile::remove(dataFile);
    ui.messages.clear();
    EXPECT_FALSE(writeXML(*books));
    EXPECT_EQ(ui.messages, QStringList {QStringLiteral("Sorry, the data file is no longer where this window read "
                                                       "it. Nothing was written.\n")
                                        + fileGone});

    // Save As keeps the changes.
    const QString kept = QDir(folders.documents()).filePath(QStringLiteral("Kept.xml"));
    ui.messages.clear();
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(kept);
    EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileSaveAs")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadAll(kept).contains("Typed before it went"));
    EXPECT_FALSE(books->DirtyData);
}
