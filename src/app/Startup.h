#pragma once
// Start-up of the program (App.Event_Open) and its close at quit.

#include <QStringList>
#include <functional>

class StartWindow;

struct StartupHooks {
    // Opens one document handed over by the system (a command-line path).
    std::function<void(const QString &path)> OpenDocument;
    // The start-up search when no document window is registered after the splash.
    std::function<void()> NewDocument;
    // The main screen's width; the screen's own when unset.
    std::function<int()> ScreenWidth;
    // Shows the splash and waits for it; tests may replace it.
    std::function<void()> Splash;
    // Called once the number format and preferences are read, just before
    // the splash: from then on files that later starts hand over open at once.
    std::function<void()> Ready;
};

// Number format and offset, preferences, narrow mode on small screens, the
// splash, then the documents handed over or the search.
void App_Event_Open(const QStringList &documents, const StartupHooks &hooks);

// The amount-column offset from the system number format; an unreadable
// format gives a message and -30.
void App_SetupNumberFormat();
