#include "app/Startup.h"

#include "app/EndOnSignal.h"
#include "app/RecoveryOffer.h"
#include "app/StartWindow.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Placement.h"
#include "core/CCNumberFormat.h"
#include "core/Money.h"
#include "platform/DebugLog.h"

#include <QApplication>
#include <QGuiApplication>

void App_SetupNumberFormat()
{
    App &app = TheApp();
    const CCNumberFormat &format = IntNumFormat();
    if (!format.IsValid())
        Interaction::current().message(
            WithReason(QStringLiteral("Problem with lookup of number format, using defaults instead"),
                       QStringLiteral("The system's settings give no usable decimal or currency symbol, so "
                                      "amounts show as %1 (\".\" before the cents, \",\" between thousands)")
                           .arg(Money::fromCents(123456).FormatValue(true))),
            nullptr, MessageIcon::Caution);
    app.Offset = NumberFormatOffset(format);
}

void App_Event_Open(const QStringList &documents, const StartupHooks &hooks)
{
    App &app = TheApp();
    AppDebug(QStringLiteral("App.Open called."));
    // The program ends when its last window closes; switched on once a
    // document window exists, so that the splash closing first is no last window.
    QApplication::setQuitOnLastWindowClosed(false);

    App_SetupNumberFormat();
    app.Prefs.getPrefs();

    int screenWidth = 0;
    if (hooks.ScreenWidth)
        screenWidth = hooks.ScreenWidth();
    else
        screenWidth = RoomOf().available.width();
    if (screenWidth > 0 && screenWidth < 800)
        app.WideScreen = false;   // the file keeps its value unless something else changes

    if (hooks.Ready)
        hooks.Ready();
    if (hooks.Splash) {
        hooks.Splash();
    } else {
        StartWindow splash;
        splash.ShowModal();
    }

    // Documents handed over at launch wait for the splash, then open in the
    // order given, each in its own window.
    if (hooks.OpenDocument)
        for (const QString &path : documents)
            hooks.OpenDocument(path);

    if (app.GetWindowCounter() >= 1) {
        AppDebug(QStringLiteral("App.Open finished normally."));
    } else {
        AppDebug(QStringLiteral("App.Open finished by calling NewDocument."));
        if (hooks.NewDocument)
            hooks.NewDocument();
    }
    QApplication::setQuitOnLastWindowClosed(true);
    // Over the window just opened: where the changes went when the program
    // was last ended from outside.
    SayChangesKeptAtLastEnd();
    // Then the changes of windows the program could not keep that way.
    OfferRecoveredChanges(hooks.OpenDocument);
}
