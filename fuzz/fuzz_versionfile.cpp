// Fuzz target: the version file as a web server answers it.
//
// The body is read as the version check reads it; the version it names is
// compared with the running one both ways, which can never both be newer.

#include "FuzzCheck.h"
#include "versionfile/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VersionPage page = ReadVersionPage(200, bytes, QStringLiteral("4.4.2"));
    if (!page.newVersion.isEmpty()) {
        const QString running = QStringLiteral("4.4.2");
        fuzzCheck(!(compareVersion(page.newVersion, running) && compareVersion(running, page.newVersion)),
                  "two versions each newer than the other", page.newVersion.toUtf8());
    }
    translateEntities(QString::fromUtf8(bytes));
    return 0;
}
