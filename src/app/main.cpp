#include "app/CoinharborApplication.h"
#include "app/Composition.h"
#include "app/DebugW.h"
#include "app/Openers.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "platform/Fonts.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    CoinharborApplication application(argc, argv);
    InstallProgramFonts(application);
    QCoreApplication::setApplicationName(QStringLiteral("Coinharbor"));
    QCoreApplication::setApplicationVersion(App::ShortVersion());

    App &app = TheApp();
    DebugW::AttachToDebugLog();
    InstallBindings();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&app] { app.Event_Close(); });

    // Documents named on the command line are what the system hands over.
    const QStringList documents = QCoreApplication::arguments().mid(1);

    StartupHooks hooks;
    hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    hooks.NewDocument = [] { App_Event_NewDocument(); };
    QTimer::singleShot(0, &application, [documents, hooks] {
        CoinharborApplication::Guarded([&] { App_Event_Open(documents, hooks); });
    });
    return application.exec();
}
