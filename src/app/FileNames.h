#pragma once
// File names as the system hands them to the program: bytes. A name is used
// only when its bytes read as text and that text gives the same bytes back;
// any other name would reach a file of another name (each byte that does not
// read becomes U+FFFD), so it is refused and named in a message instead. So
// is a name with a NUL byte inside (the system would read it only up to the
// NUL: another file's name) and a name longer than the system's limit for a
// path, which no file can have.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <climits>
#include <optional>

// The name made absolute against the current folder, byte for byte (the
// current folder's own name need not read as text either); a name that reads
// as text comes back cleaned of "." and "..".
QByteArray AbsoluteFileName(const QByteArray &name);

// The longest name a file can have: the system's limit for a path.
constexpr qsizetype kLongestFileName = PATH_MAX;

// The text of a usable name, whose bytes come back the same from it; nothing
// otherwise.
std::optional<QString> DecodedFileName(const QByteArray &name);
// Why a name is not usable; empty for a usable one.
QString NameRefusal(const QByteArray &name);

// A name as a person can read it: what reads as text stays, every byte that
// does not is shown as \xNN.
QString ShownFileName(const QByteArray &name);

struct SortedFileNames {
    QStringList usable;          // in the order given
    QList<QByteArray> refused;   // names that are not usable
};
SortedFileNames SortFileNames(const QList<QByteArray> &names);

// "File Open Error" with a line for each of the first few refused names,
// saying why, and a last line with how many more there are.
constexpr int kRefusedNamesShown = 5;
QString RefusedNamesMessage(const QList<QByteArray> &refused);
// Shows that message (nothing when no name was refused).
void SayRefused(const QList<QByteArray> &refused);
