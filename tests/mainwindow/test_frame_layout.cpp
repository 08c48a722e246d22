// The window's vertical layout, its resize rules, the splitter and the wide
// and narrow horizontal layout.

#include "support/FrameFixture.h"
#include "document/RegisterRows.h"
#include "mainwindow/FrameGeometry.h"

#include <QHeaderView>

using namespace FrameGeometry;

TEST(FrameGeometryOpen, PlacementOfANewWindow)
{
    struct Case {
        int screenW, screenH, storedH, storedC;
        bool debugging;
        int height, centre, left;
        int room = std::numeric_limits<int>::max();
    } cases[] = {
        {1024, 768, 0, 0, false, 678, 226, 136},   // first start
        {1024, 768, 0, 0, true, 678, 226, 300},    // debug log keeps it right of 300
        {799, 768, 0, 0, false, 678, 226, 0},
        {800, 768, 0, 0, false, 678, 226, 24},
        {1024, 768, 600, 0, false, 600, 0, 136},   // C stays 0; the layout raises it
        {1024, 768, 0, 250, false, 678, 250, 136},
        // Stored heights outside the screen and the window's minimum.
        {1024, 768, 5000, 300, false, 678, 300, 136},
        {1024, 768, 120, 300, false, 410, 300, 136},
        // Less room below the window's top: the first start's height, and
        // a stored one, come down to it, the splitter at a third of it.
        {1024, 600, 0, 0, false, 480, 160, 136, 480},
        {1024, 600, 929, 0, false, 480, 0, 136, 480},
        {1366, 736, 0, 0, false, 600, 200, 307, 600},
        {1024, 600, 0, 0, false, 410, 136, 136, 300},   // never below the minimum
    };
    for (const Case &c : cases) {
        const OpenPlacement p = PlaceOnOpen(c.screenW, c.screenH, c.storedH, c.storedC, c.debugging, c.room);
        EXPECT_EQ(p.height, c.height) << c.screenW << " " << c.storedH;
        EXPECT_EQ(p.centre, c.centre) << c.screenW << " " << c.storedH;
        EXPECT_EQ(p.left, c.left) << c.screenW << " " << c.debugging;
    }
}

TEST(FrameGeometrySplitter, LimitsAndResizeSteps)
{
    EXPECT_EQ(LimitSplitter(500, 600), 393);
    EXPECT_EQ(LimitSplitter(0, 600), 170);
    EXPECT_EQ(LimitSplitter(300, 350), 143);   // the upper limit wins
    EXPECT_EQ(LimitSplitter(10, 350), 143);
    struct Case {
        int h, c;
        bool loaded;
        int expect;
    } cases[] = {
        {600, 300, true, 249},  {600, 200, true, 234},  {600, 250, true, 250}, {410, 150, true, 167},
        {600, 300, false, 300}, {600, 100, false, 100}, {280, 300, true, 300},   // too short to pull up
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitterAfterResize(c.h, c.c, c.loaded), c.expect) << c.h << " " << c.c;
}

TEST_F(FrameTest, OpenEventLaysOutOnlyWhenAskedTo)
{
    app.OpenWindow = false;
    auto hidden = std::make_unique<Coinhrbr>();
    EXPECT_EQ(app.Winsize, 0);   // nothing laid out
    EXPECT_FALSE(hidden->ClearAllMenus);
    EXPECT_EQ(hidden->winRect(hidden->TranText).top(), 290);

    auto w = openWindow(true);
    EXPECT_FALSE(app.OpenWindow);
    // The screen's 678 less what the menu bar and the frame take, here in
    // the window, so its lower edge stays on the screen below its top of 47.
    const QMargins frame = FrameAround(w.get());
    const int height = 768 - 47 - frame.top() - frame.bottom() - (w->height() - w->contentHeight());
    ASSERT_LT(height, 678);
    EXPECT_EQ(app.Winsize, height);
    EXPECT_EQ(app.WinCentre, int(height / 3.0));
    EXPECT_EQ(w->contentHeight(), height);
    EXPECT_EQ(w->contentWidth(), 796);
    EXPECT_EQ(w->WinLeft, 136);
    EXPECT_TRUE(w->ClearAllMenus);
    EXPECT_EQ(w->TransMenuIndex, 0);
    EXPECT_FALSE(app.DirtyPrefs);   // not loaded: preferences untouched
}

// The layout's figures for a given height and splitter position.
TEST_F(FrameTest, RedrawWindowPlacesEveryControlFromSplitterAndHeight)
{
    auto w = openWindow(false);
    // The splitter's lowest place shows three rows of the accounts list
    // (170 where that takes less).
    const int row = w->AccountListBox->verticalHeader()->defaultSectionSize();
    const int lowest = std::max(170, 134 + w->AccountListBox->heightForRows(3));
    ASSERT_GE(lowest - 134, 3 * row);
    struct Case {
        int H, C, expectC;
    } cases[] = {{678, 226, std::max(226, lowest)}, {600, 500, 393}, {350, 300, 143}, {600, 0, lowest}};
    for (const Case &k : cases) {
        app.Winsize = k.H;
        app.WinCentre = k.C;
        w->RedrawWindow();
        const int C = app.WinCentre, H = k.H;
        ASSERT_EQ(C, k.expectC);
        auto top = [&](QWidget *c) { return w->winRect(c).top(); };
        auto height = [&](QWidget *c) { return w->winRect(c).height(); };
        EXPECT_EQ(top(w->TranText), C - 10);
        EXPECT_EQ(top(w->ScreenTriangle), C - 6);
        EXPECT_EQ(w->TLine2->y1(), C + 1);
        EXPECT_EQ(w->TLine4->y2(), C + 1);
        EXPECT_EQ(w->HLine2->y1(), C - 1);
        EXPECT_EQ(w->HLine4->y1(), C + 1);
        EXPECT_EQ(w->HLine6->y1(), C + 3);
        EXPECT_EQ(height(w->AccountListBox), std::max(0, C - 134));
        EXPECT_EQ(height(w->CatListBox), std::max(0, C - 134));
        EXPECT_EQ(top(w->AccountListBox), 70);
        EXPECT_EQ(top(w->DelCatButton), C - 52);
        EXPECT_EQ(top(w->PrintSumA), C - 52);
        EXPECT_EQ(height(w->MainTabPanel), C - 44);
        EXPECT_EQ(top(w->MainTabPanel), 25);
        EXPECT_EQ(top(w->ViewTabPanel), C + 15);
        EXPECT_EQ(height(w->ViewTabPanel), H - C - 22);
        EXPECT_EQ(top(w->AccountMenu), C + 52);
        EXPECT_EQ(top(w->CSYear), C + 55);
        EXPECT_EQ(top(w->InitialField), C + 85);
        EXPECT_EQ(top(w->CatMMenu), C + 82);
        EXPECT_EQ(top(w->BackButton), C + 80);
        for (QWidget *lb : {static_cast<QWidget *>(w->TransListBox), static_cast<QWidget *>(w->CatTListBox),
                            static_cast<QWidget *>(w->MonthLB)}) {
            EXPECT_EQ(top(lb), C + 115);
            EXPECT_EQ(height(lb), H - C - 170);
        }
        EXPECT_EQ(top(w->CategoryLB), C + 145);
        EXPECT_EQ(height(w->CategoryLB), H - C - 200);
        EXPECT_EQ(top(w->CatCanvas), C + 145);
        EXPECT_EQ(height(w->CatCanvas), H - C - 202);
        EXPECT_EQ(height(w->CatScrollBar), H - C - 201);
        EXPECT_EQ(top(w->CatTabPanel), C + 105);
        EXPECT_EQ(height(w->CatTabPanel), H - C - 160);
        for (QWidget *b : w->bottomRow())
            EXPECT_EQ(top(b), H - 42) << b->objectName().toStdString();
        EXPECT_EQ(top(w->YAvField), 656);   // stays where it was built
    }
}

TEST_F(FrameTest, LayoutOfALoadedWindowMarksThePreferences)
{
    auto w = openWindow(true);
    w->RedrawWindow();
    EXPECT_FALSE(app.DirtyPrefs);
    w->Loaded = true;
    w->RedrawWindow();
    EXPECT_TRUE(app.DirtyPrefs);
}

TEST_F(FrameTest, ResizeOfALoadedWindowPullsTheSplitterInSteps)
{
    auto w = openWindow(true);
    w->show();
    QApplication::processEvents();
    w->Loaded = true;
    app.WinCentre = 300;
    w->RedrawWindow();
    app.DirtyPrefs = false;
    w->setContentHeight(600);
    QApplication::processEvents();
    EXPECT_EQ(app.Winsize, 600);
    EXPECT_EQ(app.WinCentre, 249);
    EXPECT_EQ(w->winRect(w->TranText).top(), 239);
    EXPECT_EQ(w->winRect(w->CategoryLB).height(), 600 - 249 - 201);   // one shorter than a layout
    EXPECT_EQ(w->winRect(w->NewTrans).top(), 558);
    EXPECT_TRUE(app.DirtyPrefs);
}

TEST_F(FrameTest, ResizeOfAnEmptyWindowKeepsTheSplitter)
{
    auto w = openWindow(true);
    w->show();
    QApplication::processEvents();
    app.WinCentre = 300;
    w->RedrawWindow();
    app.DirtyPrefs = false;
    w->setContentHeight(600);
    QApplication::processEvents();
    EXPECT_EQ(app.WinCentre, 300);
    EXPECT_EQ(w->winRect(w->TransListBox).height(), 600 - 300 - 170);
    EXPECT_EQ(w->winRect(w->YTDField).top(), 558);
    EXPECT_FALSE(app.DirtyPrefs);
}

TEST_F(FrameTest, ChangeOfWidthAloneIsIgnored)
{
    auto w = openWindow(true);
    w->show();
    QApplication::processEvents();
    w->Loaded = true;
    app.DirtyPrefs = false;
    app.SetDebugging(true);
    DebugLog::instance().clear();
    const int C = app.WinCentre;
    w->resize(797, w->height());
    QApplication::processEvents();
    EXPECT_TRUE(DebugLog::instance().lines().contains("Event:Resized ignored."));
    EXPECT_EQ(app.WinCentre, C);
    EXPECT_FALSE(app.DirtyPrefs);
    // The limits of the mode are in force now.
    EXPECT_EQ(w->minimumWidth(), 795);
    EXPECT_EQ(w->maximumWidth(), 797);
}

TEST_F(FrameTest, GripDragMovesTheSplitterWithinItsLimits)
{
    auto w = openWindow(true);
    const int C = app.WinCentre;
    EXPECT_TRUE(w->HLine4_MouseDown(3, 1));
    w->HLine4_MouseDrag(3, 20);
    EXPECT_EQ(app.WinCentre, C + 20);
    EXPECT_EQ(w->HLine4->y1(), C + 21);
    w->HLine2_MouseDrag(0, -1000);   // past the upper section: three rows of accounts stay
    EXPECT_EQ(app.WinCentre, std::max(170, 134 + w->AccountListBox->heightForRows(3)));
    w->HLine6_MouseDrag(0, 5000);
    EXPECT_EQ(app.WinCentre, app.Winsize - 207);
}

TEST_F(FrameTest, WindowHighOnTheScreenIsMovedDown)
{
    auto w = openWindow(false);
    w->move(200, 44);
    w->RedrawWindow();
    EXPECT_GE(w->y(), 47);
    EXPECT_EQ((w->y() - 47) % 10, 0);
    EXPECT_EQ(w->x(), 300 + (w->y() - 47));
    // A wide window at 300 would end past the screen's right edge (1024):
    // it keeps its row of the cascade and moves in as far as it must.
    auto wide = openWindow(true);
    wide->move(200, 44);
    wide->RedrawWindow();
    EXPECT_GE(wide->y(), 47);
    EXPECT_EQ((wide->y() - 47) % 10, 0);
    EXPECT_EQ(wide->x() + wide->width() + FrameAround(wide.get()).left() + FrameAround(wide.get()).right(),
              1024);
    const int left = w->WinLeft;
    w->move(200, 45);
    w->RedrawWindow();
    EXPECT_EQ(w->y(), 45);
    EXPECT_EQ(w->x(), 200);
    EXPECT_EQ(w->WinLeft, left);   // never follows a move
}

// WindowWidth gives each mode its width, places, column widths and headings.
TEST_F(FrameTest, WindowWidthInBothModes)
{
    for (bool wideMode : {true, false}) {
        auto w = openWindow(wideMode);
        for (int twice = 0; twice < 2; ++twice) {
            w->WindowWidth();
            EXPECT_EQ(w->contentWidth(), wideMode ? 796 : 676);
            EXPECT_EQ(w->ScreenTriangle->facing(), wideMode ? 1 : 0);
            for (const WidthRow &row : WidthTable()) {
                QWidget *c = w->control(row.control);
                ASSERT_NE(c, nullptr);
                const int v = wideMode ? row.wide : row.narrow;
                if (row.property == "left")
                    EXPECT_EQ(w->winRect(c).left(), v) << row.control.toStdString();
                else if (row.property == "width")
                    EXPECT_EQ(w->winRect(c).width(), v) << row.control.toStdString();
                else if (row.property == "x1x2") {
                    EXPECT_EQ(static_cast<GripLine *>(c)->x1(), v);
                    EXPECT_EQ(static_cast<GripLine *>(c)->x2(), wideMode ? row.wide2 : row.narrow2);
                }
            }
            EXPECT_EQ(w->TransListBox->columnWidths(),
                      wideMode ? "28,75,200,100,120,120,119,0,0,0,0" : "28,75,150,100,50,120,118,16,0,0,0");
            EXPECT_EQ(w->TransListBox->heading(4), wideMode ? "Debit" : "Type");
            EXPECT_EQ(w->TransListBox->heading(5), wideMode ? "Credit" : "Amount");
            EXPECT_EQ(w->TransListBox->columnWidth(7), wideMode ? 0 : 16);
            EXPECT_EQ(w->TransListBox->columnWidth(2), wideMode ? 200 : 150);
            EXPECT_EQ(w->CatTListBox->columnWidths(),
                      wideMode ? "75,200,100,120,120,119,16,0,0,0,0" : "75,150,100,50,120,119,16,0,0,0,0");
            EXPECT_EQ(w->CatTListBox->heading(3), wideMode ? "Debit" : "Type");
            EXPECT_EQ(w->CatTListBox->heading(4), wideMode ? "Credit" : "Amount");
            for (int c = 8; c <= 10; ++c)
                EXPECT_TRUE(w->TransListBox->isColumnHidden(c));
            // The month's column, in no width text: the rest of the wide
            // register (777 pixels less the 762 of the others and its
            // frame), hidden in the narrow one.
            EXPECT_EQ(w->TransListBox->isColumnHidden(ColMonth), !wideMode);
            EXPECT_EQ(w->TransListBox->columnWidth(ColMonth), wideMode ? 13 : 0);
            // Controls on the pages of a moved panel travel with it.
            EXPECT_EQ(w->winRect(w->AccountListBox).left(), 110 + (wideMode ? 118 : 63) - 73);
            EXPECT_EQ(w->winRect(w->CategoryLB).left(), 98 + (wideMode ? 137 : 93) - 97);
            // Untouched in both modes.
            EXPECT_EQ(w->winRect(w->AccountMenu).left(), 234);
            EXPECT_EQ(w->winRect(w->ViewTabPanel).left(), 9);
            EXPECT_EQ(w->winRect(w->DescrField).left(), 174);
        }
    }
}

TEST_F(FrameTest, TriangleSwitchesModeByItsFacing)
{
    auto w = openWindow(false);
    EXPECT_EQ(w->ScreenTriangle->facing(), 0);
    w->ScreenTriangle_Action();
    EXPECT_TRUE(app.WideScreen);
    EXPECT_EQ(w->contentWidth(), 796);
    EXPECT_FALSE(w->ScreenTriangle->value());
    EXPECT_TRUE(app.DirtyPrefs);
    w->ScreenTriangle_Action();
    EXPECT_FALSE(app.WideScreen);
    EXPECT_EQ(w->contentWidth(), 676);
    // Facing 0 always means wide next, whatever the flag says.
    app.WideScreen = true;
    w->ScreenTriangle->setFacing(0);
    w->ScreenTriangle_Action();
    EXPECT_TRUE(app.WideScreen);
    // A click while a switch is under way does nothing.
    w->ScreenBusy = true;
    w->ScreenTriangle_Action();
    EXPECT_TRUE(app.WideScreen);
    w->ScreenBusy = false;
    // A real click on the triangle goes the same way.
    w->ScreenTriangle->click();
    EXPECT_FALSE(app.WideScreen);
}

// A switch in one window lays out every other registered main window too.
TEST_F(FrameTest, ModeSwitchLaysOutEveryMainWindow)
{
    auto a = openWindow(false);
    auto b = openWindow(false);
    app.AddWindow(a.get(), "A");
    app.AddWindow(b.get(), "B");
    a->ScreenTriangle_Action();
    for (Coinhrbr *w : {a.get(), b.get()}) {
        EXPECT_EQ(w->contentWidth(), 796);
        EXPECT_EQ(w->TransListBox->heading(4), "Debit");
        EXPECT_EQ(w->ScreenTriangle->facing(), 1);
    }
    app.ResetWindowList();
}
