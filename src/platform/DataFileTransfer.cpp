#include "platform/DataFileTransfer.h"

#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

std::shared_ptr<const WholeFile> ReadDataFileBytes(HeldFile &held, const ReadBound &bound, QString *why,
                                                   bool *stoppedByUser)
{
    if (stoppedByUser)
        *stoppedByUser = false;
    FileToRead file;
    if (!file.openToRead(held, bound)) {
        if (why)
            *why = file.why();
        return nullptr;
    }
    std::shared_ptr<const WholeFile> whole;
    Transit transit(Transit::Kind::Read, QFileInfo(held.path()).fileName(), file.size());
    Carry(transit, [&](Transit &t) { whole = WholeFile::read(file, &t); });
    if (!whole) {
        if (stoppedByUser)
            *stoppedByUser = transit.stoppedByUser();
        if (why)
            *why = transit.stopped() && !transit.stoppedByUser() ? EndingReason() : file.errorString();
        return nullptr;
    }
    held.setDigest(ContentDigest::of(whole->bytes()));
    return whole;
}

WriteResult WriteDataFileBytes(const QString &path, const QList<QByteArray> &pieces, const WriteOptions &options)
{
    return WriteFileWhole(path, pieces, options);
}
