// A data file on a slow share: its bytes travel off the window's thread, the
// window keeps turning and shows the progress, the user's commands wait, and
// Cancel opens nothing or leaves the file on disk as it was.

#include "app/Composition.h"
#include "app/ConfirmScript.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/CarryWait.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/Transit.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/ForwardingWriter.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/StandInShare.h"
#include "support/SyncClient.h"
#include "support/Waits.h"
#include "support/WhileSaid.h"
#include "support/XmlCheckAnswer.h"
#include "years/FileCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const QString kTyped = QStringLiteral("Typed on the slow share");

// What the window's thread saw while the bytes travelled, looked at from a
// timer of its own.
struct SeenMeanwhile {
    int ticks = 0;             // the timer fired while a job was carried
    bool progressShown = false;
    bool menusOff = true;      // every menu bar was off at every tick
    bool stayedOpen = true;    // a close request was refused
};

class SlowLinkTest : public ProgramTest {
protected:
    void TearDown() override
    {
        SetTransitPace({});
        SetFileWriterFactory({});
        ProgramTest::TearDown();
    }

    // Books of several of the travel's pieces: the three years, and a year
    // of long entries saved into them.
    QString largeBooks()
    {
        const QString path = threeYearsOpened();
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        if (!w)
            return path;
        const QString description(200, QLatin1Char('d'));
        for (int i = 0; i < 4 * int(Transit::kPiece / 200); ++i)
            AddLoaded(*w, EntryOf(*w, 1, 12, 1 + i % 28, description, "1.00"));
        w->WindowModified(Changed::Data, true);
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
        EXPECT_FALSE(w->DirtyData);
        CloseEveryDocumentWindow();
        InstallBindings();
        SetLocked(path, false);
        EXPECT_GT(QFileInfo(path).size(), 3 * Transit::kPiece);
        return path;
    }

    // The three years' books at "Books.xml", opened in a window (the first).
    QString threeYearsOpened()
    {
        const QString path = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
        WriteBytes(path, ReadAll(DataFileFixture(QStringLiteral("three_years.xml"))));
        App_Event_OpenDocument(path);
        Settle();
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        EXPECT_TRUE(w && w->HasDataFile());
        return path;
    }

    // The books at `path` opened in a window, an entry typed in it.
    Coinhrbr *openWithTypedEntry(const QString &path)
    {
        App_Event_OpenDocument(path);
        Settle();
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        EXPECT_TRUE(w && w->HasDataFile());
        if (!w || !w->HasDataFile())
            return nullptr;
        AddLoaded(*w, EntryOf(*w, 1, 12, 3, kTyped, "12.34"));
        w->WindowModified(Changed::Data, true);
        return w;
    }

    // Every piece of the travel takes this long, as over a slow link.
    static void slowLink(std::chrono::milliseconds perPiece)
    {
        SetTransitPace([perPiece](qint64) { std::this_thread::sleep_for(perPiece); });
    }

    // The share answers again: Save writes the changes the window kept.
    void expectSavedOnceItAnswers(Coinhrbr *w, const QString &path)
    {
        ui.messages.clear();
        EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave"))) << ui.messages.join(u'|').toStdString();
        EXPECT_FALSE(w->DirtyData);
        EXPECT_TRUE(ReadAll(path).contains(kTyped.toUtf8()));
    }

    // Runs `step` with a timer of the window's thread looking on; `atProgress`
    // runs once, the first time the progress shows.
    SeenMeanwhile watched(const std::function<void()> &step, const std::function<void()> &atProgress = {})
    {
        SeenMeanwhile seen;
        QTimer timer;
        bool acted = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!Carrying())
                return;
            ++seen.ticks;
            for (QWidget *window : TheApp().Windows())
                if (auto *w = qobject_cast<Coinhrbr *>(window); w && w->menuBar()->isEnabled())
                    seen.menusOff = false;
            if (QWidget *progress = CarryProgressWindow(); progress && progress->isVisible()) {
                seen.progressShown = true;
                if (!acted) {
                    acted = true;
                    // The user closes the window, and presses Cmd+S again.
                    for (QWidget *window : TheApp().Windows()) {
                        if (auto *w = qobject_cast<Coinhrbr *>(window)) {
                            seen.stayedOpen = !w->close() && seen.stayedOpen;
                            QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
                        }
                    }
                    if (atProgress)
                        atProgress();
                }
            }
        });
        timer.start(20);
        step();
        timer.stop();
        return seen;
    }

    static void pressCancel()
    {
        QWidget *progress = CarryProgressWindow();
        ASSERT_TRUE(progress);
        auto *cancel = progress->findChild<QPushButton *>();
        ASSERT_TRUE(cancel);
        cancel->click();
    }

    static void expectMenusBack()
    {
        EXPECT_EQ(CarryProgressWindow(), nullptr);
        for (QWidget *window : TheApp().Windows()) {
            if (auto *w = qobject_cast<Coinhrbr *>(window)) {
                EXPECT_TRUE(w->menuBar()->isEnabled());
            }
        }
    }
};

// Counts the new files begun for the data file; fails the write once
// `failAt` bytes went in. Other files (a recovery copy) pass.
class CountingWriter : public ForwardingWriter {
public:
    CountingWriter(const QString &dataFile, std::atomic<int> &begun, qint64 failAt)
        : m_dataFile(dataFile), m_begun(begun), m_left(failAt)
    { }
    bool begin(const QString &target, const WriteOptions &options) override
    {
        if (target == m_dataFile)
            ++m_begun;
        else
            m_left = qint64(1) << 40;
        return ForwardingWriter::begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override
    {
        if (m_left <= 0)
            return -1;
        const qint64 n = ForwardingWriter::write(data, std::min(size, m_left));
        m_left -= n;
        return n;
    }
    QString errorString() const override
    {
        return m_left <= 0 ? QStringLiteral("Input/output error") : ForwardingWriter::errorString();
    }

private:
    const QString m_dataFile;
    std::atomic<int> &m_begun;
    qint64 m_left;
};

}   // namespace

TEST_F(SlowLinkTest, ASlowOpenKeepsTheWindowTurningShowsProgressAndHoldsTheCommands)
{
    const QString path = largeBooks();
    slowLink(std::chrono::milliseconds(250));

    const SeenMeanwhile seen = watched([&] { App_Event_OpenDocument(path); });

    EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the bytes travelled";
    EXPECT_TRUE(seen.progressShown);
    EXPECT_TRUE(seen.menusOff);
    EXPECT_TRUE(seen.stayedOpen);
    ASSERT_EQ(TheApp().GetWindowCounter(), 1);
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w && w->HasDataFile());
    EXPECT_GT(w->EntryCount, 4 * int(Transit::kPiece / 200) - 1);
    EXPECT_TRUE(IsLocked(path));
    expectMenusBack();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// Cancel of a read stops it and opens nothing, without a word: the user
// asked for it. The file stays as it was, its lock flag off.
TEST_F(SlowLinkTest, CancelOfASlowOpenOpensNothing)
{
    const QString path = largeBooks();
    const QByteArray before = ReadAll(path);
    slowLink(std::chrono::milliseconds(250));

    const SeenMeanwhile seen = watched([&] { App_Event_OpenDocument(path); }, pressCancel);

    EXPECT_TRUE(seen.progressShown);
    for (QWidget *window : TheApp().Windows()) {
        if (auto *w = qobject_cast<Coinhrbr *>(window)) {
            EXPECT_FALSE(w->HasDataFile() && w->xmlData) << "books were opened after Cancel";
        }
    }
    EXPECT_FALSE(IsLocked(path));
    EXPECT_EQ(ReadAll(path), before);
    expectMenusBack();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
}

// A slow save: the window turns and shows the progress, a second Cmd+S and a
// close wait. When the write fails, or the user cancels it, the file on disk
// is as it was and the window keeps its changes.
TEST_F(SlowLinkTest, ASlowSaveThatFailsOrIsCancelledLeavesTheFileAsItWas)
{
    struct Case {
        const char *name;
        bool cancel;
        const char *said;
    };
    for (const Case &c : {Case {"written", false, nullptr},
                          Case {"failed", false, "Sorry, an IO Error has occurred."},
                          Case {"cancelled", true, "The save was stopped before it was complete."}}) {
        SCOPED_TRACE(c.name);
        const QString path = largeBooks();
        Coinhrbr *w = openWithTypedEntry(path);
        ASSERT_TRUE(w);
        const QByteArray before = ReadAll(path);
        std::atomic<int> begun = 0;
        const bool fails = c.said && !c.cancel;
        SetFileWriterFactory([&begun, fails, path] {
            return std::make_unique<CountingWriter>(path, begun, fails ? 2 * Transit::kPiece : qint64(1) << 40);
        });
        slowLink(std::chrono::milliseconds(250));

        const SeenMeanwhile seen =
            watched([&] { ChooseMenuItem(w, QStringLiteral("FileSave")); }, c.cancel ? pressCancel : nullptr);

        SetTransitPace({});
        SetFileWriterFactory({});
        EXPECT_GE(seen.ticks, 10);
        EXPECT_TRUE(seen.progressShown);
        EXPECT_TRUE(seen.menusOff);
        EXPECT_TRUE(seen.stayedOpen);
        EXPECT_EQ(begun.load(), 1) << "a second save began while the first travelled";
        expectMenusBack();
        ASSERT_EQ(TheApp().GetWindowCounter(), 1);
        if (c.said) {
            EXPECT_EQ(ReadAll(path), before);
            EXPECT_TRUE(w->DirtyData);
            ASSERT_EQ(ui.messages.size(), 1);
            EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8(c.said))) << ui.messages[0].toStdString();
            EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden).size(), 1)
                << "the new file was left beside the data file";
        } else {
            EXPECT_FALSE(w->DirtyData);
            EXPECT_TRUE(ReadAll(path).contains(kTyped.toUtf8()));
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        }
        EXPECT_TRUE(IsLocked(path));
        CloseEveryDocumentWindow();
        InstallBindings();
        SetLocked(path, false);
        ui.messages.clear();
    }
}

// The moment a carried save has put its new file in the data file's place,
// before the window holds it: the window's thread, turning meanwhile, looks
// at the data file as its watch does on a change it hears of, and the user
// types into a window. The look waits for the save (the file at the name is
// the window's own new file, not another version), and no key gets through.
TEST_F(SlowLinkTest, WhileASaveIsCarriedTheWatchWaitsAndNoKeyGetsThrough)
{
    const QString path = threeYearsOpened();
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w && w->HasDataFile());
    AddLoaded(*w, EntryOf(*w, 1, 12, 3, kTyped, "12.34"));
    w->WindowModified(Changed::Data, true);
    QLineEdit typedInto;
    typedInto.show();

    // The carrier's thread waits at the moment until the window's thread
    // has looked and typed (or, should it never get there, a while).
    std::atomic<bool> swapped = false;
    std::atomic<bool> acted = false;
    SetFileMomentHook([&](FileMoment moment, const QString &file) {
        if (moment != FileMoment::Swapped || QFileInfo(file).fileName() != QFileInfo(path).fileName() || swapped)
            return;
        swapped = true;
        for (int i = 0; i < 2000 && !acted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    bool carrying = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!swapped || acted)
            return;
        carrying = Carrying();
        LookAtDataFile(*w);
        QTest::keyClicks(&typedInto, QStringLiteral("typed"));
        acted = true;
    });
    timer.start(5);
    EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileSave")));
    timer.stop();
    SetFileMomentHook({});

    ASSERT_TRUE(acted) << "the window's thread did not turn while the save was carried";
    EXPECT_TRUE(carrying);
    EXPECT_TRUE(typedInto.text().isEmpty()) << typedInto.text().toStdString();
    EXPECT_FALSE(w->DirtyData);
    EXPECT_TRUE(ReadAll(path).contains(kTyped.toUtf8()));
    LookAtDataFile(*w);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_FALSE(DataFileChangedOnDisk(*w));
}

namespace {

// A writer whose share hangs at one step of the save: the call waits in
// `link` while it hangs, as a call to a share whose link dropped waits in
// the kernel.
class HangingWriter : public ForwardingWriter {
public:
    // Exchange: the two names swapped, through the holder's seam.
    enum class Step { Begin, Write, Sync, Replace, Exchange };
    HangingWriter(const QString &dataFile, HangingLink &link, Step step)
        : m_dataFile(dataFile), m_link(link), m_step(step)
    { }
    bool begin(const QString &target, const WriteOptions &options) override
    {
        m_mine = target == m_dataFile;
        // The new file is being made beside the data file.
        if (m_mine && m_step == Step::Begin)
            m_link.pass();
        return ForwardingWriter::begin(target, options);
    }
    qint64 write(const char *data, qint64 size) override
    {
        // After the first piece: part of the file is on the share.
        if (m_mine && m_step == Step::Write && m_written > 0)
            m_link.pass();
        m_written += size;
        return ForwardingWriter::write(data, size);
    }
    bool sync() override
    {
        if (m_mine && m_step == Step::Sync)
            m_link.pass();
        return ForwardingWriter::sync();
    }
    bool replace() override
    {
        if (m_mine && m_step == Step::Replace)
            m_link.pass();
        return ForwardingWriter::replace();
    }

private:
    const QString m_dataFile;
    HangingLink &m_link;
    const Step m_step;
    bool m_mine = false;
    qint64 m_written = 0;
};

// What the window's thread did while a call hung on the share: its timers
// fired, and an event posted to it meanwhile was delivered.
struct AnsweredWhileHung {
    int ticks = 0;
    bool postedRan = false;
    bool cancelPressed = false;
    // How many times a progress window came up.
    int progressShown = 0;
};

// Runs `step` with a timer of the window's thread looking on: it counts
// the ticks while a call waits in `link`, posts an event once, and, with
// `cancel`, presses Cancel in the progress window after ten such ticks.
AnsweredWhileHung whileHung(HangingLink &link, const std::function<void()> &step, bool cancel)
{
    AnsweredWhileHung seen;
    QObject context;
    bool posted = false;
    bool showing = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &context, [&] {
        if (link.waiting() == 0)
            return;
        ++seen.ticks;
        if (!posted) {
            posted = true;
            QMetaObject::invokeMethod(
                &context, [&] { seen.postedRan = link.waiting() > 0; }, Qt::QueuedConnection);
        }
        QWidget *progress = CarryProgressWindow();
        const bool shows = progress && progress->isVisible();
        if (shows && !showing)
            ++seen.progressShown;
        showing = shows;
        if (cancel && !seen.cancelPressed && seen.ticks >= 10 && progress && progress->isVisible()) {
            seen.cancelPressed = true;
            if (auto *button = progress->findChild<QPushButton *>())
                button->click();
        }
    });
    timer.start(20);
    step();
    timer.stop();
    return seen;
}

// Waits until every call left to the share has come back.
bool stuckCallsEnded()
{
    for (int i = 0; i < 1000 && StuckJobs() > 0; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return StuckJobs() == 0;
}

}   // namespace

// The link drops during a save and the share's calls hang in the kernel:
// the window's thread goes on answering (its timers fire, posted events are
// delivered), Cancel ends the save at once although the call still hangs,
// and the window says the share cannot be reached, its changes kept. Once
// the link is back, the call left to it ends without giving the new file
// the data file's name, and removes it; hung while the name was being
// given (and only then: not in the last look just before), the message
// says that the file holds either books.
TEST_F(SlowLinkTest, ASaveWhoseShareHangsLeavesTheWindowAnsweringAndCancelEndsIt)
{
    struct Case {
        const char *name;
        HangingWriter::Step step;
        bool placing;
    };
    for (const Case &c : {Case {"hung while the new file is made", HangingWriter::Step::Begin, false},
                          Case {"hung in a write", HangingWriter::Step::Write, false},
                          Case {"hung in the sync", HangingWriter::Step::Sync, false},
                          Case {"hung in the last look before the name is given", HangingWriter::Step::Replace, false},
                          Case {"hung while the name is given", HangingWriter::Step::Exchange, true}}) {
        SCOPED_TRACE(c.name);
        const QString path = largeBooks();
        Coinhrbr *w = openWithTypedEntry(path);
        ASSERT_TRUE(w);
        const QByteArray before = ReadAll(path);
        HangingLink link;
        link.hang();
        SetFileWriterFactory([&link, path, step = c.step] { return std::make_unique<HangingWriter>(path, link, step); });
        if (c.step == HangingWriter::Step::Exchange) {
            FileSystemCalls calls;
            calls.exchange = [&link](const QByteArray &one, const QByteArray &other) {
                link.pass();
                return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
            };
            SetFileSystemCalls(calls);
        }

        bool saved = true;
        const AnsweredWhileHung seen = whileHung(link, [&] { saved = ChooseMenuItem(w, QStringLiteral("FileSave")); }, true);

        EXPECT_TRUE(seen.cancelPressed) << "no progress window with Cancel while the share hung";
        EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
        EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
        EXPECT_GT(link.waiting(), 0) << "the save waited for the call to come back";
        EXPECT_FALSE(saved);
        EXPECT_TRUE(w->DirtyData);
        EXPECT_EQ(ReadAll(path), before);
        expectMenusBack();
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
        EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Sorry, the data file cannot be reached.")))
            << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(UnreachableText(path))) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("The changes are still in this window")));
        EXPECT_EQ(ui.messages[0].contains(QStringLiteral("either these books or the books as they were")), c.placing)
            << ui.messages[0].toStdString();

        link.release();
        ASSERT_TRUE(stuckCallsEnded());
        SetFileWriterFactory({});
        SetFileSystemCalls({});
        EXPECT_EQ(QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "the new file was left beside the data file";
        if (c.placing) {
            EXPECT_TRUE(ReadAll(path) == before || ReadAll(path).contains(kTyped.toUtf8()));
        } else {
            EXPECT_EQ(ReadAll(path), before) << "the save went on after it was given up";
            // The share answers again: the changes kept go to it.
            expectSavedOnceItAnswers(w, path);
        }
        CloseEveryDocumentWindow();
        InstallBindings();
        SetLocked(path, false);
        ui.messages.clear();
    }
}

// A share that hangs under the window's own looks at its data file (the
// flag, the test-open before a save): each is made off the window's
// thread, which goes on answering; one that gets no answer waits, for the
// save is the user's, until the user cancels it: then it is given up and
// said, nothing written, the changes kept. Once
// the share answers again, Save writes them.
TEST_F(SlowLinkTest, ALookAtTheBooksOnAShareThatHangsIsGivenUpAndSaid)
{
    StandInShare share;
    share.identityPerName = false;
    const QString path = largeBooks();
    Coinhrbr *w = openWithTypedEntry(path);
    ASSERT_TRUE(w);
    const QByteArray before = ReadAll(path);
    share.link.hang();
    bool saved = true;
    AnsweredWhileHung seen;
    {
        // The watch looks while the save's word shows, the share still
        // hung: what the save said is not said again over it.
        WhileSaid said;
        said.meanwhile = [w] { LookAtDataFile(*w); };
        seen = whileHung(share.link, [&] { saved = ChooseMenuItem(w, QStringLiteral("FileSave")); }, true);
        ui.messages = said.messages;
    }

    EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
    EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
    // The save is the user's: its first look waits until the user cancels
    // it. Once it is given up, the looks after it are given up within a
    // second, and a window for each would only flash over the message.
    EXPECT_TRUE(seen.cancelPressed);
    EXPECT_EQ(seen.progressShown, 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(ReadAll(path), before);
    expectMenusBack();
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].contains(UnreachableText(path))) << ui.messages[0].toStdString();

    share.link.release();
    ASSERT_TRUE(stuckCallsEnded());
    expectSavedOnceItAnswers(w, path);
    CloseEveryDocumentWindow();
    InstallBindings();
    SetLocked(path, false);
}

// The data file is gone from its name, and the share stops answering just
// as the watch looks at its folder to tell a file deleted from a folder
// gone: the window's thread goes on answering, and the share is said as out
// of reach, not a guess at what became of the file. Once the share answers,
// the file gone is said.
TEST_F(SlowLinkTest, AGoneFileWhoseFolderDoesNotAnswerIsSaidAsTheShare)
{
    const QString path = threeYearsOpened();
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(w && w->DataFileHeld);
    SetLocked(path, false);
    ASSERT_TRUE(QFile::remove(path));
    ui.messages.clear();
    HangingLink link;
    link.hang();
    const QString folder = QFileInfo(path).absolutePath();
    SetNameLookHook([&link, folder](const QString &name, bool) {
        if (name == folder)
            link.pass();
    });

    const AnsweredWhileHung seen = whileHung(link, [&] { LookAtDataFile(*w); }, false);

    EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
    EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The data file of this window cannot be reached.")))
        << ui.messages[0].toStdString();

    link.release();
    ASSERT_TRUE(stuckCallsEnded());
    LookAtDataFile(*w);
    SetNameLookHook({});
    ASSERT_EQ(ui.messages.size(), 2) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[1].contains(QStringLiteral("\"Books.xml\" is no longer there: it was deleted or moved away.")))
        << ui.messages[1].toStdString();
}

// The watch is asked to watch a second window's books, and the share
// hangs as the watch's thread looks their name up: the window's thread goes
// on answering and gives the wait up. The first window, closed meanwhile,
// goes at once and leaves nothing waiting on the watch (a wait would run
// the window's events while the window is half gone). Once the share
// answers, the books still open are watched: another computer's version
// put in their place is said, once; the closed window's is said by nobody.
TEST_F(SlowLinkTest, AWatchHeldByAShareLetsTheWindowsAnswerAndCloseAndWatchesOnceItAnswers)
{
    const QString first = threeYearsOpened();
    Coinhrbr *closing = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(closing);
    const QString second = QDir(folders.documents()).filePath(QStringLiteral("Other Books.xml"));
    WriteBytes(second, ReadAll(first));
    HangingLink link;
    link.hang();
    SetDataFileWatchHook([&link, second](const QStringList &names) {
        if (names.contains(QFileInfo(second).absoluteFilePath()))
            link.pass();
    });
    ui.messages.clear();

    const AnsweredWhileHung seen = whileHung(link, [&] { App_Event_OpenDocument(second); }, false);
    EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the watch hung";
    EXPECT_TRUE(seen.postedRan) << "an event posted while the watch hung waited";
    ASSERT_EQ(TheApp().GetWindowCounter(), 2);
    ASSERT_EQ(link.waiting(), 1) << "the watch did not look the books' name up";
    const int leftWaiting = StuckJobs();

    closing->close();
    Settle();
    EXPECT_EQ(TheApp().GetWindowCounter(), 1);
    EXPECT_EQ(StuckJobs(), leftWaiting) << "the window's close waited on the watch";
    EXPECT_EQ(link.waiting(), 1);
    auto *open = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    ASSERT_TRUE(open && open->HasDataFile());
    EXPECT_EQ(open->DataFileInfo.absoluteFilePath(), QFileInfo(second).absoluteFilePath());

    SetLocked(first, false);
    RenameOver(first, ReadAll(first) + "<!-- the other computer -->");
    link.release();
    ASSERT_TRUE(stuckCallsEnded());
    RenameOver(second, ReadAll(second) + "<!-- the other computer -->");
    ASSERT_TRUE(WaitUntil([&] { return !ui.messages.isEmpty(); }, 8000)) << "the books still open were not watched";
    QTest::qWait(1500);
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("The data file of this window was changed on disk")))
        << ui.messages[0].toStdString();
    EXPECT_TRUE(DataFileChangedOnDisk(*open));

    SetDataFileWatchHook({});
    CloseEveryDocumentWindow();
    InstallBindings();
    SetLocked(second, false);
}

namespace {

// The threads of this process named as the data file's watch names its own.
QSet<QString> WatchThreads()
{
    QSet<QString> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Data file watch")
            found.insert(task);
    }
    return found;
}

}   // namespace

// The program ends (the application object goes, and the data file's watch
// with it) while a share holds the watch's thread as it looks up a window's
// books. The thread is left behind; once the share answers, it runs nothing
// more: not the names asked for behind the held ones, not its own end, no
// event loop of Qt's, while the process goes on to its end.
TEST_F(SlowLinkTest, AWatchThreadLeftBehindAtTheProgramsEndRunsNothingOnceItsShareAnswers)
{
    const QString first = threeYearsOpened();
    const QString second = QDir(folders.documents()).filePath(QStringLiteral("Other Books.xml"));
    const QString third = QDir(folders.documents()).filePath(QStringLiteral("Third Books.xml"));
    WriteBytes(second, ReadAll(first));
    WriteBytes(third, ReadAll(first));
    HangingLink link;
    link.hang();
    std::atomic<bool> ended {false};
    std::atomic<int> askedAfterEnd {0};
    SetDataFileWatchHook([&](const QStringList &names) {
        if (ended)
            ++askedAfterEnd;
        if (names.contains(QFileInfo(second).absoluteFilePath()))
            link.pass();
    });
    whileHung(link, [&] { App_Event_OpenDocument(second); }, false);
    ASSERT_EQ(link.waiting(), 1) << "the watch did not look the books' name up";
    // A third window's names are asked for behind the held ones.
    App_Event_OpenDocument(third);
    Settle();
    ASSERT_EQ(TheApp().GetWindowCounter(), 3);
    const QSet<QString> threads = WatchThreads();
    ASSERT_FALSE(threads.isEmpty());

    ended = true;
    EndDataFileWatchForTests();
    link.release();
    ASSERT_TRUE(stuckCallsEnded());
    // Time for the thread to run what was told to it, had it gone on.
    QTest::qWait(500);
    EXPECT_EQ(askedAfterEnd.load(), 0) << "the watch's thread looked names up once the program's watch was gone";
    EXPECT_EQ(WatchThreads().intersect(threads), threads) << "the watch's thread ran on to its end";

    SetDataFileWatchHook({});
    CloseEveryDocumentWindow();
    InstallBindings();
    for (const QString &books : {first, second, third})
        SetLocked(books, false);
}

namespace {

// A share that hangs under one look at a name: the n-th look at `name`
// told to the name-look seam once armed waits in `link`, on whatever
// thread makes it, as a stat or an open waits in the kernel when the link
// dropped. Looks at other names, and the others at that name, pass.
class HangAtNameLook {
public:
    explicit HangAtNameLook(HangingLink &link)
    {
        SetNameLookHook([this, &link](const QString &path, bool) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_name.isEmpty() || QFileInfo(path).absoluteFilePath() != m_name || --m_left > 0)
                    return;
                m_name.clear();
            }
            link.pass();
        });
    }
    ~HangAtNameLook() { SetNameLookHook({}); }
    HangAtNameLook(const HangAtNameLook &) = delete;
    HangAtNameLook &operator=(const HangAtNameLook &) = delete;
    void arm(const QString &name, int nth = 1)
    {
        const std::lock_guard lock(m_mutex);
        m_name = QFileInfo(name).absoluteFilePath();
        m_left = nth;
    }

private:
    std::mutex m_mutex;
    QString m_name;
    int m_left = 0;
};

}   // namespace

// Each look the window makes at its books by their name before a save (the
// test-open of Save, the check of a backup's file), at the open (the sweep
// of what killed saves left beside the books) and at a restore (the look at
// the backup before it is read, at the window's own file after) is made off
// the window's thread: a share that hangs under it leaves the window
// answering. A look before a save that gets no answer within a few
// seconds, or whose wait the user cancels, is said as a share that cannot
// be reached, nothing written and the changes kept; a look at the open or
// the restore that gets none is let go, the books read are the window's all
// the same. Once the share answers again, Save writes.
TEST_F(SlowLinkTest, TheWindowsLooksAtItsBooksByNameAreMadeOffItsThread)
{
    enum class Step { Save, Backup, Open, Restore };
    struct Case {
        const char *name;
        Step step;
        bool cancel;
        bool atBackup;      // the look hangs at the backup (else at the books)
        int nth;            // the look at that name that hangs
        const char *said;   // how the message starts; none: the books read are the window's
    };
    const char *unreachable = "Sorry, the data file cannot be reached. Nothing was written.";
    // A command the user chose waits for its look until the user cancels
    // it; the same save made by nobody's command gives its look up.
    for (const Case &c : {Case {"the test-open of a save nobody waits for, given up", Step::Save, false, false, 1,
                                unreachable},
                          Case {"the test-open of Save, cancelled", Step::Save, true, false, 1, unreachable},
                          Case {"the check of a backup's file", Step::Backup, true, true, 1, unreachable},
                          Case {"the sweep at the open", Step::Open, false, false, 1, nullptr},
                          Case {"the probe of the backup a restore reads", Step::Restore, true, true, 1,
                                "File Open Error"},
                          Case {"the look at the backup a restore reads", Step::Restore, true, true, 2, nullptr},
                          Case {"the look at the books after a restore", Step::Restore, true, false, 1, nullptr}}) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
        WriteBytes(path, ReadAll(DataFileFixture(QStringLiteral("three_years.xml"))));
        const QString backup = QDir(folders.documents()).filePath(QStringLiteral("Backup.xml"));
        if (c.step == Step::Restore)
            WriteBytes(backup, ReadAll(path));
        const QString leftover = QDir(folders.documents())
                                     .filePath(QStringLiteral(".Books.xml.%1-x1y2.tmp").arg(EndedProcess()));
        WriteBytes(leftover, "half a save");
        HangingLink link;
        link.hang();
        HangAtNameLook share(link);
        const QString hangsAt = c.atBackup ? backup : path;

        Coinhrbr *w = nullptr;
        std::function<void()> step;
        if (c.step == Step::Open) {
            // The books are read; the next look at their folder hangs.
            SetFileMomentHook([&share, &path](FileMoment moment, const QString &file) {
                if (moment == FileMoment::Read && QFileInfo(file).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
                    share.arm(QFileInfo(path).absolutePath());
            });
            step = [&] { App_Event_OpenDocument(path); };
        } else {
            w = openWithTypedEntry(path);
            ASSERT_TRUE(w);
            ui.messages.clear();
            share.arm(hangsAt, c.nth);
            const QString command = c.step == Step::Save ? QStringLiteral("FileSave")
                : c.step == Step::Backup                 ? QStringLiteral("FileBackupTo")
                                                         : QStringLiteral("FileRestorefrom");
            if (c.step == Step::Backup || c.step == Step::Restore)
                ui.files.push_back(backup);
            if (c.step == Step::Restore)
                ui.dialogScripts.push_back(press(QStringLiteral("Yes")));
            step = [&w, command] { ChooseMenuItem(w, command); };
            if (!c.cancel)
                step = [&w] { MenuFileSave_Action(*w); };
        }
        const QByteArray before = ReadAll(path);

        const AnsweredWhileHung seen = whileHung(link, step, c.cancel);
        SetFileMomentHook({});

        EXPECT_EQ(link.held(), 1) << "the look did not reach the share";
        EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
        EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
        EXPECT_EQ(seen.cancelPressed, c.cancel);
        expectMenusBack();
        if (!c.said) {
            if (c.step == Step::Open) {
                EXPECT_TRUE(QFileInfo::exists(leftover)) << "swept while the share hung";
            }
            ASSERT_EQ(TheApp().GetWindowCounter(), 1);
            w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
            ASSERT_TRUE(w && w->HasDataFile() && w->xmlData) << "the books read were dropped";
            EXPECT_FALSE(w->NoData);
            EXPECT_EQ(w->NumYears, 3);
            EXPECT_TRUE(IsLocked(path));
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            AddLoaded(*w, EntryOf(*w, 1, 12, 3, kTyped, "12.34"));
            w->WindowModified(Changed::Data, true);
        } else {
            EXPECT_TRUE(w->DirtyData);
            EXPECT_TRUE(ReadAll(path) == before) << "the books were written while the share hung";
            EXPECT_EQ(QFileInfo::exists(backup), c.step == Step::Restore);
            ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
            EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8(c.said))) << ui.messages[0].toStdString();
            EXPECT_TRUE(ui.messages[0].contains(UnreachableText(hangsAt))) << ui.messages[0].toStdString();
        }

        link.release();
        ASSERT_TRUE(stuckCallsEnded());
        expectSavedOnceItAnswers(w, path);
        EXPECT_FALSE(QFileInfo::exists(leftover)) << "what a killed save left stayed";
        if (c.step == Step::Backup) {
            ui.files.push_back(backup);
            EXPECT_TRUE(ChooseMenuItem(w, QStringLiteral("FileBackupTo")));
            EXPECT_TRUE(ReadAll(backup).contains(kTyped.toUtf8()));
        }
        EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
        CloseEveryDocumentWindow();
        InstallBindings();
        SetLocked(path, false);
        QFile::remove(backup);
        QFile::remove(leftover);
        ui.messages.clear();
    }
}

// A legacy data file whose share hangs as the window looks whether it is
// there, reads its first bytes to know it for one, or reads it to convert
// it: each look is made off the window's thread, which goes on answering,
// and one that gets no answer is said as a file that cannot be read, its
// share out of reach. Nothing is read from it, and it stays as it is.
TEST_F(SlowLinkTest, ALegacyFileWhoseShareHangsAtItsOpenIsSaidAsOutOfReach)
{
    const QString path = QDir(folders.documents()).filePath(QStringLiteral("Old Books"));
    const QByteArray legacy = QByteArray("\x0a") + "Coinharbor" + QByteArray(20, '\0');
    struct Case {
        const char *name;
        int look;   // the look at its name that hangs; the first is the open road's own
        bool converted;
    };
    for (const Case &c : {Case {"whether it is there", 2, false}, Case {"its first bytes", 3, false},
                          Case {"the year read to be converted", 4, true}}) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, legacy);
        ui.messages.clear();
        ui.dialogs.clear();
        if (c.converted)
            AnswerXmlCheckYes(ui);
        HangingLink link;
        link.hang();
        HangAtNameLook share(link);
        share.arm(path, c.look);

        const AnsweredWhileHung seen = whileHung(link, [&] { App_Event_OpenDocument(path); }, false);

        EXPECT_EQ(link.held(), 1) << "the look did not reach the share";
        EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
        EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
        if (c.converted) {
            ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
            EXPECT_TRUE(ui.messages[0].contains(UnreachableText(path))) << ui.messages[0].toStdString();
        } else {
            EXPECT_EQ(ui.messages, QStringList {FileOpenError(path, UnreachableText(path))});
            EXPECT_TRUE(ui.dialogs.isEmpty()) << ui.dialogs.join(u'|').toStdString();
        }
        link.release();
        ASSERT_TRUE(stuckCallsEnded());
        EXPECT_TRUE(ReadAll(path) == legacy);
        CloseEveryDocumentWindow();
        InstallBindings();
    }
}

// The first bytes of the books are read, to tell books from other files,
// through a descriptor of the opened file, just after the carried open; the
// share stops answering then: the window's thread goes on answering, the
// books are said as a file that cannot be reached, nothing of them taken;
// once the share answers, they open.
TEST_F(SlowLinkTest, TheProbeOfTheBooksJustOpenedIsMadeOffTheWindowsThread)
{
    const QString path = QDir(folders.documents()).filePath(QStringLiteral("Books.xml"));
    WriteBytes(path, ReadAll(DataFileFixture(QStringLiteral("three_years.xml"))));
    const QByteArray before = ReadAll(path);
    struct stat books {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &books), 0);
    // Only a descriptor of the books the holder did not open itself (the
    // probe's own) hangs.
    HangingLink link;
    link.hang();
    std::mutex mutex;
    QSet<int> holders;
    FileSystemCalls calls;
    calls.open = [&](const QByteArray &name, int flags) {
        const int fd = ::open(name.constData(), flags);
        const std::lock_guard lock(mutex);
        holders.insert(fd);
        return fd;
    };
    calls.fstat = [&](int fd, struct stat *st) {
        const int r = ::fstat(fd, st);
        bool probe = false;
        {
            const std::lock_guard lock(mutex);
            probe = r == 0 && st->st_dev == books.st_dev && st->st_ino == books.st_ino && !holders.contains(fd);
        }
        if (probe)
            link.pass();
        return r;
    };
    SetFileSystemCalls(calls);

    const AnsweredWhileHung seen = whileHung(link, [&] { App_Event_OpenDocument(path); Settle(); }, false);

    EXPECT_GE(seen.ticks, 10) << "the window's thread stood still while the share hung";
    EXPECT_TRUE(seen.postedRan) << "an event posted while the share hung waited";
    EXPECT_GT(link.held(), 0) << "the probe never reached the share";
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(u'|').toStdString();
    EXPECT_TRUE(ui.messages[0].contains(UnreachableText(path))) << ui.messages[0].toStdString();
    for (int i = 0; i < TheApp().GetWindowCounter(); ++i) {
        auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(i));
        EXPECT_FALSE(w && w->HasDataFile()) << "books taken from a file that was not read";
    }
    EXPECT_EQ(ReadAll(path), before);

    link.release();
    ASSERT_TRUE(stuckCallsEnded());
    SetFileSystemCalls({});
    CloseEveryDocumentWindow();
    InstallBindings();
    ui.messages.clear();
    App_Event_OpenDocument(path);
    Settle();
    auto *w = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
    EXPECT_TRUE(w && w->HasDataFile() && w->xmlData) << ui.messages.join(u'|').toStdString();
}

// A cloud mount slow to wake answers its first look after seconds (rclone
// took 4.7). A look made for a command the user chose (UserWaits: an open,
// a save) waits for it, the progress line saying after five seconds that
// the share has not answered yet, with Cancel; a look nobody waits for (the
// watch's) is given up after five. The carrier's clock runs 100 ms each
// time it is read; the share answers once it reads six seconds.
TEST_F(SlowLinkTest, ALookTheUserWaitsForWaitsForAShareSlowToWake)
{
    for (const bool userWaits : {true, false}) {
        SCOPED_TRACE(userWaits ? "the user's command" : "nobody's");
        auto clock = std::make_shared<std::atomic<qint64>>(0);
        auto gone = std::make_shared<std::atomic<bool>>(false);
        SetCarryClockForTests([clock](const QElapsedTimer &) { return clock->fetch_add(100) + 100; });
        bool saidNotYet = false;
        // The window's width as it first showed, and the widest it was; the
        // line's text cut at some tick.
        int shownWidth = -1, widest = -1;
        bool cut = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget *progress = CarryProgressWindow()) {
                if (shownWidth < 0)
                    shownWidth = progress->width();
                widest = std::max(widest, progress->width());
                for (const QLabel *line : progress->findChildren<QLabel *>()) {
                    saidNotYet = saidNotYet || line->text().contains(NotAnsweringYetText(QStringLiteral("Books.xml")));
                    cut = cut || line->height() < line->heightForWidth(line->width());
                }
            }
        });
        timer.start(5);
        std::optional<int> answer;
        {
            std::optional<UserWaits> waits;
            if (userWaits)
                waits.emplace();
            answer = CarryLook<int>(QStringLiteral("Books.xml"), [clock, gone](Transit &) {
                while (clock->load() < 6000 && !gone->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 42;
            });
        }
        timer.stop();
        gone->store(true);
        SetCarryClockForTests({});
        EXPECT_EQ(answer, userWaits ? std::optional<int>(42) : std::nullopt);
        EXPECT_EQ(saidNotYet, userWaits);
        // The second line wraps within the window's width, whole.
        EXPECT_EQ(widest, shownWidth);
        EXPECT_FALSE(cut);
        EXPECT_GE(clock->load(), userWaits ? 6000 : 5000);
        ASSERT_TRUE(stuckCallsEnded());
        expectMenusBack();
    }
}

// A document window deleted outright (as every window is at the end of a
// test, with work of its own still queued) while a share holds the watch's
// thread or the close of the books the window held (or only a busy machine
// slows either): nothing of the window runs while it goes. A wait for them
// there ran the window's queued work with its own parts gone already: the
// lists' refill after a change crashed.
TEST_F(SlowLinkTest, AWindowDeletedWhileAShareHoldsItsCallsRunsNothingOfItsOwnAsItGoes)
{
    enum class Held { Watch, Close };
    for (const Held held : {Held::Watch, Held::Close}) {
        SCOPED_TRACE(held == Held::Watch ? "the watch's thread held" : "the books' close held");
        const QString first = threeYearsOpened();
        QPointer<Coinhrbr> going = qobject_cast<Coinhrbr *>(TheApp().WindowAt(0));
        ASSERT_TRUE(going && going->DataFileHeld);
        const QString second = QDir(folders.documents()).filePath(QStringLiteral("Other Books.xml"));
        HangingLink link;
        link.hang();
        if (held == Held::Watch) {
            // The watch's thread hangs as it looks up a second window's books.
            WriteBytes(second, ReadAll(first));
            SetDataFileWatchHook([&link, second](const QStringList &names) {
                if (names.contains(QFileInfo(second).absoluteFilePath()))
                    link.pass();
            });
            whileHung(link, [&] { App_Event_OpenDocument(second); }, false);
            ASSERT_EQ(link.waiting(), 1) << "the watch did not look the books' name up";
        } else {
            // NFS answers a close once the file's bytes are on the server.
            FileSystemCalls calls;
            calls.close = [&link](int fd) {
                link.pass();
                return ::close(fd);
            };
            SetFileSystemCalls(calls);
        }

        bool deleting = false;
        bool ranWhileGoing = false;
        QTimer::singleShot(0, going.data(), [&] { ranWhileGoing = ranWhileGoing || deleting; });
        // A change just marked: the window's lists follow it from the queue.
        going->WindowModified(Changed::Data, true);
        going->handlers.Event_CancelClose = nullptr;
        going->handlers.Event_Close = nullptr;
        TheApp().DeleteWindow(App::Handle(going.data()));
        ASSERT_TRUE(going);
        deleting = true;
        delete going.data();
        deleting = false;
        EXPECT_FALSE(ranWhileGoing) << "the window's own events ran while it was being deleted";

        link.release();
        ASSERT_TRUE(stuckCallsEnded());
        SetDataFileWatchHook({});
        SetFileSystemCalls({});
        CloseEveryDocumentWindow();
        InstallBindings();
        SetLocked(first, false);
        SetLocked(second, false);
        QFile::remove(second);
    }
}

// The progress line of a save that also reads the file it replaces, to
// check it, counts those bytes in its total and says so: "4.8 MB of
// 9.2 MB" for books of 4.8 MB would say nothing of the rest.
TEST(SaveProgressLine, ItsTotalIsWhatItCountsSaidPlainly)
{
    Transit transit(Transit::Kind::Write, QStringLiteral("Large.xml"), qint64(48) << 17);   // 6 MB
    EXPECT_EQ(CarryProgressText(transit).toStdString(), "Saving \"Large.xml\": 0 bytes of 6 MB");
    transit.addCheckRead(qint64(4) << 20);
    transit.moved(qint64(3) << 20);
    EXPECT_EQ(CarryProgressText(transit).toStdString(),
              std::string("Saving \"Large.xml\": 3 MB of 10 MB: 6 MB to write, and the 4 MB of the file "
                          "there to read to check that nothing else changed it"));
    transit.addCheckRead(qint64(4) << 20);
    EXPECT_EQ(CarryProgressText(transit).toStdString(),
              std::string("Saving \"Large.xml\": 3 MB of 14 MB: 6 MB to write, and the 4 MB of the file "
                          "there to read twice to check that nothing else changed it"));
}
