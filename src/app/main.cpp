#include "app/CoinharborApplication.h"
#include "app/DebugW.h"
#include "app/Startup.h"
#include "app/core/App.h"

#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    CoinharborApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Coinharbor"));
    QCoreApplication::setApplicationVersion(App::ShortVersion());

    App &app = TheApp();
    DebugW::AttachToDebugLog();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&app] { app.Event_Close(); });

    // Documents named on the command line are what the system hands over.
    const QStringList documents = QCoreApplication::arguments().mid(1);

    StartupHooks hooks;
    hooks.NewDocument = [&app] {
        auto *w = new QMainWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Coinharbor Data"));
        w->resize(800, 600);
        app.OpenWindow = true;
        app.AddWindow(w, QStringLiteral("Coinharbor Data"));
        w->show();
    };
    QTimer::singleShot(0, &application, [documents, hooks] {
        CoinharborApplication::Guarded([&] { App_Event_Open(documents, hooks); });
    });
    return application.exec();
}
