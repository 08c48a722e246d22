/*
 * Menu actions for the Help commands of one document window, and the binding of each action to its
 * command name. Three actions create a fresh window parented to the document window, initialise it
 * and show it without waiting. The About action instead runs its window modally on the stack. The
 * shared Getting Started action reuses one window across all document windows, moving it to the
 * window that asked when it is not showing.
 */
#include "help/HelpHandlers.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "help/AboutCoinharbor.h"
#include "help/HelpWindows.h"
#include "help/VersionCheck.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

VersionCheck *MenuHelpCheckVersion_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:HelpCheckVersion called."));
    // A new window on every call; the returned pointer is the only handle, and VersionCheck
    // deletes itself when it closes.
    auto *v = new VersionCheck(&w);
    v->Initialise();
    v->show();
    return v;
}

void MenuAppleAboutCoin_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:AppleAbout called."));
    // Lives on this stack frame: runModal returns only when the dialog ends, and the dialog is
    // destroyed when this function returns.
    AboutCoinharbor about;
    about.Parent = &w;
    about.setWindowTitle(QStringLiteral("About Coinharbor"));
    TheApp().AboutDisplayed = true;
    Interaction::current().runModal(&about);
    // However the modal display ended, the window is closed now.
    about.Event_Close();
}

IntroCoinharbor *MenuHelpIntroduction_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:HelpIntroduction called."));
    auto *intro = new IntroCoinharbor(&w);
    intro->Initialise();
    intro->show();
    return intro;
}

GettingS *MenuHelpGetS_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:HelpGetS called."));
    auto *g = new GettingS(&w);
    g->Initialise();
    g->show();
    return g;
}

GettingS *MenuAboutGet_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:AboutGet called."));
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Getting Started"));
    GettingS *g = GettingS::Shared(&w);
    // A shared window that is not up moves to the window that asked; one that
    // is up stays where it is and comes to the front.
    if (!g->isVisible()) {
        // Passing the current flags keeps it a sheet; the one-argument setParent resets the window
        // flags.
        if (g->parentWidget() != &w)
            g->setParent(&w, g->windowFlags());
        g->Parent = &w;
    }
    g->show();
    g->raise();
    SetTitle(&w, w.MyTitle);
    return g;
}

void BindHelpHandlers(Coinhrbr &w)
{
    Coinhrbr *window = &w;
    w.AddMenuHandler(QStringLiteral("HelpCheckVersion"), [window] {
        MenuHelpCheckVersion_Action(*window);
        return true;
    });
    w.AddMenuHandler(QStringLiteral("AppleAboutCoin"), [window] {
        MenuAppleAboutCoin_Action(*window);
        return true;
    });
    w.AddMenuHandler(QStringLiteral("HelpIntroduction"), [window] {
        MenuHelpIntroduction_Action(*window);
        return true;
    });
    w.AddMenuHandler(QStringLiteral("HelpGetS"), [window] {
        MenuHelpGetS_Action(*window);
        return true;
    });
    w.AddMenuHandler(QStringLiteral("AboutGet"), [window] {
        MenuAboutGet_Action(*window);
        return true;
    });
}
