// Ended from outside (a logout, a closed terminal, `kill`, Ctrl+C): the
// program ends as Quit ends it, without a question. Real processes of the
// program for the signals, the application shell for what it leaves behind.
#include "app/Composition.h"
#include "app/EndOnSignal.h"
#include "app/Openers.h"
#include "app/RecoveryOffer.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "core/TextLimit.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "years/FileCommands.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"
#include "support/ProgramChild.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kChildVariable[] = "COINHARBOR_END_CHILD";
const QString kTyped = QStringLiteral("Typed before the end");

QByteArray threeYears()
{
    return ReadAll(DataFileFixture(QStringLiteral("three_years.xml")));
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// One entry typed into the year shown and not saved.
void typeOneEntry(Coinhrbr &w)
{
    AddLoaded(w, EntryOf(w, 1, 12, 3, kTyped, "12.34"));
    w.WindowModified(Changed::Data, true);
}

// The files a folder holds whose names say they hold unsaved changes.
QStringList unsavedFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("* (unsaved *).xml")}, QDir::Files, QDir::Name);
}

// The program's run as main() makes it, on one data file, with one entry
// typed and not saved; then its event loop, until something ends it.
void runTheProgramWithAChange(const QString &dataFile)
{
    UsFormat format;
    ScriptedInteraction ui;   // nothing may block the program on its way
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { TheApp().Event_Close(); });
    InstallEndOnSignal();
    Coinhrbr *w = StartAsMainDoes(dataFile);
    ASSERT_TRUE(w);
    ASSERT_TRUE(IsLocked(dataFile));
    typeOneEntry(*w);
    ASSERT_TRUE(w->DirtyData);
    std::printf("ready\n");
    std::fflush(stdout);
    QCoreApplication::exec();
    ADD_FAILURE() << "the program ended without the signal";
}

// Starts the program with its unsaved change in a child process, in a home
// of its own; true once it runs with the change. `beforeStart` runs in the
// child before the program starts (as a shell prepares a command).
bool startTheProgram(QProcess &child, const QString &home, const QString &dataFile,
                     const std::function<void()> &beforeStart = {})
{
    ProgramChild program;
    program.home = home;
    program.filter = QStringLiteral("EndOnSignalChild.*");
    program.fileVariable = QString::fromLatin1(kChildVariable);
    program.dataFile = dataFile;
    program.beforeStart = beforeStart;
    if (!StartProgramChild(child, program, kStepMs))
        return false;
    QByteArray said;
    while (!said.contains("ready\n") && child.waitForReadyRead(kStepMs))
        said += child.readAllStandardOutput();
    EXPECT_TRUE(said.contains("ready\n")) << said.toStdString();
    return said.contains("ready\n");
}

// Sends the signal to the child, only while it runs: the id of a child that
// has ended is 0, and a signal to 0 would go to this whole process group.
::testing::AssertionResult sendTo(QProcess &child, int signal)
{
    const qint64 pid = child.processId();
    if (child.state() != QProcess::Running || pid <= 0)
        return ::testing::AssertionFailure() << "the program does not run";
    if (::kill(pid_t(pid), signal) != 0)
        return ::testing::AssertionFailure() << "kill: " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

}   // namespace

// Runs only as the child of the tests below.
TEST(EndOnSignalChild, TheProgramWithAnUnsavedChange)
{
    const QString dataFile = qEnvironmentVariable(kChildVariable);
    if (dataFile.isEmpty())
        GTEST_SKIP() << "the program that the signal tests end";
    runTheProgramWithAChange(dataFile);
}

TEST(EndOnSignalProcesses, EachSignalKeepsTheChangesInANewFileAndLeavesTheDataFileAsItWas)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        QTemporaryDir home;
        const QString config = QDir(home.path()).filePath(QStringLiteral(".config"));
        const QString dataFile = QDir(home.path()).filePath(QStringLiteral("Books.xml"));
        WriteBytes(dataFile, threeYears());
        ASSERT_EQ(::chmod(QFile::encodeName(dataFile).constData(), 0640), 0);

        QProcess child;
        ASSERT_TRUE(startTheProgram(child, home.path(), dataFile));
        // The program runs with its change, its data file locked.
        EXPECT_EQ(modeOf(dataFile), 0440);

        ASSERT_TRUE(sendTo(child, signal));
        ASSERT_TRUE(child.waitForFinished(kStepMs));
        // It ends by the signal, as it would have without catching it.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(child.exitCode(), signal);

        // The data file: byte for byte as it was, its lock flag off.
        EXPECT_EQ(ReadAll(dataFile), threeYears());
        EXPECT_EQ(modeOf(dataFile), 0640);

        // The changes: one new file beside it, the user's alone whatever the
        // data file lets its group read, holding every year of the file and
        // the year shown with the entry typed.
        const QStringList kept = unsavedFilesIn(home.path());
        ASSERT_EQ(kept.size(), 1) << QDir(home.path()).entryList().join(u' ').toStdString();
        EXPECT_TRUE(kept[0].startsWith(QStringLiteral("Books (unsaved "))) << kept[0].toStdString();
        const QString keptFile = QDir(home.path()).filePath(kept[0]);
        EXPECT_EQ(modeOf(keptFile), 0600);
        const QByteArray bytes = ReadAll(keptFile);
        const QByteArray original = threeYears();
        const qsizetype from = original.indexOf("<Year Date=\"2005\"");
        const qsizetype to = original.indexOf("<Year Date=\"2007\"");
        EXPECT_TRUE(bytes.contains(original.mid(from, to - from)))
            << "the years not shown are not as they were";
        EXPECT_TRUE(bytes.contains(kTyped.toUtf8()));
        {
            ScriptedInteraction ui;
            xmlDataDocument xml;
            ASSERT_TRUE(xml.openXMLFile(QFileInfo(keptFile))) << ui.messages.join(u'|').toStdString();
            EXPECT_EQ(xml.getFirstYear(), 2005);
            EXPECT_EQ(xml.getFinalYear(), 2007);
            CoinhrbrData doc;
            xml.getYear(doc, 2007);
            ASSERT_EQ(doc.EntryCount, 1);
            EXPECT_EQ(doc.Ledger[1].Description, kTyped);
            EXPECT_EQ(doc.Ledger[1].Amount, Amount("12.34"));
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        }

        // Written as at Quit: the preferences (made by this first start), and
        // the record the next start says.
        const QString prefs = QDir(config).filePath(QStringLiteral("Coinharbor/Coinharbor Prefs"));
        EXPECT_TRUE(ReadAll(prefs).contains("Written by savePrefs")) << ReadAll(prefs).toStdString();
        const QString record = QDir(config).filePath(QStringLiteral("Coinharbor/Coinharbor Unsaved Changes"));
        EXPECT_TRUE(QString::fromUtf8(ReadAll(record)).contains(keptFile));
    }
}

// A signal ignored when the program was started (nohup ignores SIGHUP)
// stays ignored: the program goes on with its change, and ends with the
// next signal it was not told to ignore.
TEST(EndOnSignalProcesses, ASignalIgnoredAtTheStartStaysIgnored)
{
    QTemporaryDir home;
    const QString dataFile = QDir(home.path()).filePath(QStringLiteral("Books.xml"));
    WriteBytes(dataFile, threeYears());
    QProcess child;
    ASSERT_TRUE(startTheProgram(child, home.path(), dataFile, [] { std::signal(SIGHUP, SIG_IGN); }));
    ASSERT_TRUE(sendTo(child, SIGHUP));
    EXPECT_FALSE(child.waitForFinished(1500)) << "ended by an ignored signal";
    EXPECT_TRUE(unsavedFilesIn(home.path()).isEmpty());
    EXPECT_TRUE(IsLocked(dataFile));

    ASSERT_TRUE(sendTo(child, SIGTERM));
    ASSERT_TRUE(child.waitForFinished(kStepMs));
    EXPECT_EQ(child.exitCode(), SIGTERM);
    EXPECT_EQ(unsavedFilesIn(home.path()).size(), 1);
    EXPECT_FALSE(IsLocked(dataFile));
    EXPECT_EQ(ReadAll(dataFile), threeYears());
}

namespace {

class EndWithoutAskingTest : public ProgramTest {
protected:
    const QDateTime when {QDate(2026, 12, 14), QTime(10, 31)};

    QString preferencesFile(const char *name) const { return QDir(folders.preferences()).filePath(name); }

    // What the next start says first, every window closed before it (empty:
    // nothing).
    QString saidAtNextStart()
    {
        CloseEveryDocumentWindow();
        ui.messages.clear();
        StartupHooks hooks;
        hooks.Splash = [] {};
        App_Event_Open({}, hooks);
        return ui.messages.isEmpty() ? QString() : ui.messages[0];
    }

    // The window the program opens on `dataFile`, written with the three
    // years first, with one entry typed and not saved (null: none opened).
    Coinhrbr *openWithAChange(const QString &dataFile)
    {
        WriteBytes(dataFile, threeYears());
        App_Event_OpenDocument(dataFile);
        Settle();
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        if (w && w->HasDataFile())
            typeOneEntry(*w);
        return w;
    }
};

}   // namespace

TEST(UnsavedChangesFileName, NamedAfterTheDataFileAndTheMinute)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 59));
    EXPECT_EQ(UnsavedChangesFileName(QStringLiteral("Books"), when, 1),
              QStringLiteral("Books (unsaved 2026-12-14 09.05).xml"));
    EXPECT_EQ(UnsavedChangesFileName(QStringLiteral("Coinharbor Data"), when, 3),
              QStringLiteral("Coinharbor Data (unsaved 2026-12-14 09.05) 3.xml"));
}

// Files that already have the names are never written over: the changes
// take the first name that is free, and the data file stays as it was.
TEST_F(EndWithoutAskingTest, TheChangesNeverReplaceAFileAlreadyThere)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    const QString dataFile = preferencesFile("Coinharbor Data.xml");
    const QByteArray original = ReadAll(dataFile);
    typeOneEntry(*w);
    const QString first = preferencesFile("Coinharbor Data (unsaved 2026-12-14 10.31).xml");
    const QString second = preferencesFile("Coinharbor Data (unsaved 2026-12-14 10.31) 2.xml");
    WriteBytes(first, "the user's own file");
    ASSERT_EQ(::symlink("elsewhere.xml", QFile::encodeName(second).constData()), 0);

    const QList<KeptChanges> kept = EndWithoutAsking(when);

    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].file, preferencesFile("Coinharbor Data (unsaved 2026-12-14 10.31) 3.xml"));
    EXPECT_TRUE(ReadAll(kept[0].file).contains(kTyped.toUtf8()));
    EXPECT_EQ(ReadAll(first), QByteArray("the user's own file"));
    EXPECT_EQ(QFileInfo(second).symLinkTarget(), preferencesFile("elsewhere.xml"));
    EXPECT_FALSE(QFileInfo::exists(preferencesFile("elsewhere.xml")));
    EXPECT_EQ(ReadAll(dataFile), original);
    EXPECT_FALSE(IsLocked(dataFile));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
}

// A window without changes writes nothing and only gives up its lock.
TEST_F(EndWithoutAskingTest, AWindowWithoutChangesOnlyGivesUpItsLock)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    const QString dataFile = preferencesFile("Coinharbor Data.xml");
    ASSERT_TRUE(IsLocked(dataFile));
    EXPECT_TRUE(EndWithoutAsking(when).isEmpty());
    EXPECT_FALSE(IsLocked(dataFile));
    EXPECT_TRUE(unsavedFilesIn(folders.preferences()).isEmpty());
    EXPECT_TRUE(unsavedFilesIn(folders.documents()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(KeptChangesRecordFile()));
}

// The next start says once where the changes went, over its window.
TEST_F(EndWithoutAskingTest, TheNextStartSaysOnceWhichFileHoldsTheChanges)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeOneEntry(*w);
    const QList<KeptChanges> kept = EndWithoutAsking(when);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(KeptChangesRecordFile()));
    CloseEveryDocumentWindow();

    StartupHooks hooks;
    hooks.Splash = [] {};
    App_Event_Open({}, hooks);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("\n\n") + kept[0].file + QStringLiteral("\n\n")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("File > Open"))) << ui.messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(KeptChangesRecordFile()));

    App_Event_Open({}, hooks);
    EXPECT_EQ(ui.messages.size(), 1) << "said twice";
}

// Books grown past what the program opens are still kept at an end: nobody
// is there to export them, so a file the program refuses beats none. The
// next start names the file with its size and says what to do.
TEST_F(EndWithoutAskingTest, ChangesPastTheDataFileBoundAreKeptAndTheNextStartSaysSo)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeOneEntry(*w);
    ASSERT_GE(w->CategoryCount, 1);
    // 1,030 entries of the longest description a record keeps pass 64 MB.
    const Transaction t = EntryIn(w->Categories[1], 15, 8, w->Year, QString(kMaxTextLength, QLatin1Char('x')), "1.00");
    for (int i = 0; i < 1030; ++i)
        w->AddTransaction(t);

    const QList<KeptChanges> kept = EndWithoutAsking(when);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_FALSE(kept[0].file.isEmpty()) << kept[0].failure.toStdString();
    EXPECT_GT(QFileInfo(kept[0].file).size(), ReadBounds::DataFile.bytes);
    EXPECT_TRUE(ReadAll(kept[0].file).contains(kTyped.toUtf8()));
    CloseEveryDocumentWindow();

    StartupHooks hooks;
    hooks.Splash = [] {};
    App_Event_Open({}, hooks);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages[0].contains(kept[0].file + QStringLiteral("\n(it is 64.")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("keep it, it holds the changes"))) << ui.messages[0].toStdString();
}

// Where the changes go when there is no folder beside a data file: the
// documents folder, named after the data file, or as the first save names
// a document without one.
TEST_F(EndWithoutAskingTest, WithoutAFolderBesideADataFileTheChangesGoToTheDocumentsFolder)
{
    // The data file's folder gone, as with a memory stick pulled out.
    {
        QTemporaryDir stick;
        const QString dataFile = QDir(stick.path()).filePath(QStringLiteral("Books.xml"));
        WriteBytes(dataFile, threeYears());
        App_Event_OpenDocument(dataFile);
        Settle();
    }
    auto *onStick = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(onStick);
    // The window says at once that its file went with its folder.
    ASSERT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The data file of this window is gone from disk.")))
        << ui.messages[0].toStdString();
    ui.messages.clear();
    typeOneEntry(*onStick);
    // A new document, never saved.
    App_MenuFileNew_Action();
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    auto *untitled = qobject_cast<Coinhrbr *>(TheApp().WindowAt(1));
    ASSERT_TRUE(untitled && !untitled->HasDataFile());
    // Its first account sets its year, as the account window does.
    DefinitionRules::AccountForm account {
        QStringLiteral("1"), QStringLiteral("Cash"), QStringLiteral("0"), true, 2026, 1};
    ASSERT_EQ(DefinitionRules::ApplyNewAccount(*untitled, account), 1);
    untitled->AppendCategory(
        MakeCategory(1, QStringLiteral("Food"), DefinitionRules::CategoryKind::Expense, 1));
    typeOneEntry(*untitled);

    const QList<KeptChanges> kept = EndWithoutAsking(when);

    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].failure, QString()) << kept[1].failure.toStdString();
    const QString documents = folders.documents();
    EXPECT_EQ(kept[0].file, QDir(documents).filePath(QStringLiteral("Books (unsaved 2026-12-14 10.31).xml")));
    EXPECT_EQ(kept[1].file,
              QDir(documents).filePath(QStringLiteral("Coinharbor Data (unsaved 2026-12-14 10.31).xml")));
    for (const KeptChanges &k : kept) {
        ScriptedInteraction quiet;
        xmlDataDocument xml;
        ASSERT_TRUE(xml.openXMLFile(QFileInfo(k.file))) << k.file.toStdString();
        CoinhrbrData doc;
        xml.getYear(doc, xml.getFinalYear());
        ASSERT_EQ(doc.EntryCount, 1) << k.file.toStdString();
        EXPECT_EQ(doc.Ledger[1].Description, kTyped);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
}

// A share that drops leaves the bare folder it was mounted on, on the local
// disk, where a file written would be hidden once the share is mounted
// again: the changes go to the documents folder, and the next start says
// why. A share still there takes them beside the data file. The share here
// is a folder on another disk, reached through a link where the mount point
// would be; the drop puts an empty folder in the link's place.
TEST_F(EndWithoutAskingTest, ADroppedShareKeepsTheChangesInTheDocumentsFolder)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "still there");
        QTemporaryDir share(QStringLiteral("/dev/shm/coinharbor-share-XXXXXX"));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        if (!share.isValid() || IdentityOf(share.path())->device == IdentityOf(home.path())->device)
            GTEST_SKIP() << "no folder on another disk than the temporary folder's";
        const QString mountPoint = QDir(home.path()).filePath(QStringLiteral("share"));
        ASSERT_EQ(::symlink(QFile::encodeName(share.path()).constData(), QFile::encodeName(mountPoint).constData()),
                  0);
        const QString dataFile = QDir(mountPoint).filePath(QStringLiteral("Books.xml"));
        Coinhrbr *w = openWithAChange(dataFile);
        ASSERT_TRUE(w && w->HasDataFile());
        if (dropped) {
            ASSERT_TRUE(QFile::remove(mountPoint));
            ASSERT_TRUE(QDir().mkdir(mountPoint));
        }

        const QList<KeptChanges> kept = EndWithoutAsking(when);

        ASSERT_EQ(kept.size(), 1);
        const QString name = QStringLiteral("Books (unsaved 2026-12-14 10.31).xml");
        EXPECT_EQ(kept[0].file, QDir(dropped ? folders.documents() : mountPoint).filePath(name));
        EXPECT_EQ(kept[0].unreached, dropped ? dataFile : QString());
        EXPECT_TRUE(ReadAll(kept[0].file).contains(kTyped.toUtf8()));
        EXPECT_EQ(QDir(mountPoint).isEmpty(), dropped);

        const QString said = saidAtNextStart();
        EXPECT_TRUE(said.contains(kept[0].file)) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("network share that holds\n\"") + dataFile
                                + QStringLiteral("\"\ncould not be reached")),
                  dropped)
            << said.toStdString();
        CloseEveryDocumentWindow();
        QFile::remove(kept[0].file);
        ui.messages.clear();
    }
}

// The changes go beside the data file wherever its folder takes a new file:
// on a medium without hard links or a rename that refuses to replace
// (exFAT), and beside a data file that is a link to a file on another disk
// (both disks there: no share out of reach). Where the folder is there and
// takes no new file, they go to the documents folder and the next start
// says why, in the system's words.
TEST_F(EndWithoutAskingTest, TheChangesGoBesideTheDataFileWhereverItsFolderTakesANewFile)
{
    enum class Medium { NoLinks, LinkToAnotherDisk, TakesNoNewFile };
    for (const Medium medium : {Medium::NoLinks, Medium::LinkToAnotherDisk, Medium::TakesNoNewFile}) {
        SCOPED_TRACE(int(medium));
        QTemporaryDir home;
        QTemporaryDir otherDisk(QStringLiteral("/dev/shm/coinharbor-disk-XXXXXX"));
        ASSERT_TRUE(home.isValid());
        const QString dataFile = QDir(home.path()).filePath(QStringLiteral("Books.xml"));
        if (medium == Medium::LinkToAnotherDisk) {
            if (!otherDisk.isValid() || IdentityOf(otherDisk.path())->device == IdentityOf(home.path())->device)
                continue;   // no folder on another disk than the temporary folder's
            const QString target = QDir(otherDisk.path()).filePath(QStringLiteral("Books.xml"));
            WriteBytes(target, threeYears());
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dataFile).constData()), 0);
        }
        Coinhrbr *w = openWithAChange(dataFile);
        ASSERT_TRUE(w && w->HasDataFile());

        FileSystemCalls calls;
        calls.link = [](const QByteArray &, const QByteArray &) {
            errno = EPERM;
            return -1;
        };
        calls.renameNoReplace = [](const QByteArray &, const QByteArray &) {
            errno = EINVAL;
            return -1;
        };
        const QByteArray homeName = QFile::encodeName(home.path());
        calls.create = [homeName](const QByteArray &name, int flags, unsigned mode) {
            if (name.startsWith(homeName + '/')) {
                errno = EDQUOT;
                return -1;
            }
            return ::open(name.constData(), flags, mode_t(mode));
        };
        if (medium == Medium::NoLinks)
            calls.create = {};
        if (medium != Medium::LinkToAnotherDisk)
            SetFileSystemCalls(calls);
        const QList<KeptChanges> kept = EndWithoutAsking(when);
        SetFileSystemCalls({});

        ASSERT_EQ(kept.size(), 1);
        const QString name = QStringLiteral("Books (unsaved 2026-12-14 10.31).xml");
        const bool beside = medium != Medium::TakesNoNewFile;
        EXPECT_EQ(kept[0].file, QDir(beside ? home.path() : folders.documents()).filePath(name));
        EXPECT_TRUE(kept[0].unreached.isEmpty()) << kept[0].unreached.toStdString();
        EXPECT_TRUE(ReadAll(kept[0].file).contains(kTyped.toUtf8()));
        EXPECT_EQ(unsavedFilesIn(home.path()).size(), beside ? 1 : 0);

        const QString said = saidAtNextStart();
        EXPECT_TRUE(said.contains(kept[0].file)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("could not be reached"))) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("(the folder of\n\"") + dataFile + QStringLiteral("\"\ntook no new file: ")
                                + QString::fromLocal8Bit(std::strerror(EDQUOT))
                                + QStringLiteral(",\nso they are in the documents folder)")),
                  !beside)
            << said.toStdString();
        CloseEveryDocumentWindow();
        QFile::remove(kept[0].file);
        ui.messages.clear();
    }
}

// A data file whose name takes nearly all a folder allows: the new file's
// name keeps the start of it and still fits.
TEST_F(EndWithoutAskingTest, TheNewFileOfALongNamedDataFileFitsTheFolder)
{
    QTemporaryDir folder;
    const QString base = QStringLiteral("Household books ") + QString(230, u'x');
    const QString dataFile = QDir(folder.path()).filePath(base + QStringLiteral(".xml"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(dataFile).fileName()).size(), 250);
    Coinhrbr *w = openWithAChange(dataFile);
    ASSERT_TRUE(w && w->HasDataFile());

    const QList<KeptChanges> kept = EndWithoutAsking(when);

    ASSERT_EQ(kept.size(), 1);
    ASSERT_FALSE(kept[0].file.isEmpty()) << kept[0].failure.toStdString();
    const QFileInfo made(kept[0].file);
    EXPECT_EQ(made.absolutePath(), QFileInfo(dataFile).absolutePath());
    EXPECT_LE(QFile::encodeName(made.fileName()).size(), 255);
    EXPECT_TRUE(made.fileName().startsWith(QStringLiteral("Household books xxx")))
        << made.fileName().toStdString();
    EXPECT_TRUE(made.fileName().endsWith(QStringLiteral(" (unsaved 2026-12-14 10.31).xml")));
    EXPECT_TRUE(ReadAll(kept[0].file).contains(kTyped.toUtf8()));
    EXPECT_EQ(ReadAll(dataFile), threeYears());
    EXPECT_FALSE(IsLocked(dataFile));
}

namespace {

// Writes the first bytes it is given, says so on `ready` and waits there to
// be killed: a program ended in the middle of keeping its changes.
class StoppedMidWrite : public ForwardingWriter {
public:
    explicit StoppedMidWrite(int ready) : m_ready(ready) { }
    qint64 write(const char *data, qint64 size) override
    {
        const qint64 n = ForwardingWriter::write(data, size);
        const char one = 1;
        if (::write(m_ready, &one, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
        return n;
    }

private:
    int m_ready;
};

// The hidden files of a folder.
QStringList hiddenFilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

}   // namespace

// A program killed while it writes the file that keeps its changes leaves
// that file's temporary behind, under a name no later write of the data
// file has: the next opening of the data file removes it, and leaves the
// temporaries of other files, and one a writer still holds.
TEST_F(EndWithoutAskingTest, AKeptChangesWriteKilledMidWayIsSweptAtTheNextOpen)
{
    // The forked child writes the kept changes, on threads of its own.
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << kForkUnderThreadSanitizer;
    const struct {
        const char *what;
        QString base;
    } cases[] = {
        {"a short name", QStringLiteral("Books")},
        // The kept name then takes only the start of the base, and its
        // temporary only the start of that, with a digest.
        {"a name near the folder's limit", QStringLiteral("Household books ") + QString(230, u'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString dataFile = QDir(folder.path()).filePath(c.base + QStringLiteral(".xml"));
        Coinhrbr *w = openWithAChange(dataFile);
        ASSERT_TRUE(w && w->HasDataFile());

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SetFileWriterFactory([&] { return std::make_unique<StoppedMidWrite>(ready[1]); });
            EndWithoutAsking(when);
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(started) << "the kept changes were not being written";
        const QStringList leftovers = hiddenFilesIn(folder.path());
        ASSERT_EQ(leftovers.size(), 1) << leftovers.join(u'|').toStdString();
        ASSERT_TRUE(ParseTemporaryName(leftovers[0]).has_value()) << leftovers[0].toStdString();
        EXPECT_EQ(ParseTemporaryName(leftovers[0])->pid, qint64(child));
        EXPECT_TRUE(unsavedFilesIn(folder.path()).isEmpty());

        // Another data file's, and one a writer of this program is filling.
        const QString others = QStringLiteral(".Other (unsaved 2026-12-14 10.31).xml.%1-abc.tmp").arg(EndedProcess());
        WriteBytes(QDir(folder.path()).filePath(others), "half of another file");
        const QString filling = QStringLiteral(".%1.%2-def.tmp")
                                    .arg(TemporaryStem(UnsavedChangesFileName(c.base, when, 2)))
                                    .arg(QCoreApplication::applicationPid());
        WriteBytes(QDir(folder.path()).filePath(filling), "being written");

        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folder.path());
        App_Event_OpenDocument(dataFile);
        Settle();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        QStringList expected = {others, filling};
        expected.sort();
        EXPECT_EQ(hiddenFilesIn(folder.path()), expected);
        EXPECT_EQ(ReadAll(dataFile), threeYears());
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folder.path());
    }
}

// Books kept at an end from outside were made from one version of their
// data file. When another program (another copy of this one) wrote the
// data file since, saving the kept books over it would take that away: the
// next start says so and names the way that keeps both, and Save As over
// the data file asks first. Where the data file is as it was, the next
// start says to save over it, and Save As asks nothing.
TEST_F(EndWithoutAskingTest, ADataFileChangedSinceTheChangesIsNeverSavedOverWithoutAWord)
{
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed since" : "as it was");
        QTemporaryDir folder;
        const QString dataFile = QDir(folder.path()).filePath(QStringLiteral("Books.xml"));
        ASSERT_TRUE(openWithAChange(dataFile));
        const QList<KeptChanges> kept = EndWithoutAsking(when);
        ASSERT_EQ(kept.size(), 1);
        ASSERT_FALSE(kept[0].file.isEmpty()) << kept[0].failure.toStdString();
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folder.path());
        // The other program's save: its books, in a new file of that name.
        const QByteArray others = threeYears() + "<!-- saved by another copy -->\n";
        if (changed) {
            const QString written = dataFile + QStringLiteral(".new");
            WriteBytes(written, others);
            ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(dataFile).constData()), 0);
        }
        const QByteArray before = ReadAll(dataFile);

        // Only a save over the very data file the kept books were made from
        // asks, by whatever name it is reached; any other file is not theirs
        // to be asked about.
        const QString other = QDir(folder.path()).filePath(QStringLiteral("Other Books.xml"));
        WriteBytes(other, others);
        const QString link = QDir(folder.path()).filePath(QStringLiteral("Link to Books.xml"));
        ASSERT_TRUE(QFile::link(dataFile, link));
        const struct {
            const char *what;
            QString target;
            bool asks;
        } targets[] = {
            {"the data file", dataFile, changed},
            {"a link to it", link, changed},
            {"another data file", other, false},
            {"a new file", QDir(folder.path()).filePath(QStringLiteral("New Books.xml")), false},
        };
        for (const auto &t : targets)
            EXPECT_EQ(!SaveOverChangedDataFileQuestion(kept[0].file, t.target).isEmpty(), t.asks) << t.what;
        QFile::remove(link);
        QFile::remove(other);

        ui.messages.clear();
        StartupHooks hooks;
        hooks.Splash = [] {};
        App_Event_Open({}, hooks);
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
        const QString &notice = ui.messages[0];
        EXPECT_TRUE(notice.contains(kept[0].file)) << notice.toStdString();
        EXPECT_EQ(notice.contains(QStringLiteral("\"Books.xml\" has changed since the changes were made from it")),
                  changed)
            << notice.toStdString();
        EXPECT_EQ(notice.contains(QStringLiteral("Do not save them over the data file")), changed)
            << notice.toStdString();
        EXPECT_EQ(notice.contains(QStringLiteral("save it under the data file's name")), !changed)
            << notice.toStdString();
        CloseEveryDocumentWindow();
        InstallBindings();

        // The kept books opened, then Save As over the data file: Cancel
        // first, then Replace.
        App_Event_OpenDocument(kept[0].file);
        Settle();
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(w && w->HasDataFile());
        ui.messages.clear();
        ui.questions.clear();
        ui.files = {dataFile};
        ui.answers = {QStringLiteral("Cancel")};
        const bool savedAtOnce = MenuFileSaveAs_Action(*w);
        if (changed) {
            EXPECT_FALSE(savedAtOnce);
            ASSERT_EQ(ui.questions.size(), 1) << ui.questions.join(u'|').toStdString();
            EXPECT_TRUE(ui.questions[0].startsWith(
                QStringLiteral("\"Books.xml\" has changed since the changes in this window were made from it")))
                << ui.questions[0].toStdString();
            EXPECT_TRUE(ui.questions[0].contains(QStringLiteral("open \"Books.xml\" as well")))
                << ui.questions[0].toStdString();
            EXPECT_EQ(ReadAll(dataFile), before);

            ui.files = {dataFile};
            ui.answers = {QStringLiteral("Replace")};
            EXPECT_TRUE(MenuFileSaveAs_Action(*w)) << ui.messages.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(savedAtOnce) << ui.messages.join(u'|').toStdString();
            EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
        }
        EXPECT_TRUE(ReadAll(dataFile).contains(kTyped.toUtf8()));
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folder.path());
    }
}
