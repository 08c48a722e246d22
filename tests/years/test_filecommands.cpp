// Save, Save As and Backup of a document window: lock flags, the test-open and
// its messages, the save dialog's settings, adopting the new file, and what a
// failed write leaves behind.
#include "years/FileCommands.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/StandardFolders.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kReadOnly = QStringLiteral("Sorry, file is read-only. It could be already open.");

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Remembers every argument of the save dialog and the document window's title
// while it is up.
struct RecordingInteraction : ScriptedInteraction {
    struct Request {
        QString title, folder, proposed, prompt, windowTitle;
        QWidget *parent = nullptr;
        bool watchedLocked = false;   // the lock flag of `watch` while the dialog is up
    };
    std::vector<Request> requests;
    QString watch;

    QString saveFile(const QString &title, const QString &folder, const QString &proposedName,
                     const QStringList &filters, QWidget *parent, const QString &prompt) override
    {
        requests.push_back({title, folder, proposedName, prompt, parent ? TitleText(parent) : QString(),
                            parent, IsLocked(watch)});
        return ScriptedInteraction::saveFile(title, folder, proposedName, filters, parent, prompt);
    }
};

// Presses a button of the next question window and notes the window's title.
std::function<int(QDialog *)> Press(const QString &button, QString *titleWhileUp = nullptr,
                                    QWidget *window = nullptr)
{
    return [=](QDialog *d) {
        if (titleWhileUp && window)
            *titleWhileUp = TitleText(window);
        auto *b = d->findChild<QPushButton *>(button + QStringLiteral("Button"));
        EXPECT_NE(b, nullptr) << button.toStdString();
        if (b)
            b->click();
        return d->result();
    };
}

// A stand-in for the document's writers with the same contract: the text goes
// through QSaveFile, so a failure leaves the old file whole, and the answer says
// whether the file was written. `fail` makes the next writes fail before commit.
struct FakeDisk {
    int xmlWrites = 0;
    int fileWrites = 0;
    bool fail = false;
    bool targetLockedAtWrite = false;
    QFileInfo lastTarget;
    QByteArray content = "<Coinharbor>new</Coinharbor>\n";

    bool write(const QString &path)
    {
        targetLockedAtWrite = IsLocked(path);
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            Interaction::current().message(QStringLiteral("cannot write ") + path);
            return false;
        }
        f.write(content.left(content.size() / 2));
        if (fail) {
            f.cancelWriting();
            f.commit();
            Interaction::current().message(QStringLiteral("write failed: ") + path);
            return false;
        }
        f.write(content.mid(content.size() / 2));
        return f.commit();
    }

    void install(Coinhrbr *)
    {
        DataFileWriters writers;
        writers.writeXML = [this](Coinhrbr &w) {
            ++xmlWrites;
            if (!w.HasDataFile())
                return false;   // no file and no dialog in this stand-in
            if (w.DirtyData)
                w.WindowModified(Changed::XML, true);
            // As the document's writer does, the window holds the file
            // written from now on.
            if (!write(w.DataFileInfo.absoluteFilePath()))
                return false;
            w.DataFileHeld = HeldFile::Hold(w.DataFileInfo.absoluteFilePath());
            return true;
        };
        writers.writeFile = [this](Coinhrbr &w, const QFileInfo &target) {
            ++fileWrites;
            lastTarget = target;
            if (target.filePath().isEmpty())
                return false;
            if (w.DirtyData)
                w.WindowModified(Changed::XML, true);
            return write(target.absoluteFilePath());
        };
        SetDataFileWritersForTests(writers);
    }
};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<Coinhrbr>();
        disk.install(w.get());
        dataPath = QDir(folders.documents()).filePath(QStringLiteral("Household.xml"));
        WriteAll(dataPath, oldBytes);
    }
    void TearDown() override
    {
        SetDataFileWritersForTests({});
        // Leave nothing locked behind in the temporary folders.
        for (const QString &dir : {folders.documents(), folders.preferences()})
            for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files))
                SetLocked(f.absoluteFilePath(), false);
    }

    // A document opened from its file, held by this window, with changes.
    void OpenChanged(bool changed = true)
    {
        w->DataFileInfo = QFileInfo(dataPath);
        ASSERT_TRUE(HoldDataFile(*w));
        ASSERT_TRUE(IsLocked(dataPath));
        w->DataFileLocked = true;
        w->MyTitle = QStringLiteral("Household");
        SetTitle(w.get(), w->MyTitle);
        w->FileMode = DocumentMode::XMLDocument;
        w->Source = DocumentSource::Files;
        w->ReadOnly = false;
        w->WindowModified(Changed::All, changed);
    }

    void ExpectStillChanged()
    {
        EXPECT_TRUE(w->DirtyData);
        EXPECT_TRUE(w->isWindowModified());
    }

    ScopedTestFolders folders;
    RecordingInteraction ui;
    FakeDisk disk;
    std::unique_ptr<Coinhrbr> w;
    QString dataPath;
    const QByteArray oldBytes = "<Coinharbor>old</Coinharbor>\n";
};

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveWritesReleasingTheLockAndClearsBothFlags)
{
    OpenChanged();
    EXPECT_TRUE(MenuFileSave_Action(*w));
    EXPECT_EQ(disk.xmlWrites, 1);
    EXPECT_FALSE(disk.targetLockedAtWrite) << "the file is written with its flag cleared";
    EXPECT_EQ(ReadAll(dataPath), disk.content);
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w->DataFileLocked);
    EXPECT_FALSE(w->DirtyData);
    EXPECT_FALSE(w->DirtyXml);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// A file this window does not hold (locked by another window, or read-only for
// its owner) is left alone, refused before anything is written, and the
// document stays changed.
TEST_F(FileCommandsTest, SaveRefusesAFileItDoesNotHold)
{
    struct Case {
        const char *name;
        QFileDevice::Permissions perms;
    };
    const Case cases[] = {
        {"locked by another window", QFileDevice::ReadOwner | QFileDevice::ReadGroup},
        {"read-only for everyone", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        OpenChanged();
        w->DataFileLocked = false;
        ASSERT_TRUE(QFile::setPermissions(dataPath, c.perms));
        EXPECT_FALSE(MenuFileSave_Action(*w));
        // The cause under it: the flag, as no window of this program holds the file.
        EXPECT_EQ(ui.messages,
                  QStringList {kReadOnly
                               + QStringLiteral("\n\"Household.xml\" is locked: it is open as a data file, perhaps in "
                                                "another copy of Coinharbor. The file on disk is as it was, and the "
                                                "changes are still in this window: to keep them, save them in "
                                                "another place with File > Save As.")});
        EXPECT_EQ(disk.xmlWrites, 0);
        EXPECT_EQ(ReadAll(dataPath), oldBytes);
        EXPECT_TRUE(IsLocked(dataPath)) << "another window's flag is never cleared";
        EXPECT_FALSE(w->DataFileLocked);
        EXPECT_EQ(QFile::permissions(dataPath) & ~QFileDevice::Permissions(0x0F00), c.perms);
        ExpectStillChanged();
        EXPECT_TRUE(w->DirtyXml);
    }
}

// The data file vanished behind the program's back: the test-open fails on a
// file that the system calls writable, so the error code is shown; nothing is
// created in its place.
TEST_F(FileCommandsTest, SaveOfAVanishedFileShowsTheOpenError)
{
    OpenChanged();
    SetLocked(dataPath, false);
    ASSERT_TRUE(QFile::remove(dataPath));
    EXPECT_FALSE(MenuFileSave_Action(*w));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("File Open Error = ")));
    bool isNumber = false;
    ui.messages[0].section(QLatin1Char('\n'), 0, 0).mid(18).toInt(&isNumber);
    // The cause under it: not another copy of the program, the file is gone.
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("\n\"Household.xml\" is no longer there")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(isNumber) << ui.messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath));
    EXPECT_EQ(disk.xmlWrites, 0);
    ExpectStillChanged();
    EXPECT_TRUE(w->DataFileLocked) << "the window still counts the file as its own";

    // Once the file is back, the next save writes it and holds it again.
    WriteAll(dataPath, oldBytes);
    EXPECT_TRUE(MenuFileSave_Action(*w));
    EXPECT_EQ(ReadAll(dataPath), disk.content);
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_FALSE(w->isWindowModified());
}

// A write that fails part-way leaves the old file byte for byte, held by this
// window as before, and the document changed; a later save that works
// writes it and locks it.
TEST_F(FileCommandsTest, SaveThatFailsToWriteKeepsFileAndFlags)
{
    OpenChanged();
    disk.fail = true;
    EXPECT_FALSE(MenuFileSave_Action(*w));
    EXPECT_EQ(disk.xmlWrites, 1);
    EXPECT_EQ(ReadAll(dataPath), oldBytes);
    EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files), QStringList {"Household.xml"})
        << "no temporary file is left behind";
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w->DataFileLocked);
    ExpectStillChanged();
    EXPECT_TRUE(w->DirtyXml);
    EXPECT_EQ(ui.messages.size(), 1) << "the writer tells the user what went wrong";

    disk.fail = false;
    EXPECT_TRUE(MenuFileSave_Action(*w));
    EXPECT_EQ(ReadAll(dataPath), disk.content);
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_FALSE(w->isWindowModified());
}

// Without a data file, nothing is test-opened; when the writer ends with no
// file (the user cancelled its dialog) the document is left as it was.
TEST_F(FileCommandsTest, SaveWithoutAFileThatEndsWithoutOneChangesNothing)
{
    w->Source = DocumentSource::None;
    w->WindowModified(Changed::Data, true);
    EXPECT_FALSE(MenuFileSave_Action(*w));
    EXPECT_EQ(disk.xmlWrites, 1);
    EXPECT_FALSE(w->HasDataFile());
    EXPECT_FALSE(w->DataFileLocked);
    ExpectStillChanged();
    EXPECT_TRUE(ui.messages.isEmpty());
}

// ---------------------------------------------------------------------------
// Save As
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveAsMovesTheDocumentToTheNewFile)
{
    OpenChanged(false);
    w->ReadOnly = true;
    w->FileMode = DocumentMode::OpenDocument;
    w->NoData = true;
    w->Year = 2024;
    w->StartMonth = 1;
    w->xmlData = std::make_shared<xmlDataDocument>(w.get());
    w->xmlData->saveYear(2024, 1, false);
    w->DataT->setText(QStringLiteral("Data Level 4.4"));
    const QString newPath = QDir(folders.documents()).filePath(QStringLiteral("Copy 2024.xml"));
    ui.files.push_back(newPath);

    EXPECT_TRUE(MenuFileSaveAs_Action(*w));

    // Unchanged: no question, straight to the dialog, set up as the user sees it.
    EXPECT_TRUE(ui.dialogs.isEmpty());
    ASSERT_EQ(ui.requests.size(), 1u);
    const auto &r = ui.requests[0];
    EXPECT_EQ(r.title, QStringLiteral("Making copy of Coinharbor data file"));
    EXPECT_EQ(r.prompt, QStringLiteral("Enter a filename"));
    // Ending in ".xml", so File Open's filter and the start-up search find it.
    EXPECT_EQ(r.proposed, QStringLiteral("Coinharbor Data xyz.xml"));
    EXPECT_EQ(r.folder, folders.documents());
    EXPECT_EQ(r.windowTitle, QStringLiteral("Household - Data Save As"));
    EXPECT_EQ(r.parent, w.get());

    EXPECT_EQ(disk.fileWrites, 1);
    EXPECT_EQ(ReadAll(newPath), disk.content);
    EXPECT_EQ(ReadAll(dataPath), oldBytes) << "the old file is not written";
    EXPECT_FALSE(IsLocked(dataPath)) << "the old file is released";
    EXPECT_TRUE(IsLocked(newPath));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(newPath).absoluteFilePath());
    EXPECT_TRUE(w->DataFileLocked);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Copy 2024.xml"));
    EXPECT_EQ(w->MyTitle, QStringLiteral("Copy 2024.xml"));
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_EQ(w->Source, DocumentSource::Files);
    EXPECT_FALSE(w->NoData);
    EXPECT_FALSE(w->DirtyData);
    EXPECT_FALSE(w->DirtyXml);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->DataT->text(), QStringLiteral("Data Level 5.0"));
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// A changed document with a file asks first. "Yes" releases the old file
// before the dialog; "No" ends the command before any dialog.
TEST_F(FileCommandsTest, SaveAsOfAChangedDocumentAsksFirst)
{
    const QString newPath = QDir(folders.documents()).filePath(QStringLiteral("New.xml"));
    {
        SCOPED_TRACE("No");
        OpenChanged();
        QString titleWhileUp;
        ui.dialogScripts.push_back(Press(QStringLiteral("No"), &titleWhileUp, w.get()));
        EXPECT_FALSE(MenuFileSaveAs_Action(*w));
        EXPECT_EQ(ui.dialogs, QStringList {"Save As ..."});
        EXPECT_EQ(titleWhileUp, QStringLiteral("Household - Save As Check"));
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
        EXPECT_TRUE(ui.requests.empty());
        EXPECT_EQ(disk.fileWrites, 0);
        EXPECT_TRUE(IsLocked(dataPath));
        ExpectStillChanged();
    }
    {
        SCOPED_TRACE("Yes");
        ui.dialogs.clear();
        ui.watch = dataPath;
        ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
        ui.files.push_back(newPath);
        EXPECT_TRUE(MenuFileSaveAs_Action(*w));
        EXPECT_EQ(ui.dialogs, QStringList {"Save As ..."});
        ASSERT_EQ(ui.requests.size(), 1u);
        EXPECT_FALSE(ui.requests[0].watchedLocked) << "released before the dialog";
        EXPECT_FALSE(IsLocked(dataPath));
        EXPECT_TRUE(IsLocked(newPath));
        EXPECT_EQ(ReadAll(newPath), disk.content);
        EXPECT_EQ(ReadAll(dataPath), oldBytes) << "the changes are saved only in the new file";
        EXPECT_EQ(w->MyTitle, QStringLiteral("New.xml"));
        EXPECT_FALSE(w->isWindowModified());
    }
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// An empty document that gained data and never had a file: no question; the
// chosen file becomes its first data file and it stops being read-only.
TEST_F(FileCommandsTest, SaveAsGivesANewDocumentItsFirstFile)
{
    w->ReadOnly = true;
    w->Source = DocumentSource::None;
    w->FileMode = DocumentMode::NewDocument;
    w->NoData = true;
    w->MyTitle = QStringLiteral("Coinharbor Data");
    SetTitle(w.get(), w->MyTitle);
    w->WindowModified(Changed::Data, true);
    const QString newPath = QDir(folders.documents()).filePath(QStringLiteral("Mine"));
    ui.files.push_back(newPath);

    EXPECT_TRUE(MenuFileSaveAs_Action(*w));
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_EQ(ui.requests.at(0).windowTitle, QStringLiteral("Coinharbor Data - Data Save As"));
    EXPECT_TRUE(IsLocked(newPath));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Mine"));
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_EQ(w->Source, DocumentSource::Files);
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_FALSE(w->NoData);
    EXPECT_FALSE(w->isWindowModified());
}

// A document opened read-only because another window holds its file: Save As
// gives it the new file and leaves the other window's flag on the old one.
TEST_F(FileCommandsTest, SaveAsOfAReadOnlyDocumentLeavesTheOtherWindowsFileHeld)
{
    OpenChanged(false);
    w->DataFileLocked = false;   // the flag is the other window's
    w->ReadOnly = true;
    const QString newPath = QDir(folders.documents()).filePath(QStringLiteral("Mine.xml"));
    ui.files.push_back(newPath);
    EXPECT_TRUE(MenuFileSaveAs_Action(*w));
    EXPECT_TRUE(IsLocked(dataPath)) << "another window still holds it";
    EXPECT_EQ(ReadAll(dataPath), oldBytes);
    EXPECT_TRUE(IsLocked(newPath));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(newPath).absoluteFilePath());
    EXPECT_TRUE(w->DataFileLocked);
    EXPECT_FALSE(w->ReadOnly);
}

// Cancelling the dialog, or a write that fails, leaves the document bound to
// its old file with its title, flags and state; the old file keeps its bytes.
TEST_F(FileCommandsTest, SaveAsThatDoesNotWriteKeepsTheOldFile)
{
    const QString newPath = QDir(folders.documents()).filePath(QStringLiteral("New.xml"));
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "write failed");
        OpenChanged(false);
        ui.messages.clear();
        ui.files.push_back(cancel ? QString() : newPath);
        disk.fail = !cancel;
        EXPECT_FALSE(MenuFileSaveAs_Action(*w));
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
        EXPECT_EQ(w->MyTitle, QStringLiteral("Household"));
        EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
        EXPECT_TRUE(IsLocked(dataPath));
        EXPECT_TRUE(w->DataFileLocked);
        EXPECT_EQ(ReadAll(dataPath), oldBytes);
        EXPECT_FALSE(QFileInfo::exists(newPath) && IsLocked(newPath));
        EXPECT_EQ(ui.messages.size(), cancel ? 0 : 1);
        EXPECT_EQ(disk.fileWrites, cancel ? 0 : 1);
    }
    // A changed document: after a failed write it is still changed.
    OpenChanged(true);
    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(newPath);
    disk.fail = true;
    EXPECT_FALSE(MenuFileSaveAs_Action(*w));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
    EXPECT_EQ(w->MyTitle, QStringLiteral("Household"));
    EXPECT_EQ(ReadAll(dataPath), oldBytes);
    ExpectStillChanged();
    // "Yes" released the old file for the write; as nothing was written the
    // window holds it again, so no other window can take it for writing.
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w->DataFileLocked);
    // The same after "Yes" and a cancelled dialog.
    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(QString());
    EXPECT_FALSE(MenuFileSaveAs_Action(*w));
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w->DataFileLocked);
    ExpectStillChanged();
    disk.fail = false;
    EXPECT_TRUE(MenuFileSave_Action(*w));
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_EQ(ReadAll(dataPath), disk.content);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// ---------------------------------------------------------------------------
// Backup
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, BackupWritesACopyAndLeavesTheDocumentWhereItWas)
{
    OpenChanged();
    const QString backup = QDir(folders.documents()).filePath(QStringLiteral("Backup.xml"));
    ui.files.push_back(backup);
    EXPECT_TRUE(MenuFileBackupTo_Action(*w));

    ASSERT_EQ(ui.requests.size(), 1u);
    const auto &r = ui.requests[0];
    EXPECT_EQ(r.title, QStringLiteral("Making backup of Coinharbor data file"));
    EXPECT_EQ(r.prompt, QStringLiteral("Enter a filename"));
    EXPECT_EQ(r.proposed, QStringLiteral("Coinharbor Data Backup.xml"));
    EXPECT_EQ(r.folder, folders.documents());
    EXPECT_EQ(r.windowTitle, QStringLiteral("Household - Data Backup"));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));

    EXPECT_EQ(ReadAll(backup), disk.content);
    EXPECT_EQ(ReadAll(dataPath), oldBytes);
    EXPECT_FALSE(IsLocked(backup)) << "a backup is not held by the window";
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_EQ(w->DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
    EXPECT_TRUE(w->DataFileLocked);
    EXPECT_EQ(w->MyTitle, QStringLiteral("Household"));
    EXPECT_EQ(w->Source, DocumentSource::Files);
    // The next Save still has the changes to write to the document's own file.
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->DirtyXml);
    EXPECT_TRUE(w->isWindowModified());
}

TEST_F(FileCommandsTest, BackupCancelledOrFailedWritesNothing)
{
    OpenChanged();
    const QString backup = QDir(folders.documents()).filePath(QStringLiteral("Backup.xml"));
    ui.files.push_back(QString());
    EXPECT_FALSE(MenuFileBackupTo_Action(*w));
    EXPECT_TRUE(disk.lastTarget.filePath().isEmpty()) << "the writer gets no file";
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));

    WriteAll(backup, "earlier backup");
    ui.files.push_back(backup);
    disk.fail = true;
    EXPECT_FALSE(MenuFileBackupTo_Action(*w));
    EXPECT_EQ(ReadAll(backup), QByteArray("earlier backup"));
    EXPECT_EQ(ReadAll(dataPath), oldBytes);
    EXPECT_TRUE(w->DirtyData);
}

// ---------------------------------------------------------------------------
// Binding and log lines
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, MenuItemsReachTheCommandsAndLogTheirLines)
{
    BindYearHandlers(*w);
    for (const char *name : {"FileSave", "FileSaveAs", "FileBackupTo"})
        EXPECT_TRUE(w->HasMenuHandler(QString::fromLatin1(name))) << name;

    OpenChanged();
    DebugLog::instance().clear();
    DebugLog::instance().setDebugging(true);
    const bool saved = w->DispatchMenu(QStringLiteral("FileSave"));
    ui.files.push_back(QString());
    w->DispatchMenu(QStringLiteral("FileBackupTo"));
    ui.files.push_back(QString());
    w->DispatchMenu(QStringLiteral("FileSaveAs"));
    DebugLog::instance().setDebugging(false);

    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadAll(dataPath), disk.content);
    const QStringList &lines = DebugLog::instance().lines();
    for (const char *line : {"Menu item:FileSave called.", "Saving to Household.xml.",
                             "Menu item:FileBackupTo called.", "Menu item:FileSaveAs called."})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_EQ(ui.requests.size(), 2u);
    DebugLog::instance().clear();
}

}   // namespace
