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
    // The read is the job's own: it may be left to a share that hangs.
    struct Read {
        FileToRead file;
        std::shared_ptr<const WholeFile> whole;
        QString error;
    };
    auto read = std::make_shared<Read>();
    if (!read->file.openToRead(held, bound)) {
        if (why)
            *why = read->file.why();
        return nullptr;
    }
    auto transit = std::make_shared<Transit>(Transit::Kind::Read, QFileInfo(held.path()).fileName(), read->file.size());
    Carry(transit, [read](Transit &t) {
        read->whole = WholeFile::read(read->file, &t);
        if (!read->whole)
            read->error = read->file.errorString();
    });
    // An abandoned read (stopped while the share does not answer) is the
    // user's stop: nothing is opened.
    const std::shared_ptr<const WholeFile> whole = transit->abandoned() ? nullptr : read->whole;
    if (!whole) {
        if (stoppedByUser)
            *stoppedByUser = transit->stoppedByUser();
        if (why)
            *why = transit->stopped() && !transit->stoppedByUser() ? EndingReason() : read->error;
        return nullptr;
    }
    held.setDigest(ContentDigest::of(whole->bytes()));
    return whole;
}

WriteResult WriteDataFileBytes(const QString &path, const QList<QByteArray> &pieces, const WriteOptions &options)
{
    return WriteFileWhole(path, pieces, options);
}
