// A window holds its data file by what it is, not by its name: renamed,
// deleted or replaced at its old name while open, the file keeps what the
// window knows of it. Its lock flag comes off the file itself when the
// window closes, wherever it was moved, and never off a file that took its
// old name; no write of the program replaces it under its new name; and a
// file made from the books takes the held file's bits and group even once
// the data file is gone from its folder.

#include "app/ConfirmScript.h"
#include "app/EndOnSignal.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Printing.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "platform/FileLock.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The umask a new file would otherwise get its bits from, for one test.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) { }
    ~ScopedUmask() { ::umask(previous); }
    mode_t previous;
};

class HeldDataFile : public ProgramTest {
protected:
    // Opens "Books.xml" with the given bits, as File Open opens it.
    void openBooks(int mode)
    {
        dataFile = inDocuments(QStringLiteral("Books.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), dataFile));
        ASSERT_EQ(::chmod(QFile::encodeName(dataFile).constData(), mode_t(mode)), 0);
        original = ReadAll(dataFile);
        App_Event_OpenDocument(dataFile);
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 1);
        books = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(books && books->DataFileHeld);
        // The year with entries in every list, so each export is offered.
        ChooseMenuItem(books, QStringLiteral("SelectYear2005"));
        Settle();
        ASSERT_EQ(modeOf(dataFile), mode & ~0200);
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    }
    void TearDown() override
    {
        UnlockFilesIn(folders.documents());
        ProgramTest::TearDown();
    }
    QString inDocuments(const QString &name) const { return QDir(folders.documents()).filePath(name); }
    void rename(const QString &from, const QString &to)
    {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    }

    ScopedUmask umask {022};
    Coinhrbr *books = nullptr;
    QString dataFile;
    QByteArray original;
};

}   // namespace

// Renamed while open, then a file of the program's own made at the old
// name: each road that closes the window takes the flag off the renamed
// file, and leaves the file at the old name as it was made.
TEST_F(HeldDataFile, TheFlagFollowsARenamedFileAndNeverTouchesTheFileAtItsOldName)
{
    const struct {
        const char *road;
        std::function<void(Coinhrbr *)> close;
    } roads[] = {
        {"File Close", [](Coinhrbr *) { App_MenuFileClose_Action(); }},
        {"the close box", [](Coinhrbr *w) { w->close(); }},
        {"an end from outside", [](Coinhrbr *) { EndWithoutAsking(QDateTime::currentDateTime()); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_NO_FATAL_FAILURE(openBooks(0640));
        const QString moved = inDocuments(QStringLiteral("Moved.xml"));
        rename(dataFile, moved);
        // An export saved under the data file's old name.
        ui.files.push_back(dataFile);
        EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileExportAcnts")));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(modeOf(dataFile), 0640);
        const QByteArray exported = ReadAll(dataFile);
        EXPECT_EQ(modeOf(moved), 0440) << "the renamed file is still held";

        road.close(books);
        Settle();
        EXPECT_EQ(modeOf(moved), 0640);
        EXPECT_EQ(ReadAll(moved), original);
        EXPECT_EQ(modeOf(dataFile), 0640) << "the file at the old name is not the data file";
        EXPECT_EQ(ReadAll(dataFile), exported);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

        // Opened again beside another data file's window, it is no file open
        // elsewhere.
        const QString other = inDocuments(QStringLiteral("Other.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), other));
        App_Event_OpenDocument(other);
        Settle();
        ui.files.push_back(moved);
        EXPECT_TRUE(App_MenuFileOpen_Action());
        Settle();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(modeOf(moved), 0440);
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.documents());
        for (const QString &f : QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(inDocuments(f));
    }
}

// A data file whose flag is off (one the user may not mark, of another
// owner), renamed while open: no writer replaces it under its new name, nor
// under its old name should it come back there.
TEST_F(HeldDataFile, NoWriterReplacesTheHeldFileUnderTheNameItWasGiven)
{
    ASSERT_NO_FATAL_FAILURE(openBooks(0664));
    ASSERT_TRUE(SetLocked(dataFile, false));
    const QString moved = inDocuments(QStringLiteral("Renamed.xml"));
    rename(dataFile, moved);
    const QString why = QStringLiteral("\"Renamed.xml\" is the data file open in the window titled \"Books\"");
    const struct {
        const char *writer;
        std::function<void()> run;
    } writers[] = {
        {"report printed to a PDF file",
         [&] {
             ui.printers.push_back([moved](const PrinterSetup &setup) { return PrintToPdfFile(setup, moved); });
             books->handlers.PrintSumA_Action();
         }},
        {"backup",
         [&] {
             ui.files.push_back(moved);
             ChooseMenuItem(books, QStringLiteral("FileBackupTo"));
         }},
        {"export transactions",
         [&] {
             ui.files.push_back(moved);
             ChooseMenuItem(books, QStringLiteral("FileExportTrans"));
         }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        ui.messages.clear();
        w.run();
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages[0].contains(why)) << ui.messages[0].toStdString();
        EXPECT_EQ(ReadAll(moved), original);
    }
    EXPECT_TRUE(ui.files.empty());
    EXPECT_TRUE(ui.printers.empty());
}

// A private data file deleted while open: the file that keeps the changes at
// an end from outside, and a Save As copy (the way the message recommends),
// are as private as it was.
TEST_F(HeldDataFile, WhatIsMadeFromADeletedPrivateFileStaysPrivate)
{
    ASSERT_NO_FATAL_FAILURE(openBooks(0600));
    books->Accounts[1].Description = QStringLiteral("Typed before it went");
    books->WindowModified(Changed::Data, true);
    ASSERT_TRUE(QFile::remove(dataFile));

    const QString copy = inDocuments(QStringLiteral("Kept.xml"));
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(copy);
    EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileSaveAs")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(modeOf(copy), 0400) << "0600, held with its flag";
    EXPECT_TRUE(ReadAll(copy).contains("Typed before it went"));

    // Deleted again, with another change: kept at an end from outside.
    ASSERT_TRUE(SetLocked(copy, false));
    ASSERT_TRUE(QFile::remove(copy));
    books->Accounts[1].Description = QStringLiteral("Typed before the end");
    books->WindowModified(Changed::Data, true);
    const QList<KeptChanges> kept = EndWithoutAsking(QDateTime::currentDateTime());
    ASSERT_EQ(kept.size(), 1);
    ASSERT_FALSE(kept[0].file.isEmpty()) << kept[0].failure.toStdString();
    EXPECT_EQ(modeOf(kept[0].file), 0600);
    EXPECT_TRUE(ReadAll(kept[0].file).contains("Typed before the end"));
}
