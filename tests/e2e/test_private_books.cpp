// What is made from private books stays private: from a data file only its
// owner may read, the backup, the three exports, a Save As copy and a report
// printed to a PDF file come out the same, whatever the umask would give a
// new file, and in the data file's group. A file written over keeps its own
// bits and group, and a save keeps the data file's group.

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
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Made {
    int mode = -1;   // permission bits
    long group = -1;
};

Made madeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {int(st.st_mode & 07777), long(st.st_gid)};
}

// The umask a new file would otherwise get its bits from, for one test.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) { }
    ~ScopedUmask() { ::umask(previous); }
    mode_t previous;
};

// A group the user may give a file other than `usual`, the one its new
// files get: any group for root, else one of the user's supplementary
// groups. None when the user belongs to no other group.
std::optional<gid_t> booksGroup(gid_t usual)
{
    if (::geteuid() == 0)
        return usual == 4321 ? gid_t(4322) : gid_t(4321);
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return std::nullopt;
    std::vector<gid_t> groups(size_t(count), 0);
    if (::getgroups(count, groups.data()) != count)
        return std::nullopt;
    for (const gid_t g : groups)
        if (g != usual)
            return g;
    return std::nullopt;
}

class PrivateBooks : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Opened as File Open opens it, so Save As is offered.
        const QString path = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), path));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        App_Event_OpenDocument(path);
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 1);
        books = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(books);
        // The year with entries in every list, so each export is offered.
        ChooseMenuItem(books, QStringLiteral("SelectYear2005"));
        Settle();
        ASSERT_EQ(books->Year, 2005);
        dataFile = books->DataFileInfo.absoluteFilePath();
        ASSERT_EQ(madeOf(dataFile).mode, 0400);   // 0600, with the lock flag
        const std::optional<gid_t> group = booksGroup(gid_t(madeOf(dataFile).group));
        if (!group)
            GTEST_SKIP() << "the user belongs to no group but its own: a file can be given no other";
        booksGid = *group;
    }
    void TearDown() override
    {
        UnlockFilesIn(folders.documents());
        ProgramTest::TearDown();
    }

    QString inDocuments(const QString &name) const { return QDir(folders.documents()).filePath(name); }

    // Each writer, run onto `target`.
    struct Writer {
        const char *name;
        std::function<void(const QString &)> run;
    };
    std::vector<Writer> writers()
    {
        auto menu = [this](const char *item) {
            return [this, item](const QString &target) {
                ui.files.push_back(target);
                EXPECT_TRUE(ChooseMenuItem(books, QString::fromLatin1(item)));
            };
        };
        return {
            {"backup", menu("FileBackupTo")},
            {"export accounts", menu("FileExportAcnts")},
            {"export categories", menu("FileExportCats")},
            {"export transactions", menu("FileExportTrans")},
            {"report printed to a PDF file",
             [this](const QString &target) {
                 ui.printers.push_back(
                     [target](const PrinterSetup &setup) { return PrintToPdfFile(setup, target); });
                 books->handlers.PrintSumA_Action();
             }},
        };
    }

    ScopedUmask umask {022};
    gid_t booksGid = 0;
    Coinhrbr *books = nullptr;
    QString dataFile;
};

}   // namespace

TEST_F(PrivateBooks, EveryFileMadeFromThemTakesTheirBitsAndGroup)
{
    ASSERT_EQ(::chown(QFile::encodeName(dataFile).constData(), uid_t(-1), booksGid), 0);
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString target = inDocuments(QString::fromLatin1(writer.name));
        writer.run(target);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        const Made made = madeOf(target);
        EXPECT_EQ(made.mode, 0600) << std::oct << made.mode;
        EXPECT_EQ(made.group, long(booksGid));
    }
    // A Save As copy, which the window then holds (its lock flag set).
    const QString copy = inDocuments(QStringLiteral("Copy.xml"));
    ui.files.push_back(copy);
    EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileSaveAs")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(madeOf(copy).mode, 0400) << std::oct << madeOf(copy).mode;
    EXPECT_EQ(madeOf(copy).group, long(booksGid));
    EXPECT_TRUE(ui.files.empty());
}

TEST_F(PrivateBooks, AFileWrittenOverKeepsItsOwnBitsAndGroup)
{
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString target = inDocuments(QString::fromLatin1(writer.name));
        WriteBytes(target, "there before");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0664), 0);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), uid_t(-1), booksGid), 0);
        writer.run(target);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        EXPECT_NE(ReadAll(target), QByteArray("there before"));
        EXPECT_EQ(madeOf(target).mode, 0664) << std::oct << madeOf(target).mode;
        EXPECT_EQ(madeOf(target).group, long(booksGid));
    }
}

TEST_F(PrivateBooks, ASaveKeepsTheDataFilesGroupAndBits)
{
    ASSERT_TRUE(SetLocked(dataFile, false));
    ASSERT_EQ(::chmod(QFile::encodeName(dataFile).constData(), 0640), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dataFile).constData(), uid_t(-1), booksGid), 0);
    ASSERT_TRUE(SetLocked(dataFile, true));
    books->Accounts[1].Description = QStringLiteral("Saved");
    books->WindowModified(Changed::Data, true);
    EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileSave")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadAll(dataFile).contains("Saved"));
    EXPECT_EQ(madeOf(dataFile).mode, 0440) << std::oct << madeOf(dataFile).mode;   // 0640, locked
    EXPECT_EQ(madeOf(dataFile).group, long(booksGid));
}
