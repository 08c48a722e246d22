#include "ConfirmScript.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/AppShellFixture.h"
#include "support/SyncClient.h"
#include "support/Waits.h"
#include "years/ConfirmWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The document's file side as the openers see it, recording every call.
struct FakeFileSide {
    struct Read {
        QString path;
        bool adopt;
    };
    QStringList xmlChecked;   // OpenXMLFile calls
    QVector<Read> reads;      // ReadData calls
    QStringList writes;       // writeXML / writeXMLTo targets ("" = own target)
    bool writeSucceeds = true;
    QList<Reply> xmlQuestionAnswers;   // answers to the ".xml" sibling question
    int xmlQuestions = 0;

    void install()
    {
        DocumentFileOps &ops = DocumentFile();
        saved = ops;
        ops.OpenXMLFile = [this](Coinhrbr &, const QString &path) {
            xmlChecked << path;
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("<Coinharbor>");
        };
        ops.ReadData = [this](Coinhrbr &w, const QString &path, bool adopt) {
            reads.append({path, adopt});
            if (adopt) {
                w.DataFileInfo = QFileInfo(path);
                if (!path.isEmpty()) {
                    HoldDataFile(w);
                    w.DataFileLocked = true;
                    SetTitle(&w, QFileInfo(path).completeBaseName());
                }
            }
            w.MyTitle = TitleText(&w);
            w.NoData = path.isEmpty();
            w.Loaded = true;
        };
        ops.writeXML = [this](Coinhrbr &w) {
            writes << QString();
            if (writeSucceeds && w.HasDataFile()) {
                QFile f(w.DataFileInfo.filePath());
                if (f.open(QIODevice::WriteOnly))
                    f.write("<?xml written?>");
            }
            return writeSucceeds;
        };
        ops.writeXMLTo = [this](Coinhrbr &, const QString &path) {
            writes << path;
            return writeSucceeds;
        };
        ops.AskXmlFile = [this] {
            ++xmlQuestions;
            return xmlQuestionAnswers.isEmpty() ? Reply::Cancel : xmlQuestionAnswers.takeFirst();
        };
    }
    void uninstall() { DocumentFile() = saved; }
    DocumentFileOps saved;
};

class Openers : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        App &app = TheApp();
        app.XMLFileChecked = false;
        app.SetDebugging(false);
        files.install();
    }
    void TearDown() override
    {
        AppShellTest::TearDown();
        files.uninstall();
    }

    QString write(const QString &name, const QByteArray &bytes, const QDir &dir = QDir())
    {
        const QString path = (dir.path() == "." ? prefs : dir).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray validXml() { return "<?xml version=\"1.0\"?>\n<Coinharbor><Global/></Coinharbor>\n"; }
    static QByteArray legacy() { return QByteArray("\x0a") + "Coinharbor" + QByteArray(20, '\0'); }

    Coinhrbr *only() const
    {
        EXPECT_EQ(TheApp().GetWindowCounter(), 1);
        return qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    }
    Coinhrbr *otherDocument()
    {
        Coinhrbr *w = NewMainWindow();
        TheApp().AddWindow(w, "Other");
        w->show();
        return w;
    }

    FakeFileSide files;
};

struct Expect {
    bool readOnly;
    bool multiYear;
    DocumentMode fileMode;
    DocumentSource source;
    QString readFile;   // file handed to ReadData, relative to the preferences folder; "" = none
};

void expectFields(Coinhrbr *w, const Expect &e, const FakeFileSide &files, const QDir &prefs)
{
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ReadOnly, e.readOnly);
    EXPECT_EQ(w->MultiYear, e.multiYear);
    EXPECT_EQ(w->FileMode, e.fileMode);
    EXPECT_EQ(w->Source, e.source);
    ASSERT_EQ(files.reads.size(), 1);
    EXPECT_EQ(files.reads[0].path, e.readFile.isEmpty() ? QString() : prefs.filePath(e.readFile));
    EXPECT_TRUE(files.reads[0].adopt);
    EXPECT_TRUE(w->isVisible());
}

}   // namespace

// ---------------------------------------------------------------------------
// The start-up search
// ---------------------------------------------------------------------------

TEST_F(Openers, SearchFindsNothing)
{
    App_Event_NewDocument();
    expectFields(only(), {true, false, DocumentMode::NewDocument, DocumentSource::None, ""}, files, prefs);
    EXPECT_EQ(TheApp().WindowMenuItems()[0].Text, "Coinharbor Data");
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Openers, SearchFindsAFolderNamedLikeTheXmlFile)
{
    prefs.mkdir("Coinharbor Data.xml");
    write("Coinharbor Data", legacy());   // not looked at: the search ends at the folder
    App_Event_NewDocument();
    expectFields(only(), {true, false, DocumentMode::NewDocument, DocumentSource::Preferences, ""}, files, prefs);
}

TEST_F(Openers, SearchOpensAValidXmlFile)
{
    const QString f = write("Coinharbor Data.xml", validXml());
    App_Event_NewDocument();
    expectFields(only(), {false, false, DocumentMode::XMLDocument, DocumentSource::Preferences, "Coinharbor Data.xml"}, files, prefs);
    EXPECT_TRUE(IsLocked(f));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Openers, SearchTakesALockAsLeftOverOnlyWhenNoOtherWindowIsOpen)
{
    const QString f = write("Coinharbor Data.xml", validXml());
    SetLocked(f, true);
    App_Event_NewDocument();
    expectFields(only(), {false, false, DocumentMode::XMLDocument, DocumentSource::Preferences, "Coinharbor Data.xml"}, files, prefs);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Openers, TheDebugWindowDoesNotCountAsAnotherDocument)
{
    const QString f = write("Coinharbor Data.xml", validXml());
    SetLocked(f, true);
    QWidget debugWindow;
    debugWindow.show();
    TheApp().DebugWindow = &debugWindow;
    App_Event_NewDocument();
    TheApp().DebugWindow = nullptr;
    expectFields(only(), {false, false, DocumentMode::XMLDocument, DocumentSource::Preferences, "Coinharbor Data.xml"}, files, prefs);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Openers, SearchOpensALockedFileReadOnlyWhileAnotherWindowIsOpen)
{
    const QString f = write("Coinharbor Data.xml", validXml());
    SetLocked(f, true);
    Coinhrbr *other = otherDocument();
    other->MyTitle = "Other";
    App_Event_NewDocument();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(1));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ReadOnly);
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_EQ(ui.messages, QStringList {"XML Coinharbor Data is locked, opening as Read-Only"});
    EXPECT_TRUE(IsLocked(f));
}

TEST_F(Openers, RejectedXmlCandidateLeavesNoTraceAndTheSearchGoesOn)
{
    const QString bad = write("Coinharbor Data.xml", "<?xml version=\"1.0\"?>\n<Other/>\n");
    SetLocked(bad, true);
    const QString folder = prefs.filePath("Coinharbor Data");
    prefs.mkdir("Coinharbor Data");
    for (const char *year : {"2004", "2005", "2006"})
        write(year, legacy(), QDir(folder));
    App_Event_NewDocument();
    EXPECT_EQ(files.xmlChecked, QStringList {bad});
    expectFields(only(), {false, true, DocumentMode::OpenDocument, DocumentSource::Preferences, "Coinharbor Data/2006"}, files, prefs);
    Coinhrbr *w = only();
    EXPECT_EQ(w->NumYears, 3);
    EXPECT_EQ(w->FirstYear, 2004);
    EXPECT_EQ(w->FinalYear, 2006);
    EXPECT_EQ(w->xmlData, nullptr);
    // The rejected file's lock flag is as it was found.
    EXPECT_TRUE(IsLocked(bad));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Openers, RejectedXmlWithNothingElseGivesTheEmptyReadOnlyDocument)
{
    write("Coinharbor Data.xml", "<?xml version=\"1.0\"?>\n<Other/>\n");
    App_Event_NewDocument();
    expectFields(only(), {true, false, DocumentMode::NewDocument, DocumentSource::None, ""}, files, prefs);
}

TEST_F(Openers, SearchLegacyFolderWithoutYears)
{
    prefs.mkdir("Coinharbor Data");
    App_Event_NewDocument();
    expectFields(only(), {true, true, DocumentMode::NewDocument, DocumentSource::None, ""}, files, prefs);
    EXPECT_EQ(only()->NumYears, 0);

    // The first window goes with the list, so no later test finds it open.
    Coinhrbr *first = only();
    first->handlers.Event_CancelClose = nullptr;
    first->handlers.Event_Close = nullptr;
    TheApp().ResetWindowList();
    delete first;
    files.reads.clear();
    write("notes", "x", QDir(prefs.filePath("Coinharbor Data")));
    App_Event_NewDocument();
    EXPECT_EQ(ui.messages.last(), "Filename [notes] outside expected number range");
}

TEST_F(Openers, LegacyFolderNamesAreCheckedOneByOne)
{
    QTemporaryDir dir;
    for (const char *name : {"2005", "2007", "1899", "2006b", "abc", "2101"})
        write(name, "x", QDir(dir.path()));
    const LegacyFolderScan scan = ScanLegacyFolder(QDir(dir.path()).entryInfoList(QDir::Files, QDir::Name));
    EXPECT_EQ(scan.count, 3);
    EXPECT_EQ(scan.first, 2005);
    EXPECT_EQ(scan.final, 2007);
    EXPECT_EQ(scan.messages.join(" | ").toStdString(),
              "Filename [1899] outside expected number range | "
              "Extraneous characters in file name: 2006b | "
              "Filename [2101] outside expected number range | "
              "Filename [abc] outside expected number range");

    // A gap in the years, or a year twice: the count is not the span.
    const QStringList gapped[] = {{"2005", "2007"}, {"2005", "2005x"}};
    for (const QStringList &names : gapped) {
        QTemporaryDir gap;
        for (const QString &name : names)
            write(name, "x", QDir(gap.path()));
        const LegacyFolderScan g = ScanLegacyFolder(QDir(gap.path()).entryInfoList(QDir::Files, QDir::Name));
        EXPECT_EQ(g.count, 2);
        EXPECT_EQ(g.messages.last().toStdString(), "File names are inconsisent");
    }
}

TEST_F(Openers, SearchSingleFiles)
{
    // XML without extension: opened as XML, Source left alone.
    const QString single = write("Coinharbor Data", validXml());
    App_Event_NewDocument();
    expectFields(only(), {false, false, DocumentMode::XMLDocument, DocumentSource::Unknown, "Coinharbor Data"}, files, prefs);
}

TEST_F(Openers, SearchSingleLegacyFileLockedOpensReadOnly)
{
    const QString single = write("Coinharbor Data", legacy());
    SetLocked(single, true);
    App_Event_NewDocument();
    expectFields(only(), {true, false, DocumentMode::OpenDocument, DocumentSource::Preferences, "Coinharbor Data"}, files, prefs);
    EXPECT_EQ(ui.messages, QStringList {"File is locked, attempting to open it read-only"});
}

// ---------------------------------------------------------------------------
// Opening on request
// ---------------------------------------------------------------------------

TEST_F(Openers, FileOpenRefusesALockedFileWhileAnotherWindowIsOpen)
{
    QTemporaryDir dir;
    const QString f = write("Home.xml", validXml(), QDir(dir.path()));
    SetLocked(f, true);
    Coinhrbr *other = otherDocument();
    ui.files.push_back(f);
    EXPECT_TRUE(App_MenuFileOpen_Action());
    // No window holds the file: its lock is its read-only mark, and the
    // line under the message says what following the advice does.
    EXPECT_EQ(ui.messages,
              QStringList {
                  "File is locked, please close application and open ONLY this file. Thanks.\n\""
                  + QDir::toNativeSeparators(f)
                  + "\" is open in no window of this program: it is marked read-only on disk, by hand or "
                    "by a run of the program that is no longer running. Opening it as the only window takes "
                    "that mark off and makes it writable; to keep it read-only, copy it and open the copy."});
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {other});
    EXPECT_TRUE(IsLocked(f));
    EXPECT_FALSE(TheApp().XMLFileChecked);
    EXPECT_TRUE(files.reads.isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(Openers, LockedFileAloneIsTakenAsLeftOver)
{
    QTemporaryDir dir;
    const QString f = write("Home.xml", validXml(), QDir(dir.path()));
    SetLocked(f, true);
    App_Event_OpenDocument(f);
    Coinhrbr *w = only();
    EXPECT_EQ(w->FileMode, DocumentMode::XMLDocument);
    EXPECT_EQ(w->Source, DocumentSource::Files);
    EXPECT_FALSE(w->ReadOnly);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(TheApp().WindowMenuItems()[0].Text, "Home");
}

TEST_F(Openers, SiblingXmlQuestionIsAskedOnceAndCancelOpensNothing)
{
    QTemporaryDir dir;
    const QString old = write("Accounts", legacy(), QDir(dir.path()));
    write("Accounts.xml", validXml(), QDir(dir.path()));
    files.xmlQuestionAnswers = {Reply::Cancel};
    App_Event_OpenDocument(old);
    EXPECT_EQ(files.xmlQuestions, 1);
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);

    files.xmlQuestionAnswers = {Reply::Yes};
    ui.files.push_back(old);
    EXPECT_TRUE(App_MenuFileOpen_Action());
    EXPECT_EQ(files.xmlQuestions, 2);   // File Open asked; the open request did not ask again
    Coinhrbr *w = only();
    EXPECT_EQ(w->FileMode, DocumentMode::OpenDocument);
    EXPECT_EQ(w->Source, DocumentSource::Files);

    // Names ending in "xml" never ask.
    write("Budgetxml", legacy(), QDir(dir.path()));
    write("Budgetxml.xml", validXml(), QDir(dir.path()));
    App_Event_OpenDocument(QDir(dir.path()).filePath("Budgetxml"));
    EXPECT_EQ(files.xmlQuestions, 2);
}

TEST_F(Openers, UnusableFilesKeepABlankWindowOnlyWhenAlone)
{
    QTemporaryDir dir;
    const QString bad = write("Bad.xml", "<?xml version=\"1.0\"?><x/>", QDir(dir.path()));
    const QString text = write("notes.txt", "hello there", QDir(dir.path()));

    App_Event_OpenDocument(bad);
    Coinhrbr *w = only();
    EXPECT_EQ(ui.messages, QStringList {"Invalid data file"});
    EXPECT_TRUE(w->NoData);
    EXPECT_TRUE(w->ReadOnly);
    EXPECT_EQ(w->xmlData, nullptr);

    // A real document in front: the failed window goes, the other stays.
    w->NoData = false;
    App_Event_OpenDocument(text);
    EXPECT_EQ(ui.messages.last(), "Invalid Data or Preference File\n\"" + QDir::toNativeSeparators(text)
                                      + "\" is neither a data file nor a year file of an older version: it begins "
                                        "\"hello there\".");
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {w});
    EXPECT_EQ(quits, 0);
}

// A file that is neither kind of data file is named under the refusal with
// what it begins with, each byte that is no text shown as \xNN.
TEST_F(Openers, AFileOfNeitherKindIsNamedWithWhatItBeginsWith)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
        QString begins;
    } cases[] = {
        {"empty", "", "it is empty."},
        {"notes.txt", "hello", "it begins \"hello\"."},
        {"report.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", "it begins \"%PDF-1.4\\x0A%\\xE2\\xE3\\xCF\\xD3\\x0A1\"..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QLatin1String(c.name), c.bytes, QDir(dir.path()));
        ui.messages.clear();
        App_Event_OpenDocument(path);
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.messages.last(), "Invalid Data or Preference File\n\"" + QDir::toNativeSeparators(path)
                                          + "\" is neither a data file nor a year file of an older version: "
                                          + c.begins)
            << ui.messages.last().toStdString();
    }
}

TEST_F(Openers, OpenedFileReplacesTheEmptyStartUpWindow)
{
    App_Event_NewDocument();
    QPointer<Coinhrbr> empty = only();
    QTemporaryDir dir;
    const QString f = write("Home.xml", validXml(), QDir(dir.path()));
    App_Event_OpenDocument(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(empty.isNull());
    Coinhrbr *w = only();
    EXPECT_EQ(w->DataFileInfo.filePath(), f);
}

TEST_F(Openers, FileNewGivesAnEmptyReadOnlyDocument)
{
    Coinhrbr *other = otherDocument();
    EXPECT_FALSE(App_MenuFileNew_Action());
    EXPECT_FALSE(App_MenuFileNew_Action());
    ASSERT_EQ(TheApp().GetWindowCounter(), 3);
    for (int i = 1; i < 3; ++i) {
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(i));
        EXPECT_TRUE(w->ReadOnly);
        EXPECT_TRUE(w->NoData);
        EXPECT_EQ(w->FileMode, DocumentMode::NewDocument);
        EXPECT_EQ(w->Source, DocumentSource::None);
        EXPECT_EQ(TitleText(w), "Coinharbor1");
        EXPECT_FALSE(w->HasDataFile());
    }
    EXPECT_FALSE(files.reads[0].adopt);
    EXPECT_EQ(TheApp().WindowAt(0), other);
}

// With no window open the application's own commands still run: File Close
// finds nothing to close and asks nothing, File New makes a window.
TEST_F(Openers, ApplicationCommandsRunWithNoWindowOpen)
{
    ASSERT_EQ(TheApp().GetWindowCounter(), 0);
    ASSERT_EQ(TheApp().FrontWindow(), nullptr);
    EXPECT_FALSE(Menu::instance().runApp(QStringLiteral("FileClose")));
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(Menu::instance().runApp(QStringLiteral("FileSave"))) << "a window's command";
    Menu::instance().runApp(QStringLiteral("FileNew"));
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_EQ(only()->FileMode, DocumentMode::NewDocument);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

class Closing : public Openers {
protected:
    Coinhrbr *openDocument()
    {
        path = write("Home.xml", validXml(), QDir(dir.path()));
        App_Event_OpenDocument(path);
        Coinhrbr *w = only();
        EXPECT_TRUE(IsLocked(path));
        return w;
    }
    // A second data file, opened beside what is open; `path` becomes its.
    Coinhrbr *openDocument2()
    {
        path = write("Away.xml", validXml(), QDir(dir.path()));
        App_Event_OpenDocument(path);
        EXPECT_TRUE(IsLocked(path));
        return qobject_cast<Coinhrbr *>(TheApp().WindowAt(TheApp().GetWindowCounter() - 1));
    }
    QByteArray onDisk() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(Closing, UnchangedDocumentClosesAndReleasesItsLock)
{
    QPointer<Coinhrbr> w = openDocument();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_FALSE(IsLocked(path));
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_EQ(quits, 1);
}

// A sync client empties, replaces or removes the data file while the window
// has it open and unchanged: the window says so at once, not at its next
// Save, and closing it asks before the books it alone still has go.
TEST_F(Closing, ADataFileChangedWhileOpenIsSaidAtOnceAndClosingAsks)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> happen;
        QString said;   // the first line of what the window says
    };
    const Case cases[] = {
        {"emptied", [](const QString &p) { RenameOver(p, QByteArray()); },
         "The data file of this window was emptied on disk."},
        {"replaced", [](const QString &p) { RenameOver(p, validXml() + "<!-- other computer -->"); },
         "The data file of this window was changed on disk, perhaps by another copy of Coinharbor or by a "
         "program that keeps the folder in step with another computer."},
        {"deleted", [](const QString &p) {
             SetLocked(p, false);
             QFile::remove(p);
         },
         "The data file of this window is gone from disk."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.questions.clear();
        QPointer<Coinhrbr> w = openDocument();
        c.happen(path);
        ASSERT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].section(u'\n', 0, 0), c.said);
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("File > Save As"))) << ui.messages[0].toStdString();
        const QByteArray there = QFile::exists(path) ? onDisk() : QByteArray();

        ui.answers.push_back(QStringLiteral("Cancel"));
        EXPECT_FALSE(w->close());
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_TRUE(ui.questions[0].startsWith(QStringLiteral("The data file of this window changed on disk")));
        ui.answers.push_back(replyText(Reply::DontSave));
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ui.questions.size(), 2);
        EXPECT_TRUE(files.writes.isEmpty());
        EXPECT_EQ(QFile::exists(path) ? onDisk() : QByteArray(), there) << "nothing written to it";
        // Said once, however often the file changes after.
        EXPECT_EQ(ui.messages.size(), 1);
        QFile::remove(path);
    }
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

TEST_F(Closing, CancelKeepsTheWindowWithItsChangesAndLock)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    ui.dialogScripts.push_back(press("Cancel"));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.dialogs, QStringList {"Coinharbor"});
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_EQ(TheApp().WindowMenuItems().size(), 1);
}

TEST_F(Closing, YesWritesThenReleasesTheLock)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(files.writes, QStringList {QString()});
    EXPECT_EQ(onDisk(), "<?xml written?>");
    EXPECT_FALSE(IsLocked(path));
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
}

TEST_F(Closing, FailedWriteKeepsTheWindowTheFileAndTheLock)
{
    Coinhrbr *w = openDocument();
    const QByteArray before = onDisk();
    w->WindowModified(Changed::Data, true);
    files.writeSucceeds = false;
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(files.writes.size(), 1);
    EXPECT_EQ(onDisk(), before);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(IsLocked(path));
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
}

TEST_F(Closing, FailedWriteTestKeepsTheWindow)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    // The data file has become a folder: it cannot be opened for writing.
    SetLocked(path, false);
    QFile::remove(path);
    QDir().mkdir(path);
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_FALSE(w->close());
    ASSERT_EQ(ui.messages.size(), 1);
    // The message carries the code of the failed open, not an empty report.
    const QString prefix = QStringLiteral("File Open Error = ");
    ASSERT_TRUE(ui.messages[0].startsWith(prefix)) << ui.messages[0].toStdString();
    bool isNumber = false;
    EXPECT_GT(ui.messages[0].section(u'\n', 0, 0).mid(prefix.size()).toInt(&isNumber), 0);
    // The system's reason on the line under it.
    EXPECT_EQ(ui.messages[0].count(u'\n'), 1) << ui.messages[0].toStdString();
    EXPECT_TRUE(isNumber) << ui.messages[0].toStdString();
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
}

TEST_F(Closing, NoClosesWithoutWriting)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    ui.dialogScripts.push_back(press("No"));
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_EQ(onDisk(), validXml());
    EXPECT_FALSE(IsLocked(path));
}

// A save question that comes back without an answer (the script presses
// nothing) is Cancel on both roads, File Close's question and the window's
// own: nothing written, nothing closed, nothing said.
TEST_F(Closing, UnansweredSaveQuestionWritesNothingAndKeepsTheWindow)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    const auto unanswered = [](QDialog *d) { return d->result(); };
    ui.dialogScripts.push_back(unanswered);
    EXPECT_FALSE(App_MenuFileClose_Action());
    ui.dialogScripts.push_back(unanswered);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.dialogs, (QStringList {"Coinharbor", "Coinharbor"}));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_EQ(onDisk(), validXml());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_FALSE(TheApp().CloseReply.has_value());
    EXPECT_EQ(quits, 0);
}

// A reply the save question never gives, handed to the close query, is said
// by its word and writes nothing.
TEST_F(Closing, AReplyTheQuestionNeverGivesIsSaidAndWritesNothing)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    TheApp().CloseReply = Reply::Replace;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.messages, QStringList {"Save failure, CloseReply is Replace"});
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_FALSE(TheApp().CloseReply.has_value());
}

namespace {

// The real save question, up modally on the offscreen screen through the Qt
// interaction, answered as a user does: each step either closes the question
// by its window frame, through the platform window's close as a window
// manager's close arrives, or presses the named button. Anything else that
// comes up modal is recorded and closed by its frame too, so nothing hangs.
class RealQuestions {
public:
    explicit RealQuestions(Interaction &scripted) : m_scripted(scripted)
    {
        Interaction::install(nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(5);
    }
    ~RealQuestions()
    {
        m_timer.stop();
        Interaction::install(&m_scripted);
    }
    QStringList steps;   // "frame" or a button's caption; "frame" once they run out
    QStringList seen;    // the object name of every modal window met, in order

private:
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle())
            return;
        seen << modal->objectName();
        const QString what = steps.isEmpty() ? QStringLiteral("frame") : steps.takeFirst();
        auto *button = modal->findChild<QPushButton *>(what + QStringLiteral("Button"));
        if (what != QLatin1String("frame") && button)
            button->click();
        else
            modal->windowHandle()->close();
    }
    Interaction &m_scripted;
    QTimer m_timer;
};

}   // namespace

// File Close on a changed document, its question closed by the frame; then
// the window's close box, its question closed the same way: nothing is
// written and the window stays, changed and holding its file. Answered No at
// last, it closes and clears the lock flag, so the file opens again beside
// another document.
TEST_F(Closing, SaveQuestionClosedByItsFrameIsCancel)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    {
        RealQuestions real(ui);
        EXPECT_FALSE(App_MenuFileClose_Action());
        EXPECT_FALSE(w->windowHandle()->close());
        EXPECT_EQ(real.seen, (QStringList {"SaveCheck", "SaveCheck"}));
    }
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_EQ(onDisk(), validXml());
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(TitleText(w), w->MyTitle);
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {w});
    EXPECT_FALSE(TheApp().CloseReply.has_value());
    EXPECT_TRUE(IsLocked(path)) << "held while its window is open";
    EXPECT_EQ(quits, 0);

    ui.dialogScripts.push_back(press("No"));
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_EQ(onDisk(), validXml());
    EXPECT_FALSE(IsLocked(path));
    // Beside another document the file opens, not refused as held elsewhere.
    otherDocument();
    App_Event_OpenDocument(path);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    EXPECT_EQ(qobject_cast<Coinhrbr *>(TheApp().WindowAt(1))->DataFileInfo.filePath(), path);
}

// A quit asks each changed document in turn: a question closed by its frame
// stops the quit there, that window keeping its changes and its file's lock;
// the window answered No before it has closed and cleared its lock flag.
TEST_F(Closing, QuitStopsAtAQuestionClosedByItsFrame)
{
    Coinhrbr *first = openDocument();
    first->WindowModified(Changed::Data, true);
    const QString firstPath = path;
    Coinhrbr *second = openDocument2();
    second->WindowModified(Changed::Data, true);
    {
        RealQuestions real(ui);
        real.steps = {"No", "frame"};
        EXPECT_FALSE(TheApp().CloseAllForQuit());
        EXPECT_EQ(real.seen, (QStringList {"SaveCheck", "SaveCheck"}));
    }
    EXPECT_FALSE(IsLocked(firstPath));
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {second});
    EXPECT_TRUE(second->DirtyData);
    EXPECT_TRUE(IsLocked(path));
    EXPECT_TRUE(files.writes.isEmpty());
    EXPECT_EQ(quits, 0);

    // Quit again, Yes: written, its lock flag cleared, and the program quits.
    ui.dialogScripts.push_back(press("Yes"));
    EXPECT_TRUE(TheApp().CloseAllForQuit());
    EXPECT_EQ(files.writes, QStringList {QString()});
    EXPECT_FALSE(IsLocked(path));
    EXPECT_EQ(quits, 1);
}

TEST_F(Closing, ReadOnlyYesAsksForANewFileAndNeverWritesTheHeldOne)
{
    Coinhrbr *w = openDocument();
    w->ReadOnly = true;
    w->WindowModified(Changed::Data, true);
    // Cancelled save dialog: the window stays.
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(QString());
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.fileRequests.size(), 1);
    EXPECT_TRUE(files.writes.isEmpty());
    // The held file itself is refused.
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(path);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(files.writes.isEmpty());
    // A new file is written and the window closes; the held file's lock stays.
    const QString copy = QDir(dir.path()).filePath("Copy.xml");
    ui.dialogScripts.push_back(press("Yes"));
    ui.files.push_back(copy);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(files.writes, QStringList {copy});
    EXPECT_TRUE(IsLocked(path));
    EXPECT_EQ(onDisk(), validXml());
}

TEST_F(Closing, FileCloseAsksWhenOnlyTheXmlDocumentChangedAndCancelLeavesNoReply)
{
    Coinhrbr *w = openDocument();
    w->DirtyXml = true;   // as after a year switch; no data-file object in this fake
    w->DirtyData = true;
    ui.dialogScripts.push_back(press("Cancel"));
    EXPECT_FALSE(App_MenuFileClose_Action());
    EXPECT_EQ(ui.dialogs.size(), 1);
    EXPECT_FALSE(TheApp().CloseReply.has_value());
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);

    // "No" is handed to the close query, which asks nothing more.
    ui.dialogScripts.push_back(press("No"));
    App_MenuFileClose_Action();
    EXPECT_EQ(ui.dialogs.size(), 2);
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_FALSE(TheApp().CloseReply.has_value());
    EXPECT_FALSE(IsLocked(path));
}

TEST_F(Closing, FileCloseWithAFailedWriteKeepsTheWindowListed)
{
    Coinhrbr *w = openDocument();
    w->WindowModified(Changed::Data, true);
    files.writeSucceeds = false;
    ui.dialogScripts.push_back(press("Yes"));
    App_MenuFileClose_Action();
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {w});
    EXPECT_EQ(TheApp().WindowMenuItems().size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(TheApp().CloseReply.has_value());
}

TEST_F(Closing, QuitAsksEachChangedDocumentAndCancelStopsIt)
{
    Coinhrbr *first = openDocument();
    first->WindowModified(Changed::Data, true);
    Coinhrbr *second = NewMainWindow();
    TheApp().AddWindow(second, "Second");
    second->show();
    second->MyTitle = "Second";
    second->ReadOnly = true;
    second->NoData = true;
    second->WindowModified(Changed::Data, true);

    // "No" on the first, "Cancel" on the second: the quit stops with it open.
    ui.dialogScripts.push_back(press("No"));
    ui.dialogScripts.push_back(press("Cancel"));
    EXPECT_FALSE(TheApp().CloseAllForQuit());
    EXPECT_EQ(ui.dialogs.size(), 2);
    EXPECT_EQ(TheApp().Windows(), QVector<QWidget *> {second});
    EXPECT_TRUE(second->DirtyData);
    EXPECT_FALSE(IsLocked(path));

    // Asked again, "No": everything closes and the last window asks to quit.
    ui.dialogScripts.push_back(press("No"));
    EXPECT_TRUE(TheApp().CloseAllForQuit());
    EXPECT_EQ(TheApp().GetWindowCounter(), 0);
    EXPECT_EQ(quits, 1);
}

TEST_F(Openers, FilesDroppedOnAWindowOpenLikeHandedOverOnes)
{
    Coinhrbr *w = otherDocument();
    ASSERT_TRUE(w->handlers.FilesDropped);
    QTemporaryDir dir;
    const QString a = write("A.xml", validXml(), QDir(dir.path()));
    const QString b = write("B.xml", validXml(), QDir(dir.path()));
    w->handlers.FilesDropped({a, b});
    ASSERT_EQ(TheApp().GetWindowCounter(), 3);
    EXPECT_EQ(qobject_cast<Coinhrbr *>(TheApp().WindowAt(1))->DataFileInfo.filePath(), a);
    EXPECT_EQ(qobject_cast<Coinhrbr *>(TheApp().WindowAt(2))->DataFileInfo.filePath(), b);
    QStringList menu;
    for (const WindowMenuItem &item : TheApp().WindowMenuItems())
        menu << item.Text;
    EXPECT_EQ(menu, (QStringList {"Other", "A", "B"}));
}
