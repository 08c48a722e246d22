// Loaded into the real program (LD_PRELOAD) by the start test: once the
// program's event loop runs, every install of its start done, writes the
// drawing cache's limit in kB to the file COINHARBOR_START_PROBE names, and
// ends the program there. Without the variable it does nothing.
#include <QCoreApplication>
#include <QFile>
#include <QPixmapCache>
#include <QTimer>

#include <unistd.h>

namespace {

void probeTheStart()
{
    const QString out = qEnvironmentVariable("COINHARBOR_START_PROBE");
    if (out.isEmpty())
        return;
    // Posted now, in the application's making: run by the event loop, after
    // all that main() does before it.
    QTimer::singleShot(0, QCoreApplication::instance(), [out] {
        QFile file(out);
        const bool written = file.open(QIODevice::WriteOnly)
                             && file.write(QByteArray::number(QPixmapCache::cacheLimit())) > 0 && file.flush();
        ::_exit(written ? 0 : 3);
    });
}

}   // namespace

Q_COREAPP_STARTUP_FUNCTION(probeTheStart)
