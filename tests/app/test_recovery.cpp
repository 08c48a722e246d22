// Nothing typed is lost when the desktop goes away: every window with
// unsaved changes keeps a recovery copy of its books outside the data file's
// folder, and the next start offers it once. A real process of the program,
// killed with SIGKILL, for the end nothing can catch; the application shell
// for what saving, "Don't Save" and the due automatics' list do.
#include "ConfirmScript.h"
#include "app/Composition.h"
#include "app/EndOnSignal.h"
#include "app/Openers.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "automatics/AutomaticsHandlers.h"
#include "datafile/xmlDataDocument.h"
#include "document/EntryRules.h"
#include "entry/DueAutomatics.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/FileBytes.h"
#include "support/ProgramChild.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

const char kChildVariable[] = "COINHARBOR_RECOVERY_CHILD";

QByteArray threeYears()
{
    return ReadAll(DataFileFixture(QStringLiteral("three_years.xml")));
}

QString entryText(int n)
{
    return QStringLiteral("Typed entry %1").arg(n);
}

// One entry typed into the year shown, marked as a saved entry marks it.
void typeEntry(Coinhrbr &w, const QString &description)
{
    w.AddTransaction(EntryOf(w, 1, 12, 3, description, "12.34"));
    w.WindowModified(Changed::Data, true);
}

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

// The descriptions of the final year's entries in a data file.
QStringList entriesOf(const QString &file)
{
    ScriptedInteraction quiet;
    xmlDataDocument xml;
    if (!xml.openXMLFile(QFileInfo(file)))
        return {QStringLiteral("(not a data file)")};
    CoinhrbrData doc;
    xml.getYear(doc, xml.getFinalYear());
    QStringList out;
    for (int i = 1; i <= doc.EntryCount; ++i)
        out << doc.Ledger[i].Description;
    return out;
}

}   // namespace

// Runs only as the child of the test below: the program as main() makes it
// on one data file, a new entry typed every 100 ms, each said on standard
// output once it is marked, until it is killed.
TEST(RecoveryChild, TheProgramTypingEntries)
{
    const QString dataFile = qEnvironmentVariable(kChildVariable);
    if (dataFile.isEmpty())
        GTEST_SKIP() << "the program that the kill test ends";
    UsFormat format;
    ScriptedInteraction ui;
    Coinhrbr *w = StartAsMainDoes(dataFile);
    ASSERT_TRUE(w);
    int typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        typeEntry(*w, entryText(++typed));
        std::printf("%d\n", typed);
        std::fflush(stdout);
    });
    typing.start(100);
    QCoreApplication::exec();
}

// Killed with SIGKILL while typing: the next start offers every entry typed
// 2 s or more before the end, the data file as it was; kept, the entries
// open from a new file in the documents folder.
TEST(RecoveryProcesses, AProgramKilledWhileTypingHasEveryEntryOfTwoSecondsBeforeOffered)
{
    QTemporaryDir home;
    const QString dataFile = QDir(home.path()).filePath(QStringLiteral("Books.xml"));
    WriteBytes(dataFile, threeYears());
    const QString state = QDir(home.path()).filePath(QStringLiteral(".state"));

    QProcess child;
    ProgramChild program;
    program.home = home.path();
    program.filter = QStringLiteral("RecoveryChild.*");
    program.fileVariable = QString::fromLatin1(kChildVariable);
    program.dataFile = dataFile;
    program.extra.insert(QStringLiteral("XDG_STATE_HOME"), state);
    ASSERT_TRUE(StartProgramChild(child, program, kStepMs));

    // When each entry was said to be typed, by this process's clock.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> typedAt;
    QByteArray said;
    while (child.state() == QProcess::Running
           && (typedAt.isEmpty() || clock.elapsed() - typedAt.first() < 3500)) {
        if (!child.waitForReadyRead(kStepMs))
            break;
        said += child.readAllStandardOutput();
        while (said.contains('\n')) {
            const qsizetype end = said.indexOf('\n');
            if (said.left(end).toInt() == typedAt.size() + 1)
                typedAt << clock.elapsed();
            said.remove(0, end + 1);
        }
    }
    ASSERT_EQ(child.state(), QProcess::Running) << "the program ended before it was killed";
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    const qint64 killedAt = clock.elapsed();
    ASSERT_TRUE(child.waitForFinished(kStepMs));
    ASSERT_GE(typedAt.size(), 10) << "too few entries typed";

    // The data file: as it was.
    EXPECT_EQ(ReadAll(dataFile), threeYears());
    EXPECT_TRUE(copiesIn(home.path()) == QStringList {QStringLiteral("Books.xml")})
        << copiesIn(home.path()).join(u'|').toStdString();

    // The next start offers the copy once, saying which books and that the
    // data file was left as it was.
    const QString recovery = QDir(state).filePath(QStringLiteral("Coinharbor/Recovery"));
    ASSERT_FALSE(copiesIn(recovery).isEmpty()) << "no recovery copy was left";
    SetStateFolderForTests(QDir(state).filePath(QStringLiteral("Coinharbor")));
    QTemporaryDir documents;
    SetDocumentsFolderForTests(documents.path());
    QStringList opened;
    {
        ScriptedInteraction ui;
        int rows = 0;
        QString said;
        ui.dialogScripts.push_back([&](QDialog *d) {
            auto *window = dynamic_cast<RecoveredChangesWindow *>(d);
            if (!window)
                return int(QDialog::Rejected);
            rows = window->List->topLevelItemCount();
            said = window->Details->text();
            window->OpenAllPB->click();
            return window->result();
        });
        OfferRecoveredChanges([&](const QString &path) { opened << path; });
        ASSERT_EQ(ui.dialogs.size(), 1) << ui.unexpected.join(u'|').toStdString();
        EXPECT_EQ(rows, 1);
        EXPECT_TRUE(said.contains(QStringLiteral("\"Books\""))) << said.toStdString();
        EXPECT_TRUE(said.contains(dataFile)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("is as it was"))) << said.toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        OfferRecoveredChanges([&](const QString &path) { opened << path; });
        EXPECT_EQ(ui.dialogs.size(), 1) << "offered twice";
    }
    SetStateFolderForTests({});
    SetDocumentsFolderForTests({});

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), QFileInfo(documents.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("Books (unsaved ")))
        << opened[0].toStdString();
    EXPECT_TRUE(copiesIn(recovery).isEmpty()) << copiesIn(recovery).join(u'|').toStdString();
    const QStringList kept = entriesOf(opened[0]);
    for (int n = 1; n <= typedAt.size(); ++n) {
        if (killedAt - typedAt[n - 1] >= 2000) {
            EXPECT_TRUE(kept.contains(entryText(n))) << "entry " << n << " typed " << killedAt - typedAt[n - 1]
                                                     << " ms before the end is not kept";
        }
    }
    EXPECT_EQ(ReadAll(dataFile), threeYears());
}

namespace {

class RecoveryTest : public ProgramTest {
protected:
    QString recovery() const { return QDir(folders.state()).filePath(QStringLiteral("Recovery")); }

    // The window's copy, once written.
    QString copyOf(Coinhrbr &w)
    {
        EXPECT_TRUE(WaitUntil([&] { return !RecoveryCopyOf(w).isEmpty(); })) << "no recovery copy";
        return RecoveryCopyOf(w);
    }
};

}   // namespace

// Kept, saved, thrown away: a copy exists while the window has unsaved
// changes, outside the data file's folder, and goes with them.
TEST_F(RecoveryTest, ACopyLivesOnlyWhileTheChangesAreUnsaved)
{
    struct Case {
        const char *what;
        std::function<void(Coinhrbr *)> end;
    };
    const Case cases[] = {
        {"saved", [](Coinhrbr *w) { EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave"))); }},
        {"Don't Save",
         [this](Coinhrbr *w) {
             ui.dialogScripts.push_back(press("No"));
             EXPECT_TRUE(w->close());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Coinhrbr *w = nullptr;
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        const QByteArray before = ReadAll(dataFile);
        typeEntry(*w, entryText(1));
        const QString copy = copyOf(*w);
        EXPECT_EQ(QFileInfo(copy).absolutePath(), recovery());
        EXPECT_TRUE(entriesOf(copy).contains(entryText(1)));
        // A later change: a new copy holds it, and the one before goes.
        typeEntry(*w, entryText(2));
        ASSERT_TRUE(WaitUntil([&] { return RecoveryCopyOf(*w) != copy; }));
        EXPECT_TRUE(entriesOf(RecoveryCopyOf(*w)).contains(entryText(2)));
        EXPECT_EQ(copiesIn(recovery()).size(), 1) << copiesIn(recovery()).join(u'|').toStdString();
        EXPECT_EQ(ReadAll(dataFile), before) << "the data file changed without a save";

        QPointer<Coinhrbr> window(w);
        c.end(w);
        Settle();
        EXPECT_TRUE(copiesIn(recovery()).isEmpty()) << copiesIn(recovery()).join(u'|').toStdString();
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.preferences());
        QFile::remove(dataFile);
    }
}

// Ended from outside while the list of a new month's due automatics shows:
// the rescue's file and the recovery copy both hold the automatics as due,
// booked as the list books them, so none is lost with the month.
TEST_F(RecoveryTest, WhileTheDueAutomaticsShowTheCopiesHoldThem)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    ASSERT_GE(w->CategoryCount, 1);
    ASSERT_EQ(w->EntryCount, 0);
    const int kind = w->Categories[1].CatNo - 1;
    w->AppendAutomatic(Auto("Rent", 31, "M", 1, "-99.00", kind));
    w->AppendAutomatic(Auto("Pay", 1, "M", 1, "50.00", kind));
    // A save that opens the year's first month, as the entry sheet makes it.
    const int month = w->StartMonth;
    ASSERT_TRUE(entry::ApplyNewMonth(*w, month));
    w->AddTransaction(EntryOf(*w, 1, month, 2, QStringLiteral("Opens the month"), "5.00"));
    w->WindowModified(Changed::Data, true);

    QStringList inCopy;
    QString copy;
    QList<KeptChanges> rescued;
    SetDueAutomaticsOpener([&](Coinhrbr &doc) {
        EXPECT_TRUE(doc.DueAutomaticsShown);
        copy = copyOf(doc);
        inCopy = entriesOf(copy);
        rescued = EndWithoutAsking(QDateTime::currentDateTime());
        return false;
    });
    OpenDueAutomatics(*w);
    InstallDueAutomatics();
    EXPECT_FALSE(w->DueAutomaticsShown);

    ASSERT_FALSE(copy.isEmpty());
    ASSERT_EQ(rescued.size(), 1);
    ASSERT_FALSE(rescued[0].file.isEmpty()) << rescued[0].failure.toStdString();
    const QStringList inRescue = entriesOf(rescued[0].file);
    for (const QStringList &entries : {inCopy, inRescue}) {
        EXPECT_TRUE(entries.contains(QStringLiteral("Opens the month"))) << entries.join(u'|').toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Rent"))) << entries.join(u'|').toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Pay"))) << entries.join(u'|').toStdString();
    }
    // The rescue's file holds the changes: the copy is not offered as well.
    EXPECT_TRUE(copiesIn(recovery()).isEmpty()) << copiesIn(recovery()).join(u'|').toStdString();
    QFile::remove(rescued[0].file);
}
