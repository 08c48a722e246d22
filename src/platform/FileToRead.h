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
// larger than the bound its reader states (ReadBounds below) is refused
// before anything is read, with its size and the bound in words ("it is
// 1.0 GB; a data file of this program is at most 64 MB").
//
// A read answers the end signals (platform/EndSignals.h): it goes in pieces
// and stops, failing with EndingReason(), once such a signal has come, so a
// long read never holds up the end the event loop is to run.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>
#include <optional>

class HeldFile;

// How large a file of one kind may be, and what a refusal calls such a file.
struct ReadBound {
    qint64 bytes;
    const char *kind;   // "a data file of this program"
};

// The bound of every kind of file the program reads, in one place. Each is
// far above anything the program writes or a household's books hold, and
// low enough that the largest file allowed is read and taken in within a
// fraction of a second, in a small multiple of its size in memory (the
// figures: bench/README.md, "The largest files allowed"). A file above its
// bound was picked by mistake or is no file of ours: reading it would only
// freeze the window and take the machine's memory.
namespace ReadBounds {
// Twenty years of 5,000 entries a year is 15 MB; 64 MB holds four times
// that, or 20,000 entries in every one of twenty years.
inline constexpr ReadBound DataFile {qint64(64) << 20, "a data file of this program"};
// A year of an older version: 5,000 entries are 0.9 MB, so 16 MB holds a
// year of some 90,000 entries.
inline constexpr ReadBound LegacyYear {qint64(16) << 20, "a year file of an older version"};
// The accounts, categories or transactions of one year, as large as a data
// file: an exported line is shorter than its record's element in the data
// file (a transactions line by some hundred characters, the element's
// names) unless it names a category, or a category's account, by a text
// longer than that, so the export of any year a data file holds fits (a
// year of 440,000 entries, a data file of 62 MB, is a transactions file of
// 17.4 MB). An export that would pass it is refused before anything is
// written.
inline constexpr ReadBound ExchangeFile {DataFile.bytes, "an exchange file"};
// A bank's statement of a year: 100,000 records are 5 MB.
inline constexpr ReadBound QifStatement {qint64(16) << 20, "a QIF statement"};
// A few lines each.
inline constexpr ReadBound Preferences {qint64(64) << 10, "a preferences file"};
inline constexpr ReadBound Settings {qint64(64) << 10, "a settings file"};
// A line for each window of one end from outside.
inline constexpr ReadBound KeptChangesRecord {qint64(1) << 20, "the record of kept changes"};
// A recovery copy is a data file as Save would write it with a note after
// it: twice a data file's bound holds the largest file allowed grown by a
// day's editing. Its journal is never much larger than its copy (at the
// copy's size the next change makes a whole copy again), its last entry
// aside, which may be as large as the copy's entries.
inline constexpr ReadBound RecoveryCopy {2 * DataFile.bytes, "a recovery copy"};
inline constexpr ReadBound RecoveryJournal {2 * RecoveryCopy.bytes, "the changes kept after a recovery copy"};
// Beside the data file, a line of some 150 bytes for each side a statement
// record holds: 64 MB hold every entry of a data file's bound twice over.
inline constexpr ReadBound StatementSides {DataFile.bytes, "the record of which statement booked each entry"};
}   // namespace ReadBounds

class FileToRead : public QFile {
public:
    static constexpr qint64 kNoBound = std::numeric_limits<qint64>::max();
    static constexpr ReadBound kAnySize {kNoBound, "a file"};

    FileToRead() = default;
    ~FileToRead() override;

    // Opens the file at `path` for reading. False, with why() saying why in
    // the system's words or ours, when the name holds a NUL byte, names no
    // regular file, names a file larger than the bound, or the file cannot
    // be opened.
    bool openToRead(const QString &path, const ReadBound &bound = kAnySize);
    // The same for a file in a folder of the user's own (the recovery
    // copies'): refused as well when the name is a link (never followed,
    // whatever it points to) or the file belongs to another user.
    bool openOwnToRead(const QString &path, const ReadBound &bound = kAnySize);
    // The same for the file held (platform/HeldFile.h), read from its start
    // through its own descriptor: what is read is the file held, whatever
    // has its name by now.
    bool openToRead(const HeldFile &held, const ReadBound &bound = kAnySize);
    // The same in two steps, so the reads may go where a share may hang them:
    // a descriptor of the caller's own on the file held (made anywhere,
    // asking nothing of the file system; -1 with errno when none), then
    // the open through it, which takes it over (refused with that errno
    // when it is -1).
    static int OwnDescriptorOf(const HeldFile &held);
    bool openToRead(int fd, const QString &path, const ReadBound &bound = kAnySize);
    const QString &why() const { return m_why; }

    // A read failed, or stopped for the end signals; errorString() says why.
    bool failed() const { return error() != QFileDevice::NoError || m_stopped || m_readError != 0; }

    // The size the file had when it was opened: reads end there.
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    bool refuse(const QString &why);
    // Closes what is open and forgets the last refusal: the name to open,
    // or nothing, refused, when it holds a NUL byte.
    std::optional<QByteArray> startOpen(const QString &path);
    // Takes over `fd`, open on the file `path` names.
    bool openDescriptor(int fd, const QString &path, const ReadBound &bound);

    qint64 m_size = 0;
    bool m_stopped = false;
    int m_readError = 0;   // the error number of a read that failed
    QString m_why;
};

// The whole file at `path`, read through FileToRead: nothing, with *why (may
// be null), when it cannot be opened or read.
std::optional<QByteArray> ReadFileToRead(const QString &path, const ReadBound &bound = FileToRead::kAnySize,
                                         QString *why = nullptr);
// The same through FileToRead::openOwnToRead.
std::optional<QByteArray> ReadOwnFileToRead(const QString &path, const ReadBound &bound = FileToRead::kAnySize,
                                            QString *why = nullptr);

// Why a file larger than its bound is refused: "it is 1.0 GB; a data file
// of this program is at most 64 MB". Where the two sizes would read alike
// in megabytes, both are given in bytes.
QString TooLargeReason(qint64 size, const ReadBound &bound);

// Why a text of that size is not written as a file of a kind the program
// reads back with that bound: "it would be 70.2 MB; a data file of this
// program is at most 64 MB".
QString TooLargeToReadBackReason(qint64 size, const ReadBound &bound);

// A size in words: "512 bytes", "64 KB", "1.5 MB", "1.0 GB" (of 1,024 each),
// cut, never rounded up, to one decimal where it is no whole number.
QString SizeText(qint64 bytes);

// Why a read stopped: the program was asked to end.
QString EndingReason();

// What the name names (a link followed) when that is no regular file, in
// the words a refused read gives ("it is a named pipe, not a file");
// nothing for a file, or when nothing has the name.
std::optional<QString> NotAFileReason(const QString &path);

// The same for what fstat or stat found.
std::optional<QString> NotAFileReasonOf(unsigned mode);

// Why a name holding a NUL byte is refused: the system would read it only up
// to the NUL, and so open another file.
QString NulInNameReason();

// A message about a file that could not be read, then the file and why on a
// line of their own (platform/WithReason.h): "File Error", then "/home/a/x.qif: it is a
// named pipe, not a file."
QString FileMessage(const QString &message, const QString &path, const QString &why);
// The same under "File Open Error".
QString FileOpenError(const QString &path, const QString &why);
