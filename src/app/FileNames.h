#pragma once
// File names as the system hands them to the program: bytes. A name is used
// only when its bytes read as text and that text gives the same bytes back;
// any other name would reach a file of another name (each byte that does not
// read becomes U+FFFD), so it is refused and named in a message instead.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The name made absolute against the current folder, byte for byte (the
// current folder's own name need not read as text either); a name that reads
// as text comes back cleaned of "." and "..".
QByteArray AbsoluteFileName(const QByteArray &name);

// The text of a name whose bytes come back the same from it; nothing otherwise.
std::optional<QString> DecodedFileName(const QByteArray &name);

// A name as a person can read it: what reads as text stays, every byte that
// does not is shown as \xNN.
QString ShownFileName(const QByteArray &name);

struct SortedFileNames {
    QStringList usable;          // in the order given
    QList<QByteArray> refused;   // names whose bytes do not read as text
};
SortedFileNames SortFileNames(const QList<QByteArray> &names);

// "File Open Error" with a line for each refused name, saying why.
QString RefusedNamesMessage(const QList<QByteArray> &refused);
// Shows that message (nothing when no name was refused).
void SayRefused(const QList<QByteArray> &refused);
