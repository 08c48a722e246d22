// The offer of the changes a program left behind, and the folder they are
// kept in: only the user's own copies, in a folder nobody else may change,
// offered together with what became of their data files since; the window
// says when copies cannot be kept, once, and when they can again.
#include "app/Composition.h"
#include "app/EndOnSignal.h"
#include "app/RecoveredBooks.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "controls/ListBox.h"
#include "appstate/App.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/RemoveName.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/SystemError.h"
#include "support/FileBytes.h"
#include "support/Heard.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/ScopedEnv.h"
#include "support/SourceFiles.h"
#include "support/StandInShare.h"
#include "support/Waits.h"
#include "recovery/RecoveryJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void typeEntry(Coinhrbr &w, const QString &description)
{
    w.AddTransaction(EntryOf(w, 1, 12, 3, description, "12.34"));
    w.WindowModified(Changed::Data, true);
}

// Chooses a row of the list as the keys do, from its first.
void ChooseRow(ListBox *list, int row)
{
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->listIndex(), row);
}

// What the offer's window showed, and what the script pressed in it.
struct Shown {
    QStringList rows;   // each row's columns, joined by " | "
    QStringList details;
    bool storyOnTab = false;   // the keys reach the story, so a screen reader reads it
};

// A script for the offer's window: reads it, then presses buttons in turn,
// each after selecting the row whose books are named (empty: none).
std::function<int(QDialog *)> offerScript(Shown &shown, QList<std::pair<QString, QString>> presses)
{
    return [&shown, presses](QDialog *d) {
        auto *window = dynamic_cast<RecoveredChangesWindow *>(d);
        if (!window)
            return int(QDialog::Rejected);
        for (int i = 0; i < window->List->rowCount(); ++i) {
            shown.rows << window->List->cell(i, 0) + QStringLiteral(" | ") + window->List->cell(i, 1)
                    + QStringLiteral(" | ") + window->List->cell(i, 2);
            ChooseRow(window->List, i);
            shown.details << window->Details->text();
        }
        shown.storyOnTab = TabStops(window, window->List).contains(window->Details);
        for (const auto &[books, button] : presses) {
            for (int i = 0; i < window->List->rowCount(); ++i) {
                if (window->List->cell(i, 0) == books)
                    ChooseRow(window->List, i);
            }
            // "Return": the key pressed where the chosen row left it, as a
            // user of the keys answers the window.
            if (button == QLatin1String("Return")) {
                window->show();
                window->activateWindow();
                QTest::keyClick(window->List, Qt::Key_Return);
            }
            else if (auto *b = window->findChild<QPushButton *>(button))
                b->click();
        }
        return window->result();
    };
}

// Full disk: every write fails as a full disk fails it, each counted.
class FullDisk : public FileWriter {
public:
    explicit FullDisk(std::atomic<int> &begun) : m_inner(NewSystemFileWriter()), m_begun(begun) {}
    bool begin(const QString &target, const WriteOptions &options) override
    {
        ++m_begun;
        return m_inner->begin(target, options);
    }
    qint64 write(const char *, qint64) override { return -1; }
    bool flush() override { return m_inner->flush(); }
    bool sync() override { return m_inner->sync(); }
    bool close() override { return m_inner->close(); }
    bool replace() override { return m_inner->replace(); }
    void discard() override { m_inner->discard(); }
    QString errorString() const override { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }
    QString denial(const QString &target) const override { return m_inner->denial(target); }
    QString appendSynced(int, const char *, qint64) override { return errorString(); }

private:
    std::unique_ptr<FileWriter> m_inner;
    std::atomic<int> &m_begun;
};

class RecoveryOfferTest : public ProgramTest {
protected:
    QString stateRecovery() const { return QDir(folders.state()).filePath(QStringLiteral("Recovery")); }
    QString preferencesRecovery() const { return QDir(folders.preferences()).filePath(QStringLiteral("Recovery")); }

    // A window on a copy of the three years' file, an entry typed, its copy
    // written.
    Coinhrbr *windowWithCopy()
    {
        Coinhrbr *w = nullptr;
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
        if (!w)
            return nullptr;
        typeEntry(*w, QStringLiteral("Typed before the end"));
        EXPECT_TRUE(WaitUntil([&] { return !RecoveryCopyOf(*w).isEmpty(); })) << "no recovery copy";
        return w;
    }

    // The window's copy as a program that ended would have left it in
    // `folder`: its note names a run that no longer is; `change` may name
    // other books, windows, machines.
    QString leftBehind(Coinhrbr &w, const QString &folder, const std::function<void(RecoveryNote &)> &change = {})
    {
        const QString copy = RecoveryCopyOf(w);
        std::optional<RecoveryNote> note = ReadRecoveryNote(copy);
        EXPECT_TRUE(note.has_value()) << copy.toStdString();
        if (!note)
            return QString();
        QByteArray bytes = ReadAll(copy);
        bytes.truncate(bytes.lastIndexOf("\n<!-- Coinharbor recovery copy "));
        note->started = QStringLiteral("ended");
        note->window = ++m_left;
        if (change)
            change(*note);
        const QString path = QDir(folder).filePath(QStringLiteral("Left %1.xml").arg(m_left));
        WriteBytes(path, bytes + RecoveryNoteText(*note));
        return path;
    }

    // The window closed and its data file gone, for the next case.
    void closeBooks(const QString &dataFile)
    {
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.preferences());
        QFile::remove(dataFile);
    }

    int m_left = 100;
};

}   // namespace

// The offer says what became of the data file since the changes were made:
// as it was (its bytes decide when only its time moved), changed by another
// program or computer, or gone. Only a data file as it was is to be saved
// over; a changed one is to be opened beside the changes.
TEST_F(RecoveryOfferTest, TheOfferTellsWhatBecameOfTheDataFileSince)
{
    struct Case {
        const char *what;
        std::function<void(const QString &dataFile)> since;
        QStringList said;
        QStringList notSaid;
    };
    const QString overIt = QStringLiteral("close the data file's window");
    const QString acrossIt = QStringLiteral("Do not save them over the data file");
    const Case cases[] = {
        {"left alone", [](const QString &) {}, {QStringLiteral("is as it was"), overIt}, {acrossIt}},
        {"touched, its bytes the same",
         [](const QString &f) {
             // By its name: the window's flag leaves the owner no write access.
             const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 60, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), later, 0), 0) << std::strerror(errno);
         },
         {QStringLiteral("is as it was"), overIt}, {acrossIt}},
        {"written by another computer",
         [](const QString &f) { WriteBytesInPlace(f, ReadAll(f) + "<!-- synced -->\n"); },
         {QStringLiteral("has changed since"), acrossIt, QStringLiteral("Open the data file as well")}, {overIt}},
        {"the same size, other bytes",
         [](const QString &f) {
             QByteArray bytes = ReadAll(f);
             const qsizetype at = bytes.lastIndexOf('>');
             ASSERT_GE(at, 1);
             bytes[at - 1] = bytes[at - 1] == ' ' ? '\t' : ' ';
             ::unlink(QFile::encodeName(f).constData());
             WriteBytes(f, bytes);
         },
         {QStringLiteral("has changed since"), acrossIt}, {overIt}},
        {"deleted", [](const QString &f) { QFile::remove(f); }, {QStringLiteral("is no longer there")}, {overIt, acrossIt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        const QString left = leftBehind(*w, stateRecovery());
        c.since(dataFile);
        Shown shown;
        ui.dialogScripts.push_back(offerScript(shown, {{QString(), QStringLiteral("LaterPB")}}));
        OfferRecoveredChanges([](const QString &) {});
        ASSERT_EQ(shown.details.size(), 1) << shown.rows.join(u'\n').toStdString();
        for (const QString &words : c.said)
            EXPECT_TRUE(shown.details[0].contains(words)) << words.toStdString() << "\n" << shown.details[0].toStdString();
        for (const QString &words : c.notSaid)
            EXPECT_FALSE(shown.details[0].contains(words)) << words.toStdString() << "\n" << shown.details[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(left)) << "Later kept the copy for the next start";
        QFile::remove(left);
        closeBooks(dataFile);
    }
}

// Several copies left behind come in one window: each with its books, its
// last change and its data file, opened or deleted one by one or all at
// once; Later leaves the rest for the next start. A copy of a program on
// another machine is listed as that machine's, never hidden; one of an
// earlier boot of this machine is offered, whatever its process id.
TEST_F(RecoveryOfferTest, CopiesLeftBehindAreOfferedTogether)
{
    Coinhrbr *w = windowWithCopy();
    ASSERT_TRUE(w);
    const QString folder = stateRecovery();
    const QString a = leftBehind(*w, folder, [](RecoveryNote &n) { n.title = QStringLiteral("Books A"); });
    const QString b = leftBehind(*w, folder, [](RecoveryNote &n) { n.title = QStringLiteral("Books B"); });
    const QString c = leftBehind(*w, folder, [](RecoveryNote &n) { n.title = QStringLiteral("Books C"); });
    const QString started = RecoveryNoteFor(*w).started;
    const QString rebooted = leftBehind(*w, folder, [&](RecoveryNote &n) {
        n.title = QStringLiteral("Books D");
        n.started = started;
        n.boot = QStringLiteral("an-earlier-boot");
    });
    const QString otherMachine = leftBehind(*w, folder, [](RecoveryNote &n) {
        n.title = QStringLiteral("Books E");
        n.host = QStringLiteral("another-machine.example");
        n.machine = QStringLiteral("another-machine-id");
    });

    QStringList opened;
    Shown first;
    ui.dialogScripts.push_back(offerScript(first, {{QStringLiteral("Books A"), QStringLiteral("OpenPB")},
                                                   {QStringLiteral("Books B"), QStringLiteral("DeletePB")},
                                                   {QString(), QStringLiteral("LaterPB")}}));
    ui.answers.push_back(replyText(Reply::Delete));
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    ASSERT_EQ(first.rows.size(), 5) << first.rows.join(u'\n').toStdString();
    for (const char *books : {"Books A", "Books B", "Books C", "Books D", "Books E"})
        EXPECT_EQ(first.rows.filter(QLatin1String(books)).size(), 1) << books;
    EXPECT_EQ(first.rows.filter(QStringLiteral("on \"another-machine.example\"")).size(), 1)
        << first.rows.join(u'\n').toStdString();
    EXPECT_TRUE(first.storyOnTab);
    EXPECT_EQ(first.rows.filter(QStringLiteral("Coinharbor Data.xml (as it was)")).size(), 5)
        << first.rows.join(u'\n').toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), QFileInfo(folders.documents()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.value(0).contains(QStringLiteral("\"Books B\""))) << ui.questions.value(0).toStdString();

    // Return on a chosen row opens it: Open is the window's drawn default.
    Shown byKeys;
    ui.dialogScripts.push_back(offerScript(byKeys, {{QStringLiteral("Books C"), QStringLiteral("Return")},
                                                    {QString(), QStringLiteral("LaterPB")}}));
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    ASSERT_EQ(opened.size(), 2) << "Return did not open the chosen copy";
    EXPECT_FALSE(QFileInfo::exists(c));

    Shown second;
    ui.dialogScripts.push_back(offerScript(second, {{QString(), QStringLiteral("DeleteAllPB")}}));
    ui.answers.push_back(replyText(Reply::Delete));
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    EXPECT_EQ(second.rows.size(), 2) << second.rows.join(u'\n').toStdString();
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(rebooted));
    EXPECT_FALSE(QFileInfo::exists(otherMachine));
    EXPECT_EQ(opened.size(), 2);

    // Nothing left to offer: no window.
    const qsizetype dialogs = ui.dialogs.size();
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    EXPECT_EQ(ui.dialogs.size(), dialogs);
}

// The recovery folder is made when a copy is to be written there, and only
// then: the start's look for copies left over, and books opened and left
// unchanged, leave no empty folder behind, neither in the state folder nor
// among the preferences.
TEST_F(RecoveryOfferTest, NoRecoveryFolderIsMadeUntilACopyIsWritten)
{
    OfferRecoveredChanges([](const QString &) {});
    EXPECT_FALSE(QFileInfo::exists(stateRecovery()));
    EXPECT_FALSE(QFileInfo::exists(preferencesRecovery()));

    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    ASSERT_TRUE(w);
    OfferRecoveredChanges([](const QString &) {});
    EXPECT_FALSE(QFileInfo::exists(stateRecovery()));
    EXPECT_FALSE(QFileInfo::exists(preferencesRecovery()));

    typeEntry(*w, QStringLiteral("Typed to be kept"));
    ASSERT_TRUE(WaitUntil([&] { return !RecoveryCopyOf(*w).isEmpty(); })) << "no recovery copy";
    EXPECT_EQ(QFileInfo(RecoveryCopyOf(*w)).absolutePath(), QFileInfo(stateRecovery()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(preferencesRecovery()));
}

// A recovery folder others may change (a link, another user's, writable by
// all) is not used: nothing in it is offered or removed, however much it
// looks like the program's, and the copies go to the folder in the
// preferences folder.
TEST_F(RecoveryOfferTest, ARecoveryFolderOthersMayChangeIsNotUsed)
{
    struct Case {
        const char *what;
        bool needsRoot;
        bool plantedInFolder;   // else in the folder the link leads to
        std::function<void(const QString &folder, const QString &planted)> make;
    };
    const Case cases[] = {
        {"a link to another folder", false, false,
         [](const QString &folder, const QString &planted) {
             ASSERT_TRUE(QDir(folder).removeRecursively());
             ASSERT_EQ(::symlink(QFile::encodeName(planted).constData(), QFile::encodeName(folder).constData()), 0);
         }},
        {"writable by all", false, true,
         [](const QString &folder, const QString &planted) {
             for (const QString &f : filesIn(planted))
                 ASSERT_TRUE(QFile::rename(QDir(planted).filePath(f), QDir(folder).filePath(f)));
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
         }},
        {"another user's", true, true,
         [](const QString &folder, const QString &planted) {
             for (const QString &f : filesIn(planted))
                 ASSERT_TRUE(QFile::rename(QDir(planted).filePath(f), QDir(folder).filePath(f)));
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.what << ": needs root to give a folder to another user\n";
            continue;
        }
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        ASSERT_EQ(QFileInfo(RecoveryCopyOf(*w)).absolutePath(), stateRecovery());
        QTemporaryDir planted;
        leftBehind(*w, planted.path(), [](RecoveryNote &n) { n.title = QStringLiteral("Planted"); });
        WriteBytes(QDir(planted.path()).filePath(QStringLiteral(".Books.xml.4242-deadbeef.tmp")), "looks left over");
        const QStringList plantedFiles = filesIn(planted.path());
        ASSERT_EQ(plantedFiles.size(), 2);
        c.make(stateRecovery(), planted.path());
        const QString there = c.plantedInFolder ? stateRecovery() : planted.path();

        typeEntry(*w, QStringLiteral("Typed after"));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(RecoveryCopyOf(*w)).absolutePath() == preferencesRecovery(); }))
            << RecoveryCopyOf(*w).toStdString();
        EXPECT_EQ(modeOf(preferencesRecovery()), 0700);

        const qsizetype dialogs = ui.dialogs.size();
        OfferRecoveredChanges([](const QString &) {});
        EXPECT_EQ(ui.dialogs.size(), dialogs) << "a copy in the folder was offered";
        for (const QString &f : plantedFiles)
            EXPECT_TRUE(QFileInfo::exists(QDir(there).filePath(f))) << f.toStdString() << " was removed";
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.preferences());
        ::chown(QFile::encodeName(stateRecovery()).constData(), ::geteuid(), ::getegid());
        QFile::remove(stateRecovery());
        QDir(stateRecovery()).removeRecursively();
        QDir(preferencesRecovery()).removeRecursively();
        QFile::remove(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml")));
    }
}

// Copies, the end signals' rescue and the file the offer moves out are the
// user's alone, or as private as the data file where it is more so; the
// folder is the user's alone; whatever the umask.
TEST_F(RecoveryOfferTest, EveryFileKeepingChangesIsTheUsersAlone)
{
    for (const mode_t mask : {mode_t(022), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        Coinhrbr *w = nullptr;
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
        ASSERT_TRUE(w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        ASSERT_EQ(::chmod(QFile::encodeName(dataFile).constData(), 0664), 0);
        typeEntry(*w, QStringLiteral("Private"));
        ASSERT_TRUE(WaitUntil([&] { return !RecoveryCopyOf(*w).isEmpty(); }));
        EXPECT_EQ(modeOf(RecoveryCopyOf(*w)), 0600);
        EXPECT_EQ(modeOf(stateRecovery()), 0700);
        // The next change goes into the copy's journal, as private.
        const QDateTime next = QDateTime::currentDateTime();
        typeEntry(*w, QStringLiteral("Private too"));
        ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= next; }));
        ASSERT_TRUE(QFileInfo::exists(RecoveryJournalOf(RecoveryCopyOf(*w))));
        EXPECT_EQ(modeOf(RecoveryJournalOf(RecoveryCopyOf(*w))), 0600);

        // Left behind by an earlier run, open to others: moved out, it is not.
        const QString left = leftBehind(*w, stateRecovery());
        ASSERT_EQ(::chmod(QFile::encodeName(left).constData(), 0644), 0);
        Shown shown;
        ui.dialogScripts.push_back(offerScript(shown, {{QString(), QStringLiteral("OpenAllPB")}}));
        QStringList opened;
        OfferRecoveredChanges([&](const QString &path) { opened << path; });
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(modeOf(opened[0]), 0600);

        const QList<KeptChanges> rescued = EndWithoutAsking(QDateTime::currentDateTime());
        ASSERT_EQ(rescued.size(), 1);
        ASSERT_FALSE(rescued[0].file.isEmpty()) << rescued[0].failure.toStdString();
        EXPECT_EQ(modeOf(rescued[0].file), 0600);

        ::umask(before);
        QFile::remove(rescued[0].file);
        QFile::remove(opened[0]);
        closeBooks(dataFile);
        QFile::remove(KeptChangesRecordFile());
    }
}

// When no copy can be kept (no folder of the user's own, a full disk) the
// window says so once, however many changes follow, and once that copies
// are kept again.
TEST_F(RecoveryOfferTest, CopiesNotKeptAreSaidOnceAndKeptAgainToo)
{
    struct Case {
        const char *what;
        std::function<void()> fail;
        std::function<void()> mend;
        const char *reason;
    };
    std::atomic<int> begun {0};
    const auto refuse = [this](mode_t mode) {
        for (const QString &folder : {stateRecovery(), preferencesRecovery()}) {
            QDir().mkpath(folder);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        }
    };
    const Case cases[] = {
        {"no folder of the user's own", [&] { refuse(0777); }, [&] { refuse(0700); }, "may write in the folder"},
        {"a full disk", [&] { SetFileWriterFactory([&begun] { return std::make_unique<FullDisk>(begun); }); },
         [] { SetFileWriterFactory({}); }, "No space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        ASSERT_TRUE(ui.messages.isEmpty());
        const QString kept = RecoveryCopyOf(*w);
        c.fail();
        for (int n = 1; n <= 3; ++n) {
            typeEntry(*w, QStringLiteral("Not kept %1").arg(n));
            // Each change's copy is tried, and fails, before the next.
            ASSERT_TRUE(WaitUntil([&] { return ui.messages.size() == 1 && (begun == 0 || begun >= n); }));
            Settle();
        }
        EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("cannot keep a recovery copy of the changes to \"")))
            << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(QLatin1String(c.reason))) << ui.messages[0].toStdString();
        c.mend();
        typeEntry(*w, QStringLiteral("Kept again"));
        ASSERT_TRUE(WaitUntil([&] { return RecoveryCopyOf(*w) != kept && ui.messages.size() == 2; }));
        EXPECT_TRUE(ui.messages[1].contains(QStringLiteral("are kept again"))) << ui.messages[1].toStdString();
        const QDateTime still = QDateTime::currentDateTime();
        typeEntry(*w, QStringLiteral("Kept still"));
        ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= still; }));
        EXPECT_EQ(ui.messages.size(), 2) << ui.messages.join(u'|').toStdString();

        ui.messages.clear();
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.preferences());
        QFile::remove(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml")));
    }
}

// A copy's journal is read as the copy is: only as the user's own regular
// file, never through a link, never waited on. Anything else beside a copy
// (a link to a journal elsewhere, a folder, a named pipe, another user's
// file) is no journal to put in: the copy is still listed, by its own note,
// and Open says why it cannot bring the books back and leaves the copy where
// it is. A journal whose copy is gone is swept at the start; a link of a
// journal's name is left alone, and so is what it leads to.
TEST_F(RecoveryOfferTest, ACopysJournalIsReadOnlyAsTheUsersOwnFile)
{
    Coinhrbr *w = windowWithCopy();
    ASSERT_TRUE(w);
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("journal"));
    const QByteArray outsideBytes = QByteArrayLiteral("Coinharbor recovery journal 1\nnot to be touched");
    struct Case {
        const char *what;
        std::function<void(const QString &journal)> make;
        const char *said;
    };
    std::vector<Case> cases = {
        {"a link to a file elsewhere",
         [&](const QString &j) {
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(j).constData()), 0);
         },
         "it is a link"},
        {"a folder", [](const QString &j) { ASSERT_TRUE(QDir().mkdir(j)); }, "it is a folder"},
        {"a named pipe", [](const QString &j) { ASSERT_EQ(::mkfifo(QFile::encodeName(j).constData(), 0600), 0); },
         "named pipe"},
    };
    // Only the superuser can give a file away.
    if (::geteuid() == 0)
        cases.push_back({"another user's file",
                         [&](const QString &j) {
                             WriteBytes(j, outsideBytes);
                             ASSERT_EQ(::chown(QFile::encodeName(j).constData(), 65534, 65534), 0);
                         },
                         "belongs to another user"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(outside, outsideBytes);
        const QString left = leftBehind(*w, stateRecovery());
        ASSERT_FALSE(left.isEmpty());
        const QString journal = RecoveryJournalOf(left);
        c.make(journal);
        QString why;
        EXPECT_FALSE(RecoveredBooks(left, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.said))) << why.toStdString();
        EXPECT_TRUE(ReadRecoveryNote(left)) << "a copy beside no journal of its own is not listed";

        Shown shown;
        ui.dialogScripts.push_back(offerScript(shown, {{QString(), QStringLiteral("OpenPB")},
                                                       {QString(), QStringLiteral("LaterPB")}}));
        QStringList opened;
        OfferRecoveredChanges([&](const QString &path) { opened << path; });
        EXPECT_EQ(shown.rows.size(), 1) << shown.rows.join(u'\n').toStdString();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("could not be moved"))) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(QLatin1String(c.said))) << ui.messages[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(left)) << "the copy went without its books";
        EXPECT_EQ(ReadAll(outside), outsideBytes);
        ui.messages.clear();
        ::unlink(QFile::encodeName(journal).constData());
        ::rmdir(QFile::encodeName(journal).constData());
        QFile::remove(left);
    }

    // Journals whose copy is gone: a file is swept, a link is not followed.
    const QString stray = RecoveryJournalOf(QDir(stateRecovery()).filePath(QStringLiteral("Gone.xml")));
    const QString strayLink = RecoveryJournalOf(QDir(stateRecovery()).filePath(QStringLiteral("Gone too.xml")));
    WriteBytes(stray, outsideBytes);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(strayLink).constData()), 0);
    const QString kept = RecoveryCopyOf(*w);
    const QDateTime next = QDateTime::currentDateTime();
    typeEntry(*w, QStringLiteral("In the journal"));
    ASSERT_TRUE(WaitUntil([&] { return RecoveryChangeKept(*w) >= next; }));
    ASSERT_TRUE(QFileInfo(RecoveryJournalOf(kept)).isFile());
    OfferRecoveredChanges([](const QString &) {});
    EXPECT_FALSE(QFileInfo::exists(stray)) << "a journal without its copy was left";
    EXPECT_TRUE(QFileInfo(strayLink).isSymLink());
    EXPECT_EQ(ReadAll(outside), outsideBytes);
    EXPECT_TRUE(QFileInfo(RecoveryJournalOf(kept)).isFile()) << "the journal of a copy in use went";
    ::unlink(QFile::encodeName(strayLink).constData());
}

// The offer lists the copies newest first, by the time itself, and shows
// each in this machine's local time with its date: across the end of
// summer time (a copy at 02:45 summer time, the next half an hour later at
// 02:15 winter time) and after a move from one zone to another. Where the
// times listed were made at different offsets from UTC, each shows its zone.
TEST_F(RecoveryOfferTest, CopiesAreListedNewestFirstWhateverTheClockShowed)
{
    // The zones' rules of 2026 written out, so no zone database is needed:
    // Europe/Berlin, Asia/Kathmandu, America/St_Johns.
    const QByteArray berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    const QByteArray kathmandu = "<+0545>-5:45";
    const QByteArray stJohns = "NST3:30NDT,M3.2.0,M11.1.0";
    struct Made {
        QString books;
        QByteArray zone;   // where the copy was made
        const char *utc;
    };
    struct Case {
        const char *what;
        std::vector<Made> made;   // in the order they were made
        QByteArray shownIn;
        QList<int> newestFirst;   // of `made`
        bool zones;
    };
    const Case cases[] = {
        {"summer time ends",
         {{QStringLiteral("Books at 2:45 summer time"), berlin, "2026-10-25T00:45:00Z"},
          {QStringLiteral("Books at 2:15 winter time"), berlin, "2026-10-25T01:15:00Z"}},
         berlin,
         {1, 0},
         true},
        {"a move from one zone to another",
         {{QStringLiteral("Books in Kathmandu"), kathmandu, "2026-03-09T23:00:00Z"},
          {QStringLiteral("Books in Kathmandu later"), kathmandu, "2026-03-10T00:15:00Z"},
          {QStringLiteral("Books in St. John's"), stJohns, "2026-03-10T00:30:00Z"}},
         stJohns,
         {2, 1, 0},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        QStringList left;
        for (const Made &m : c.made) {
            const ScopedTimeZone zone(m.zone);
            left << leftBehind(*w, stateRecovery(), [&](RecoveryNote &n) {
                n.title = m.books;
                n.lastChange = QDateTime::fromString(QString::fromLatin1(m.utc), Qt::ISODate).toLocalTime();
            });
        }
        const ScopedTimeZone zone(c.shownIn);
        Shown shown;
        ui.dialogScripts.push_back(offerScript(shown, {{QString(), QStringLiteral("LaterPB")}}));
        OfferRecoveredChanges([](const QString &) {});
        ASSERT_EQ(shown.rows.size(), c.newestFirst.size()) << shown.rows.join(u'\n').toStdString();
        const QLocale locale;
        for (qsizetype i = 0; i < c.newestFirst.size(); ++i) {
            const Made &m = c.made[size_t(c.newestFirst[i])];
            const QDateTime local = QDateTime::fromString(QString::fromLatin1(m.utc), Qt::ISODate).toLocalTime();
            const QString time = locale.toString(local.time(), QLocale::ShortFormat);
            EXPECT_TRUE(shown.rows[i].startsWith(m.books + QStringLiteral(" | "))) << shown.rows.join(u'\n').toStdString();
            EXPECT_TRUE(shown.rows[i].contains(locale.toString(local.date(), QLocale::ShortFormat) + u' ' + time))
                << shown.rows[i].toStdString();
            EXPECT_EQ(shown.rows[i].contains(u' ' + local.timeZoneAbbreviation() + QStringLiteral(" | ")), c.zones)
                << shown.rows[i].toStdString();
            EXPECT_TRUE(shown.details[i].contains(locale.toString(local.date(), QLocale::LongFormat)
                                                  + QStringLiteral(" at ") + time))
                << shown.details[i].toStdString();
        }
        for (const QString &l : left)
            QFile::remove(l);
        closeBooks(dataFile);
    }
}

// A copy's machine is known by its machine id, never by its host name,
// which a rename or the network changes: a copy this machine kept under an
// earlier host name is offered as this machine's. One of another machine
// sharing the home folder is listed as that machine's, and Open asks first
// whether the program still runs there; it is never hidden. An older note,
// with no machine id, goes by its host name.
TEST_F(RecoveryOfferTest, ACopysMachineIsKnownByItsIdNotItsName)
{
    QTemporaryDir ids;
    const QString idFile = QDir(ids.path()).filePath(QStringLiteral("machine-id"));
    const QString thisId = QStringLiteral("0123456789abcdef0123456789abcdef");
    WriteBytes(idFile, thisId.toLatin1() + '\n');
    SetMachineIdFileForTests(idFile);
    struct Reset {
        ~Reset() { SetMachineIdFileForTests({}); }
    } reset;
    Coinhrbr *w = windowWithCopy();
    ASSERT_TRUE(w);
    EXPECT_EQ(RecoveryNoteFor(*w).machine, thisId);
    const QString folder = stateRecovery();
    const QString laptop = QStringLiteral("laptop.example");
    const QString renamed = leftBehind(*w, folder, [](RecoveryNote &n) {
        n.title = QStringLiteral("Books renamed host");
        n.host = QStringLiteral("old-name.example");
    });
    const QString olderHere = leftBehind(*w, folder, [](RecoveryNote &n) {
        n.title = QStringLiteral("Books older note");
        n.machine.clear();
    });
    const QString other = leftBehind(*w, folder, [&](RecoveryNote &n) {
        n.title = QStringLiteral("Books other machine");
        n.host = laptop;
        n.machine = QStringLiteral("fedcba9876543210fedcba9876543210");
    });
    const QString olderOther = leftBehind(*w, folder, [&](RecoveryNote &n) {
        n.title = QStringLiteral("Books older note of another");
        n.host = laptop;
        n.machine.clear();
    });
    const QString onLaptop = QStringLiteral(", on \"laptop.example\"");

    Shown first;
    ui.dialogScripts.push_back(offerScript(first, {{QStringLiteral("Books renamed host"), QStringLiteral("OpenPB")},
                                                   {QStringLiteral("Books older note"), QStringLiteral("OpenPB")},
                                                   {QStringLiteral("Books other machine"), QStringLiteral("OpenPB")},
                                                   {QStringLiteral("Books older note of another"),
                                                    QStringLiteral("OpenPB")},
                                                   {QString(), QStringLiteral("LaterPB")}}));
    ui.answers.push_back(replyText(Reply::Cancel));
    ui.answers.push_back(replyText(Reply::Cancel));
    QStringList opened;
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    ASSERT_EQ(first.rows.size(), 4) << first.rows.join(u'\n').toStdString();
    for (qsizetype i = 0; i < first.rows.size(); ++i) {
        const bool another = first.rows[i].contains(QStringLiteral("other machine"))
            || first.rows[i].contains(QStringLiteral("note of another"));
        EXPECT_EQ(first.rows[i].contains(onLaptop), another) << first.rows[i].toStdString();
        EXPECT_EQ(first.details[i].contains(QStringLiteral("on another computer")), another)
            << first.details[i].toStdString();
    }
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(olderHere));
    EXPECT_TRUE(QFileInfo::exists(other)) << "opened without asking";
    EXPECT_TRUE(QFileInfo::exists(olderOther)) << "opened without asking";
    ASSERT_EQ(ui.questions.size(), 2);
    for (const QString &q : std::as_const(ui.questions))
        EXPECT_TRUE(q.contains(QStringLiteral("another computer, \"laptop.example\""))) << q.toStdString();

    // Offered again at the next start, and opened once it has ended there.
    Shown second;
    ui.dialogScripts.push_back(offerScript(second, {{QStringLiteral("Books other machine"), QStringLiteral("OpenPB")},
                                                    {QString(), QStringLiteral("LaterPB")}}));
    ui.answers.push_back(replyText(Reply::Open));
    OfferRecoveredChanges([&](const QString &path) { opened << path; });
    EXPECT_EQ(second.rows.size(), 2) << second.rows.join(u'\n').toStdString();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(other));
    QFile::remove(olderOther);
}

// At the next start the offer looks at the recovery folder and at each
// copy's data file, each off the window's thread, which goes on answering
// and is never held by a look of the offer's. On a share that hangs under
// the data file's folder that look is given up after a few seconds: the
// offer still comes, and says the data file cannot be reached. Under a
// home folder on a share that hangs, the look at the recovery folder is
// given up: the program starts with no offer, and the copy is offered at a
// start that can read it.
TEST_F(RecoveryOfferTest, TheOfferComesWhenTheDataFileIsOnAShareThatHangs)
{
    for (const bool recoveryFolderHangs : {false, true}) {
        SCOPED_TRACE(recoveryFolderHangs ? "the recovery folder hangs" : "the data file's folder hangs");
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        const QString left = leftBehind(*w, stateRecovery());
        CloseEveryDocumentWindow();
        InstallBindings();
        UnlockFilesIn(folders.preferences());
        ASSERT_FALSE(stateRecovery().startsWith(QFileInfo(dataFile).absolutePath() + u'/'));

        std::optional<StandInShare> share(std::in_place);
        share->identityPerName = false;
        share->hangsOnlyIn = recoveryFolderHangs ? stateRecovery() : QFileInfo(dataFile).absolutePath();
        share->link.letWindowThreadThrough();
        share->link.hang();
        int ticksWhileHung = 0;
        // A look never given up would wait for the share: the test lets it
        // answer once the wait has lasted far longer than the few seconds
        // after which a look is given up.
        bool neverGivenUp = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (share->link.waiting() > 0 && ++ticksWhileHung == 1500) {
                neverGivenUp = true;
                share->link.release();
            }
        });
        timer.start(20);
        Shown shown;
        ui.dialogScripts.push_back(offerScript(shown, {{QString(), QStringLiteral("LaterPB")}}));
        OfferRecoveredChanges([](const QString &) {});
        timer.stop();

        EXPECT_GT(share->link.held(), 0) << "nothing was looked at through the share";
        EXPECT_EQ(share->link.onWindowThread(), 0) << "a look held the window's thread";
        EXPECT_GE(ticksWhileHung, 10) << "the window's thread stood still while the share hung";
        EXPECT_FALSE(neverGivenUp) << "the look at the share that hangs was never given up";
        if (recoveryFolderHangs) {
            EXPECT_TRUE(shown.rows.isEmpty()) << shown.rows.join(u'\n').toStdString();
            ui.dialogScripts.clear();
        } else {
            ASSERT_EQ(shown.details.size(), 1) << shown.rows.join(u'\n').toStdString();
            EXPECT_TRUE(shown.details[0].contains(QStringLiteral("cannot be reached"))) << shown.details[0].toStdString();
            EXPECT_TRUE(shown.details[0].contains(QStringLiteral("Do not save them over the data file")))
                << shown.details[0].toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(left)) << "the copy was not kept for a later start";
        share.reset();   // the share answers again, and the looks left to it end

        if (recoveryFolderHangs) {
            Shown later;
            ui.dialogScripts.push_back(offerScript(later, {{QString(), QStringLiteral("LaterPB")}}));
            OfferRecoveredChanges([](const QString &) {});
            EXPECT_EQ(later.rows.size(), 1) << "the copy was not offered once the folder answered";
        }
        QFile::remove(left);
        QFile::remove(dataFile);
    }
}

namespace {

// The removal calls of a test: a name in `refused` is not removed (EACCES)
// and, when `cannotEmpty`, not emptied either (EROFS); every unlink asked is
// written down in order.
struct RefusedRemovals {
    QStringList refused;
    bool cannotEmpty = false;
    QStringList asked;

    RefusedRemovals()
    {
        NameRemovalCalls calls;
        calls.unlink = [this](const QByteArray &name) {
            asked << QFile::decodeName(name);
            if (refused.contains(QFile::decodeName(name))) {
                errno = EACCES;
                return -1;
            }
            return ::unlink(name.constData());
        };
        calls.empty = [this](const QByteArray &name) {
            if (cannotEmpty) {
                errno = EROFS;
                return -1;
            }
            return ::truncate(name.constData(), 0);
        };
        SetNameRemovalCalls(calls);
    }
    ~RefusedRemovals() { SetNameRemovalCalls({}); }
    RefusedRemovals(const RefusedRemovals &) = delete;
    RefusedRemovals &operator=(const RefusedRemovals &) = delete;
};

}   // namespace

// A copy goes before its journal, and nothing more goes while it stays
// whole: a copy left without its journal would be offered as the books
// before its later changes. A copy whose name cannot be removed is emptied
// (its changes were saved, thrown away or moved out) and counts as gone; a
// journal left without its copy is swept at the next start.
TEST_F(RecoveryOfferTest, ACopyGoesBeforeItsJournalAndIsNeverLeftWithoutIt)
{
    struct Case {
        const char *what;
        bool copyRefused;
        bool cannotEmpty;
        bool journalRefused;
        bool folderAtCopy;        // a folder at the copy's name: the system refuses both
        bool gone;                // what RemoveRecoveryCopy says
        const char *copyLeft;     // the copy's bytes afterwards; null: no copy
        bool journalLeft;
    };
    const Case cases[] = {
        {"both removed", false, false, false, false, true, nullptr, false},
        {"the copy's name stays: emptied", true, false, false, false, true, "", false},
        {"the copy can be neither removed nor emptied", true, true, false, false, false, "the copy", true},
        {"a folder at the copy's name", false, false, false, true, false, nullptr, true},
        {"the journal's name stays", false, false, true, false, true, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString copy = QDir(dir.path()).filePath(QStringLiteral("Books.xml"));
        const QString journal = RecoveryJournalOf(copy);
        if (c.folderAtCopy)
            ASSERT_TRUE(QDir().mkpath(copy));
        else
            WriteBytes(copy, "the copy");
        WriteBytes(journal, "its journal");
        RefusedRemovals removals;
        if (c.copyRefused)
            removals.refused << copy;
        if (c.journalRefused)
            removals.refused << journal;
        removals.cannotEmpty = c.cannotEmpty;
        QString why;
        const bool gone = RemoveRecoveryCopy(copy, &why);
        EXPECT_EQ(gone, c.gone) << why.toStdString();
        if (!c.gone) {
            EXPECT_FALSE(why.isEmpty());
        }
        EXPECT_EQ(removals.asked.value(0), copy) << "the copy goes first";
        if (c.folderAtCopy) {
            EXPECT_TRUE(QFileInfo(copy).isDir());
        } else {
            EXPECT_EQ(QFileInfo::exists(copy), c.copyLeft != nullptr);
            if (c.copyLeft) {
                EXPECT_EQ(ReadAll(copy), QByteArray(c.copyLeft));
            }
        }
        EXPECT_EQ(QFileInfo::exists(journal), c.journalLeft);
    }
}

// After a save the window's copy goes. Where its name cannot be removed it
// is emptied, so the next start never offers the changes that were saved,
// and sweeps it. Where it can be neither removed nor emptied it stays whole
// with its journal, and the window says that the next start may offer the
// saved changes, to be deleted there.
TEST_F(RecoveryOfferTest, ACopyThatCannotBeRemovedAfterASaveIsNeverOfferedUnsaid)
{
    struct Case {
        const char *what;
        bool cannotEmpty;
    };
    for (const Case &c : {Case {"emptied", false}, Case {"neither removed nor emptied", true}}) {
        SCOPED_TRACE(c.what);
        Coinhrbr *w = windowWithCopy();
        ASSERT_TRUE(w);
        const QString dataFile = w->DataFileInfo.absoluteFilePath();
        const QString copy = RecoveryCopyOf(*w);
        const QString journal = RecoveryJournalOf(copy);
        // A change kept by the journal, so the copy has one to lose.
        typeEntry(*w, QStringLiteral("Typed after the copy"));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(journal); })) << "no journal";
        const qsizetype messages = ui.messages.size();
        {
            RefusedRemovals removals;
            removals.refused << copy;
            removals.cannotEmpty = c.cannotEmpty;
            EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
            Settle();
        }
        EXPECT_FALSE(w->DirtyData);
        EXPECT_TRUE(RecoveryCopyOf(*w).isEmpty());
        ASSERT_TRUE(QFileInfo::exists(copy)) << "its name could not be removed";
        const QStringList said = ui.messages.mid(messages);
        if (!c.cannotEmpty) {
            EXPECT_EQ(ReadAll(copy), QByteArray());
            EXPECT_FALSE(QFileInfo::exists(journal));
            EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
            const qsizetype dialogs = ui.dialogs.size();
            OfferRecoveredChanges({});
            EXPECT_EQ(ui.dialogs.size(), dialogs) << "the changes saved were offered";
            EXPECT_FALSE(QFileInfo::exists(copy)) << "the emptied copy was not swept";
        } else {
            EXPECT_TRUE(ReadAll(copy).contains("Typed before the end"));
            EXPECT_TRUE(QFileInfo::exists(journal)) << "the copy was left without its later changes";
            const std::optional<QByteArray> books = RecoveredBooks(copy);
            ASSERT_TRUE(books);
            EXPECT_TRUE(books->contains("Typed after the copy"));
            ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
            EXPECT_EQ(said[0].toStdString(),
                      QStringLiteral("The changes to \"%1\" were saved, but the recovery copy that kept them could "
                                     "not be removed from \"%2\". When Coinharbor next starts it may offer these "
                                     "changes again: they are in the data file, so choose Delete there\n%3.")
                          .arg(w->MyTitle, stateRecovery(), SystemErrorText(EACCES))
                          .toStdString());
            // The next start, once this program has ended: a copy that
            // gives back the very books the data file holds was saved, and
            // is swept, not offered.
            const QString ended = QDir(stateRecovery()).filePath(QStringLiteral("Left saved.xml"));
            std::optional<RecoveryNote> note = ReadRecoveryNote(copy);
            ASSERT_TRUE(note);
            note->started = QStringLiteral("ended");
            QByteArray kept = *books;
            kept.truncate(kept.lastIndexOf("\n<!-- Coinharbor recovery copy "));
            WriteBytes(ended, kept + RecoveryNoteText(*note));
            const qsizetype dialogs = ui.dialogs.size();
            OfferRecoveredChanges({});
            EXPECT_EQ(ui.dialogs.size(), dialogs) << "the changes saved were offered";
            EXPECT_FALSE(QFileInfo::exists(ended)) << "the saved copy was not swept";
            // Saved again: said once only; and once the name can be removed,
            // the next save takes it, journal and all.
            typeEntry(*w, QStringLiteral("Typed after the save"));
            {
                RefusedRemovals removals;
                removals.refused << copy;
                removals.cannotEmpty = true;
                EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
                Settle();
            }
            EXPECT_EQ(ui.messages.mid(messages).size(), 1) << ui.messages.mid(messages).join(u'\n').toStdString();
            typeEntry(*w, QStringLiteral("Typed after the second save"));
            EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
            Settle();
            EXPECT_FALSE(QFileInfo::exists(copy));
            EXPECT_FALSE(QFileInfo::exists(journal));
        }
        const QStringList left = filesIn(stateRecovery());
        EXPECT_EQ(left.isEmpty(), true) << left.join(u'|').toStdString();
        closeBooks(dataFile);
    }
}
