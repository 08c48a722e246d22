// A data file held by another program of this user that knows nothing of
// this one (started with another runtime folder: sudo, a container, a home
// shared over the network): its lock flag alone looks like one left over by
// a run that ended, but the program holds the file's lock, so the file is
// open elsewhere. A real program holds it here.

#include "app/Openers.h"
#include "appstate/App.h"
#include "platform/FileLock.h"
#include "platform/HeldFile.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/ProgramSession.h"
#include "support/SourceFiles.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// The program, started on `file` in a session of its own: its own home and
// runtime folder, so it hands nothing over to any other program.
std::unique_ptr<QProcess> StartAnotherProgram(const QString &home, const QString &file)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ProgramSessionEnvironment(home, home));
    p->setWorkingDirectory(home);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartChild(*p, QStringLiteral(COINHARBOR_PROGRAM), {file});
    EXPECT_TRUE(p->waitForStarted(StepsMs(1)));
    return p;
}

class HeldElsewhere : public ProgramTest {
protected:
    void TearDown() override
    {
        if (other && other->state() != QProcess::NotRunning) {
            other->kill();
            other->waitForFinished(StepsMs(1));
        }
        UnlockFilesIn(folders.documents());
        ProgramTest::TearDown();
    }
    std::unique_ptr<QProcess> other;
};

}   // namespace

TEST_F(HeldElsewhere, AFileAnotherProgramHoldsIsOpenElsewhereUntilThatProgramEnds)
{
    const QString books = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
    ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
    ASSERT_TRUE(QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = ReadAll(books);
    QTemporaryDir home;
    other = StartAnotherProgram(home.path(), books);
    ASSERT_TRUE(WaitUntil([&] { return IsLocked(books) && LockHeldElsewhere(books); }, StepsMs(2)))
        << "the other program never held the file";

    // Handed over as the only window of this program: by the lock flag alone
    // a lock left over, but the other program holds the file.
    App_Event_OpenDocument(books);
    Settle();
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(
        QStringLiteral("File is locked, please close application and open ONLY this file. Thanks.\n")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("is held open by another running copy of Coinharbor")))
        << ui.messages[0].toStdString();
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_TRUE(IsLocked(books)) << "the other program's flag was taken off";

    // Found at start-up as the data file: read-only, saying why.
    ui.messages.clear();
    const QString data = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
    ASSERT_TRUE(QFile::link(books, data));
    App_Event_NewDocument();
    Settle();
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("XML Coinharbor Data is locked, opening as Read-Only\n")))
        << ui.messages[0].toStdString();
    auto *readOnly = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->ReadOnly);
    readOnly->close();
    Settle();
    EXPECT_TRUE(IsLocked(books)) << "a read-only window took the other program's flag off";
    EXPECT_EQ(ReadAll(books), before);
    ASSERT_TRUE(QFile::remove(data));

    // Once it ends, its flag and its lock are gone, and the file opens here.
    ASSERT_EQ(::kill(pid_t(other->processId()), SIGTERM), 0);
    ASSERT_TRUE(other->waitForFinished(StepsMs(1)));
    EXPECT_FALSE(IsLocked(books));
    EXPECT_FALSE(LockHeldElsewhere(books));
    ui.messages.clear();
    App_Event_OpenDocument(books);
    Settle();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_TRUE(IsLocked(books));
    EXPECT_EQ(ReadAll(books), before);
}
