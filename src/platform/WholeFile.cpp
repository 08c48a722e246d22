#include "platform/WholeFile.h"

#include <QSaveFile>

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // No direct-write fallback: a folder that cannot take the temporary file
    // fails the write instead of writing the target in place.
    file.setDirectWriteFallback(false);
    auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // commit() does not report a failed write of the last buffered bytes:
    // every byte must have left the buffer before the replace.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
