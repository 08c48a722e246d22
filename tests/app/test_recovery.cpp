// Nothing typed is lost when the desktop goes away: every window with
// unsaved changes keeps a recovery copy of its books outside the data file's
// folder, and the next start offers it once. A real process of the program,
// killed with SIGKILL, for the end nothing can catch; the application shell
// for what saving, "Don't Save" and the due automatics' list do.
#include "ConfirmScript.h"
#include "app/Composition.h"
#include "app/EndOnSignal.h"
#include "app/Openers.h"
#include "app/RecoveredBooks.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "controls/ListBox.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "automatics/AutomaticW.h"
#include "automatics/AutomaticsHandlers.h"
#include "datafile/xmlDataDocument.h"
#include "document/AutomaticRules.h"
#include "document/EntryRules.h"
#include "entry/DueAutomatics.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "platform/RemoveName.h"
#include "platform/StandardFolders.h"
#include "platform/Syncs.h"
#include "recovery/RecoveryJournal.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"
#include "support/ProgramChild.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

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

// What a user sees of the books in a data file's text: the descriptions of
// the final year's accounts, categories and entries.
struct BooksSeen {
    QStringList accounts, categories, entries;
};
BooksSeen booksIn(const QByteArray &text)
{
    ScriptedInteraction quiet;
    xmlDataDocument xml;
    if (!xml.openXMLText(text))
        return {{}, {}, {QStringLiteral("(not a data file)")}};
    CoinhrbrData doc;
    xml.getYear(doc, xml.getFinalYear());
    BooksSeen seen;
    for (int i = 1; i <= doc.AccountCount; ++i)
        seen.accounts << doc.Accounts[i].Description;
    for (int i = 1; i <= doc.CategoryCount; ++i)
        seen.categories << doc.Categories[i].Description;
    for (int i = 1; i <= doc.EntryCount; ++i)
        seen.entries << doc.Ledger[i].Description;
    return seen;
}

// The next start's offer answered with "Open All": how many copies its one
// window listed, and what it said of the first.
struct OfferSeen {
    int windows = 0;
    int rows = 0;
    QString said;
    QString when;   // the first row's last change
};

OfferSeen OpenEveryCopyOffered(QStringList &opened)
{
    ScriptedInteraction ui;
    OfferSeen seen;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *window = dynamic_cast<RecoveredChangesWindow *>(d);
        if (!window)
            return int(QDialog::Rejected);
        seen.rows = window->List->rowCount();
        seen.said = window->Details->text();
        seen.when = window->List->cell(0, 1);
        window->OpenAllPB->click();
        return window->result();
    });
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    seen.windows = int(ui.dialogs.size());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
    return seen;
}

// The next start after a run that was killed: what it offered of the copies
// the run left in `state`, every copy opened into `documents`.
OfferSeen NextStartOffers(const QString &state, const QString &documents, QStringList &opened)
{
    SetStateFolderForTests(QDir(state).filePath(QStringLiteral("Coinharbor")));
    SetDocumentsFolderForTests(documents);
    const OfferSeen offer = OpenEveryCopyOffered(opened);
    SetStateFolderForTests({});
    SetDocumentsFolderForTests({});
    return offer;
}

// The program run in a child process with a home of its own, its state
// folder below it, playing one scene of the RecoveryChild tests, and ended
// by SIGKILL, as a crash or a power cut ends it.
struct KilledRun {
    QTemporaryDir home;
    const QString state = QDir(home.path()).filePath(QStringLiteral(".state"));
    const QString recovery = QDir(state).filePath(QStringLiteral("Coinharbor/Recovery"));
    QProcess child;

    QString inHome(const char *name) const { return QDir(home.path()).filePath(QString::fromUtf8(name)); }
    // Starts the scene, the data file given through `fileVariable`.
    bool start(const char *scene, const char *fileVariable, const QString &dataFile,
               const QProcessEnvironment &extra = {})
    {
        ProgramChild program;
        program.home = home.path();
        program.filter = QStringLiteral("RecoveryChild.") + QString::fromLatin1(scene);
        program.fileVariable = QString::fromLatin1(fileVariable);
        program.dataFile = dataFile;
        program.extra = extra;
        program.extra.insert(QStringLiteral("XDG_STATE_HOME"), state);
        return StartProgramChild(child, program, kStepMs);
    }
    // What the child said until it said `line`, ended, or said nothing for
    // `quietMs`.
    QByteArray saidUntil(const char *line, int quietMs)
    {
        QByteArray said;
        while (child.state() == QProcess::Running && !said.contains(line) && child.waitForReadyRead(quietMs))
            said += child.readAllStandardOutput();
        return said;
    }
    bool kill() { return ::kill(pid_t(child.processId()), SIGKILL) == 0 && child.waitForFinished(kStepMs); }
};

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
    KilledRun run;
    const QString dataFile = run.inHome("Books.xml");
    WriteBytes(dataFile, threeYears());
    QProcess &child = run.child;
    ASSERT_TRUE(run.start("*", kChildVariable, dataFile));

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
    const qint64 killedAt = clock.elapsed();
    ASSERT_TRUE(run.kill());
    ASSERT_GE(typedAt.size(), 10) << "too few entries typed";

    // The data file: as it was.
    EXPECT_EQ(ReadAll(dataFile), threeYears());
    EXPECT_TRUE(copiesIn(run.home.path()) == QStringList {QStringLiteral("Books.xml")})
        << copiesIn(run.home.path()).join(u'|').toStdString();

    // The next start offers the copy once, saying which books and that the
    // data file was left as it was.
    ASSERT_FALSE(copiesIn(run.recovery).isEmpty()) << "no recovery copy was left";
    QTemporaryDir documents;
    QStringList opened;
    {
        const OfferSeen offer = NextStartOffers(run.state, documents.path(), opened);
        ASSERT_EQ(offer.windows, 1);
        EXPECT_EQ(offer.rows, 1);
        EXPECT_TRUE(offer.said.contains(QStringLiteral("\"Books\""))) << offer.said.toStdString();
        EXPECT_TRUE(offer.said.contains(dataFile)) << offer.said.toStdString();
        EXPECT_TRUE(offer.said.contains(QStringLiteral("is as it was"))) << offer.said.toStdString();
        EXPECT_EQ(NextStartOffers(run.state, documents.path(), opened).windows, 0) << "offered twice";
    }

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), QFileInfo(documents.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("Books (unsaved ")))
        << opened[0].toStdString();
    EXPECT_TRUE(copiesIn(run.recovery).isEmpty()) << copiesIn(run.recovery).join(u'|').toStdString();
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
        // A later change: the copy holds it (by its journal), and there is
        // still one copy.
        const QDateTime changed = QDateTime::currentDateTime();
        typeEntry(*w, entryText(2));
        ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= changed; }));
        const std::optional<QByteArray> books = RecoveredBooks(RecoveryCopyOf(*w));
        ASSERT_TRUE(books);
        EXPECT_TRUE(booksIn(*books).entries.contains(entryText(2)));
        EXPECT_EQ(copiesIn(recovery()).size(), 1) << copiesIn(recovery()).join(u'|').toStdString();
        EXPECT_EQ(ReadAll(dataFile), before) << "the data file changed without a save";

        QPointer<Coinhrbr> window(w);
        c.end(w);
        Settle();
        // Nothing of it: neither the copy nor what it keeps beside it.
        const QStringList left = QDir(recovery()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u'|').toStdString();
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

namespace {

const char kBooksVariable[] = "COINHARBOR_RECOVERY_BOOKS";
const char kBooksFileVariable[] = "COINHARBOR_RECOVERY_BOOKS_FILE";

// A data file of one year: an account, a category, one entry.
QByteArray oneYear()
{
    CoinhrbrData doc;
    doc.Year = 2026;
    doc.StartMonth = 1;
    doc.AppendAccount(MakeAccount(1, QStringLiteral("C-1"), "100.00", QStringLiteral("Checking")));
    doc.AppendCategory(MakeCategory(1, QStringLiteral("Rent paid"), DefinitionRules::CategoryKind::Expense, 1));
    doc.AddTransaction(EntryOf(doc, 1, 2, 1, QStringLiteral("February's rent"), "500.00"));
    doc.CalculateBalances();
    xmlDataDocument xml;
    xml.saveYear(doc, doc.Year, doc.StartMonth, false);
    return xml.getOutputBytes();
}

}   // namespace

// Runs only as the child of the test below: the program as main() makes it,
// on a new document or a data file, where an account, a category and an
// entry are added; for "due", the list of a new month's automatics then
// opens, and "Rent" is cleared in it. It says "kept" and waits to be killed.
TEST(RecoveryChild, TheProgramAddingToItsBooks)
{
    const QString kind = qEnvironmentVariable(kBooksVariable);
    if (kind.isEmpty())
        GTEST_SKIP() << "the program that the kill test ends";
    UsFormat format;
    ScriptedInteraction ui;
    Coinhrbr *w = StartAsMainDoes(qEnvironmentVariable(kBooksFileVariable));
    ASSERT_TRUE(w);
    if (kind == QStringLiteral("new")) {
        ASSERT_EQ(w->FileMode, DocumentMode::NewDocument);
        // As the definition of its first account gives a new document.
        w->Year = 2026;
        w->StartMonth = 1;
    }
    ASSERT_GT(w->Year, 0);
    const int account = w->AccountCount + 1;
    const int category = w->CategoryCount + 1;
    w->AppendAccount(MakeAccount(account, QStringLiteral("N-7"), "250.00", QStringLiteral("Holiday fund")));
    w->AppendCategory(
        MakeCategory(category, QStringLiteral("Garden"), DefinitionRules::CategoryKind::Expense, account));
    const int month = w->StartMonth;
    if (kind == QStringLiteral("due")) {
        const int rentKind = w->Categories[w->GetCatIndex(category)].CatNo - 1;
        w->AppendAutomatic(Auto("Rent", 28, "M", 1, "-99.00", rentKind));
        w->AppendAutomatic(Auto("Pay", 1, "M", 1, "50.00", rentKind));
        ASSERT_TRUE(entry::ApplyNewMonth(*w, month));
    }
    w->AddTransaction(EntryOf(*w, category, month, 3, QStringLiteral("Seeds"), "-12.34"));
    w->WindowModified(Changed::Data, true);
    const auto kept = [] {
        std::printf("kept\n");
        std::fflush(stdout);
    };
    if (kind != QStringLiteral("due")) {
        kept();
        QCoreApplication::exec();
        return;
    }
    ui.dialogScripts.push_back([&](QDialog *dialog) {
        auto *list = qobject_cast<AutomaticW *>(dialog);
        EXPECT_TRUE(list);
        if (!list)
            return int(QDialog::Rejected);
        for (int row = 0; row < list->AutoCount; ++row) {
            if (list->AutomaticLB->cell(row, automatics::CellName) == QStringLiteral("Rent")) {
                EXPECT_TRUE(list->AutomaticLB->toggleCheck(row, automatics::CellCheck));
            }
        }
        kept();
        QEventLoop().exec();
        return int(QDialog::Rejected);
    });
    QTimer::singleShot(0, w, [w] { OpenDueAutomatics(*w); });
    QCoreApplication::exec();
}

// Each kind of book, its program killed with SIGKILL after an account, a
// category and an entry were added: the next start offers them, and "Open"
// gives a data file that shows them. The due list's copy holds its
// automatics as they were ticked: "Pay" booked, "Rent" (cleared) not.
TEST(RecoveryProcesses, EveryKindOfBookKilledHasItsAdditionsOffered)
{
    struct Case {
        const char *kind;
        std::function<QByteArray()> file;   // none: a new document
        QStringList booked, notBooked;
    };
    const Case cases[] = {
        {"new", nullptr, {}, {}},
        {"file", oneYear, {QStringLiteral("February's rent")}, {}},
        {"years", threeYears, {}, {}},
        {"due", threeYears, {QStringLiteral("Pay")}, {QStringLiteral("Rent")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        KilledRun run;
        const QString &recovery = run.recovery;
        QString dataFile;
        QByteArray before;
        if (c.file) {
            dataFile = run.inHome("Books.xml");
            before = c.file();
            WriteBytes(dataFile, before);
        }
        QProcessEnvironment extra;
        extra.insert(QString::fromLatin1(kBooksVariable), QString::fromLatin1(c.kind));
        ASSERT_TRUE(run.start("TheProgramAddingToItsBooks", kBooksFileVariable, dataFile, extra));
        const QByteArray said = run.saidUntil("kept\n", kStepMs);
        ASSERT_TRUE(said.contains("kept\n")) << "the program did not add to its books: " << said.toStdString();

        // Killed once a copy holds everything the program was told to do,
        // or after a long wait, when the offer below shows what it lacks.
        const auto copyHoldsAll = [&] {
            for (const QString &name : copiesIn(recovery)) {
                const std::optional<QByteArray> books = RecoveredBooks(QDir(recovery).filePath(name));
                const BooksSeen seen = books ? booksIn(*books) : BooksSeen();
                bool all = seen.entries.contains(QStringLiteral("Seeds"));
                for (const QString &e : c.booked)
                    all = all && seen.entries.contains(e);
                for (const QString &e : c.notBooked)
                    all = all && !seen.entries.contains(e);
                if (all)
                    return true;
            }
            return false;
        };
        WaitUntil(copyHoldsAll, 20000);
        ASSERT_TRUE(run.kill());
        if (c.file) {
            EXPECT_EQ(ReadAll(dataFile), before) << "the data file changed without a save";
        }

        QTemporaryDir documents;
        QStringList opened;
        const OfferSeen offer = NextStartOffers(run.state, documents.path(), opened);
        EXPECT_EQ(offer.windows, 1);
        EXPECT_EQ(offer.rows, 1);
        ASSERT_EQ(opened.size(), 1);
        // As File > Open reads it.
        const BooksSeen seen = booksIn(ReadAll(opened[0]));
        EXPECT_TRUE(seen.accounts.contains(QStringLiteral("Holiday fund"))) << seen.accounts.join(u'|').toStdString();
        EXPECT_TRUE(seen.categories.contains(QStringLiteral("Garden")))
            << seen.categories.join(u'|').toStdString();
        QStringList wanted = c.booked;
        wanted << QStringLiteral("Seeds");
        for (const QString &e : wanted)
            EXPECT_TRUE(seen.entries.contains(e)) << e.toStdString() << ": " << seen.entries.join(u'|').toStdString();
        for (const QString &e : c.notBooked)
            EXPECT_FALSE(seen.entries.contains(e)) << e.toStdString() << " was cleared in the list";
    }
}

namespace {

// The first write into a folder waits at its start until let go, as a copy
// of a large year on a slow disk takes its time; every other write goes
// through at once.
struct WriteGate {
    QString folder;
    std::atomic<int> entered {0};
    std::atomic<int> ended {0};
    std::atomic<bool> open {false};
};

class GatedWriter : public ForwardingWriter {
public:
    explicit GatedWriter(std::shared_ptr<WriteGate> gate) : m_gate(std::move(gate)) { }
    ~GatedWriter() override
    {
        if (m_held)
            ++m_gate->ended;
    }
    bool begin(const QString &target, const WriteOptions &options) override
    {
        if (target.startsWith(m_gate->folder) && m_gate->entered++ == 0) {
            m_held = true;
            while (!m_gate->open)
                QThread::msleep(5);
        }
        return ForwardingWriter::begin(target, options);
    }

private:
    std::shared_ptr<WriteGate> m_gate;
    bool m_held = false;
};

class HeldCopyTest : public RecoveryTest {
protected:
    void SetUp() override
    {
        RecoveryTest::SetUp();
        gate->folder = recovery();
        SetFileWriterFactory([gate = gate] { return std::make_unique<GatedWriter>(gate); });
    }
    void TearDown() override
    {
        gate->open = true;
        SetFileWriterFactory({});
        RecoveryTest::TearDown();
    }
    // A window whose first copy is held at its start.
    Coinhrbr *windowWithACopyHeld()
    {
        Coinhrbr *w = nullptr;
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
        typeEntry(*w, entryText(1));
        EXPECT_TRUE(WaitUntil([&] { return gate->entered > 0; })) << "no copy began";
        return w;
    }
    std::shared_ptr<WriteGate> gate = std::make_shared<WriteGate>();
};

}   // namespace

// Saved while its copy is written: the copy, holding nothing the file lacks,
// goes as it lands, and none is left to be offered over the save.
TEST_F(HeldCopyTest, ACopyWrittenWhileTheChangesAreSavedGoesAsItLands)
{
    Coinhrbr *w = windowWithACopyHeld();
    ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
    EXPECT_FALSE(w->DirtyData);
    gate->open = true;
    ASSERT_TRUE(WaitUntil([&] { return gate->ended > 0; })) << "the copy never landed";
    // Its writer has ended, with the copy in place; the window hears of it
    // only once the copy's thread has gone on from there, which on a busy
    // machine may take a while.
    EXPECT_TRUE(WaitUntil([&] { return copiesIn(recovery()).isEmpty(); }))
        << copiesIn(recovery()).join(u'|').toStdString();
    EXPECT_TRUE(RecoveryCopyOf(*w).isEmpty()) << RecoveryCopyOf(*w).toStdString();
}

// A change made while a copy is written gets a copy of its own once that
// one is in place, with no further change to start it.
TEST_F(HeldCopyTest, AChangeMadeDuringACopyGetsItsOwnCopy)
{
    Coinhrbr *w = windowWithACopyHeld();
    typeEntry(*w, entryText(2));
    gate->open = true;
    const auto kept = [&] {
        const QString copy = RecoveryCopyOf(*w);
        const std::optional<QByteArray> books = copy.isEmpty() ? std::nullopt : RecoveredBooks(copy);
        return books && booksIn(*books).entries.contains(entryText(2));
    };
    EXPECT_TRUE(WaitUntil(kept, 10000)) << "the change made during the copy has no copy";
}

namespace {
const char kTwoCopiesVariable[] = "COINHARBOR_RECOVERY_TWO_COPIES";
}   // namespace

// Runs only as the child of the test below: the program on a data file
// types "First", and once a copy holds it, copies that copy twice more into
// the recovery folder (as a program ended between writing a copy and
// removing the one before leaves it); then types "Second", and says "ready"
// once its copy holds that.
TEST(RecoveryChild, TheProgramLeavingAnOlderCopyBehind)
{
    const QString dataFile = qEnvironmentVariable(kTwoCopiesVariable);
    if (dataFile.isEmpty())
        GTEST_SKIP() << "the program that the kill test ends";
    UsFormat format;
    ScriptedInteraction ui;
    Coinhrbr *w = StartAsMainDoes(dataFile);
    ASSERT_TRUE(w);
    const auto holds = [w](const QString &description) {
        return [w, description] {
            const QString copy = RecoveryCopyOf(*w);
            const std::optional<QByteArray> books = copy.isEmpty() ? std::nullopt : RecoveredBooks(copy);
            return books && booksIn(*books).entries.contains(description);
        };
    };
    typeEntry(*w, QStringLiteral("First"));
    ASSERT_TRUE(WaitUntil(holds(QStringLiteral("First"))));
    const QString folder = QFileInfo(RecoveryCopyOf(*w)).absolutePath();
    const std::optional<QByteArray> older = RecoveredBooks(RecoveryCopyOf(*w));
    ASSERT_TRUE(older);
    // Before and after the newer one by name, so neither order of reading
    // the folder hides the choice.
    for (const char *name : {"0 older.xml", "z older.xml"})
        WriteBytes(QDir(folder).filePath(QString::fromLatin1(name)), *older);
    typeEntry(*w, QStringLiteral("Second"));
    ASSERT_TRUE(WaitUntil(holds(QStringLiteral("Second"))));
    std::printf("ready\n");
    std::fflush(stdout);
    QCoreApplication::exec();
}

// Two copies of one window left behind: the newer is offered, once, and the
// older goes unasked.
TEST(RecoveryProcesses, OfTwoCopiesOfOneWindowTheNewerIsOffered)
{
    KilledRun run;
    const QString dataFile = run.inHome("Books.xml");
    WriteBytes(dataFile, threeYears());
    ASSERT_TRUE(run.start("TheProgramLeavingAnOlderCopyBehind", kTwoCopiesVariable, dataFile));
    const QByteArray said = run.saidUntil("ready\n", 2 * kStepMs);
    ASSERT_TRUE(said.contains("ready\n")) << said.toStdString();
    ASSERT_TRUE(run.kill());
    ASSERT_EQ(copiesIn(run.recovery).size(), 3) << copiesIn(run.recovery).join(u'|').toStdString();

    QTemporaryDir documents;
    QStringList opened;
    const OfferSeen offer = NextStartOffers(run.state, documents.path(), opened);
    EXPECT_EQ(offer.windows, 1);
    EXPECT_EQ(offer.rows, 1) << "the older copy of the window was listed too";
    ASSERT_EQ(opened.size(), 1);
    const QStringList entries = booksIn(ReadAll(opened[0])).entries;
    EXPECT_TRUE(entries.contains(QStringLiteral("First"))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Second"))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(copiesIn(run.recovery).isEmpty()) << copiesIn(run.recovery).join(u'|').toStdString();
}

namespace {

// The books the year shown holds, as a file's reader gives them back: what
// a copy must hold for the window.
void expectSameBooks(const QByteArray &copy, Coinhrbr &w)
{
    ScriptedInteraction quiet;
    xmlDataDocument xml;
    ASSERT_TRUE(xml.openXMLText(copy));
    EXPECT_EQ(xml.YearsHeld().size(), 3);
    CoinhrbrData kept;
    ASSERT_TRUE(xml.getYear(kept, w.Year));
    CoinhrbrData now;
    now.CopyRecordsOf(w);
    now.SumFinalBalances();
    ASSERT_EQ(kept.EntryCount, now.EntryCount);
    for (int i = 1; i <= now.EntryCount; ++i)
        EXPECT_EQ(kept.Ledger[i], now.Ledger[i]) << "entry " << i << ": " << kept.Ledger[i].Description.toStdString();
    ASSERT_EQ(kept.AccountCount, now.AccountCount);
    for (int i = 1; i <= now.AccountCount; ++i) {
        EXPECT_EQ(kept.Accounts[i].Description, now.Accounts[i].Description);
        EXPECT_EQ(kept.Accounts[i].Initial, now.Accounts[i].Initial);
        EXPECT_EQ(kept.Accounts[i].Final, now.Accounts[i].Final);
    }
    ASSERT_EQ(kept.CategoryCount, now.CategoryCount);
    for (int i = 1; i <= now.CategoryCount; ++i)
        EXPECT_EQ(kept.Categories[i].Description, now.Categories[i].Description);
}

// Once the window's copy holds every change made so far.
bool copyHoldsTheLastChange(Coinhrbr &w, const QDateTime &changed)
{
    return WaitUntil([&] { return RecoveryChangeKept(w).isValid() && RecoveryChangeKept(w) >= changed; });
}

}   // namespace

// Between whole copies each change goes into the copy's journal, the copy
// itself left as it was: what the offer takes from the two is, after every
// kind of change, the books the window holds.
TEST_F(RecoveryTest, EachChangeAfterAWholeCopyComesBackFromItsJournal)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    // Enough entries that a journal of these changes stays smaller than
    // the copy it follows (a larger one makes a whole copy again).
    for (int n = 1; n <= 400; ++n)
        w->AddTransaction(EntryOf(*w, 1, 1 + n % 12, 1 + n % 28, entryText(n), "12.34"));
    w->WindowModified(Changed::Data, true);
    QString copy = copyOf(*w);
    ASSERT_FALSE(copy.isEmpty());
    QByteArray whole = ReadAll(copy);

    struct Step {
        const char *what;
        std::function<void(Coinhrbr &)> change;
        bool small = true;   // an entry of the journal, not a whole copy
    };
    const Step steps[] = {
        {"an entry added in mid-year", [](Coinhrbr &d) { d.AddTransaction(EntryOf(d, 1, 6, 15, "Mid", "1.00")); }},
        {"an entry added at the end", [](Coinhrbr &d) { d.AddTransaction(EntryOf(d, 1, 12, 31, "Last", "2.00")); }},
        {"an entry ticked", [](Coinhrbr &d) { d.Ledger[3].OKTick = !d.Ledger[3].OKTick; }},
        {"an amount changed", [](Coinhrbr &d) { d.Ledger[10].Amount = Money::fromCents(98765); }},
        {"the first entry deleted", [](Coinhrbr &d) { d.RemoveLedgerEntry(1); }},
        {"the last entry deleted", [](Coinhrbr &d) { d.RemoveLedgerEntry(d.EntryCount); }},
        {"two entries far apart changed",
         [](Coinhrbr &d) {
             d.Ledger[100].Description = QStringLiteral("Early");
             d.Ledger[d.EntryCount - 100].Description = QStringLiteral("Late");
         }},
        {"a category added",
         [](Coinhrbr &d) { d.AppendCategory(MakeCategory(d.CategoryCount + 1, QStringLiteral("Garden"))); }},
        // Every entry's line changes: as many lines as the copy's go into
        // the journal, and the next change makes a whole copy, the journal
        // having grown past the copy's size.
        {"every entry ticked",
         [](Coinhrbr &d) {
             for (int i = 1; i <= d.EntryCount; ++i)
                 d.Ledger[i].OKTick = !d.Ledger[i].OKTick;
         }},
        {"an account's opening balance changed", [](Coinhrbr &d) { d.Accounts[1].Initial = Money::fromCents(5); },
         false},
        {"every entry deleted",
         [](Coinhrbr &d) {
             while (d.EntryCount > 0)
                 d.RemoveLedgerEntry(d.EntryCount);
         }},
        {"an entry added to none", [](Coinhrbr &d) { d.AddTransaction(EntryOf(d, 1, 2, 2, "Again", "3.00")); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QDateTime before = QDateTime::currentDateTime();
        step.change(*w);
        w->WindowModified(Changed::Data, true);
        ASSERT_TRUE(copyHoldsTheLastChange(*w, before));
        if (step.small) {
            EXPECT_EQ(RecoveryCopyOf(*w), copy) << "a whole copy was made for a small change";
        } else {
            EXPECT_NE(RecoveryCopyOf(*w), copy) << "the journal grew past its copy";
            copy = RecoveryCopyOf(*w);
            whole = ReadAll(copy);
        }
        const std::optional<QByteArray> books = RecoveredBooks(copy);
        ASSERT_TRUE(books);
        expectSameBooks(*books, *w);
        const std::optional<RecoveryNote> note = ReadRecoveryNote(copy);
        ASSERT_TRUE(note);
        EXPECT_GE(note->lastChange, before);
    }
    EXPECT_EQ(ReadAll(copy), whole) << "the whole copy was written over";
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral(".journal")).isFile());
    // Saved: the copy goes, its journal with it.
    ASSERT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
    Settle();
    EXPECT_TRUE(QDir(recovery()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(recovery()).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString();
}

// A journal cut short or damaged, as a power cut leaves its last entry:
// the offer gets the books of the entries before it, whole, never half an
// entry; a journal that follows another copy adds nothing.
TEST_F(RecoveryTest, ATornOrForeignJournalGivesTheBooksOfItsLastWholeEntry)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeEntry(*w, entryText(1));
    const QString copy = copyOf(*w);
    const QString journal = copy + QStringLiteral(".journal");
    QList<QByteArray> journals;   // after each change
    for (int n = 2; n <= 4; ++n) {
        const QDateTime before = QDateTime::currentDateTime();
        typeEntry(*w, entryText(n));
        ASSERT_TRUE(copyHoldsTheLastChange(*w, before));
        ASSERT_EQ(RecoveryCopyOf(*w), copy);
        journals << ReadAll(journal);
    }
    const QByteArray full = journals.last();
    const qsizetype lastEntry = full.size() - journals[1].size();
    ASSERT_GT(lastEntry, 16);

    const QByteArray whole = ReadAll(copy);
    // Another copy: one more blank after the declaration.
    QByteArray other = whole;
    other.insert(other.indexOf("?>") + 2, ' ');
    struct Case {
        const char *what;
        QByteArray copy, journal;
        int newest;    // the last entry typed the books hold
        bool damaged;  // said to be damaged (a torn last entry never counted)
    };
    QByteArray flipped = full;
    flipped[full.size() - lastEntry / 2] = char(flipped[full.size() - lastEntry / 2] ^ 0x20);
    const Case cases[] = {
        {"whole", whole, full, 4, false},
        {"its last entry cut by a byte", whole, full.chopped(1), 3, false},
        {"its last entry cut in half", whole, full.chopped(lastEntry / 2), 3, false},
        {"its last entry's frame alone", whole, full.chopped(lastEntry - 8), 3, false},
        {"a byte of its last entry changed", whole, flipped, 3, true},
        {"two entries gone", whole, journals[0], 2, false},
        {"beside another copy", other, full, 1, true},
        {"empty", whole, QByteArray(), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(copy, c.copy);
        WriteBytes(journal, c.journal);
        QString damage;
        const std::optional<QByteArray> books = RecoveredBooks(copy, nullptr, &damage);
        ASSERT_TRUE(books);
        EXPECT_EQ(!damage.isEmpty(), c.damaged) << damage.toStdString();
        const QStringList entries = booksIn(*books).entries;
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(entries.contains(entryText(n)), n <= c.newest) << n << ": " << entries.join(u'|').toStdString();
    }
    // Changes beside the copy that cannot be read are said, never left out.
    QFile::remove(journal);
    ASSERT_TRUE(QDir().mkdir(journal));
    QString why;
    EXPECT_FALSE(RecoveredBooks(copy, &why));
    EXPECT_FALSE(why.isEmpty());
    QDir().rmdir(journal);
}

namespace {

const char kJournalBooksVariable[] = "COINHARBOR_RECOVERY_JOURNAL_BOOKS";
const char kJournalSaveVariable[] = "COINHARBOR_RECOVERY_JOURNAL_SAVE";

// The text of a copy's books before its note: the data file as Save writes it.
QByteArray withoutNote(const QByteArray &books)
{
    const qsizetype note = books.lastIndexOf("\n<!-- Coinharbor recovery copy ");
    return note < 0 ? books : books.left(note);
}

}   // namespace

// Runs only as the child of the test below: the program as main() makes it,
// on a new document or a file of three years, where changes of every kind
// follow the first copy one by one, each kept before the next. Then its
// copies stop where they are (as when the end signals' rescue failed), the
// books as Save writes them go to a file of their own for the test to
// compare, and it says "kept" and waits to be killed.
TEST(RecoveryChild, TheProgramKeepingItsChangesByAJournal)
{
    const QString kind = qEnvironmentVariable(kJournalBooksVariable);
    if (kind.isEmpty())
        GTEST_SKIP() << "the program that the journal's kill test ends";
    UsFormat format;
    ScriptedInteraction ui;
    Coinhrbr *w = StartAsMainDoes(qEnvironmentVariable(kBooksFileVariable));
    ASSERT_TRUE(w);
    if (kind == QStringLiteral("new")) {
        ASSERT_EQ(w->FileMode, DocumentMode::NewDocument);
        w->Year = 2026;
        w->StartMonth = 1;
    }
    const auto kept = [w](const std::function<void(Coinhrbr &)> &change) {
        const QDateTime before = QDateTime::currentDateTime();
        change(*w);
        w->WindowModified(Changed::Data, true);
        return WaitUntil([&] { return RecoveryChangeKept(*w) >= before; });
    };
    const int account = w->AccountCount + 1;
    const int category = w->CategoryCount + 1;
    ASSERT_TRUE(kept([&](Coinhrbr &d) {
        d.AppendAccount(MakeAccount(account, QStringLiteral("N-7"), "250.00", QStringLiteral("Holiday fund")));
    }));
    const QString copy = RecoveryCopyOf(*w);
    const std::function<void(Coinhrbr &)> changes[] = {
        [&](Coinhrbr &d) {
            d.AppendCategory(
                MakeCategory(category, QStringLiteral("Garden"), DefinitionRules::CategoryKind::Expense, account));
        },
        [&](Coinhrbr &d) { d.AddTransaction(EntryOf(d, category, 3, 3, QStringLiteral("Seeds"), "-12.34")); },
        [&](Coinhrbr &d) { d.AddTransaction(EntryOf(d, category, 1, 9, QStringLiteral("Spade"), "-30.00")); },
        [&](Coinhrbr &d) { d.AddTransaction(EntryOf(d, category, 12, 30, QStringLiteral("Bulbs"), "-7.50")); },
        [](Coinhrbr &d) { d.Ledger[1].OKTick = !d.Ledger[1].OKTick; },
        [](Coinhrbr &d) { d.Ledger[d.EntryCount].Amount = Money::fromCents(-777); },
        [](Coinhrbr &d) { d.Accounts[1].Description = QStringLiteral("Renamed"); },
        [](Coinhrbr &d) {
            for (int i = 1; i <= d.EntryCount; ++i)
                if (d.Ledger[i].Description == QStringLiteral("Seeds"))
                    d.RemoveLedgerEntry(i);
        },
    };
    for (const auto &change : changes)
        ASSERT_TRUE(kept(change));
    // Each change after the first went into the journal of the one copy.
    EXPECT_EQ(RecoveryCopyOf(*w), copy);
    EndRecoveryCopies(*w, true);
    ASSERT_TRUE(writeNewCopy(*w, qEnvironmentVariable(kJournalSaveVariable)).ok());
    std::printf("kept\n");
    std::fflush(stdout);
    QCoreApplication::exec();
}

// A new document and a book of three years, each changed in every way after
// its first copy and killed with SIGKILL: the copy and its journal give, to
// the byte, the books Save would have written; the offer's Open writes them
// so, and takes the copy and its journal away.
TEST(RecoveryProcesses, AJournalAfterAKillGivesTheBooksAsSaveWritesThem)
{
    for (const char *kind : {"new", "years"}) {
        SCOPED_TRACE(kind);
        KilledRun run;
        const QString &recovery = run.recovery;
        const QString saved = run.inHome("As saved.xml");
        QString dataFile;
        if (QByteArray(kind) == "years") {
            dataFile = run.inHome("Books.xml");
            WriteBytes(dataFile, threeYears());
        }
        QProcessEnvironment extra;
        extra.insert(QString::fromLatin1(kJournalBooksVariable), QString::fromLatin1(kind));
        extra.insert(QString::fromLatin1(kJournalSaveVariable), saved);
        ASSERT_TRUE(run.start("TheProgramKeepingItsChangesByAJournal", kBooksFileVariable, dataFile, extra));
        const QByteArray said = run.saidUntil("kept\n", 20000);
        ASSERT_TRUE(said.contains("kept\n")) << "the program did not keep its changes: " << said.toStdString();
        ASSERT_TRUE(run.kill());

        const QStringList copies = copiesIn(recovery);
        ASSERT_EQ(copies.size(), 1) << copies.join(u'|').toStdString();
        const QString copy = QDir(recovery).filePath(copies[0]);
        ASSERT_TRUE(QFileInfo(RecoveryJournalOf(copy)).isFile()) << "no journal: every change made a whole copy";
        const QByteArray asSaved = ReadAll(saved);
        ASSERT_FALSE(asSaved.isEmpty());
        EXPECT_NE(withoutNote(ReadAll(copy)), asSaved) << "the copy alone holds every change";
        const std::optional<QByteArray> books = RecoveredBooks(copy);
        ASSERT_TRUE(books);
        EXPECT_EQ(withoutNote(*books), asSaved);

        QTemporaryDir documents;
        QStringList opened;
        const OfferSeen offer = NextStartOffers(run.state, documents.path(), opened);
        EXPECT_EQ(offer.rows, 1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(ReadAll(opened[0]), *books);
        const BooksSeen seen = booksIn(ReadAll(opened[0]));
        EXPECT_TRUE(seen.categories.contains(QStringLiteral("Garden"))) << seen.categories.join(u'|').toStdString();
        EXPECT_TRUE(seen.accounts.contains(QStringLiteral("Renamed"))) << seen.accounts.join(u'|').toStdString();
        for (const char *e : {"Spade", "Bulbs"})
            EXPECT_TRUE(seen.entries.contains(QLatin1String(e))) << e << ": " << seen.entries.join(u'|').toStdString();
        EXPECT_FALSE(seen.entries.contains(QStringLiteral("Seeds"))) << "a deleted entry came back";
        const QStringList left = QDir(recovery).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u'|').toStdString();
    }
}

namespace {

// A journal's records: its start, then each frame (its size, the size's
// check and the digest, then what it holds) as it lies in the file.
QList<QByteArray> framesOf(const QByteArray &journal)
{
    const qsizetype start = journal.indexOf('\n') + 1;
    QList<QByteArray> frames {journal.first(start)};
    for (qsizetype at = start; at + 24 <= journal.size();) {
        const qsizetype size = qsizetype(qFromLittleEndian<quint64>(journal.constData() + at));
        frames << journal.mid(at, 24 + size);
        at += 24 + size;
    }
    return frames;
}

}   // namespace

// A journal damaged after a kill: a flipped bit in its second entry, the
// second entry missing, the first and second swapped. The replay stops at
// the damage and the offer says so, with the time of the last change it
// can give back; Open gives the books up to there and keeps the copy and
// its journal, offered again until they are deleted.
TEST(RecoveryProcesses, ADamagedJournalIsOfferedAsDamagedAndKeptAfterOpen)
{
    KilledRun run;
    const QString dataFile = run.inHome("Books.xml");
    WriteBytes(dataFile, threeYears());
    QProcessEnvironment extra;
    extra.insert(QString::fromLatin1(kJournalBooksVariable), QStringLiteral("years"));
    extra.insert(QString::fromLatin1(kJournalSaveVariable), run.inHome("As saved.xml"));
    ASSERT_TRUE(run.start("TheProgramKeepingItsChangesByAJournal", kBooksFileVariable, dataFile, extra));
    const QByteArray said = run.saidUntil("kept\n", 20000);
    ASSERT_TRUE(said.contains("kept\n")) << "the program did not keep its changes: " << said.toStdString();
    ASSERT_TRUE(run.kill());
    const QStringList copies = copiesIn(run.recovery);
    ASSERT_EQ(copies.size(), 1) << copies.join(u'|').toStdString();
    const QString copy = QDir(run.recovery).filePath(copies[0]);
    const QString journal = RecoveryJournalOf(copy);
    const QByteArray copyBytes = ReadAll(copy);
    const QByteArray whole = ReadAll(journal);
    const std::optional<RecoveryNote> last = ReadRecoveryNote(copy);
    ASSERT_TRUE(last);
    // The start, the opening record, then the changes after the last whole
    // copy, at least three.
    const QList<QByteArray> frames = framesOf(whole);
    ASSERT_GE(frames.size(), 5);
    ASSERT_EQ(frames.join(), whole);
    const int entries = int(frames.size()) - 2;
    const auto journalOf = [&](const QList<int> &order) {
        QByteArray j = frames[0] + frames[1];
        for (int e : order)
            j += frames[1 + e];
        return j;
    };
    QList<int> inOrder;
    for (int e = 1; e <= entries; ++e)
        inOrder << e;
    // The books its first n entries give.
    const auto booksOfFirst = [&](int n) {
        WriteBytes(journal, journalOf(inOrder.first(n)));
        return RecoveredBooks(copy).value_or(QByteArray());
    };
    QByteArray flipped = whole;
    const qsizetype second = frames[0].size() + frames[1].size() + frames[2].size() + frames[3].size() / 2;
    flipped[second] = char(flipped[second] ^ 0x04);
    QList<int> missing = inOrder;
    missing.removeAt(1);
    QList<int> swapped = inOrder;
    swapped.swapItemsAt(0, 1);
    struct Case {
        const char *what;
        QByteArray journal;
        int entriesBefore;   // those put in before the damage
    };
    const Case cases[] = {
        {"a bit of the second entry flipped", flipped, 1},
        {"the second entry missing", journalOf(missing), 1},
        {"the first and second swapped", journalOf(swapped), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray expected = booksOfFirst(c.entriesBefore);
        ASSERT_FALSE(expected.isEmpty());
        WriteBytes(copy, copyBytes);
        WriteBytes(journal, c.journal);
        const std::optional<RecoveryNote> note = ReadRecoveryNote(copy);
        ASSERT_TRUE(note);
        EXPECT_FALSE(note->damage.isEmpty());
        EXPECT_LT(note->lastChange, last->lastChange) << "the time of a change it cannot give back";

        QTemporaryDir documents;
        QStringList opened;
        const OfferSeen offer = NextStartOffers(run.state, documents.path(), opened);
        EXPECT_EQ(offer.rows, 1);
        EXPECT_TRUE(offer.when.contains(QStringLiteral("damaged"))) << offer.when.toStdString();
        EXPECT_TRUE(offer.said.contains(QStringLiteral("is damaged"))) << offer.said.toStdString();
        EXPECT_TRUE(offer.said.contains(QLocale().toString(note->lastChange.toLocalTime().time(), QLocale::ShortFormat)))
            << offer.said.toStdString();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(ReadAll(opened[0]), expected) << "not the books up to the damage";
        if (c.entriesBefore > 0) {
            EXPECT_NE(expected, copyBytes) << "no change before the damage was given back";
        }
        EXPECT_EQ(ReadAll(copy), copyBytes) << "the copy went after Open";
        EXPECT_EQ(ReadAll(journal), c.journal) << "the journal went after Open";
    }
}

// An entry of the journal counts only once it is on the disk: its bytes
// synced, and the folder too once the journal is made, so a power cut after
// the window heard of it cannot take it away.
TEST_F(RecoveryTest, AJournalEntryCountsOnlyOnceOnTheDisk)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeEntry(*w, entryText(1));
    const QString copy = copyOf(*w);
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const SyncsAsked before = SyncsAskedSoFar();
        const QDateTime changed = QDateTime::currentDateTimeUtc();
        typeEntry(*w, entryText(n));
        ASSERT_TRUE(copyHoldsTheLastChange(*w, changed));
        ASSERT_EQ(RecoveryCopyOf(*w), copy) << "no entry of the journal";
        const SyncsAsked after = SyncsAskedSoFar();
        EXPECT_GE(after.data - before.data, 1) << "the entry was not synced";
        if (n == 2) {
            EXPECT_GE(after.folders - before.folders, 1) << "the journal's name was not synced";
        }
    }
}

namespace {

// The removal of one file's name waits until let go (or the holder goes),
// as a thread held up on a busy machine does.
class RemovalHeld {
public:
    explicit RemovalHeld(const QString &path)
    {
        NameRemovalCalls calls;
        calls.unlink = [name = QFile::encodeName(path), open = m_open](const QByteArray &removed) {
            if (removed == name)
                while (!open->load())
                    QThread::msleep(5);
            return ::unlink(removed.constData());
        };
        SetNameRemovalCalls(calls);
    }
    ~RemovalHeld()
    {
        letGo();
        SetNameRemovalCalls({});
    }
    RemovalHeld(const RemovalHeld &) = delete;
    RemovalHeld &operator=(const RemovalHeld &) = delete;

    void letGo() const { m_open->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> m_open = std::make_shared<std::atomic<bool>>(false);
};

}   // namespace

// Once editing stops, a whole copy takes the journal in, so a long pause
// leaves one file to read, not a copy and all its entries.
TEST_F(RecoveryTest, EditingStoppedTakesTheJournalIntoAWholeCopy)
{
    SetWholeCopyWhenIdleForTests(200);
    struct Reset {
        ~Reset() { SetWholeCopyWhenIdleForTests(0); }
    } reset;
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeEntry(*w, entryText(1));
    const QString copy = copyOf(*w);
    // The copy's thread removes the copy before once it has told the window
    // of the whole one; on a busy machine the window may hear first. Held
    // here until it has, so that order is met every time.
    const RemovalHeld held(copy);
    typeEntry(*w, entryText(2));
    ASSERT_TRUE(WaitUntil([&] { return RecoveryCopyOf(*w) != copy; })) << "no whole copy after editing stopped";
    held.letGo();
    const QString whole = RecoveryCopyOf(*w);
    EXPECT_TRUE(booksIn(ReadAll(whole)).entries.contains(entryText(2))) << "the whole copy lacks the journal's change";
    EXPECT_FALSE(QFileInfo::exists(RecoveryJournalOf(whole)));
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(copy) && !QFileInfo::exists(RecoveryJournalOf(copy)); }))
        << "the copy before or its journal stayed";
}

// The journal is made only as a new file of its own: a file or a link
// already at its name is never written into or through; the change goes
// into a whole copy instead.
TEST_F(RecoveryTest, AJournalIsNeverWrittenIntoWhatIsAtItsName)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("outside"));
    const QByteArray outsideBytes = QByteArrayLiteral("not to be touched\n");
    struct Case {
        const char *what;
        std::function<void(const QString &journal)> make;
    };
    const Case cases[] = {
        {"a file", [](const QString &j) { WriteBytes(j, "Coinharbor recovery journal 2\nplanted\n"); }},
        {"a link to a file",
         [&](const QString &j) {
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(j).constData()), 0);
         }},
        {"a link to nothing",
         [&](const QString &j) {
             const QString none = QDir(elsewhere.path()).filePath(QStringLiteral("none"));
             ASSERT_EQ(::symlink(QFile::encodeName(none).constData(), QFile::encodeName(j).constData()), 0);
         }},
    };
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    typeEntry(*w, entryText(1));
    int n = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A whole copy with no journal yet.
        const QString copy = copyOf(*w);
        ASSERT_FALSE(QFileInfo::exists(RecoveryJournalOf(copy)));
        WriteBytes(outside, outsideBytes);
        c.make(RecoveryJournalOf(copy));
        const QDateTime changed = QDateTime::currentDateTimeUtc();
        typeEntry(*w, entryText(++n));
        ASSERT_TRUE(copyHoldsTheLastChange(*w, changed));
        EXPECT_NE(RecoveryCopyOf(*w), copy) << "the change went into what was at the journal's name";
        const std::optional<QByteArray> books = RecoveredBooks(RecoveryCopyOf(*w));
        ASSERT_TRUE(books);
        EXPECT_TRUE(booksIn(*books).entries.contains(entryText(n)));
        EXPECT_EQ(ReadAll(outside), outsideBytes);
        EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("none"))));
        ::unlink(QFile::encodeName(RecoveryJournalOf(copy)).constData());
    }
}
