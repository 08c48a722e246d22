#include "app/CoinharborApplication.h"
#include "app/Composition.h"
#include "app/DebugW.h"
#include "app/Openers.h"
#include "app/SingleInstance.h"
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

    // A program of this user runs already: it takes the documents (or just
    // comes to the front) and this start ends.
    SingleInstance instance;
    if (instance.Start(documents) == SingleInstance::Role::HandedOver)
        return 0;

    StartupHooks hooks;
    hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    hooks.NewDocument = [] { App_Event_NewDocument(); };
    hooks.Ready = [&instance] {
        instance.Accept([](const QString &path) {
            CoinharborApplication::Guarded([&] { App_Event_OpenDocument(path); });
        });
    };
    QTimer::singleShot(0, &application, [documents, hooks] {
        CoinharborApplication::Guarded([&] { App_Event_Open(documents, hooks); });
    });
    return application.exec();
}
