// Save, Save As and Backup on real data files, through the document's own
// writers: what ends up on disk, what a reopened file holds, and what a write
// that fails half-way (as on a full disk) leaves behind.
#include "years/FileCommands.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/DocumentFileRules.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "platform/StandardFolders.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ThreeYearFixture.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"
#include "support/StandInShare.h"
#include "support/SyncClient.h"
#include "support/RecordBuilders.h"

#include <cerrno>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

std::function<int(QDialog *)> Press(const QString &button)
{
    return [button](QDialog *d) {
        auto *b = d->findChild<QPushButton *>(button + QStringLiteral("Button"));
        EXPECT_NE(b, nullptr);
        if (b)
            b->click();
        return d->result();
    };
}

// Makes the next writes fail after some bytes for as long as it lives.
struct FullDisk : ScopedWriteFault {
    explicit FullDisk(qint64 afterBytes) : ScopedWriteFault(Step::Write, afterBytes) { }
    // What Save, Save As and Backup then tell the user: the message and the
    // system's reason.
    static QString Message()
    {
        return QStringLiteral("Sorry, an IO Error has occurred.\nNo space left on device. The file on disk is as it "
                              "was, and the changes are still in this window: to keep them, save them in another "
                              "place with File > Save As.");
    }
};

class SavingFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugging = TheApp().Debugging();
        dataPath = Folder(QStringLiteral("Household.xml"));
        ASSERT_TRUE(QFile::copy(Fixture(), dataPath));
        QFile::setPermissions(dataPath,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void TearDown() override
    {
        windows.clear();
        for (const QFileInfo &f : QDir(folders.documents()).entryInfoList(QDir::Files))
            SetLocked(f.absoluteFilePath(), false);
        TheApp().SetDebugging(debugging);
    }

    QString Folder(const QString &name) const { return QDir(folders.documents()).filePath(name); }

    // A window with `path` open as the openers open an XML data file.
    Coinhrbr &Open(const QString &path)
    {
        windows.push_back(std::make_unique<Coinhrbr>());
        Coinhrbr &w = *windows.back();
        w.FileMode = DocumentMode::XMLDocument;
        w.Source = DocumentSource::Files;
        EXPECT_TRUE(OpenXMLFile(w, QFileInfo(path)));
        ReadData(w, QFileInfo(path), true);
        return w;
    }

    // The description of the first account of the file's final year, as a
    // fresh window reads it.
    QString FirstAccountIn(const QString &path)
    {
        Coinhrbr &w = Open(path);
        return w.AccountCount > 0 ? w.Accounts[1].Description : QString();
    }

    static void Change(Coinhrbr &w, const QString &description)
    {
        w.Accounts[1].Description = description;
        w.WindowModified(Changed::Data, true);
    }

    ScopedTestFolders folders;
    ScriptedInteraction ui;
    std::vector<std::unique_ptr<Coinhrbr>> windows;
    QString dataPath;
    bool debugging = false;
};

TEST_F(SavingFilesTest, SaveWritesTheChangeIntoTheDataFile)
{
    Coinhrbr &w = Open(dataPath);
    ASSERT_TRUE(IsLocked(dataPath));
    ASSERT_TRUE(w.DataFileLocked);
    Change(w, QStringLiteral("Changed by save"));

    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w.DataFileLocked);
    EXPECT_FALSE(w.DirtyData);
    EXPECT_FALSE(w.DirtyXml);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();
    EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Changed by save"));
    // Every year of the file is still there.
    EXPECT_EQ(windows.back()->FirstYear, 2005);
    EXPECT_EQ(windows.back()->FinalYear, 2007);
}

TEST_F(SavingFilesTest, FirstSaveOfANewDocumentBindsAndHoldsTheChosenFile)
{
    windows.push_back(std::make_unique<Coinhrbr>());
    Coinhrbr &w = *windows.back();
    ReadData(w, QFileInfo(), false);
    w.AppendAccount(MakeAccount(1, QStringLiteral("1"), "0.00", QStringLiteral("Cash")));
    w.Year = 2024;
    w.StartMonth = 1;
    w.WindowModified(Changed::Data, true);
    const QString target = Folder(QStringLiteral("Coinharbor Data.xml"));
    ui.files.push_back(target);

    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    EXPECT_TRUE(IsLocked(target));
    EXPECT_TRUE(w.DataFileLocked);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(FirstAccountIn(target), QStringLiteral("Cash"));
}

// A write that fails half-way: the data file keeps every byte, stays held by
// the window, the document stays changed and the user is told. The next save
// that works writes the same changes.
TEST_F(SavingFilesTest, SaveThatFailsHalfWayLosesNothing)
{
    Coinhrbr &w = Open(dataPath);
    const QByteArray before = ReadAll(dataPath);
    Change(w, QStringLiteral("Not yet saved"));
    {
        FullDisk disk(1000);
        EXPECT_FALSE(MenuFileSave_Action(w));
    }
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden), QStringList {"Household.xml"});
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_TRUE(w.DataFileLocked);
    EXPECT_TRUE(w.DirtyData);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(ui.messages, QStringList {FullDisk::Message()});

    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Not yet saved"));
}

// Two copies of the program on one file (the second takes the lock for one
// left over): the later save must not throw away what the other one saved.
TEST_F(SavingFilesTest, SaveRefusesAFileSavedElsewhereSinceItWasRead)
{
    Coinhrbr &first = Open(dataPath);
    Coinhrbr &second = Open(dataPath);
    Change(second, QStringLiteral("Saved by the second"));
    EXPECT_TRUE(MenuFileSave_Action(second));
    Change(second, QStringLiteral("Saved again by the second"));
    EXPECT_TRUE(MenuFileSave_Action(second));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n').toStdString();
    const QByteArray saved = ReadAll(dataPath);

    // While the second holds the file, its lock flag refuses the first:
    // the first takes its own flag off the file it holds, never the
    // second's off the file that now has the name.
    Change(first, QStringLiteral("Changed in the first"));
    EXPECT_FALSE(MenuFileSave_Action(first));
    EXPECT_EQ(ReadAll(dataPath), saved);
    EXPECT_EQ(ui.messages,
              QStringList {"Sorry, file is read-only. It could be already open.\n\"Household.xml\" is locked: "
                           "it is open as a data file, perhaps in another copy of Coinharbor. The file on disk is "
                           "as it was, and the changes are still in this window: to keep them, save them in "
                           "another place with File > Save As."});
    EXPECT_TRUE(IsLocked(dataPath));

    // Once the second has let it go, the file at the name is still not the
    // one the first read.
    LetGoOfDataFile(second);
    ui.messages.clear();
    ui.icons.clear();
    EXPECT_FALSE(MenuFileSave_Action(first));
    EXPECT_EQ(ReadAll(dataPath), saved);
    EXPECT_EQ(ui.messages,
              QStringList {"Sorry, the data file was changed on disk after this window read it, perhaps by "
                           "another copy of Coinharbor. Nothing was written: use Save As to keep your "
                           "changes in a new file."});
    EXPECT_EQ(ui.icons, QList<MessageIcon> {MessageIcon::Caution});
    EXPECT_TRUE(first.DirtyData);
    EXPECT_TRUE(first.isWindowModified());
    // The file at the name, which it does not hold, is left as it is.
    EXPECT_FALSE(IsLocked(dataPath));

    // Save As keeps the first window's changes, and the new file saves again.
    const QString copy = Folder(QStringLiteral("Copy.xml"));
    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(copy);
    EXPECT_TRUE(MenuFileSaveAs_Action(first));
    Change(first, QStringLiteral("Saved again by the first"));
    EXPECT_TRUE(MenuFileSave_Action(first));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(FirstAccountIn(copy), QStringLiteral("Saved again by the first"));
    EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Saved again by the second"));
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(SavingFilesTest, SaveAsPutsTheChangesInTheNewFileOnly)
{
    Coinhrbr &w = Open(dataPath);
    const QByteArray before = ReadAll(dataPath);
    w.DataT->setText(QStringLiteral("No data loaded"));
    Change(w, QStringLiteral("Only in the copy"));
    const QString copy = Folder(QStringLiteral("Copy.xml"));
    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(copy);

    EXPECT_TRUE(MenuFileSaveAs_Action(w));
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_FALSE(IsLocked(dataPath));
    EXPECT_TRUE(IsLocked(copy));
    EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(TitleText(&w), QStringLiteral("Copy.xml"));
    EXPECT_EQ(w.MyTitle, QStringLiteral("Copy.xml"));
    EXPECT_EQ(w.DataT->text(), QStringLiteral("Data Level 5.0"));
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(FirstAccountIn(copy), QStringLiteral("Only in the copy"));

    // Saving again goes to the new file.
    Change(w, QStringLiteral("Second change"));
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_EQ(FirstAccountIn(copy), QStringLiteral("Second change"));
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(SavingFilesTest, SaveAsThatFailsHalfWayKeepsTheOldFile)
{
    Coinhrbr &w = Open(dataPath);
    const QByteArray before = ReadAll(dataPath);
    Change(w, QStringLiteral("Still changed"));
    const QString copy = Folder(QStringLiteral("Copy.xml"));
    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(copy);
    {
        FullDisk disk(500);
        EXPECT_FALSE(MenuFileSaveAs_Action(w));
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
    EXPECT_EQ(TitleText(&w), QStringLiteral("Household"));
    EXPECT_EQ(w.MyTitle, QStringLiteral("Household"));
    EXPECT_TRUE(w.DirtyData);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(ui.messages, QStringList {FullDisk::Message()});

    // Still bound to the old file: the next save writes the changes there.
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Still changed"));
}

TEST_F(SavingFilesTest, BackupHoldsTheChangesTheDataFileDoesNot)
{
    Coinhrbr &w = Open(dataPath);
    const QByteArray before = ReadAll(dataPath);
    Change(w, QStringLiteral("In the backup"));
    const QString backup = Folder(QStringLiteral("Backup.xml"));
    ui.files.push_back(backup);

    EXPECT_TRUE(MenuFileBackupTo_Action(w));
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_TRUE(IsLocked(dataPath));
    EXPECT_FALSE(IsLocked(backup));
    EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
    EXPECT_EQ(TitleText(&w), QStringLiteral("Household"));
    EXPECT_TRUE(w.DirtyData);
    EXPECT_TRUE(w.DirtyXml);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(FirstAccountIn(backup), QStringLiteral("In the backup"));

    // A backup onto a file another window holds is refused by the writer.
    const QByteArray backupBytes = ReadAll(backup);
    ASSERT_TRUE(SetLocked(backup, true));
    ui.files.push_back(backup);
    EXPECT_FALSE(MenuFileBackupTo_Action(w));
    EXPECT_EQ(ui.messages, QStringList {"Sorry, file is read-only. It could be already open.\n\"Backup.xml\" is "
                                        "locked: it is open as a data file, perhaps in another copy of Coinharbor. "
                                        "The file on disk is as it was, and the changes are still in this window: "
                                        "to keep them, save them in another place with File > Save As."});
    EXPECT_EQ(ReadAll(backup), backupBytes);

    // A backup that fails half-way keeps the earlier backup whole.
    ASSERT_TRUE(SetLocked(backup, false));
    Change(w, QStringLiteral("Never in the backup"));
    ui.files.push_back(backup);
    {
        FullDisk disk(800);
        EXPECT_FALSE(MenuFileBackupTo_Action(w));
    }
    EXPECT_EQ(ReadAll(backup), backupBytes);
    EXPECT_EQ(ui.messages.last(), FullDisk::Message());
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// A disk the system will not write with `code`, as a read-only file system
// (EROFS), a file marked immutable (EPERM) or one this user may not write
// (EACCES) refuse it: asked before a save, and at every file made there.
class RefusingDisk : public ForwardingWriter {
public:
    explicit RefusingDisk(int code) : m_code(code) { }
    bool begin(const QString &, const WriteOptions &) override { return false; }
    QString errorString() const override { return QString::fromLocal8Bit(std::strerror(m_code)); }
    QString denial(const QString &) const override { return errorString(); }

private:
    int m_code;
};

struct RefusingDiskScope {
    explicit RefusingDiskScope(int code)
    {
        SetFileWriterFactory([code] { return std::make_unique<RefusingDisk>(code); });
    }
    ~RefusingDiskScope() { SetFileWriterFactory({}); }
};

// Every save that fails says the cause the system gave, that the file on
// disk is as it was and, while the window holds changes, that they are
// still there and how to keep them; and so it is.
TEST_F(SavingFilesTest, AFailedSaveNamesTheSystemsCauseAndSaysNothingIsLost)
{
    enum class Command { Save, SaveAs, Backup };
    const QString readOnly = QStringLiteral("Sorry, file is read-only. It could be already open.\n");
    const QString io = QStringLiteral("Sorry, an IO Error has occurred.\n");
    const QString kept = QStringLiteral("The file on disk is as it was, and the changes are still in this window: "
                                        "to keep them, save them in another place with File > Save As.");
    struct Case {
        const char *name;
        Command command;
        int refusedWith;   // 0: a full disk instead
        bool changed;
        QString message;
    };
    const Case cases[] = {
        {"save on a read-only file system", Command::Save, EROFS, true, readOnly + "Read-only file system. " + kept},
        {"save of an immutable file", Command::Save, EPERM, true, readOnly + "Operation not permitted. " + kept},
        {"save without permission", Command::Save, EACCES, true, readOnly + "Permission denied. " + kept},
        {"save on a full disk", Command::Save, 0, true, io + "No space left on device. " + kept},
        {"save as on a read-only file system", Command::SaveAs, EROFS, true,
         "File CreateBinary Error =Read-only file system\n" + kept},
        {"save as on a full disk", Command::SaveAs, 0, true, io + "No space left on device. " + kept},
        {"backup over an immutable file", Command::Backup, EPERM, true,
         "File OpenasBinary Error = Operation not permitted\n" + kept},
        {"backup of an unchanged window on a full disk", Command::Backup, 0, false,
         io + "No space left on device. The file on disk is as it was."},
    };
    const QString copy = Folder(QStringLiteral("Copy.xml"));
    const QString backup = Folder(QStringLiteral("Backup.xml"));
    WriteBytes(backup, "<?xml an earlier backup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh data file, as SetUp makes it.
        windows.clear();
        ui.messages.clear();
        SetLocked(dataPath, false);
        ASSERT_TRUE(QFile::remove(dataPath));
        ASSERT_TRUE(QFile::copy(Fixture(), dataPath));
        QFile::setPermissions(dataPath,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        Coinhrbr &w = Open(dataPath);
        if (c.changed)
            Change(w, QStringLiteral("Kept in the window"));
        const QByteArray before = ReadAll(dataPath);
        const QStringList filesBefore = QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden);
        {
            std::optional<RefusingDiskScope> refusing;
            std::optional<FullDisk> full;
            if (c.refusedWith != 0)
                refusing.emplace(c.refusedWith);
            else
                full.emplace(300);
            switch (c.command) {
            case Command::Save:
                EXPECT_FALSE(MenuFileSave_Action(w));
                break;
            case Command::SaveAs:
                if (c.changed)
                    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
                ui.files.push_back(copy);
                EXPECT_FALSE(MenuFileSaveAs_Action(w));
                break;
            case Command::Backup:
                ui.files.push_back(backup);
                EXPECT_FALSE(MenuFileBackupTo_Action(w));
                break;
            }
        }
        EXPECT_EQ(ui.messages, QStringList {c.message});
        EXPECT_EQ(ReadAll(dataPath), before);
        EXPECT_EQ(ReadAll(backup), "<?xml an earlier backup");
        EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        EXPECT_EQ(w.isWindowModified(), c.changed);
        EXPECT_EQ(w.DataFileInfo.absoluteFilePath(), QFileInfo(dataPath).absoluteFilePath());
        if (c.changed) {
            // The changes are there to be saved once the disk takes them.
            EXPECT_TRUE(MenuFileSave_Action(w));
            EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Kept in the window"));
        }
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

// A save by another user than the data file's owner, on a disk that keeps
// no access list, would lock the owner out of the books: the writer refuses
// before a byte is written, and the save says who would lose what, that
// nothing was saved and how to keep the changes.
class LockingOutDisk : public ForwardingWriter {
public:
    static QString Why()
    {
        return QStringLiteral("\"Household.xml\" belongs to daemon: saved by you it would become yours, and its "
                              "disk keeps no access list that could give daemon the rights to it that daemon has "
                              "now");
    }
    bool begin(const QString &, const WriteOptions &) override { return false; }
    bool locksOut() const override { return true; }
    QString errorString() const override { return Why(); }
};

TEST_F(SavingFilesTest, ASaveThatWouldLockTheOwnerOutSaysSoAndWritesNothing)
{
    Coinhrbr &w = Open(dataPath);
    Change(w, QStringLiteral("Kept in the window"));
    const QByteArray before = ReadAll(dataPath);
    const QStringList filesBefore = QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden);
    SetFileWriterFactory([] { return std::make_unique<LockingOutDisk>(); });
    EXPECT_FALSE(MenuFileSave_Action(w));
    SetFileWriterFactory({});
    EXPECT_EQ(ui.messages,
              QStringList {QStringLiteral("Nothing was saved.\n") + LockingOutDisk::Why()
                           + QStringLiteral(". The file on disk is as it was, and the changes are still in this "
                                            "window: to keep them, save them in another place with File > Save "
                                            "As.")});
    EXPECT_EQ(ReadAll(dataPath), before);
    EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

// A data file that carries the lock flag, though not this window's, on a
// disk that refuses the write as well: a read-only file system or an
// immutable file holds whatever the flag says, so the system's cause is
// named; "Permission denied" is what the flag itself gives, so the flag is.
TEST_F(SavingFilesTest, ASaveOfALockedFileTheSystemRefusesNamesTheSystemsCauseUnlessTheFlagGivesIt)
{
    const QString readOnly = QStringLiteral("Sorry, file is read-only. It could be already open.\n");
    const QString kept = QStringLiteral("The file on disk is as it was, and the changes are still in this window: "
                                        "to keep them, save them in another place with File > Save As.");
    struct Case {
        const char *name;
        int refusedWith;
        QString message;
    };
    const Case cases[] = {
        {"a locked file on a read-only file system", EROFS, readOnly + "Read-only file system. " + kept},
        {"a locked file marked immutable", EPERM, readOnly + "Operation not permitted. " + kept},
        {"a locked file this user may not write", EACCES,
         readOnly + "\"Household.xml\" is locked: it is open as a data file, perhaps in another copy of "
                    "Coinharbor. " + kept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows.clear();
        ui.messages.clear();
        SetLocked(dataPath, false);
        Coinhrbr &w = Open(dataPath);
        Change(w, QStringLiteral("Kept in the window"));
        // The flag is another's: this window leaves it on for the save.
        w.DataFileLocked = false;
        ASSERT_TRUE(IsLocked(dataPath));
        const QByteArray before = ReadAll(dataPath);
        {
            RefusingDiskScope refusing(c.refusedWith);
            EXPECT_FALSE(MenuFileSave_Action(w));
        }
        EXPECT_EQ(ui.messages, QStringList {c.message}) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(ReadAll(dataPath), before);
        EXPECT_TRUE(IsLocked(dataPath)) << "another's flag is never cleared";
        EXPECT_TRUE(w.isWindowModified());
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}


// A sync client (Syncthing, Nextcloud, Dropbox) puts the other computer's
// version in place by renaming a new file over the data file, at any moment.
// The other version, with a line of its own at the end.
QByteArray OtherComputersVersion(const QString &path)
{
    return ReadAll(path) + "<!-- saved on the other computer -->\n";
}

const QString kChangedOnDisk =
    QStringLiteral("Sorry, the data file was changed on disk after this window read it, perhaps by another copy of "
                   "Coinharbor. Nothing was written: use Save As to keep your changes in a new file.");

// The other computer's version lands at the worst moments there are: after
// the books were read and before the window held the file; after the last
// look at the file and before the new one takes its place; right after the
// new one took its place. Each time the window's next save is refused and
// the other version stays whole: nothing is lost without a word.
TEST_F(SavingFilesTest, AVersionRenamedInAtAnyMomentIsNeverSavedOverWithoutAWord)
{
    struct Case {
        const char *name;
        FileMoment moment;
        bool firstSaveWrites;   // the window's own save lands before the other version
    };
    const Case cases[] = {
        {"between the read and the hold", FileMoment::Read, false},
        {"between the last look and the swap", FileMoment::Swap, false},
        {"just after the swap", FileMoment::Swapped, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows.clear();
        ui.messages.clear();
        const QString path = Folder(QStringLiteral("Synced %1.xml").arg(int(c.moment)));
        ASSERT_TRUE(QFile::copy(Fixture(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray other = OtherComputersVersion(path);
        Coinhrbr *w = nullptr;
        {
            AtMoment landing(c.moment, [&] { RenameOver(path, other); });
            w = &Open(path);
            Change(*w, QStringLiteral("Entered in this window"));
            EXPECT_EQ(MenuFileSave_Action(*w), c.firstSaveWrites);
        }
        if (c.firstSaveWrites) {
            Change(*w, QStringLiteral("Entered after the save"));
            EXPECT_FALSE(MenuFileSave_Action(*w));
        }
        EXPECT_EQ(ReadAll(path), other);
        EXPECT_EQ(ui.messages.isEmpty() ? QString() : ui.messages.back(), kChangedOnDisk);
        EXPECT_TRUE(w->isWindowModified());
        // No file but the other version and the fixture's copies is left
        // in the folder: the window's new file went again.
        EXPECT_TRUE(QDir(folders.documents()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty());
        // Save As keeps this window's books.
        const QString copy = Folder(QStringLiteral("Kept %1.xml").arg(int(c.moment)));
        ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
        ui.files.push_back(copy);
        EXPECT_TRUE(MenuFileSaveAs_Action(*w));
        EXPECT_EQ(ReadAll(path), other);
        EXPECT_EQ(FirstAccountIn(copy), c.firstSaveWrites ? QStringLiteral("Entered after the save")
                                                          : QStringLiteral("Entered in this window"));
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

// Another program edits the file in place, keeps its size and sets its time
// of writing back: the change time, which nobody can set back, tells. A sync
// client that only gives the file the other computer's permissions (the
// other window's lock flag) moves the change time too, and changes nothing.
TEST_F(SavingFilesTest, AnEditInPlaceWithItsTimeSetBackIsSeenAndPermissionsAloneAreNoChange)
{
    Coinhrbr &w = Open(dataPath);
    Change(w, QStringLiteral("Saved after the permissions moved"));
    ASSERT_TRUE(SetLocked(dataPath, false));
    ASSERT_TRUE(SetLocked(dataPath, true));
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    ASSERT_TRUE(SetLocked(dataPath, false));
    ASSERT_TRUE(SetLocked(dataPath, true));
    Change(w, QStringLiteral("Saved again after the permissions moved"));
    EXPECT_TRUE(MenuFileSave_Action(w)) << "the file this window wrote, the same way";
    EXPECT_TRUE(ReadAll(dataPath).contains("Saved again after the permissions moved"));

    Change(w, QStringLiteral("Entered in this window"));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(dataPath).constData(), &before), 0);
    QByteArray edited = ReadAll(dataPath);
    const qsizetype at = edited.indexOf("</");
    ASSERT_GT(at, 0);
    edited[at - 1] = edited[at - 1] == '0' ? '1' : '0';
    {
        // Through the file itself, its lock flag taken off for the write and
        // put back: the same file, size, permissions and time of writing.
        ASSERT_TRUE(SetLocked(dataPath, false));
        const int fd = ::open(QFile::encodeName(dataPath).constData(), O_WRONLY);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::pwrite(fd, edited.constData(), size_t(edited.size()), 0), edited.size());
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        ASSERT_TRUE(SetLocked(dataPath, true));
    }
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(dataPath).constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mode, before.st_mode);

    EXPECT_FALSE(MenuFileSave_Action(w));
    EXPECT_EQ(ReadAll(dataPath), edited);
    EXPECT_EQ(ui.messages, QStringList {kChangedOnDisk});
}

// The tools people run over their files leave the bytes the window read
// under a new time of writing (touch) or in a new file (a backup restored
// with `cp -p --remove-destination`, `rsync -aI`): the same books, so Save
// writes over them without a word, and again after that.
TEST_F(SavingFilesTest, TheSameBytesUnderANewTimeOrInANewFileAreSavedOver)
{
    auto touch = [](const QString &p) {
        const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 5, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), later, 0), 0);
    };
    auto restoreCopy = [](const QString &p) {
        // cp -p --remove-destination: the name removed, a new file made
        // with the bytes, the copy's time and permissions.
        const QByteArray bytes = ReadAll(p);
        ASSERT_TRUE(QFile::remove(p));
        WriteBytes(p, bytes);
        const struct timespec copyTime[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), copyTime, 0), 0);
    };
    auto rsyncWhole = [&](const QString &p) {
        // rsync -aI: a new file beside it, renamed over it, the source's time.
        RenameOver(p, ReadAll(p));
        touch(p);
    };
    const struct {
        const char *name;
        std::function<void(const QString &)> tool;
    } cases[] = {{"touch", touch}, {"cp -p --remove-destination", restoreCopy}, {"rsync -aI", rsyncWhole}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        windows.clear();
        ui.messages.clear();
        Coinhrbr &w = Open(dataPath);
        c.tool(dataPath);
        Change(w, QStringLiteral("Saved after the tool"));
        EXPECT_TRUE(MenuFileSave_Action(w));
        Change(w, QStringLiteral("Saved again"));
        EXPECT_TRUE(MenuFileSave_Action(w));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        EXPECT_TRUE(IsLocked(dataPath));
        windows.clear();
        EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Saved again"));
    }
}

// Save As onto the data file's own name, after another version took it:
// that version is replaced only when the user says so.
TEST_F(SavingFilesTest, SaveAsOntoTheDataFileChangedOnDiskAsksFirst)
{
    Coinhrbr &w = Open(dataPath);
    Change(w, QStringLiteral("Entered in this window"));
    const QByteArray other = OtherComputersVersion(dataPath);
    RenameOver(dataPath, other);
    const QString question = QStringLiteral(
        "\"Household.xml\" was changed on disk after this window read it, perhaps by another copy of Coinharbor or "
        "by a program that keeps the folder in step with another computer. Saving these books under its name "
        "replaces that version, and every change in it is lost.");

    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(dataPath);
    ui.answers.push_back(QStringLiteral("Cancel"));
    EXPECT_FALSE(MenuFileSaveAs_Action(w));
    EXPECT_EQ(ui.questions, QStringList {question});
    EXPECT_EQ(ReadAll(dataPath), other);
    EXPECT_TRUE(w.isWindowModified());

    ui.dialogScripts.push_back(Press(QStringLiteral("Yes")));
    ui.files.push_back(dataPath);
    ui.answers.push_back(QStringLiteral("Replace"));
    EXPECT_TRUE(MenuFileSaveAs_Action(w));
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(IsLocked(dataPath));
    // The window holds the file it wrote, and saves it again.
    Change(w, QStringLiteral("Saved again"));
    EXPECT_TRUE(MenuFileSave_Action(w));
    EXPECT_EQ(FirstAccountIn(dataPath), QStringLiteral("Saved again"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

// The books on a share that keeps one inode number per name (sshfs, NFS,
// SMB): another computer's save of the same size, by a new file renamed over
// them, keeps the identity and the size. Only the bytes at the name tell, and
// Save refuses to write over them: a save with a later time is seen at
// Save's look, one made in the very second the window read the books (sshfs
// keeps whole seconds, and can swap no two names) at the last look before
// the new file takes the name.
TEST_F(SavingFilesTest, ASameSizeChangeOnAShareIsNeverWrittenOver)
{
    for (const bool sameSecond : {false, true}) {
        SCOPED_TRACE(sameSecond ? "saved in the same second" : "saved later");
        windows.clear();
        ui.messages.clear();
        StandInShare share;
        share.wholeSeconds = true;
        share.exchangeRefused = true;
        Coinhrbr &w = Open(dataPath);
        Change(w, QStringLiteral("Changed in this window"));
        QByteArray other = ReadAll(dataPath);
        const qsizetype digit = other.lastIndexOf("00");
        ASSERT_GT(digit, 0);
        other[digit] = '5';   // 25.00 made 25.05: the size kept
        const QString temp = Folder(QStringLiteral("other.tmp"));
        WriteBytes(temp, other);
        const time_t read = time_t(w.DataFileHeld->stamp().modifiedNs / 1000000000);
        const time_t when = sameSecond ? read : read + 7;
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0), 0);
        ASSERT_TRUE(QFile::remove(dataPath));
        ASSERT_TRUE(QFile::rename(temp, dataPath));
        EXPECT_EQ(w.DataFileHeld->lookAtName().same(), sameSecond) << "what the stamp alone tells";

        EXPECT_FALSE(MenuFileSave_Action(w));
        EXPECT_EQ(ui.messages, QStringList {kChangedOnDisk}) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(ReadAll(dataPath), other) << "the other computer's save is whole";
        EXPECT_TRUE(w.isWindowModified()) << "the window's changes are kept";
    }
}

// rclone's cache of a folder keeps the old size of books another computer
// saved shorter, and the read of them then fails as a failing share's
// would. Save says both, that nothing was written and that Save As keeps
// the changes; the other computer's books stay whole.
TEST_F(SavingFilesTest, BooksThatCannotBeReadToTheirEndAreSaidAsChangedOrAFailingShare)
{
    StandInShare share;
    share.exchangeRefused = true;
    Coinhrbr &w = Open(dataPath);
    Change(w, QStringLiteral("Changed in this window"));
    share.keepStale(dataPath);
    const QByteArray other = ReadAll(dataPath).left(ReadAll(dataPath).size() - 40) + "</Coinharbor>\n";
    const QString temp = Folder(QStringLiteral("other.tmp"));
    WriteBytes(temp, other);
    ASSERT_TRUE(QFile::rename(temp + QString(), dataPath) || (QFile::remove(dataPath) && QFile::rename(temp, dataPath)));

    EXPECT_FALSE(MenuFileSave_Action(w));
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(ui.messages[0],
              QStringLiteral("Sorry, the data file could not be read to its end before it was replaced, so nothing "
                             "was written. Either the books were changed by another computer, and the share still "
                             "gives the size they had, or the share failed.\n\"Household.xml\" could not be read "
                             "to its end. (Input/output error) The changes are still in this window: File > Save "
                             "As keeps them in a new file."));
    EXPECT_EQ(ReadAll(dataPath), other) << "the other computer's save is whole";
    EXPECT_TRUE(w.isWindowModified()) << "the window's changes are kept";
}

// A share that drops under the window is said as a drop, never as a file
// deleted; once it is back with the same bytes at the name, the window takes
// the file back (its own flag its own) and Save writes it, and the file is
// not left read-only when the window goes.
TEST_F(SavingFilesTest, ADroppedShareIsSaidAsSuchAndTakenBackWhenItReturns)
{
    for (const bool saveOnReturn : {true, false}) {
        SCOPED_TRACE(saveOnReturn ? "saved once back" : "closed once back");
        windows.clear();
        ui.messages.clear();
        StandInShare share;
        share.identityPerName = false;
        Coinhrbr &w = Open(dataPath);
        ASSERT_TRUE(IsLocked(dataPath));
        Change(w, QStringLiteral("Kept through the drop"));
        const QByteArray before = ReadAll(dataPath);

        share.unreachable = true;
        // On a share the window keeps no descriptor between steps; where it
        // keeps one, the drop leaves it dead.
        const int held = w.DataFileHeld->descriptor();
        if (held >= 0)
            share.dead.insert(held);
        LookAtDataFile(w);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral(
            "The data file of this window cannot be reached.\nThe disk or network share that holds "
            "\"Household.xml\" cannot be reached. Nothing was deleted")))
            << ui.messages[0].toStdString();
        EXPECT_FALSE(DataFileChangedOnDisk(w)) << "a drop is no change on disk";
        ui.messages.clear();
        EXPECT_FALSE(MenuFileSave_Action(w));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral(
            "Sorry, the data file cannot be reached. Nothing was written.\nThe disk or network share that holds "
            "\"Household.xml\" cannot be reached. Nothing was deleted")))
            << ui.messages[0].toStdString();
        EXPECT_FALSE(ui.messages[0].contains(QStringLiteral("deleted or moved"))) << ui.messages[0].toStdString();
        EXPECT_EQ(ReadAll(dataPath), before);
        EXPECT_TRUE(w.isWindowModified());

        share.unreachable = false;
        ui.messages.clear();
        if (saveOnReturn) {
            // The watch's look takes the file back; the dead descriptor is
            // closed, and its number may serve a new file from now on.
            LookAtDataFile(w);
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            if (held >= 0) {
                EXPECT_FALSE(share.dead.contains(w.DataFileHeld->descriptor()));
            }
            share.dead.clear();
            EXPECT_TRUE(MenuFileSave_Action(w)) << ui.messages.join(u'|').toStdString();
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            EXPECT_NE(ReadAll(dataPath), before);
            EXPECT_TRUE(IsLocked(dataPath)) << "the window holds the file it wrote";
        }
        LetGoOfDataFile(w);
        EXPECT_FALSE(IsLocked(dataPath)) << "the window's own flag comes off when it goes";
    }
}

}   // namespace
