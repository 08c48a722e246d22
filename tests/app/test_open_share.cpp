// The open road asks the file it opened, once, by its name, and nothing
// else: its flag, its lock, what kind of file system it is on and what it
// holds. On a file system whose locks another computer does not see, a
// lock flag found is not taken for a left-over without a word; on a
// read-only medium the books open read-only, saying why.

#include "app/ConfirmScript.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/Menu.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"
#include "support/StandInShare.h"
#include "support/Waits.h"
#include "support/WhileSaid.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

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
    // The books opened in a window that holds them, or none.
    Coinhrbr *openedHolding()
    {
        App_Event_OpenDocument(books);
        Settle();
        Coinhrbr *w = openedWindow();
        return w && w->DataFileHeld ? w : nullptr;
    }
    QString books;
};

}   // namespace

// The flag, the left-over flag, the lock held elsewhere, the identity, the
// probe, the read and the medium: asked of the file opened once by its name,
// on the open road and on the start-up road that opens the data file kept
// with the preferences. No look at the name but the holder's own: its one
// open, and its one look at the name once the books are read (a version
// renamed in meanwhile is said at once).
TEST_F(OpenRoad, EveryQuestionOnTheWayToAWindowGoesThroughTheHolder)
{
    const QString startUp = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
    const struct {
        const char *road;
        QString file;
        std::function<void()> open;
    } roads[] = {
        {"a file opened", books, [this] { App_Event_OpenDocument(books); }},
        {"the data file found at start-up", startUp, [] { App_Event_NewDocument(); }},
    };
    for (const auto &road : roads) {
        for (const bool leftOverFlag : {false, true}) {
            SCOPED_TRACE(std::string(road.road) + (leftOverFlag ? ", a flag left over" : ", no flag"));
            CloseEveryDocumentWindow();
            InstallBindings();
            UnlockFilesIn(folders.documents());
            UnlockFilesIn(folders.preferences());
            if (road.file != books) {
                QFile::remove(road.file);
                ASSERT_TRUE(QFile::copy(books, road.file));
                ASSERT_TRUE(QFile::setPermissions(road.file, QFile::ReadOwner | QFile::WriteOwner));
            }
            if (leftOverFlag) {
                ASSERT_TRUE(SetLocked(road.file, true));
            }
            const QString name = QFileInfo(road.file).absoluteFilePath();
            int holders = 0;
            QStringList others;
            SetNameLookHook([&](const QString &path, bool byHolder) {
                if (QFileInfo(path).absoluteFilePath() != name)
                    return;
                if (byHolder)
                    ++holders;
                else
                    others.append(path);
            });
            road.open();
            SetNameLookHook({});
            Settle();
            EXPECT_TRUE(others.isEmpty()) << others.join(u'|').toStdString();
            EXPECT_LE(holders, 2) << "its one open and its one look at the name";
            EXPECT_GE(holders, 1);
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            Coinhrbr *w = openedWindow();
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->ReadOnly);
            EXPECT_TRUE(IsLocked(road.file)) << "the window's own flag";
            ASSERT_TRUE(w->DataFileHeld);
            EXPECT_TRUE(w->DataFileHeld->hasLock());
            EXPECT_TRUE(w->DataFileHeld->isAt(road.file));
            EXPECT_FALSE(w->DataFileOpening) << "the file opened is the file held";
        }
    }
    CloseEveryDocumentWindow();
    Settle();
    UnlockFilesIn(folders.preferences());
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
    // The start-up road asks the same of the data file it finds, and opens
    // it read-only when told to.
    CloseEveryDocumentWindow();
    Settle();
    ui.questions.clear();
    {
        const QString startUp = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
        ASSERT_TRUE(QFile::copy(books, startUp));
        ASSERT_TRUE(QFile::setPermissions(startUp, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(SetLocked(startUp, true));
        StandInShare share;
        share.identityPerName = false;
        ui.answers.push_back(QStringLiteral("Open Read-Only"));
        App_Event_NewDocument();
        Settle();
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_TRUE(ui.questions[0].startsWith(
            QStringLiteral("\"Coinharbor Data.xml\" is marked as open, and it may be open on another computer")))
            << ui.questions[0].toStdString();
        ASSERT_TRUE(openedWindow());
        EXPECT_TRUE(openedWindow()->ReadOnly);
        CloseEveryDocumentWindow();
        Settle();
        EXPECT_TRUE(IsLocked(startUp)) << "the other computer's flag stays";
        ASSERT_TRUE(SetLocked(startUp, false));
        ASSERT_TRUE(QFile::remove(startUp));
    }

    // On a disk of this computer the lock shows: a flag without it is a
    // left-over, taken off without a question. So it does on a stick a FUSE
    // program serves (exfat-fuse, ntfs-3g): every party to the books there
    // is a program on this computer, whose lock shows.
    for (const bool stick : {false, true}) {
        SCOPED_TRACE(stick ? "a stick served through FUSE" : "a disk");
        CloseEveryDocumentWindow();
        Settle();
        ui.questions.clear();
        ASSERT_TRUE(SetLocked(books, true));
        std::optional<StandInShare> share;
        if (stick) {
            share.emplace();
            share->identityPerName = false;
            share->facts.localDevice = true;
            share->facts.format = QStringLiteral("NTFS");
        }
        App_Event_OpenDocument(books);
        Settle();
        EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join(u'|').toStdString();
        ASSERT_TRUE(openedWindow());
        EXPECT_FALSE(openedWindow()->ReadOnly);
        ASSERT_TRUE(openedWindow()->DataFileHeld);
        EXPECT_TRUE(openedWindow()->DataFileHeld->flagIsOwn());
    }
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

// A share that dropped under a window with changes and came back with the
// same books: Save As over the books' own name writes them (the window's
// own flag known as its own, taken off for the write and put on the file
// written), and once the program quits the books are not left read-only.
// (The stand-in reaches the holder's looks alone, not the writer's own look
// at what it replaces, so it keeps each file's identity here.)
TEST_F(OpenRoad, ADroppedShareThatCameBackTakesSaveAsOverItsNameAndQuitLeavesItWritable)
{
    StandInShare share;
    share.identityPerName = false;
    Coinhrbr *w = openedHolding();
    ASSERT_TRUE(w);
    ASSERT_TRUE(IsLocked(books));
    w->Accounts[1].Description = QStringLiteral("Kept through the drop");
    w->WindowModified(Changed::Data, true);
    const QByteArray before = ReadAll(books);

    share.unreachable = true;
    share.dead.insert(w->DataFileHeld->descriptor());
    LookAtDataFile(*w);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The data file of this window cannot be reached.")))
        << ui.messages[0].toStdString();

    share.unreachable = false;
    ui.messages.clear();
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(books);
    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSaveAs")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.dialogScripts.empty());
    EXPECT_NE(ReadAll(books), before);
    EXPECT_TRUE(ReadAll(books).contains("Kept through the drop"));
    EXPECT_TRUE(IsLocked(books)) << "the window holds the file it wrote";
    EXPECT_FALSE(w->isWindowModified());

    EXPECT_TRUE(TheApp().CloseAllForQuit());
    Settle();
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_FALSE(IsLocked(books)) << "left read-only after Quit";
    EXPECT_EQ(modeOf(books), 0600);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// A share that answers now and then (the link back, a cancelled save's
// bytes still draining through it): the window's word that its books cannot
// be reached is said once, not stacked again by the looks its box lets run
// while it shows.
TEST_F(OpenRoad, AShareOutOfReachIsSaidOnceWhileItsWordShows)
{
    StandInShare share;
    share.identityPerName = false;
    Coinhrbr *w = openedHolding();
    ASSERT_TRUE(w);
    ui.messages.clear();

    // The box runs the window's events while it shows: the watch looks
    // again, the share answering once and then not.
    WhileSaid reading;
    reading.meanwhile = [&] {
        share.unreachable = false;
        LookAtDataFile(*w);
        share.unreachable = true;
        LookAtDataFile(*w);
    };
    share.unreachable = true;
    share.dead.insert(w->DataFileHeld->descriptor());
    LookAtDataFile(*w);
    ASSERT_EQ(reading.messages.size(), 1) << reading.messages.join(u'|').toStdString();
    EXPECT_TRUE(reading.messages[0].startsWith(QStringLiteral("The data file of this window cannot be reached.")))
        << reading.messages[0].toStdString();

    // Once read, a later drop is said again.
    share.unreachable = false;
    LookAtDataFile(*w);
    share.unreachable = true;
    LookAtDataFile(*w);
    EXPECT_EQ(reading.messages.size(), 2) << reading.messages.join(u'|').toStdString();
    share.unreachable = false;
}

// Where the share accepts the lock flag and does not keep it, a second
// computer opening the books sees no mark: the window says so once, as the
// books open, and not again at each save that sets the flag anew. On a
// share that keeps the flag nothing is said (the tests above).
TEST_F(OpenRoad, AFlagTheShareDoesNotKeepIsSaidOnce)
{
    StandInShare share;
    share.identityPerName = false;
    share.modeKept = false;
    // The word waits for its OK: meanwhile nothing of the books is open.
    Coinhrbr *w = nullptr;
    {
        WhileSaid holding;
        QList<int> openWhileSaid;
        holding.meanwhile = [&] {
            struct stat st;
            if (::stat(QFile::encodeName(books).constData(), &st) == 0)
                openWhileSaid += StandInShare::OpenDescriptorsOn(st);
        };
        w = openedHolding();
        EXPECT_TRUE(openWhileSaid.isEmpty()) << "the books held open while the word waited";
        ui.messages = holding.messages;
    }
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_FALSE(IsLocked(books));
    const QString said = QStringLiteral(
        "Other computers will not be told that these books are open here.\n\"Books.xml\" is on a folder mounted "
        "through FUSE (sshfs, say), which does not keep the mark this program puts on books open in a window (the "
        "file's write permission), so another computer opening them now is not warned. Keep them open on one "
        "computer at a time: two computers changing the same books cannot both save them: the one that saves later "
        "is told, and keeps its changes only in a new file.");
    ASSERT_EQ(ui.messages.join(u'|').toStdString(), said.toStdString());

    for (const char *description : {"First save", "Second save"}) {
        SCOPED_TRACE(description);
        w->Accounts[1].Description = QLatin1String(description);
        w->WindowModified(Changed::Data, true);
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
        EXPECT_TRUE(ReadAll(books).contains(description));
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_EQ(ui.messages.join(u'|').toStdString(), said.toStdString()) << "said once, not at every save";
    }
}

// Books where the medium gives no read-write open and no modes (gvfs answers
// both with EOPNOTSUPP, and the open of a file it has just made over WebDAV
// with ENOENT; kio-fuse a change of mode with ENOTTY), or takes a mode and
// keeps none (exfat-fuse on a stick): Save and Save As over an existing
// file write the books, and the mark the medium does not keep is said once
// for each data file, in the words of the medium: other computers on a
// share, another program of this computer on a stick. On a share that
// refuses every mode, private books are said to be the server's to guard,
// once for each file.
TEST_F(OpenRoad, BooksAreSavedWhereTheMediumGivesNoReadWriteOpenNorModesAndTheMarkLostIsSaid)
{
    const QString shareNote = QStringLiteral(
        "Other computers will not be told that these books are open here.\n\"%1\" is on a folder mounted through "
        "FUSE (sshfs, say), which does not keep the mark this program puts on books open in a window (the file's "
        "write permission), so another computer opening them now is not warned. Keep them open on one computer "
        "at a time: two computers changing the same books cannot both save them: the one that saves later is told, "
        "and keeps its changes only in a new file.");
    const QString stickNote = QStringLiteral(
        "Other programs on this computer will not be told that these books are open here.\n\"%1\" is on an exFAT "
        "disk or stick of this computer, which does not keep the mark this program puts on books open in a "
        "window (the file's write permission), so another program opening them now is not warned. Keep them "
        "open in one program at a time: two programs changing the same books cannot both save them: the one that "
        "saves later is told, and keeps its changes only in a new file.");
    const struct {
        const char *medium;
        int openError, modeError;
        bool modeKept, stick;
    } media[] = {
        {"gvfs", EOPNOTSUPP, EOPNOTSUPP, true, false},
        {"gvfs WebDAV, a file just made", ENOENT, EOPNOTSUPP, true, false},
        {"kio-fuse", 0, ENOTTY, true, false},
        {"exfat-fuse", 0, 0, false, true},
    };
    for (const auto &m : media) {
        SCOPED_TRACE(m.medium);
        ASSERT_TRUE(QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner));
        const QString other = QDir(folders.documents()).filePath(QStringLiteral("Other.xml"));
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(books, other));
        ui.messages.clear();
        StandInShare share;
        share.identityPerName = false;
        share.writeOpenError = m.openError;
        share.modeError = m.modeError;
        share.modeKept = m.modeKept;
        if (m.stick) {
            share.facts.localDevice = true;
            share.facts.format = QStringLiteral("exFAT");
        }
        const QString &note = m.stick ? stickNote : shareNote;
        Coinhrbr *w = openedHolding();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->ReadOnly);
        EXPECT_EQ(ui.messages.join(u'|').toStdString(), note.arg(QStringLiteral("Books.xml")).toStdString());

        w->Accounts[1].Description = QStringLiteral("Saved under its own name");
        w->WindowModified(Changed::Data, true);
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
        EXPECT_TRUE(ReadAll(books).contains("Saved under its own name"));
        EXPECT_FALSE(w->isWindowModified());
        const bool serverDecides = m.modeError != 0;
        const auto decides = [&](const char *name) {
            return serverDecides ? u'|' + ModeDecidedByServerNotice(QString::fromLatin1(name), 0600) : QString();
        };
        EXPECT_EQ(ui.messages.join(u'|').toStdString(),
                  (note.arg(QStringLiteral("Books.xml")) + decides("Books.xml")).toStdString());
        w->Accounts[1].Description = QStringLiteral("Saved again");
        w->WindowModified(Changed::Data, true);
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
        EXPECT_TRUE(ReadAll(books).contains("Saved again"));
        EXPECT_EQ(ui.messages.join(u'|').toStdString(),
                  (note.arg(QStringLiteral("Books.xml")) + decides("Books.xml")).toStdString())
            << "said once for each data file";

        w->Accounts[1].Description = QStringLiteral("Saved over another file");
        w->WindowModified(Changed::Data, true);
        ui.dialogScripts.push_back(press("Yes"));
        ui.files.push_back(other);
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSaveAs")));
        EXPECT_TRUE(ReadAll(other).contains("Saved over another file"));
        EXPECT_FALSE(w->isWindowModified());
        // The other file is the window's data file now: its mark is its own.
        EXPECT_EQ(ui.messages.join(u'|').toStdString(),
                  (note.arg(QStringLiteral("Books.xml")) + decides("Books.xml") + decides("Other.xml") + u'|'
                   + note.arg(QStringLiteral("Other.xml")))
                      .toStdString());

        EXPECT_TRUE(TheApp().CloseAllForQuit());
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 0);
    }
}
