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

// The same on a file: "File Open Error" when it cannot be opened.
bool ReadYear(const QString &path, CoinhrbrData &doc, LegacyHost &host);

}   // namespace Legacy
