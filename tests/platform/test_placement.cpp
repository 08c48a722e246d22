// Every window stands within the part of the screen windows may take.

#include "platform/Placement.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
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
