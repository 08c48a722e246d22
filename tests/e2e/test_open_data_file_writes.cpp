// No write of the program replaces the data file of an open window, under
// any name it is given: the three exports, Backup, Save As from another
// window, and a report printed to a PDF file are each pointed at the open
// data file (by its own path, through a link, through "..", through a hard
// link) and refused before anything is written, with a message naming the
// file and the window that holds it. A file that carries the lock flag is
// refused alike. The window's own Save still writes its file.

#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Printing.h"
#include "controls/Title.h"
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
#include <vector>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Everything in a folder, hidden files included: a refused write leaves no
// new file behind.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class OpenDataFileWrites : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), books));
        // The year with entries in every list, so each export is offered.
        ChooseMenuItem(books, QStringLiteral("SelectYear2005"));
        Settle();
        ASSERT_EQ(books->Year, 2005);
        dataFile = books->DataFileInfo.absoluteFilePath();
        ASSERT_TRUE(IsLocked(dataFile));
        // A second book in the documents folder, open in its own window.
        other = QDir(folders.documents()).filePath(QStringLiteral("Other.xml"));
        ASSERT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), other));
        QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
        App_Event_OpenDocument(other);
        Settle();
        ASSERT_EQ(TheApp().GetWindowCounter(), 2);
        for (QWidget *w : TheApp().Windows())
            if (w != books)
                second = qobject_cast<Coinhrbr *>(w);
        ASSERT_TRUE(second);
        ChooseMenuItem(second, QStringLiteral("SelectYear2005"));
        Settle();
    }

    void TearDown() override
    {
        UnlockFilesIn(folders.documents());
        ProgramTest::TearDown();
    }

    Coinhrbr *books = nullptr;
    Coinhrbr *second = nullptr;
    QString dataFile;
    QString other;
};

// A writer, run from a window onto a chosen file; what it says first.
struct Writer {
    const char *name;
    std::function<void(OpenDataFileWrites &, Coinhrbr *, ScriptedInteraction &, const QString &)> run;
    const char *said;   // the message before the reason
};

}   // namespace

TEST_F(OpenDataFileWrites, EveryWriterRefusesTheOpenDataFileUnderEveryName)
{
    const QString docs = folders.documents();
    const QString link = QDir(docs).filePath(QStringLiteral("Link to books.xml"));
    ASSERT_TRUE(QFile::link(dataFile, link));
    const QString hard = QDir(docs).filePath(QStringLiteral("Hard link.xml"));
    ASSERT_EQ(::link(QFile::encodeName(dataFile).constData(), QFile::encodeName(hard).constData()), 0);
    const QString dotted = QDir(docs).filePath(QStringLiteral("../")
                                               + QFileInfo(QFileInfo(dataFile).absolutePath()).fileName()
                                               + QStringLiteral("/sub/../")
                                               + QFileInfo(dataFile).fileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dataFile).absolutePath() + QStringLiteral("/sub")));

    const auto menu = [](const char *item) {
        return [item](OpenDataFileWrites &, Coinhrbr *w, ScriptedInteraction &ui, const QString &target) {
            ui.files.push_back(target);
            EXPECT_FALSE(ChooseMenuItem(w, QString::fromLatin1(item)));
        };
    };
    const Writer writers[] = {
        {"export accounts", menu("FileExportAcnts"), "File Create Error"},
        {"export categories", menu("FileExportCats"), "File Create Error"},
        {"export transactions", menu("FileExportTrans"), "File Create Error"},
        {"backup", menu("FileBackupTo"), "Sorry, file is read-only. It could be already open."},
        {"save as", menu("FileSaveAs"), "Sorry, file is read-only. It could be already open."},
        {"report printed to a PDF file",
         [](OpenDataFileWrites &, Coinhrbr *w, ScriptedInteraction &ui, const QString &target) {
             ui.printers.push_back([target](const PrinterSetup &setup) { return PrintToPdfFile(setup, target); });
             w->handlers.PrintSumA_Action();
             EXPECT_TRUE(ui.printers.empty());
         },
         "The report was not printed.\n"},
    };
    const QByteArray before = ReadAll(dataFile);
    const QFileDevice::Permissions mode = QFile::permissions(dataFile);
    const QStringList docsBefore = entries(docs);
    const QStringList prefsBefore = entries(QFileInfo(dataFile).absolutePath());
    // The lock flag off too: the file itself is compared, not only its flag.
    for (const bool flag : {true, false}) {
        ASSERT_TRUE(SetLocked(dataFile, flag));
        for (const Writer &writer : writers) {
            for (const QString &target : {dataFile, link, hard, dotted}) {
                // From the window that holds the file, and from the other.
                for (Coinhrbr *from : {books, second}) {
                    if (std::string(writer.name) == "save as" && from == books)
                        continue;   // a Save As onto its own file is its own save
                    SCOPED_TRACE(std::string(writer.name) + " onto " + target.toStdString() + " from "
                                 + TitleText(from).toStdString() + (flag ? ", locked" : ", unlocked"));
                    ui.messages.clear();
                    writer.run(*this, from, ui, target);
                    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
                    const QString why = QStringLiteral("\"%1\" is the data file open in the window titled "
                                                       "\"Coinharbor Data\"")
                                            .arg(QFileInfo(target).fileName());
                    EXPECT_TRUE(ui.messages[0].startsWith(QString::fromLatin1(writer.said)))
                        << ui.messages[0].toStdString();
                    EXPECT_TRUE(ui.messages[0].contains(why)) << ui.messages[0].toStdString();
                    EXPECT_EQ(ReadAll(dataFile), before);
                    EXPECT_EQ(IsLocked(dataFile), flag);
                    EXPECT_EQ(entries(docs), docsBefore);
                }
            }
        }
    }
    EXPECT_EQ(entries(QFileInfo(dataFile).absolutePath()), prefsBefore);
    // The file's own bits (the *User ones say what this process may do,
    // which for a user other than root follows the lock flag).
    const auto own = ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ((QFile::permissions(dataFile) | QFileDevice::WriteOwner) & own, (mode | QFileDevice::WriteOwner) & own);
    EXPECT_TRUE(ui.files.empty());

    // The window's own Save still writes it, and holds it again.
    ASSERT_TRUE(SetLocked(dataFile, true));
    books->Accounts[1].Description = QStringLiteral("Saved by its own window");
    books->WindowModified(Changed::Data, true);
    ui.messages.clear();
    EXPECT_TRUE(ChooseMenuItem(books, QStringLiteral("FileSave")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadAll(dataFile).contains("Saved by its own window"));
    EXPECT_TRUE(IsLocked(dataFile));
}

TEST_F(OpenDataFileWrites, AFileCarryingTheLockFlagIsRefusedByEveryWriter)
{
    // Held by no window of this program: another copy's data file, say.
    const QString held = QDir(folders.documents()).filePath(QStringLiteral("Held.xml"));
    WriteBytes(held, "held elsewhere");
    ASSERT_TRUE(SetLocked(held, true));
    const char *items[] = {"FileExportAcnts", "FileExportCats", "FileExportTrans", "FileBackupTo", "FileSaveAs"};
    const QString why = QStringLiteral("\"Held.xml\" is locked: it is open as a data file, perhaps in another "
                                       "copy of Coinharbor.");
    for (const char *item : items) {
        SCOPED_TRACE(item);
        ui.messages.clear();
        ui.files.push_back(held);
        // Save As is offered in a window opened by File Open.
        EXPECT_FALSE(ChooseMenuItem(second, QString::fromLatin1(item)));
        ASSERT_EQ(ui.messages.size(), 1);
        // A save of the window (Backup, Save As) says too that nothing on
        // disk changed; the window has no changes to keep.
        const bool save = std::string(item) == "FileBackupTo" || std::string(item) == "FileSaveAs";
        EXPECT_TRUE(ui.messages[0].endsWith(QLatin1Char('\n') + why
                                            + (save ? QStringLiteral(" The file on disk is as it was.") : QString())))
            << ui.messages[0].toStdString();
        EXPECT_EQ(ReadAll(held), QByteArray("held elsewhere"));
    }
    ui.messages.clear();
    ui.printers.push_back([held](const PrinterSetup &setup) { return PrintToPdfFile(setup, held); });
    books->handlers.PrintSumA_Action();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("\"Held.xml\" is locked"))) << ui.messages[0].toStdString();
    EXPECT_EQ(ReadAll(held), QByteArray("held elsewhere"));
}

// A rename puts a file in the place of whatever has the name: no writer of
// the program aims at a named pipe, a socket or a device. Each is refused
// before anything is made, saying what the name is, and stays what it was.
TEST_F(OpenDataFileWrites, NoWriterReplacesWhatIsNotAFile)
{
    const QString docs = folders.documents();
    struct Target {
        const char *what;
        QString path;
        const char *words;
        bool (*stillIs)(mode_t);
    };
    std::vector<Target> targets;
    const QString fifo = QDir(docs).filePath(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    targets.push_back({"a named pipe", fifo, "it is a named pipe, not a file", [](mode_t m) { return S_ISFIFO(m); }});
    const QString socketPath = QDir(docs).filePath(QStringLiteral("out.socket"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    targets.push_back({"a socket", socketPath, "it is a socket, not a file", [](mode_t m) { return S_ISSOCK(m); }});
    // A device node of its own, as /dev/null is one: only root may make it.
    const QString device = QDir(docs).filePath(QStringLiteral("out.device"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.push_back({"a device", device, "it is a device, not a file", [](mode_t m) { return S_ISCHR(m); }});

    const char *items[] = {"FileExportAcnts", "FileExportCats", "FileExportTrans", "FileBackupTo", "FileSaveAs"};
    for (const Target &target : targets) {
        const QString why = QStringLiteral("\"%1\": %2").arg(QFileInfo(target.path).fileName(),
                                                              QString::fromLatin1(target.words));
        auto check = [&](const char *writer) {
            SCOPED_TRACE(std::string(writer) + " onto " + target.what);
            ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
            EXPECT_TRUE(ui.messages[0].contains(why)) << ui.messages[0].toStdString();
            struct stat st;
            ASSERT_EQ(::lstat(QFile::encodeName(target.path).constData(), &st), 0);
            EXPECT_TRUE(target.stillIs(st.st_mode)) << std::oct << st.st_mode;
            ui.messages.clear();
        };
        for (const char *item : items) {
            ui.messages.clear();
            ui.files.push_back(target.path);
            EXPECT_FALSE(ChooseMenuItem(second, QString::fromLatin1(item)));
            check(item);
        }
        ui.messages.clear();
        ui.printers.push_back([&target](const PrinterSetup &setup) { return PrintToPdfFile(setup, target.path); });
        books->handlers.PrintSumA_Action();
        check("report printed to a PDF file");
    }
    EXPECT_TRUE(ui.files.empty());
    ::close(sock);
    // Nothing was made beside them either.
    for (const QString &name : entries(docs))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}
