#pragma once
// The rules of opening and writing a document's data file that need no
// window: the window title taken from a file, the newer-data-level test, the
// choice of the file a write goes to, the check that a file can be written,
// and the write itself (a temporary file that then replaces the target).

#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class StatementSides;
class xmlDataDocument;

namespace DocumentFileRules {

// The window title for an adopted data file: its name without a final ".xml".
QString TitleForFile(const QFileInfo &f);

// A title that reads as a number and writes back as the same text ("2006",
// "17"); "2006a", "02006", "" and "+5" are no numbers. Such a title (a year
// file of a legacy multi-year folder) is replaced by "Coinharbor Data".
bool IsNumericTitle(const QString &title);

// The name of the new file that keeps a document's unsaved changes when the
// program is ended from outside, for a data file named `base` (its name less
// a final ".xml"), made at `when`: "Books (unsaved 2026-12-14 10.31).xml",
// and for the n-th try (n > 1) "Books (unsaved 2026-12-14 10.31) n.xml". In
// a folder whose names take at most nameMax bytes, a name that would be
// longer keeps only as much of the base's start as fits.
QString UnsavedChangesFileName(const QString &base, const QDateTime &when, int n, long nameMax = 255);

// A new file keeping unsaved changes, under the first free name of the
// first 100 that UnsavedChangesFileName gives in `folder`: `write` makes it
// at a path, as a new file only. A name taken before or while the bytes go
// in passes to the next; any other failure ends the search. Logs nothing,
// so a thread of its own may call it.
struct UnsavedChangesFile {
    QString path;      // the file written; empty when none was
    QString failure;   // the system's reason then; empty when every name was taken
};
UnsavedChangesFile WriteUnsavedChangesFile(const QString &folder, const QString &base, const QDateTime &when,
                                           const std::function<WriteResult(const QString &path)> &write);
// The permission bits of a file keeping unsaved changes (the end signals'
// rescue, a recovery copy, a copy the offer moves out): the user's alone,
// 0600, or the data file's where they are stricter (`dataFile` unknown:
// 0600); no group of its own.
FilePermissions UnsavedChangesPermissions(const FilePermissions &dataFile);

// Whether `stem` (the part of a temporary name taken from its target's name,
// TemporaryStem) may be that of a file keeping unsaved changes of the data
// file named `base`: a name UnsavedChangesFileName gives for any minute, its
// base cut to fit a folder whose names take at most nameMax bytes, or the
// start of such a name with a digest.
bool IsUnsavedChangesStem(const QString &base, const QString &stem, long nameMax = 255);

// "Data Level " + major + "." + minor
QString DataLevelText(int major, int minor);

// The file was written by a newer program: a greater major version, or the
// same major version and a greater minor version.
bool IsNewerDataLevel(int fileMajor, int fileMinor, int programMajor, int programMinor);

// The XML file that takes over from a legacy data file on its first save: the
// legacy file's name followed by ".xml", in the same folder.
QFileInfo XmlFileBeside(const QFileInfo &legacy);
// The name the legacy file then keeps: "Old " + its name, in the same folder.
QFileInfo OldNameFor(const QFileInfo &legacy);

// Where writeXML writes, decided in this order.
enum class WriteTarget {
    Given,           // a file was given: that file
    OwnFile,         // the document's data file (it has a data-file object)
    NoFileName,      // a data-file object but no data file: nothing is written
    Folder,          // no data-file object and the data file is a folder: nothing
    ConvertLegacy,   // no data-file object, a (legacy) data file: XmlFileBeside it
    AskUser,         // neither: a file chosen in a save dialog
};
WriteTarget ChooseWriteTarget(bool fileGiven, bool hasXmlData, const QFileInfo &dataFile);

// The check before writing to a file, without creating or emptying it.
enum class WriteCheck {
    Ok,
    ReadOnly,       // the lock flag is set (or the file is not writable)
    CannotOpen,     // the file exists but cannot be opened for writing
    CannotCreate,   // the file does not exist and its folder cannot take it
};
WriteCheck CheckWritable(const QString &path, QString *error = nullptr);

// Why the data-file object's text would leave out a year it holds: it has
// no year at all, or the year its document holds is not among its years.
// Empty when it is whole.
QString YearLeftOut(const xmlDataDocument &xml);

// What a save that failed says: its message, and under it the cause the
// system gave, that the file on disk is as it was and, while the window
// holds changes, that they are still there and how to keep them.
QString SaveFailedMessage(const QString &message, const QString &cause, bool changesKept);

// What a save refused as too large says (WriteResult::Failure::TooLarge,
// its reason the writer's): that nothing was saved, the size and the bound,
// and the way on that loses nothing.
QString TooLargeToSaveMessage(const QString &reason);

// Writes the data-file object's whole text to path (see WriteFileWhole, which
// refuses a locked file or another window's data file). A text that would
// leave out a year (YearLeftOut) is refused as a file that cannot be
// created, and one larger than a data file may be to open again
// (ReadBounds::DataFile) as Failure::TooLarge, before anything is written; on
// any failure the file at path is as it was. Every save, Save As, Backup,
// conversion and import writes through here; the changes kept when the
// program is ended from outside too, as a new file only (options), and with
// PastReadBound::Write: nobody is there to export the changes then, and a
// file the program will not open still holds them where refusing loses them.
// `after`: bytes written after the data's end (a note of where the books
// came from, as a comment, which the reader passes over).
enum class PastReadBound { Refuse, Write };
WriteResult WriteDataFile(xmlDataDocument &xml, const QString &path, const WriteOptions &options = {},
                          PastReadBound pastBound = PastReadBound::Refuse, const QByteArray &after = {});

// Which statement record holds each side of the books' entries
// (document/StatementSides.h) is kept beside the data file, in the file of
// its name and ".statements" ("Books.xml.statements"): every reader of the
// data file, the program's earlier versions included, reads the data file
// as ever. WriteDataFile writes it with every copy of the books. Books
// whose notes could not be read when they were opened
// (CoinhrbrData::StatementNotesToRead) hold only the window's own: a write
// of them reads those on disk again first and takes them in; while they
// still cannot be read, it writes no notes anywhere (the file there is left
// as it is, a copy's gets none) and says so: written, the window's alone
// would stand for every note the books have.
QString StatementSidesPath(const QString &dataFile);
// The data file whose notes are at `notes` (a name StatementSidesPath
// gives); empty for any other name.
QString DataFileOfStatementSides(const QString &notes);
// Where the notes are read: beside a data file wherever it is, or in a
// folder of the user's own (a recovery copy's), where only the user's own
// regular file is read, never through a link.
enum class NotesFolder { Any, Own };
// The notes kept beside the data file at `dataFile`: none when there is no
// such file; nothing, with `why`, when what is there cannot be read as
// notes (lines that do not read are counted in `why` and kept).
std::optional<StatementSides> ReadStatementSides(const QString &dataFile, QString *why,
                                                 NotesFolder folder = NotesFolder::Any);
// The same, made as a look at a file that may hang on a share is
// (CarryLook): off the window's thread where looks are carried, so a share
// that does not answer holds no window; a read that gets no answer in time
// gives nothing, the share said to be out of reach. The books' open reads
// their notes so, and so does every write of them (WriteStatementSides).
std::optional<StatementSides> ReadStatementSidesCarried(const QString &dataFile, QString *why,
                                                        NotesFolder folder = NotesFolder::Any);
// Writes `sides` beside the data file just written at `dataFile`, with
// `options`' permissions: nothing when there are none and no such file
// yet. A file there that cannot be read as notes, and a link, are left as
// they are. Empty, or what was not kept and why.
QString WriteStatementSides(const QString &dataFile, const StatementSides &sides, const WriteOptions &options,
                            NotesFolder folder = NotesFolder::Any);

}   // namespace DocumentFileRules
