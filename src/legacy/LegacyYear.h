#pragma once
// Reading one legacy year file into a document: the header, the version
// table and the readers of each format.
//
// The caller empties the document's arrays first (ClearAllEntries) or uses a
// new document. The readers append records, set the year settings, and leave
// every count equal to the records kept. Failures are told in message boxes
// (LegacyHost::Tell) and give false: a year that gives false must not be converted.
//
// Every reader is bounded by the bytes of its stream: a count is never trusted
// beyond what the bytes left can hold, and the end of the data ends every loop.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class BinaryReader;
class CoinhrbrData;
class LegacyHost;

namespace Legacy {

struct Header {
    QString magic;
    QString minor;   // MINOR, read before MAJOR
    QString major;
};

// The header: an optional empty string, the magic, two reserved strings,
// MINOR, MAJOR. The stream is left at the body.
Header ReadHeader(BinaryReader &in);

// "Data Level " + major + "." + minor
QString DataLevel(const Header &h);

// The format a header names, as its file-type text ("1", "2", "3", "4",
// "4.1" .. "4.4"); empty when no reader handles it (see VersionMessage).
QString FormatOf(const Header &h);

// The dispatch over a year file's bytes: header, data level, the byte order
// (decided from the body's first integers; "The file could not be read in
// either byte order." when they read in neither), the reader of the version.
// True when the year was read. A version no reader handles is refused with
// the level the header gives on the line under the message, after the file
// `name` when there is one.
bool ReadYear(const QByteArray &bytes, CoinhrbrData &doc, LegacyHost &host, const QString &name = QString());

// How a year file's bytes are read: nothing, with *why in the system's
// words, when the file cannot be opened or read. Unset: read through
// FileToRead, bounded as a year file.
using YearFileRead = std::function<std::optional<QByteArray>(const QString &path, QString *why)>;

// The bytes of the year file at `path`. A read that fails is tried once
// more, and once more again when it was interrupted (EINTR): a file on a
// share or a disk waking up may fail a read and serve the next. Nothing
// (*why saying why the last read failed) once the reads are spent.
std::optional<QByteArray> ReadYearBytes(const QString &path, QString *why, const YearFileRead &read = {});

// The same on a file (ReadYearBytes): "File Open Error" when it cannot be
// read.
bool ReadYear(const QString &path, CoinhrbrData &doc, LegacyHost &host, const YearFileRead &read = {});

}   // namespace Legacy
