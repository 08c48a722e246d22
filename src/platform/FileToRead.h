#pragma once
// The one way the program opens a file from outside for reading: a data
// file, a legacy year, an exchange file, a QIF statement, the preferences and
// settings files, every file the bench tool reads.
//
// A name handed to the program need not name a file. A named pipe blocks an
// open until somebody writes to it, for good when nobody does; a device such
// as /dev/zero never ends, and read whole it takes the machine's memory. So
// only a regular file is ever opened for reading: the name is looked at first
// (links followed), and the file is opened without waiting (O_NONBLOCK) and
// looked at again through its descriptor, so that a name swapped for a pipe
// or a device in between is refused as well. Anything else is refused with
// the reason in words ("it is a named pipe, not a file").
//
// A file is read only up to the size it had when it was opened: one that
// grows while it is read never makes a read longer than that, and a file
// larger than the bound its reader states is refused before anything is read.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>
#include <optional>

class FileToRead : public QFile {
public:
    static constexpr qint64 kNoBound = std::numeric_limits<qint64>::max();

    FileToRead() = default;
    ~FileToRead() override;

    // Opens the file at `path` for reading. False, with why() saying why in
    // the system's words or ours, when the name holds a NUL byte, names no
    // regular file, names a file larger than `bound` bytes, or the file
    // cannot be opened.
    bool openToRead(const QString &path, qint64 bound = kNoBound);
    const QString &why() const { return m_why; }

    // The size the file had when it was opened: reads end there.
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    bool refuse(const QString &why);

    qint64 m_size = 0;
    QString m_why;
};

// The whole file at `path`, read through FileToRead: nothing, with *why (may
// be null), when it cannot be opened or read.
std::optional<QByteArray> ReadFileToRead(const QString &path, qint64 bound = FileToRead::kNoBound,
                                         QString *why = nullptr);

// Why a name holding a NUL byte is refused: the system would read it only up
// to the NUL, and so open another file.
QString NulInNameReason();

// A message about a file that could not be read, then the file and why on a
// line of their own (platform/WithReason.h): "File Error", then "/home/a/x.qif: it is a
// named pipe, not a file."
QString FileMessage(const QString &message, const QString &path, const QString &why);
// The same under "File Open Error".
QString FileOpenError(const QString &path, const QString &why);
