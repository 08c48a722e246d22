#pragma once
// The books held as a window holds them once it has read them, and the
// write that replaces them as Save makes it.

#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The file at `path` held, with the digest of `bytes`, the books the
// window read from it. None when it cannot be held.
inline std::unique_ptr<HeldFile> HoldRead(const QString &path, const QByteArray &bytes)
{
    std::unique_ptr<HeldFile> held = HeldFile::Hold(path);
    if (held)
        held->setDigest(ContentDigest::of(bytes));
    return held;
}

// A write that replaces the version `held` knows and no other: the file at
// the name must have its stamp, and its bytes where the stamp cannot tell.
inline WriteOptions ReplacingHeld(const HeldFile &held)
{
    WriteOptions options;
    options.replaces = held.version();
    options.replacesDigest = held.digest();
    return options;
}

// Save's write of `bytes` over the books `held` at `path`: it replaces
// only the version held, travels as a carried job, and hands the file it
// wrote to `written`. The lock flag is the caller's: this makes no call
// of its own on the books.
inline WriteResult WriteAsSave(const HeldFile &held, const QString &path, const QByteArray &bytes,
                               std::unique_ptr<HeldFile> &written)
{
    WriteOptions options = ReplacingHeld(held);
    options.carried = true;
    options.written = &written;
    return WriteFileWhole(path, bytes, options);
}
