// What a save that went through has to say (the version it replaced left
// beside the file, the permissions the disk did not keep) is said once the
// window holds the file written: a message box runs the window's events
// while it shows, and the window's watch then looks at the data file.

#include "support/FrameFixture.h"

#include "controls/Interaction.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "platform/RemoveName.h"
#include "platform/SafeWrite.h"
#include "platform/SystemError.h"
#include "support/FileBytes.h"
#include "support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

namespace {

// Each message runs the window's events for as long as a user takes to
// read it, as the message box's own loop does.
class ReadingInteraction : public ScriptedInteraction {
public:
    void message(const QString &text, QWidget *parent, MessageIcon icon) override
    {
        ScriptedInteraction::message(text, parent, icon);
        QTest::qWait(1500);
    }
};

class SaveNoticeTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), books));
        QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void TearDown() override
    {
        SetNameRemovalCalls({});
        FrameTest::TearDown();
    }

    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("Books.xml"));
    ReadingInteraction ui;
};

}   // namespace

// The version a save swapped out cannot be removed (a share that stopped
// answering for a moment): the save says so, naming the file left, and
// nothing else; the window holds the file it wrote and saves again.
TEST_F(SaveNoticeTest, TheVersionLeftBesideTheFileIsSaidWithoutAChangeOnDisk)
{
    auto w = openDataFile(books);
    ASSERT_TRUE(w->DataFileHeld);
    const QByteArray before = ReadAll(books);
    w->Accounts[1].Description = QStringLiteral("Current account");
    w->WindowModified(Changed::Data, true);
    w->DataFileHeld->setLocked(false);   // as File Save does before writing
    const QByteArray aside = QFile::encodeName(dir.path()) + "/.Books.xml.";
    NameRemovalCalls refused;
    refused.unlink = [aside](const QByteArray &name) {
        if (name.startsWith(aside)) {
            errno = EIO;
            return -1;
        }
        return ::unlink(name.constData());
    };
    SetNameRemovalCalls(refused);
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    SetNameRemovalCalls({});

    const QStringList left = QDir(dir.path()).entryList({QStringLiteral(".Books.xml.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(ReadAll(dir.filePath(left[0])), before);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(ui.messages[0], OldVersionLeftNotice(QStringLiteral("Books.xml"), left[0], SystemErrorText(EIO)));
    EXPECT_FALSE(DataFileChangedOnDisk(*w));
    EXPECT_TRUE(w->DataFileHeld->isAt(books));

    w->Accounts[1].Description = QStringLiteral("Savings account");
    ASSERT_TRUE(writeXML(*w)) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadAll(books).contains("Desc=\"Savings account\""));
    EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
}
