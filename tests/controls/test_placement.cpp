// Every window stands within the part of the screen windows may take.

#include "controls/Placement.h"
#include "support/ChildProcess.h"
#include "support/Settle.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A 1024 x 600 screen whose panel takes the lowest 32 pixels.
const ScreenRoom kSmallWithPanel {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 568)};

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { StandInScreen(kSmallWithPanel); }
    void TearDown() override { StandInScreen({}); }
};

// A window of fixed size laid out by hand: a list, and a row of buttons
// under it, as the Consistency Check window has them.
struct FixedWindow : QDialog {
    QTreeWidget *list = new QTreeWidget(this);
    QPushButton *close = new QPushButton(QStringLiteral("Close"), this);
    QPushButton *above = new QPushButton(QStringLiteral("Above"), this);
    FixedWindow()
    {
        setFixedSize(640, 600);
        above->setGeometry(20, 14, 69, 20);
        list->setGeometry(20, 48, 600, 500);
        close->setGeometry(550, 562, 69, 20);
    }
};

}   // namespace

TEST(FitWithin, MovesInAsLittleAsItMustAndShrinksOnlyWhatIsLarger)
{
    const QRect area(0, 32, 1366, 736);   // a panel across the top
    struct Case {
        const char *what;
        QRect frame, fitted;
    } cases[] = {
        {"fits: stays", QRect(300, 47, 678, 600), QRect(300, 47, 678, 600)},
        {"past the right edge", QRect(800, 47, 798, 600), QRect(568, 47, 798, 600)},
        {"past the lower edge", QRect(300, 400, 678, 600), QRect(300, 168, 678, 600)},
        {"under the panel", QRect(300, 10, 678, 600), QRect(300, 32, 678, 600)},
        {"left of the screen", QRect(-40, 100, 200, 200), QRect(0, 100, 200, 200)},
        {"taller than the area", QRect(300, 47, 678, 929), QRect(300, 32, 678, 736)},
        {"larger both ways", QRect(10, 10, 2000, 1000), QRect(0, 32, 1366, 736)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitWithin(c.frame, area), c.fitted) << c.what;
}

TEST_F(PlacementTest, AWindowThatFitsKeepsItsPlace)
{
    QDialog d;
    d.resize(300, 200);
    PlaceWindow(&d, QPoint(310, 75));
    EXPECT_EQ(d.pos(), QPoint(310, 75));
    EXPECT_EQ(d.size(), QSize(300, 200));
}

TEST_F(PlacementTest, AWindowOfFixedSizeGetsItsListShorterAndKeepsEveryButtonOnTheScreen)
{
    FixedWindow w;
    PlaceWindow(&w, QPoint(200, 75));
    const QRect frame = FrameRect(&w);
    EXPECT_TRUE(kSmallWithPanel.available.contains(frame)) << frame.y() << " " << frame.height();
    const int shorter = 600 - w.height();
    EXPECT_EQ(shorter, 600 + FrameAround(&w).top() + FrameAround(&w).bottom() - 568);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());   // still of fixed size
    EXPECT_EQ(w.list->geometry(), QRect(20, 48, 600, 500 - shorter));
    EXPECT_EQ(w.close->geometry(), QRect(550, 562 - shorter, 69, 20));
    EXPECT_EQ(w.above->geometry(), QRect(20, 14, 69, 20));   // above the list: stays
    EXPECT_LE(w.close->geometry().bottom(), w.height());
}

TEST_F(PlacementTest, AWindowThatMayBeResizedIsMadeSmaller)
{
    QDialog d;
    d.setMinimumSize(64, 64);
    d.resize(350, 610);
    PlaceWindow(&d, QPoint(10, 100));
    EXPECT_TRUE(kSmallWithPanel.available.contains(FrameRect(&d)));
    EXPECT_EQ(d.x(), 10);
    EXPECT_EQ(d.width(), 350);
    EXPECT_EQ(d.height() + FrameAround(&d).top() + FrameAround(&d).bottom(), 568);
}

TEST_F(PlacementTest, EveryWindowIsFittedAsItIsShown)
{
    InstallWindowPlacement();
    FixedWindow w;
    w.move(200, 300);
    w.show();
    EXPECT_TRUE(kSmallWithPanel.available.contains(FrameRect(&w)));
    EXPECT_LT(w.height(), 600);
    w.hide();
}

// A shown window that grows past the screen's free part (a window opening
// its split part) is fitted again.
TEST_F(PlacementTest, AShownWindowThatGrowsIsFittedAgain)
{
    InstallWindowPlacement();
    QDialog d;
    d.setFixedSize(463, 367);
    d.move(280, 150);
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.pos(), QPoint(280, 150));
    d.setFixedSize(463, 502);
    QApplication::processEvents();
    EXPECT_TRUE(kSmallWithPanel.available.contains(FrameRect(&d)));
    EXPECT_EQ(d.height(), 502);   // it fits when moved up
    EXPECT_EQ(d.x(), 280);
    d.hide();
}

// A free area of 100 pixels: the window's list keeps its 60, the window
// stays as tall as that leaves it, and what stands below the list moves up
// with the list's edge, never into it.
TEST(Placement, AListKeepsSixtyPixelsOnTheSmallestFreeArea)
{
    StandInScreen({QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 100)});
    FixedWindow w;
    PlaceWindow(&w, QPoint(200, 75));
    StandInScreen({});
    EXPECT_EQ(w.list->height(), 60);
    EXPECT_EQ(w.list->y(), 48);
    EXPECT_EQ(w.close->y(), 562 - (500 - 60));
    EXPECT_EQ(w.height(), 600 - (500 - 60));
    EXPECT_EQ(FrameRect(&w).topLeft(), QPoint(200, 0));   // from the area's top: what could not give way
}

namespace {

// A 1024 x 600 screen whose panel takes the lowest 40 pixels.
const ScreenRoom kPanelBelow {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 560)};

// Where the window system puts the frame round a window's content.
QRect FrameOfContent(const QWidget &w)
{
    return w.geometry().marginsAdded(FrameAround(&w));
}

}   // namespace

// Run with a window system that has not framed the windows (the frame is
// known only once it has, after they are shown): a window of fixed size
// made smaller to fit is placed with its frame, title bar included, within
// the free area, its content below the title bar; the same for one placed
// while it is shown, and its controls are counted where they stand.
TEST(UnframedPlacement, DISABLED_TheTitleBarOfAWindowMadeSmallerIsCountedWithinTheFreeArea)
{
    StandInScreen(kPanelBelow);
    InstallWindowPlacement();
    FixedWindow w;
    w.move(200, 75);
    w.show();
    Settle();
    ASSERT_EQ(w.frameGeometry(), w.geometry()) << "the window system framed the window";
    const QMargins frame = FrameAround(&w);
    ASSERT_GT(frame.top(), 0);
    EXPECT_TRUE(kPanelBelow.available.contains(FrameOfContent(w)))
        << "content at " << w.geometry().y() << ", title bar of " << frame.top();
    EXPECT_EQ(FrameOfContent(w), FrameRect(&w));
    EXPECT_EQ(FrameOfContent(w).top(), 0);
    EXPECT_EQ(FrameOfContent(w).height(), 560);
    EXPECT_EQ(ScreenRect(w.close).bottom(), w.geometry().top() + w.close->geometry().bottom());
    EXPECT_TRUE(kPanelBelow.available.contains(ScreenRect(w.close)));
    // Fitted again while shown: it stays where it stands.
    const QRect before = w.geometry();
    FitToScreen(&w);
    EXPECT_EQ(w.geometry(), before);
    // Placed elsewhere while shown.
    PlaceWindow(&w, QPoint(300, 40));
    EXPECT_EQ(FrameOfContent(w).topLeft(), QPoint(300, 0));
    EXPECT_EQ(FrameRect(&w), FrameOfContent(w));
    w.hide();
    StandInScreen({});
}

TEST(Placement, BeforeTheWindowSystemFramesAWindowItsTitleBarIsCountedWithinTheFreeArea)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("unframed.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"windowFrameMargins": false, "screens": [{"name": "Unframed", "x": 0, "y": 0,
                     "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    EXPECT_TRUE(ChildTestPassed(RunChildTest(QStringLiteral("UnframedPlacement.DISABLED_*"), env)));
}
