// Books whose statement notes could not be read when they were opened (a
// share that did not answer for a moment) hold only the window's own notes.
// A save is never to replace the notes on disk with those alone: read again
// by then, the notes on disk are kept with the window's; still unreadable,
// nothing is written over them and the save says so, the books saved.

#include "support/FrameFixture.h"

#include "controls/Interaction.h"
#include "datafile/DocumentFileRules.h"
#include "document/StatementSides.h"
#include "mainwindow/DocumentFile.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/LeavingCarrier.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace {

using DocumentFileRules::ReadStatementSides;
using DocumentFileRules::StatementSidesPath;

class NotesLeftUnreadTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
        QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner);
        // Three entries of the year that opens, saved; two earlier
        // imports' notes beside the books on two of them, and a line of a
        // later version.
        auto w = openDataFile(books);
        AddLoaded(*w, EntryOf(*w, 1, 8, 3, QStringLiteral("Market"), "12.00"));
        AddLoaded(*w, EntryOf(*w, 3, 8, 4, QStringLiteral("To savings"), "50.00"));
        AddLoaded(*w, EntryOf(*w, 1, 8, 5, QStringLiteral("Bakery"), "3.20"));
        w->WindowModified(Changed::Data, true);
        w->DataFileHeld->setLocked(false);
        ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
        ASSERT_EQ(w->EntryCount, 3);
        StatementSides earlier;
        earlier.hold(noteOf(w->Ledger[1], QStringLiteral("March statement")));
        earlier.hold(noteOf(w->Ledger[2], QStringLiteral("April statement")));
        writeBytes(StatementSidesPath(books), earlier.bytes() + kLaterLine);
        SetFileSystemCalls(failingNotes());
    }
    void TearDown() override
    {
        link.release();
        EXPECT_TRUE(LeftJobsEnded());
        SetCarrier({});
        SetFileSystemCalls({});
        FrameTest::TearDown();
    }

    static constexpr const char *kLaterLine = "a line a later version wrote\n";

    // The note of a record of `payee` holding the entry's own account's side.
    static HeldSide noteOf(const Transaction &t, const QString &payee)
    {
        HeldSide s;
        s.entry = SideEntry::Of(t);
        s.account = t.AccountNo;
        s.record = {QDate(t.Year, t.Month, t.Day), t.Amount, payee, QString(), QString()};
        s.imported = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        s.file = QStringLiteral("statement.qif");
        s.line = 1;
        return s;
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A share that answers a read of a notes file with EIO while `failing`
    // holds, and makes it wait while `link` hangs; every other read is the
    // system's.
    FileSystemCalls failingNotes()
    {
        FileSystemCalls calls;
        calls.read = [this](int fd, char *buffer, long size) -> long {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(fd))
                    .endsWith(QStringLiteral(".statements"))) {
                if (failing.load()) {
                    errno = EIO;
                    return -1;
                }
                link.pass();
            }
            return long(::read(fd, buffer, size_t(size)));
        };
        return calls;
    }

    // The books opened while their notes cannot be read, one entry's
    // account renamed, and a statement's record noted by this window.
    std::unique_ptr<Coinhrbr> openWhileUnreadable()
    {
        failing = true;
        auto w = openDataFile(books);
        EXPECT_FALSE(w->StatementNotesUnread.isEmpty());
        EXPECT_TRUE(w->StatementNotes.isEmpty());
        w->StatementNotes.hold(noteOf(w->Ledger[3], QStringLiteral("May statement")));
        w->Accounts[1].Description = QStringLiteral("Current account");
        w->WindowModified(Changed::Data, true);
        w->DataFileHeld->setLocked(false);   // as File Save does before writing
        return w;
    }

    static QStringList payeesAt(const QString &dataFile)
    {
        QString why;
        const std::optional<StatementSides> read = ReadStatementSides(dataFile, &why);
        if (!read)
            return {QStringLiteral("unread: ") + why};
        QStringList out;
        for (const HeldSide &s : read->held())
            out << s.record.payee;
        return out;
    }

    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    std::atomic<bool> failing {false};
    HangingLink link;
    ScriptedInteraction ui;
};

}   // namespace

// The share answers again by the save, to the books' own file and to
// another (Save As, a backup): the notes written hold every earlier note,
// the line of a later version, and the window's own; the window's hold them
// too from now on, and the next import is not warned.
TEST_F(NotesLeftUnreadTest, ASaveOnceTheyReadKeepsEveryEarlierNoteWithTheWindowsOwn)
{
    for (const bool ownFile : {true, false}) {
        SCOPED_TRACE(ownFile ? "Save" : "Save As");
        auto w = openWhileUnreadable();
        failing = false;
        const QString target = ownFile ? books : dir.filePath(QStringLiteral("Copy.xml"));
        ASSERT_TRUE(ownFile ? writeXML(*w) : writeXML(*w, target)) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(payeesAt(target),
                  (QStringList {"May statement", "March statement", "April statement"}));
        EXPECT_TRUE(ReadAll(StatementSidesPath(target)).endsWith(kLaterLine));
        EXPECT_EQ(w->StatementNotes.held().size(), 3);
        EXPECT_FALSE(w->StatementNotesUnread.isEmpty()) << "the line not read is still said";
        EXPECT_TRUE(w->StatementNotesToRead.isEmpty());
        ui.messages.clear();
    }
}

// Where the window's record and an earlier one hold the same entry's side,
// the window's stands: one entry, one note.
TEST_F(NotesLeftUnreadTest, TheWindowsNoteOfASideTheNotesOnDiskHoldStands)
{
    auto w = openWhileUnreadable();
    w->StatementNotes.hold(noteOf(w->Ledger[1], QStringLiteral("March statement again")));
    failing = false;
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(payeesAt(books), (QStringList {"May statement", "March statement again", "April statement"}));
}

// Still unreadable at the save: the books are saved, no notes file is
// written over, not the books' own nor a copy's an earlier backup left, and
// the save says once that the notes were not kept. Once the share answers,
// the next save keeps them all.
TEST_F(NotesLeftUnreadTest, StillUnreadableTheNotesOnDiskAreLeftAsTheyAreAndThatIsSaid)
{
    const QString backup = dir.filePath(QStringLiteral("Backup.xml"));
    ASSERT_TRUE(QFile::copy(StatementSidesPath(books), StatementSidesPath(backup)));
    const QByteArray before = ReadAll(StatementSidesPath(books));
    for (const bool ownFile : {true, false}) {
        SCOPED_TRACE(ownFile ? "Save" : "a backup");
        auto w = openWhileUnreadable();
        const QString target = ownFile ? books : backup;
        ASSERT_TRUE(ownFile ? writeXML(*w) : writeXML(*w, target)) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ReadAll(target).contains("Desc=\"Current account\""));
        failing = false;
        EXPECT_EQ(ReadAll(StatementSidesPath(target)), before);
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Which statement record booked each entry was not kept in ")
                                              + QDir::toNativeSeparators(StatementSidesPath(target))))
            << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("cannot be read"))) << ui.messages[0].toStdString();
        ui.messages.clear();

        ASSERT_TRUE(ownFile ? writeXML(*w) : writeXML(*w, target)) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_EQ(payeesAt(target), (QStringList {"May statement", "March statement", "April statement"}));
        // As it was, for the next round.
        writeBytes(StatementSidesPath(target), before);
    }
}

// A share that hangs on the notes holds no window: the open leaves them
// unread, said as out of reach, and a save while it still hangs leaves them
// as they are and says so; once it answers, the next save keeps them all,
// and a save whose look at the notes there hangs again writes nothing over
// them.
TEST_F(NotesLeftUnreadTest, NotesOnAShareThatHangsHoldNoWindow)
{
    const QString notes = StatementSidesPath(books);
    const QByteArray before = ReadAll(notes);
    link.letWindowThreadThrough();
    SetCarrier(CarrierLeavingWhenHeld(link));
    link.hang();
    auto w = openDataFile(books);
    EXPECT_EQ(link.onWindowThread(), 0);
    EXPECT_TRUE(w->StatementNotesUnread.contains(QStringLiteral("cannot be reached")))
        << w->StatementNotesUnread.toStdString();
    w->StatementNotes.hold(noteOf(w->Ledger[3], QStringLiteral("May statement")));
    w->Accounts[1].Description = QStringLiteral("Current account");
    w->WindowModified(Changed::Data, true);
    w->DataFileHeld->setLocked(false);
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(link.onWindowThread(), 0);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("cannot be reached"))) << ui.messages[0].toStdString();
    link.release();
    ASSERT_TRUE(LeftJobsEnded());
    EXPECT_EQ(ReadAll(notes), before);

    ui.messages.clear();
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(payeesAt(books), (QStringList {"May statement", "March statement", "April statement"}));

    const QByteArray kept = ReadAll(notes);
    link.hang();
    w->Accounts[1].Description = QStringLiteral("Household account");
    w->WindowModified(Changed::Data, true);
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(link.onWindowThread(), 0);
    link.release();
    ASSERT_TRUE(LeftJobsEnded());
    EXPECT_EQ(ReadAll(notes), kept);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("cannot be read"))) << ui.messages[0].toStdString();
}
