#pragma once
// The one place the data file's bytes travel: the open reads them from the
// file the window holds, and every write of a data file (Save, Save As,
// Backup, a conversion's first save) hands its pieces on from here. What
// goes between the disk and the program on the way (a share that answers
// slowly, a read that fails half-way) is met here and nowhere else.

#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class HeldFile;
class WholeFile;
struct ReadBound;

// The whole file `held` holds, from its start, through its own descriptor,
// up to `bound`; the holder keeps the digest of the bytes read (what "the
// same books" means from then on). Null, with *why, when it cannot be read.
// The bytes travel as a carried job (platform/Transit.h): off the window's
// thread, with the progress shown, where the program's carrier runs it.
// Null with *stoppedByUser set when the user stopped them.
std::shared_ptr<const WholeFile> ReadDataFileBytes(HeldFile &held, const ReadBound &bound, QString *why,
                                                   bool *stoppedByUser = nullptr);

// Writes the pieces of a data file's text to `path` (WriteFileWhole); with
// WriteOptions::carried, off the window's thread as the read goes.
WriteResult WriteDataFileBytes(const QString &path, const QList<QByteArray> &pieces, const WriteOptions &options);
