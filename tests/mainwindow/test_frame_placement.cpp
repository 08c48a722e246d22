// The main window on small screens and beside desktop panels: within the
// part of the screen windows may take, every button on it.

#include "controls/Placement.h"
#include "mainwindow/FrameGeometry.h"
#include "support/FrameFixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>

namespace {

struct Screen {
    const char *what;
    ScreenRoom room;
};

const Screen kScreens[] = {
    {"1024 x 600, no panel", {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600)}},
    {"1024 x 600, a panel of 32 below", {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 568)}},
    {"1366 x 768, a panel of 32 below", {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 736)}},
    {"1366 x 768, a panel of 40 above", {QRect(0, 0, 1366, 768), QRect(0, 40, 1366, 728)}},
    {"1024 x 768, a panel of 48 on the left", {QRect(0, 0, 1024, 768), QRect(48, 0, 976, 768)}},
};

class FramePlacement : public FrameTest {
protected:
    void TearDown() override
    {
        StandInScreen({});
        FrameTest::TearDown();
    }

    // A window as an open path makes and shows it, on `screen`.
    std::unique_ptr<Coinhrbr> shownOn(const Screen &screen, bool wideMode)
    {
        StandInScreen(screen.room);
        InstallWindowPlacement();
        auto w = openWindow(wideMode);
        w->show();
        QApplication::processEvents();
        return w;
    }
};

}   // namespace

TEST_F(FramePlacement, EveryButtonAndTheFinalBalanceStandWithinTheScreensFreeArea)
{
    for (const Screen &screen : kScreens) {
        for (bool wideMode : {false, true}) {
            SCOPED_TRACE(std::string(screen.what) + (wideMode ? ", wide" : ", narrow"));
            auto w = shownOn(screen, wideMode);
            const QRect area = screen.room.available;
            EXPECT_TRUE(area.contains(FrameRect(w.get()))) << FrameRect(w.get()).x() << "," << FrameRect(w.get()).y() << " "
                                                    << FrameRect(w.get()).width() << "x" << FrameRect(w.get()).height();
            int buttons = 0;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                if (b->width() == 0 || b->window() != w.get())
                    continue;
                ++buttons;
                EXPECT_TRUE(area.contains(ScreenRect(b))) << b->objectName().toStdString();
            }
            EXPECT_GE(buttons, 16);
            EXPECT_TRUE(area.contains(ScreenRect(w->FinalField)));
            // Nothing covered by the window's own edge either.
            EXPECT_LE(w->winRect(w->NewTrans).bottom(), w->contentHeight());
        }
    }
}

TEST_F(FramePlacement, TheCascadeIsKeptWhereTheWindowFits)
{
    const Screen &big = kScreens[2];
    auto first = shownOn(big, false);
    // Opened too high, the window takes its place in the cascade, which a
    // narrow window keeps on this screen; the height comes down instead.
    EXPECT_EQ(first->pos(), FrameGeometry::CascadePlace(0));
    EXPECT_TRUE(big.room.available.contains(FrameRect(first.get())));
    EXPECT_LT(first->contentHeight(), 736 - 90);
    // Wide on a 1024 screen it moves in from the right, not up.
    auto wide = shownOn(kScreens[0], true);
    EXPECT_EQ(wide->y(), FrameGeometry::CascadePlace(0).y());
    EXPECT_EQ(FrameRect(wide.get()).right(), 1023);
}

TEST_F(FramePlacement, SwitchingToWideModeKeepsTheWindowOnTheScreen)
{
    auto w = shownOn(kScreens[1], false);
    EXPECT_EQ(w->x(), FrameGeometry::CascadePlace(0).x());
    w->ScreenTriangle_Action();
    EXPECT_EQ(w->contentWidth(), 796);
    EXPECT_TRUE(kScreens[1].room.available.contains(FrameRect(w.get())));
}

// A first start on every screen, a 600-pixel one with a panel of 40 among
// them: the accounts list shows at least three whole rows (the register
// below gives up the room) and the register still shows rows of its own.
TEST_F(FramePlacement, TheAccountsListShowsThreeRowsOnEveryScreen)
{
    std::vector<Screen> screens(std::begin(kScreens), std::end(kScreens));
    screens.push_back({"1024 x 600, a panel of 40 below", {QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 560)}});
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.what);
        app.Winsize = 0;
        app.WinCentre = 0;
        auto w = shownOn(screen, false);
        const int row = w->AccountListBox->verticalHeader()->defaultSectionSize();
        EXPECT_GE(w->AccountListBox->viewport()->height(), 3 * row)
            << "the list " << w->AccountListBox->height() << " high, rows of " << row;
        EXPECT_GE(w->TransListBox->viewport()->height(), 2 * w->TransListBox->verticalHeader()->defaultSectionSize());
        EXPECT_TRUE(screen.room.available.contains(FrameRect(w.get())));
    }
}
