/*
 * Tests the start-up path against the shared App state. The splash window is first driven tick by
 * tick, then run modally. The Startup fixture resets the App and replaces the splash, screen-width
 * and new-document hooks with counters. It then calls App_Event_Open with and without document
 * paths. A preferences file written beforehand is read at the open, the number format chooses
 * App::Offset, and Event_Close writes the preferences back only when DirtyPrefs is set.
 */
#include "app/StartWindow.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "core/CCNumberFormat.h"
#include "platform/StandardFolders.h"
#include "support/NumberFormatScope.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Splash, ClosesOnTheEleventhTickWithItsBarFull)
{
    StartWindow w;
    EXPECT_EQ(w.windowTitle(), "Starting Coinharbor");
    EXPECT_EQ(w.size(), QSize(240, 64));
    EXPECT_EQ(w.StartTimer->interval(), 100);
    w.show();
    // Each call is one timer tick. The bar rises by ten per tick and is full at tick ten, yet the
    // window stays up until the eleventh call.
    for (int tick = 1; tick <= 10; ++tick) {
        w.StartTimer_Action();
        EXPECT_TRUE(w.isVisible()) << tick;
        EXPECT_EQ(w.StartProgressBar->value(), qMin(tick * 10, 100));
    }
    EXPECT_EQ(w.StartProgressBar->value(), 100);
    w.StartTimer_Action();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Ticks(), 110);
}

// The wait is the timer's eleven ticks (the test above counts them at their
// interval): at least a second, and it ends by itself, however late a busy
// machine lets the ticks come.
TEST(Splash, ModalWaitLastsAboutASecondAndLetsEventsThrough)
{
    StartWindow w;
    bool eventRan = false;
    // This runs only if the modal wait keeps processing events. It records that the window was
    // still up at 300 ms.
    QTimer::singleShot(300, [&] { eventRan = w.isVisible(); });
    bool stuck = false;
    // This is a guard. If the window is still visible at kStepMs, it notes that and closes it, so
    // a wait that never ends by itself fails instead of hanging.
    QTimer::singleShot(kStepMs, &w, [&] {
        stuck = w.isVisible();
        w.close();
    });
    QElapsedTimer clock;
    clock.start();
    w.ShowModal();
    const qint64 ms = clock.elapsed();
    EXPECT_TRUE(eventRan);
    // Eleven ticks at 100 ms cannot end before about 1100 ms, so 1000 is a floor with slack.
    EXPECT_GE(ms, 1000);
    EXPECT_FALSE(stuck) << "the wait did not end by itself";
    EXPECT_FALSE(w.isVisible());
}

namespace {
class Startup : public ::testing::Test {
protected:
    // App is one shared object, so every field these tests read is reset here, along with the
    // window list. The hooks count splashes and new-document searches, and they report screenWidth
    // instead of the real screen.
    void SetUp() override
    {
        App &app = TheApp();
        app.ResetWindowList();
        app.WideScreen = false;
        app.Winsize = app.WinCentre = app.AutoSize = 0;
        app.DirtyPrefs = false;
        hooks.Splash = [this] { ++splashes; };
        hooks.ScreenWidth = [this] { return screenWidth; };
        hooks.NewDocument = [this] { ++searches; };
    }
    void TearDown() override { TheApp().ResetWindowList(); }
    void writeWidePrefs()
    {
        QFile f(QDir(folders.preferences()).filePath("Coinharbor Prefs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These are wide-screen preferences: AutoSize 330, WinCentre 250, Winsize 600 and
        // WideScreen true.
        f.write(Preferences::Encode({330, 250, 600, true}));
    }

    // A known number format, whatever the machine's locale.
    UsFormat format;
    ScopedTestFolders folders;
    ScriptedInteraction ui;
    StartupHooks hooks;
    int splashes = 0;
    int searches = 0;
    int screenWidth = 1280;
};
}   // namespace

TEST_F(Startup, NarrowScreenForcesNarrowModeWithoutMarkingPreferences)
{
    writeWidePrefs();
    // 799 is below the 800 that the second open accepts, so wide mode is refused for this run.
    // DirtyPrefs stays false, so the file's wide setting is not overwritten at quit, and the
    // splitter value 250 is still taken.
    screenWidth = 799;
    App_Event_Open({}, hooks);
    EXPECT_FALSE(TheApp().WideScreen);
    EXPECT_FALSE(TheApp().DirtyPrefs);
    EXPECT_EQ(TheApp().WinCentre, 250);

    screenWidth = 800;
    App_Event_Open({}, hooks);
    EXPECT_TRUE(TheApp().WideScreen);
}

TEST_F(Startup, SearchRunsOnlyWhenNoDocumentWasHandedOver)
{
    App_Event_Open({}, hooks);
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
    // This only checks that the format setup ran and chose one of its offsets, since the machine's
    // format is not fixed here.
    EXPECT_TRUE(TheApp().Offset == -30 || TheApp().Offset == -42 || TheApp().Offset == -48);

    QStringList opened;
    QWidget doc;
    // The hook registers a window for the first path only. With a document window open, the start
    // must not call NewDocument, so searches stays at the 1 from the first open.
    hooks.OpenDocument = [&](const QString &path) {
        opened << path;
        if (TheApp().GetWindowCounter() == 0)
            TheApp().AddWindow(&doc, path);
    };
    App_Event_Open({"/tmp/a.xml", "/tmp/b.xml"}, hooks);
    EXPECT_EQ(opened, (QStringList {"/tmp/a.xml", "/tmp/b.xml"}));
    EXPECT_EQ(searches, 1);
}

TEST_F(Startup, UnreadableNumberFormatGivesTheMessageAndTheDefaultOffset)
{
    // Both calls share one fixture, so the message count after the second call shows that a usable
    // format adds no message.
    SetIntNumFormat(CCNumberFormat::invalid());
    App_SetupNumberFormat();
    EXPECT_EQ(
        ui.messages,
        QStringList {"Problem with lookup of number format, using defaults instead\nThe system's settings "
                     "give no usable decimal or currency symbol, so amounts show as $1,234.56 (\".\" "
                     "before the cents, \",\" between thousands)."});
    EXPECT_EQ(TheApp().Offset, -30);

    SetIntNumFormat(CCNumberFormat::fromSymbols(",", ".", "EUR", 0));
    App_SetupNumberFormat();
    EXPECT_EQ(TheApp().Offset, -48);
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(Startup, QuitWritesThePreferencesOnlyWhenTheyChanged)
{
    writeWidePrefs();
    const QString path = QDir(folders.preferences()).filePath("Coinharbor Prefs");
    App_Event_Open({}, hooks);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Nothing changed: the file is not touched (an odd byte added by hand stays).
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("!");
    }
    TheApp().Event_Close();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before + "!");
    }

    // A moved splitter: the file is replaced with the current values.
    TheApp().WinCentre = 321;
    TheApp().DirtyPrefs = true;
    TheApp().Event_Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The rewrite drops the appended byte and carries the new WinCentre 321 with the other values
    // read at open.
    EXPECT_EQ(f.readAll(), Preferences::Encode({330, 321, 600, true}));
}
