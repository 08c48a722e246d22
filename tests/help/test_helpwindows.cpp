/*
 * Tests the About, Introduction and Getting Started help windows as the window `w` opens them,
 * through `DispatchMenu` or the action functions directly. The fixture turns debugging on, stands
 * in a 1920 by 1080 screen and clears `DebugLog`. `TearDown` restores all three and fails the test
 * if the `ScriptedInteraction` met anything unscripted. Modal dialogs run through
 * `ui.dialogScripts`: each script gets the dialog, acts on it, and returns the result the modal
 * run would. The tests check the log lines, window titles, positions, Tab order and what a screen
 * reader takes from each window.
 */
#include "appstate/App.h"
#include "controls/Canvas.h"
#include "controls/Interaction.h"
#include "controls/Placement.h"
#include "controls/TabPanel.h"
#include "controls/Title.h"
#include "help/AboutCoinharbor.h"
#include "help/HelpHandlers.h"
#include "help/HelpWindows.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "support/Accessible.h"
#include "support/Heard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class HelpWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `TheApp` outlives each test, so these two settings are saved here and put back in
        // `TearDown`.
        wide = TheApp().WideScreen;
        debugging = TheApp().Debugging();
        // The expected log lines are checked with debugging on; the earlier value comes back in
        // `TearDown`.
        TheApp().SetDebugging(true);
        // A screen with room for every window at its designed place.
        StandInScreen({QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)});
        DebugLog::instance().clear();
        w = makeWindow(QStringLiteral("Household"));
    }
    void TearDown() override
    {
        TheApp().WideScreen = wide;
        TheApp().SetDebugging(debugging);
        StandInScreen({});
        DebugLog::instance().clear();
        // An unscripted dialog or message left in `unexpected` fails whichever test ran.
        EXPECT_TRUE(ui.unexpected.isEmpty());
    }
    // Shared by the fixture and by the test that needs a second window with its own title.
    static std::unique_ptr<Coinhrbr> makeWindow(const QString &title)
    {
        auto win = std::make_unique<Coinhrbr>();
        win->MyTitle = title;
        win->WinLeft = 300;
        SetTitle(win.get(), title);
        // Binds the help handlers that the menu names below reach through `DispatchMenu`.
        BindHelpHandlers(*win);
        return win;
    }
    // The log without the document window's own event lines.
    QStringList log() const
    {
        QStringList lines = DebugLog::instance().lines();
        // Drops every line beginning "Event:", so comparisons list only menu and window lines.
        lines.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("Event:")); });
        return lines;
    }

    ScriptedInteraction ui;
    std::unique_ptr<Coinhrbr> w;
    bool wide = false, debugging = false;
};

}   // namespace

TEST_F(HelpWindows, AboutIsModalAndKeepsTheFlagWhileUp)
{
    // Closing by the button and by the close box end alike.
    for (bool closeBox : {false, true}) {
        // Cleared on each pass, so each pass compares only its own log lines.
        DebugLog::instance().clear();
        bool flagWhileUp = false;
        QString version, title;
        // Runs when About is shown modally: it reads the flag, version and title while the dialog
        // is up, then closes it by the button or the close box.
        ui.dialogScripts.push_back([&](QDialog *d) {
            auto *a = qobject_cast<AboutCoinharbor *>(d);
            EXPECT_NE(a, nullptr);
            EXPECT_EQ(a->parentWidget(), nullptr);   // modal for the whole application
            a->show();
            flagWhileUp = TheApp().AboutDisplayed;
            version = a->Version->text();
            title = a->windowTitle();
            EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
            if (closeBox)
                a->close();
            else
                a->ClosePB->click();
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(w->DispatchMenu(QStringLiteral("AppleAboutCoin")));
        EXPECT_TRUE(flagWhileUp);
        // The flag is clear again once the modal run returns, whichever way it closed.
        EXPECT_FALSE(TheApp().AboutDisplayed);
        EXPECT_EQ(version, App::LongVersion());
        EXPECT_EQ(title, QStringLiteral("About Coinharbor"));
        // "AboutDisplayed set" comes after the close line, so the flag is reset only once the
        // dialog has closed.
        EXPECT_EQ(log(),
                  (QStringList {"Menu item:AppleAbout called.", "AboutCoinharbor.Open",
                                "About Coinharbor closed", "AboutDisplayed set"}));
    }
}

// A screen reader hears the program and its version as About opens, once:
// the window's words, which stand in two short labels a reader passes over.
TEST_F(HelpWindows, AboutIsHeardAsTheProgramAndItsVersionAsItOpens)
{
    ToldToReader told;
    QString opening;
    ui.dialogScripts.push_back([&](QDialog *d) {
        d->show();
        // May give nullptr, so the text is read only when an interface exists.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(d);
        EXPECT_NE(window, nullptr);
        if (window)
            opening = window->text(QAccessible::Description);
        d->close();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("AppleAboutCoin")));
    EXPECT_EQ(opening, App::LongVersion());
    EXPECT_TRUE(opening.startsWith(QStringLiteral("Coinharbor ")));
    // The version reaches a reader as the window's description, so nothing more is announced.
    EXPECT_EQ(Announced(), QStringList());
}

// Each page of the help windows is read whole: Tab goes from the page's tab
// to its text, which a screen reader hears as its name, and on to Close.
TEST_F(HelpWindows, TabReachesEachPagesTextAndAScreenReaderReadsItWhole)
{
    ToldToReader told;
    // Both windows are opened by their action functions rather than through the menu.
    IntroCoinharbor *intro = MenuHelpIntroduction_Action(*w);
    GettingS *getting = MenuHelpGetS_Action(*w);
    const struct {
        QDialog *window;
        TabPanel *panel;
        QList<QLabel *> texts;
        QPushButton *close;
    } windows[] = {{intro, intro->AboutPanel, {intro->StaticText1, intro->PurposeText}, intro->ClosePB},
                   {getting, getting->GSTabPanel, getting->TabTexts, getting->ClosePB}};
    for (const auto &h : windows) {
        // One text label per page, matched to pages by index.
        ASSERT_EQ(h.texts.size(), h.panel->pageCount());
        for (int page = 0; page < h.panel->pageCount(); ++page) {
            SCOPED_TRACE(h.panel->caption(page).toStdString());
            h.panel->setValue(page);
            QLabel *text = h.texts[page];
            // From the tab bar, Tab reaches only the text on the current page and then Close; the
            // text on hidden pages is not a stop.
            EXPECT_EQ(TabStops(h.window, h.panel->tabBar()), (QList<QWidget *> {h.panel->tabBar(), text, h.close}));
            EXPECT_EQ(AccessibleName(text), text->text());
            // More than 60 characters, so the label holds real page text rather than a caption.
            EXPECT_GT(text->text().size(), 60);
        }
        h.close->click();
    }
}

TEST_F(HelpWindows, AboutPictureFillsItsCanvas)
{
    // Built on the stack with no parent window; only its canvas is drawn.
    AboutCoinharbor a;
    const QImage img = a.Canvas1->grab().toImage();
    ASSERT_EQ(img.size(), QSize(128, 127));
    // The tile is green at its edge and the coin gold in the middle.
    const QColor edge = img.pixelColor(64, 6), middle = img.pixelColor(40, 64);
    EXPECT_GT(edge.green(), edge.red() + 40);
    EXPECT_GT(middle.red(), middle.blue() + 60);
}

TEST_F(HelpWindows, IntroductionSheetTitleAndTabs)
{
    QPointer<IntroCoinharbor> intro;
    ASSERT_TRUE(w->DispatchMenu(QStringLiteral("HelpIntroduction")));
    intro = w->findChild<IntroCoinharbor *>();
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->isVisible());
    // Opened as a window-modal sheet on `w`, unlike About, which has no parent.
    EXPECT_EQ(intro->windowModality(), Qt::WindowModal);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - Introduction"));
    EXPECT_EQ(intro->AboutPanel->pageCount(), 2);
    EXPECT_EQ(intro->AboutPanel->caption(0), QStringLiteral("Purpose"));
    EXPECT_EQ(intro->AboutPanel->caption(1), QStringLiteral("Operation"));
    EXPECT_EQ(intro->AboutPanel->value(), 0);
    EXPECT_EQ(intro->pos(), QPoint(400, 75));
    EXPECT_TRUE(intro->PurposeText->text().contains(QStringLiteral("\"Coinharbor Data.xml\"")));
    EXPECT_TRUE(intro->PurposeText->text().contains(QStringLiteral("\"Coinharbor Prefs\"")));
    intro->ClosePB->click();
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    // Closing leaves the window for deferred deletion; running those deletions now lets the
    // `QPointer` show it destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(intro.isNull());
    EXPECT_EQ(log(), (QStringList {"Menu item:HelpIntroduction called.", "Introduction.Open"}));
}

TEST_F(HelpWindows, GettingStartedFromTheMenuInBothModes)
{
    const QStringList tabs = {"Basics",  "Accounts", "Categories", "Transactions", "Automatics",
                              "Defines", "Years",    "Imports",    "Exports",      "Reports"};
    QList<int> lefts;
    // Wide mode first, then narrow; the position is collected in each mode.
    for (bool wideMode : {true, false}) {
        TheApp().WideScreen = wideMode;
        GettingS *g = MenuHelpGetS_Action(*w);
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household - Getting Started"));
        QStringList captions;
        for (int i = 0; i < g->GSTabPanel->pageCount(); ++i)
            captions << g->GSTabPanel->caption(i);
        EXPECT_EQ(captions, tabs);
        EXPECT_EQ(g->GSTabPanel->value(), 0);
        ASSERT_EQ(g->TabTexts.size(), tabs.size());
        for (int i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(g->TabTexts[i]->parentWidget(), g->GSTabPanel->page(i));
        lefts << g->pos().x();
        g->ClosePB->click();
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    }
    // The window's left edge depends on the mode: 305 wide, 255 narrow.
    EXPECT_EQ(lefts, (QList<int> {305, 255}));
}

TEST_F(HelpWindows, AboutGetShowsOneSharedWindowAndLeavesTheTitle)
{
    ASSERT_TRUE(w->DispatchMenu(QStringLiteral("AboutGet")));
    // `Shared` gives the one window kept for `w`; a second dispatch must return the same object
    // and no second child.
    GettingS *g = GettingS::Shared(w.get());
    EXPECT_TRUE(g->isVisible());
    // Unlike the Help menu path, this route leaves the window title as it was.
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Household"));
    ASSERT_TRUE(w->DispatchMenu(QStringLiteral("AboutGet")));
    EXPECT_EQ(GettingS::Shared(w.get()), g);
    EXPECT_EQ(w->findChildren<GettingS *>().size(), 1);
    g->ClosePB->click();
    EXPECT_FALSE(g->isVisible());

    // Closed, it moves to the next window that asks.
    auto other = makeWindow(QStringLiteral("Second"));
    // Once closed, the shared window is reparented to whichever window asks next, and its `Parent`
    // follows.
    EXPECT_EQ(MenuAboutGet_Action(*other), g);
    EXPECT_EQ(g->parentWidget(), other.get());
    EXPECT_EQ(g->Parent, other.get());
    EXPECT_TRUE(g->isVisible());
    // Three calls in all: two dispatches on `w` and the direct action call on the second window.
    EXPECT_EQ(log().count(QStringLiteral("Menu item:AboutGet called.")), 3);
    // Destroying the second window destroys its child, the shared window, so `Shared` builds a new
    // one for `w`.
    other.reset();
    EXPECT_NE(GettingS::Shared(w.get()), nullptr);   // made anew for the window left
}
