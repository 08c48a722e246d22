// The openers and the close query with the document's real file side.
#include "ConfirmScript.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/DocumentFileRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/AppShellFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "years/ConfirmWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fixture()
{
    QFile f(DataFileFixture(QStringLiteral("three_years.xml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

class RealFiles : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        data = prefs.filePath("Coinharbor Data.xml");
    }
    QByteArray onDisk() const
    {
        QFile f(data);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    Coinhrbr *startWithDataFile()
    {
        QFile f(data);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixture());
        f.close();
        App_Event_NewDocument();
        EXPECT_EQ(TheApp().GetWindowCounter(), 1);
        return qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    }

    QString data;
};

}   // namespace

TEST_F(RealFiles, StartUpShowsTheFinalYearAndHoldsTheLockWhileOpen)
{
    Coinhrbr *w = startWithDataFile();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->FirstYear, 2005);
    EXPECT_EQ(w->FinalYear, 2007);
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_EQ(w->Source, DocumentSource::Preferences);
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_EQ(TitleText(w), "Coinharbor Data");
    EXPECT_TRUE(IsLocked(data));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();

    // A change, closed with Yes: written, and the lock goes with the window.
    w->WindowModified(Changed::Data, true);
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(IsLocked(data));
    EXPECT_NE(onDisk(), QByteArray());
    EXPECT_TRUE(onDisk().startsWith("<?xml"));
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);

    // The written file opens again at its final year.
    App_Event_OpenDocument(data);
    auto *again = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Year, 2007);
    EXPECT_EQ(again->FileMode, DocumentMode::XMLDocument);
}

TEST_F(RealFiles, WriteThatFailsHalfWayLeavesTheOldFileAndTheChanges)
{
    Coinhrbr *w = startWithDataFile();
    ASSERT_NE(w, nullptr);
    const QByteArray before = onDisk();
    w->WindowModified(Changed::Data, true);
    std::optional<ScopedWriteFault> disk;
    disk.emplace(ScopedWriteFault::Step::Write, 100);
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(onDisk(), before);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(IsLocked(data));
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_FALSE(ui.messages.isEmpty());   // what went wrong was shown

    // Once writing works again, the same close goes through.
    disk.reset();
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_TRUE(w->close());
    EXPECT_NE(onDisk(), QByteArray());
    EXPECT_FALSE(IsLocked(data));
}

TEST_F(RealFiles, InvalidXmlAtStartUpLeavesAnEmptyReadOnlyDocument)
{
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<Something/>\n");
    f.close();
    App_Event_NewDocument();
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->xmlData, nullptr);
    EXPECT_TRUE(w->ReadOnly);
    EXPECT_TRUE(w->NoData);
    EXPECT_FALSE(w->HasDataFile());
    EXPECT_EQ(w->FileMode, DocumentMode::NewDocument);
    EXPECT_FALSE(IsLocked(data));
    EXPECT_EQ(onDisk(), QByteArray("<?xml version=\"1.0\"?>\n<Something/>\n"));
}

// A locked file handed over on request is taken for one left over and its
// flag comes off to open it; a file that then does not open keeps its flag
// (the user may have locked it) as well as its bytes.
TEST_F(RealFiles, AFileThatDoesNotOpenOnRequestKeepsItsLockFlag)
{
    const QByteArray contents[] = {"<?xml version=\"1.0\"?>\n<Something/>\n", "just some text\n"};
    for (const QByteArray &bytes : contents) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = prefs.filePath("Locked.xml");
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(SetLocked(path, true));

        App_Event_OpenDocument(path);
        EXPECT_FALSE(ui.messages.isEmpty());
        EXPECT_TRUE(IsLocked(path));
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), bytes);
        while (TheApp().GetWindowCounter() > 0)
            TheApp().WindowAt(0)->close();
        ui.messages.clear();
        SetLocked(path, false);
    }
}

TEST_F(RealFiles, TypedIntoTheEmptyDocumentAndSavedAsANewFile)
{
    App_Event_NewDocument();
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->NoData);
    // Nothing on disk yet.
    EXPECT_TRUE(QDir(folders.documents()).entryList(QDir::Files).isEmpty());
    w->Year = 2026;
    w->StartMonth = 1;
    w->AppendAccount(MakeAccount(1, "1", "0.00", "Cash"));
    w->WindowModified(Changed::Data, true);
    // Cancelled save dialog: the window stays with what was typed.
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(QString());
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->AccountCount, 1);
    // Saved: the file exists and the window closes.
    const QString target = QDir(folders.documents()).filePath("Mine.xml");
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(target);
    EXPECT_TRUE(w->close());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Cash"));
}

// What a save killed in the middle left beside the data file goes when the
// file is opened again; a file of another name's pattern stays.
TEST_F(RealFiles, OpeningADataFileRemovesWhatAKilledSaveLeftBesideIt)
{
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixture());
    f.close();
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString leftover = prefs.filePath(QStringLiteral(".Coinharbor Data.xml.%1-x1y2.tmp").arg(gone));
    const QString other = prefs.filePath(QStringLiteral(".Backup.xml.%1-x1y2.tmp").arg(gone));
    for (const QString &path : {leftover, other}) {
        QFile half(path);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(fixture().left(100));
    }
    App_Event_OpenDocument(data);
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// A file that cannot be read says which file and why under the message's
// own first line; the window stays, empty, as for any such file.
TEST_F(RealFiles, AFileThatCannotBeReadIsNamedWithItsReason)
{
    const QString missing = prefs.filePath(QStringLiteral("nothere.xml"));
    const QString folder = prefs.filePath(QStringLiteral("Folder.xml"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString said;
    } cases[] = {
        {missing, "File Open Error\n" + missing + ": No such file or directory."},
        {folder, "File Open Error\n" + folder + ": it is a folder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ui.messages.clear();
        App_Event_OpenDocument(c.path);
        EXPECT_EQ(ui.messages, QStringList{c.said});
        EXPECT_GE(TheApp().GetWindowCounter(), 1);
    }
}
