#include "app/CoinharborApplication.h"
#include "app/Composition.h"
#include "app/DebugW.h"
#include "app/EndOnSignal.h"
#include "app/FileNames.h"
#include "app/Openers.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "controls/ChooserGuard.h"
#include "controls/DrawingCache.h"
#include "controls/Fonts.h"
#include "controls/InputMethodEcho.h"
#include "controls/InteractionHost.h"
#include "controls/Placement.h"
#include "platform/OneHeap.h"
#include "platform/StandardFolders.h"
#include "screenreader/AccessibleFactories.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    // Before a second thread asks for memory.
    InstallOneHeap();
    // Before anything finds a folder from it.
    SettleHomeVariable();
    CoinharborApplication application(argc, argv);
    InstallProgramFonts(application);
    InstallWindowPlacement();
    InstallDrawingCacheBound();
    InstallChooserGuard();
    InstallInputMethodEchoGuard();
    InstallInteractionHost();
    accessible::InstallFactories();
    QCoreApplication::setApplicationName(QStringLiteral("Coinharbor"));
    QCoreApplication::setApplicationVersion(App::ShortVersion());

    App &app = TheApp();
    DebugW::AttachToDebugLog();
    InstallBindings();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&app] { app.Event_Close(); });

    // Documents named on the command line are what the system hands over,
    // as the bytes it gave (Qt's own options already taken out of argv).
    // Made absolute once, against the folder this start runs in: the
    // running program's folder may be another.
    QList<QByteArray> names;
    for (int i = 1; i < argc; ++i)
        names << AbsoluteFileName(QByteArray(argv[i]));

    // A program of this user runs already: it takes the documents (or just
    // comes to the front) and this start ends.
    SingleInstance instance;
    switch (instance.Start(names)) {
    case SingleInstance::Role::HandedOver:
        SayRefused(instance.NotHandedOver());
        return 0;
    case SingleInstance::Role::NoAnswer:
        return SayNotHandedOver(names);
    case SingleInstance::Role::Listening:
    case SingleInstance::Role::Alone:
        break;
    }
    // Only now, as the one program of this user: a logout, a closed terminal
    // or `kill` ends it as Quit does, without a question; the changes go to
    // new files, never to a data file. A later start that waits for the
    // running program's answer has nothing to keep and ends at once.
    InstallEndOnSignal();

    // A name that does not read as text is never opened as another file's.
    const SortedFileNames sorted = SortFileNames(names);
    const QStringList documents = sorted.usable;

    StartupHooks hooks;
    hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    hooks.NewDocument = [] { App_Event_NewDocument(); };
    hooks.Ready = [&instance] {
        instance.Accept([](const QString &path) {
            CoinharborApplication::Guarded([&] { App_Event_OpenDocument(path); });
        });
    };
    QTimer::singleShot(0, &application, [documents, hooks, refused = sorted.refused] {
        CoinharborApplication::Guarded([&] { App_Event_Open(documents, hooks); });
        SayRefused(refused);
    });
    return application.exec();
}
