#include "controls/Title.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// What the window system is given as the title.
QString shownTitle(QWidget &window)
{
    window.winId();   // creates the native window without showing it
    return window.windowHandle()->title();
}
}   // namespace

TEST(Title, KeepsTheModifiedMark)
{
    QWidget window;
    SetTitle(&window, "Coinharbor - Saving Data");
    EXPECT_EQ(TitleText(&window), "Coinharbor - Saving Data");

    window.setWindowModified(true);
    EXPECT_EQ(shownTitle(window), "Coinharbor - Saving Data*");

    // A later title keeps the mark without another setWindowModified.
    SetTitle(&window, "Coinharbor Data.xml");
    EXPECT_EQ(shownTitle(window), "Coinharbor Data.xml*");
    EXPECT_EQ(TitleText(&window), "Coinharbor Data.xml");

    window.setWindowModified(false);
    EXPECT_EQ(shownTitle(window), "Coinharbor Data.xml");
}

TEST(Title, PlaceholderInTheTextShowsAsTyped)
{
    QWidget window;
    SetTitle(&window, "Budget [*] 2026[*]");
    EXPECT_EQ(TitleText(&window), "Budget [*] 2026[*]");
    EXPECT_EQ(shownTitle(window), "Budget [*] 2026[*]");
    window.setWindowModified(true);
    EXPECT_EQ(shownTitle(window), "Budget [*] 2026[*]*");
}

TEST(Title, NullWindowIsIgnored)
{
    SetTitle(nullptr, "x");
    EXPECT_EQ(TitleText(nullptr), "");
}
