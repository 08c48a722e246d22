#include "platform/DataFileTransfer.h"

#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/WholeFile.h"

std::shared_ptr<const WholeFile> ReadDataFileBytes(HeldFile &held, const ReadBound &bound, QString *why)
{
    FileToRead file;
    if (!file.openToRead(held, bound)) {
        if (why)
            *why = file.why();
        return nullptr;
    }
    std::shared_ptr<const WholeFile> whole = WholeFile::read(file);
    if (!whole) {
        if (why)
            *why = file.errorString();
        return nullptr;
    }
    held.setDigest(ContentDigest::of(whole->bytes()));
    return whole;
}

WriteResult WriteDataFileBytes(const QString &path, const QList<QByteArray> &pieces, const WriteOptions &options)
{
    return WriteFileWhole(path, pieces, options);
}
