#include "datafile/DocumentFileRules.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/StatementSides.h"
#include "platform/DataFileTransfer.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/MessageHost.h"
#include "platform/SystemError.h"
#include "platform/Transit.h"
#include "platform/WithReason.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <tuple>

namespace DocumentFileRules {

QString TitleForFile(const QFileInfo &f)
{
    QString title = f.fileName();
    if (title.endsWith(QLatin1String(".xml")))
        title.chop(4);
    return title;
}

namespace {

QString unsavedChangesName(const QString &base, const QDateTime &when, int n)
{
    QString name = base + QStringLiteral(" (unsaved ") + when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm"))
        + QStringLiteral(")");
    if (n > 1)
        name += QLatin1Char(' ') + QString::number(n);
    return name + QStringLiteral(".xml");
}

}   // namespace

QString UnsavedChangesFileName(const QString &base, const QDateTime &when, int n, long nameMax)
{
    const QString name = unsavedChangesName(base, when, n);
    if (QFile::encodeName(name).size() <= nameMax)
        return name;
    const long room = nameMax - long(QFile::encodeName(unsavedChangesName(QString(), when, n)).size());
    return unsavedChangesName(CutToBytes(base, room).trimmed(), when, n);
}

FilePermissions UnsavedChangesPermissions(const FilePermissions &dataFile)
{
    // The owner may always read them: a copy nobody can open keeps nothing.
    const int mode = dataFile.known() ? (dataFile.mode & 0600) | 0400 : 0600;
    return {mode, -1};
}

UnsavedChangesFile WriteUnsavedChangesFile(const QString &folder, const QString &base, const QDateTime &when,
                                           const std::function<WriteResult(const QString &path)> &write)
{
    // A link counts, even one to nothing: a new file never takes its name.
    auto taken = [](const QString &path) {
        const QFileInfo f(path);
        return f.exists() || f.isSymLink();
    };
    UnsavedChangesFile out;
    const long nameMax = FolderNameLimit(folder);
    for (int n = 1; n <= 100; ++n) {
        const QString path = QDir(folder).filePath(UnsavedChangesFileName(base, when, n, nameMax));
        if (taken(path))
            continue;
        const WriteResult written = write(path);
        if (written.ok()) {
            out.path = path;
            out.failure.clear();
            return out;
        }
        out.failure = written.error;
        if (!taken(path))
            break;
    }
    return out;
}

bool IsUnsavedChangesStem(const QString &base, const QString &stem, long nameMax)
{
    static const QRegularExpression whole(
        QStringLiteral("^(.*) \\(unsaved \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\)( [0-9]+)?\\.xml$"));
    static const QRegularExpression digest(QStringLiteral("^(.+)~[0-9a-f]{8}$"));
    auto bytes = [](const QString &text) { return long(QFile::encodeName(text).size()); };
    // The base whole, or as much of its start as the folder takes with the
    // rest of the name (as the name is made).
    if (const QRegularExpressionMatch m = whole.match(stem); m.hasMatch()) {
        const QString taken = m.captured(1);
        return taken == base || taken == CutToBytes(base, nameMax - (bytes(stem) - bytes(taken))).trimmed();
    }
    // A name too long for a temporary name beside it: as much of its start
    // as fits (TemporaryStem), then a digest of it all.
    if (const QRegularExpressionMatch m = digest.match(stem); m.hasMatch()) {
        const QString start = m.captured(1);
        const QString named = base + QStringLiteral(" (unsaved ");
        // The longest stem the folder gives; a character of several bytes
        // at the cut gives up to three less.
        const long longest = bytes(TemporaryStem(QString(nameMax, u'x'), nameMax));
        return bytes(stem) <= longest && bytes(stem) > longest - 4
            && (start.startsWith(named) || named.startsWith(start) || base.startsWith(start));
    }
    return false;
}

bool IsNumericTitle(const QString &title)
{
    bool ok = false;
    const qlonglong v = title.toLongLong(&ok);
    return ok && QString::number(v) == title;
}

QString DataLevelText(int major, int minor)
{
    return QStringLiteral("Data Level %1.%2").arg(major).arg(minor);
}

bool IsNewerDataLevel(int fileMajor, int fileMinor, int programMajor, int programMinor)
{
    return fileMajor > programMajor || (fileMajor == programMajor && fileMinor > programMinor);
}

QFileInfo XmlFileBeside(const QFileInfo &legacy)
{
    return QFileInfo(legacy.dir().filePath(legacy.fileName() + QStringLiteral(".xml")));
}

QFileInfo OldNameFor(const QFileInfo &legacy)
{
    return QFileInfo(legacy.dir().filePath(QStringLiteral("Old ") + legacy.fileName()));
}

WriteTarget ChooseWriteTarget(bool fileGiven, bool hasXmlData, const QFileInfo &dataFile)
{
    if (fileGiven)
        return WriteTarget::Given;
    const bool hasDataFile = !dataFile.filePath().isEmpty();
    if (hasXmlData)
        return hasDataFile ? WriteTarget::OwnFile : WriteTarget::NoFileName;
    if (!hasDataFile)
        return WriteTarget::AskUser;
    // Asked at Save, off the window's thread: the books may be on a share
    // that hangs. A look that gets no answer is no folder: the conversion's
    // own write then meets the share, and says so.
    const QString path = dataFile.filePath();
    const bool folder = CarryLook<bool>(dataFile.fileName(), [path](Transit &) {
                            LookedAtByName(path);
                            return QFileInfo(path).isDir();
                        }).value_or(false);
    return folder ? WriteTarget::Folder : WriteTarget::ConvertLegacy;
}

WriteCheck CheckWritable(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (IsLocked(path) || !info.isFile()) {
            if (error)
                *error = NotAFileReason(path).value_or(QStringLiteral("it is marked read-only"));
            return WriteCheck::ReadOnly;
        }
        // The system's own reason first (a read-only file system, a file
        // marked immutable): the open below would give it less plainly.
        if (const QString denied = WriteDenial(path); !denied.isEmpty()) {
            if (error)
                *error = denied;
            return WriteCheck::CannotOpen;
        }
        // Opened for reading and writing, never truncated.
        if (const int code = OpenToWriteError(path); code != 0) {
            if (error)
                *error = SystemErrorText(code);
            return WriteCheck::CannotOpen;
        }
        return WriteCheck::Ok;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        if (error)
            *error = QStringLiteral("No such folder");
        return WriteCheck::CannotCreate;
    }
    if (const QString denied = WriteDenial(path); !denied.isEmpty()) {
        if (error)
            *error = denied;
        return WriteCheck::CannotCreate;
    }
    return WriteCheck::Ok;
}

QString YearLeftOut(const xmlDataDocument &xml)
{
    // The year the document holds (Year 0: none loaded) must be in the text.
    // A year the data-file object could not take (one outside the years a
    // file keeps) would otherwise be lost with a save that says it succeeded.
    if (xml.parent && xml.parent->Year != 0 && !xml.YearsHeld().contains(xml.parent->Year)) {
        QString why = QStringLiteral("the year %1 would be left out of the file").arg(xml.parent->Year);
        if (!IsHeldYear(xml.parent->Year))
            why += QStringLiteral(", which keeps only the years %1 to %2").arg(kFirstHeldYear).arg(kLastHeldYear);
        return why;
    }
    // Without a document the text would be empty: a file that opens no more.
    if (!xml.hasDocument())
        return QStringLiteral("there is no data to save in this document yet");
    return QString();
}

namespace {

const QString kOnDiskAsItWas = QStringLiteral("The file on disk is as it was");
const QString kChangesStillHere = QStringLiteral(", and the changes are still in this window: to keep them, ");

// A cause and the sentence after it, each a sentence of its own.
QString thenSentence(const QString &cause, const QString &sentence)
{
    const QString first = cause.trimmed();
    if (first.isEmpty())
        return sentence;
    const QChar last = first.back();
    const bool ended = last == u'.' || last == u'!' || last == u'?';
    return first + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + sentence;
}

}   // namespace

QString SaveFailedMessage(const QString &message, const QString &cause, bool changesKept)
{
    // A failed save never touches the file it was to replace (it writes a
    // new file beside it), so saying so and naming the way on costs nothing.
    QString kept = kOnDiskAsItWas;
    if (changesKept)
        kept += kChangesStillHere + QStringLiteral("save them in another place with File > Save As");
    return WithReason(message, thenSentence(cause, kept));
}

QString TooLargeToSaveMessage(const QString &reason)
{
    return WithReason(QStringLiteral("Nothing was saved: the data file would be larger than this program opens."),
                      thenSentence(reason, kOnDiskAsItWas + kChangesStillHere
                                       + QStringLiteral("export each changed year (File > Select Year ..., then "
                                                        "File > Export all ...) into exchange files, which a new "
                                                        "data file can import")));
}

namespace {

// What a save says when the notes of which statement record booked each
// entry are not kept at `path`, and why.
QString notesNotKept(const QString &path, const QString &why)
{
    return QStringLiteral("Which statement record booked each entry was not kept in %1: %2. The next import "
                          "of a statement may offer a record booked already again.")
        .arg(QDir::toNativeSeparators(path), why);
}

// The year of the books an entry dated in that month of that calendar
// year is in (the inverse of CoinhrbrData::CalendarYearOf).
int booksYearOf(const SideEntry &e, int startMonth)
{
    return e.month < startMonth ? e.year - 1 : e.year;
}

// The notes of entries the books no longer hold go as the books are
// written: an entry deleted, or edited since, frees its sides, and a note
// left of it would be taken by an entry typed alike later. Each note is
// set against the year of its entry's date, one entry standing for one
// note as the import takes them: the year shown as the window holds it,
// any other as the file holds it. The notes of a year the file does not
// hold, or that could not be read, are kept.
void keepNotesOfEntriesHeld(xmlDataDocument &xml, CoinhrbrData &doc)
{
    StatementSides &notes = doc.StatementNotes;
    if (notes.isEmpty() || doc.Year == 0 || doc.StartMonth < 1)
        return;
    const QList<int> held = xml.YearsHeld();
    QSet<int> others;
    for (const HeldSide &s : notes.held()) {
        const int year = booksYearOf(s.entry, doc.StartMonth);
        if (year != doc.Year && held.contains(year))
            others.insert(year);
    }
    QList<Transaction> entries;
    for (int i = 1; i <= doc.EntryCount; ++i)
        entries.append(doc.Ledger[i]);
    QSet<int> read {doc.Year};
    if (!others.isEmpty()) {
        // What a year's reading finds wrong is said when that year is
        // shown, never by a save.
        KeptMessagesHost quiet;
        for (const int year : std::as_const(others)) {
            // A scratch document: reading a year never empties the one shown.
            CoinhrbrData scratch;
            if (!xml.getYear(scratch, year))
                continue;
            read.insert(year);
            for (int i = 1; i <= scratch.EntryCount; ++i)
                entries.append(scratch.Ledger[i]);
        }
    }
    // How many entries of each kind stand for a note of the account: those
    // of its fields that move it.
    std::map<std::tuple<int, int, int, int, int, qint64, QString, int>, int> free;
    const auto key = [](const SideEntry &e, int account) {
        return std::make_tuple(e.year, e.month, e.day, e.from, e.to, e.amount.totalCents(), e.description, account);
    };
    for (const Transaction &t : std::as_const(entries)) {
        const auto count = [&](int account) {
            Money side;
            CoinhrbrData::ApplyBalanceStep(side, t, account);
            if (side != Money())
                ++free[key(SideEntry::Of(t), account)];
        };
        count(t.AccountNo);
        if (t.ToAccount != t.AccountNo)
            count(t.ToAccount);
    }
    notes.keepOnly([&](const HeldSide &s) {
        if (!read.contains(booksYearOf(s.entry, doc.StartMonth)))
            return true;
        const auto at = free.find(key(s.entry, s.account));
        if (at == free.end() || at->second == 0)
            return false;
        --at->second;
        return true;
    });
}

// The notes of books whose notes could not be read when they were opened,
// read again before the books are written: read now, those on disk are
// taken in after the window's own, and the notes are whole again; still
// unreadable, why, and the notes are written nowhere by this write: the
// window holds only its own, and written they would stand for every note
// the books have. The window's own come first, so that where both hold one
// entry's side the window's stands (keepNotesOfEntriesHeld keeps the first
// notes of a side); the lines on disk that do not read go on as they are.
QString takeInNotesLeftUnread(CoinhrbrData &doc)
{
    if (doc.StatementNotesToRead.isEmpty())
        return QString();
    QString why;
    const std::optional<StatementSides> onDisk = ReadStatementSidesCarried(doc.StatementNotesToRead, &why);
    if (!onDisk)
        return why.isEmpty() ? QStringLiteral("it cannot be read") : why;
    // Their lines after the window's, the header once.
    const QByteArray disk = onDisk->bytes();
    if (const std::optional<StatementSides> both =
            StatementSides::FromBytes(doc.StatementNotes.bytes() + disk.mid(disk.indexOf('\n') + 1)))
        doc.StatementNotes = *both;
    doc.StatementNotesToRead.clear();
    doc.StatementNotesUnread = why;
    return QString();
}

}   // namespace

WriteResult WriteDataFile(xmlDataDocument &xml, const QString &path, const WriteOptions &options,
                          PastReadBound pastBound, const QByteArray &after)
{
    WriteResult result;
    if (const QString leftOut = YearLeftOut(xml); !leftOut.isEmpty()) {
        result.failure = WriteResult::Failure::Create;
        result.error = QStringLiteral("nothing was written: ") + leftOut;
        return result;
    }
    // The pieces the data-file object holds go to the file one by one: a
    // large file is never put together in memory a second time.
    QList<QByteArray> pieces;
    if (!xml.outputPieces(pieces)) {
        result.failure = WriteResult::Failure::Write;
        result.error = QStringLiteral("the data could not be put together");
        return result;
    }
    if (!after.isEmpty())
        pieces.append(after);
    // A copy (Backup, Save As) is as private as the data file it is made from.
    WriteOptions written = options;
    if (!written.madeFrom.known() && xml.parent)
        written.madeFrom = xml.parent->DataFilePermissions();
    // A data file the program would refuse to open is never written: the
    // books would no longer open in the program that wrote them.
    if (pastBound == PastReadBound::Refuse)
        written.readBack = &ReadBounds::DataFile;
    result = WriteDataFileBytes(path, pieces, written);
    // The books' notes of which statement record holds each side go with
    // every copy of the books, and only once the books themselves are there.
    if (result.ok() && xml.parent) {
        QString why;
        if (const QString unread = takeInNotesLeftUnread(*xml.parent); !unread.isEmpty()) {
            why = notesNotKept(StatementSidesPath(path),
                               QFileInfo(xml.parent->StatementNotesToRead).absoluteFilePath()
                                       == QFileInfo(path).absoluteFilePath()
                                   ? QStringLiteral("the file there cannot be read (%1), and is left as it is")
                                         .arg(unread)
                                   : QStringLiteral("those beside %1 cannot be read (%2), and none are written "
                                                    "until they can be")
                                         .arg(QDir::toNativeSeparators(xml.parent->StatementNotesToRead), unread));
        } else {
            keepNotesOfEntriesHeld(xml, *xml.parent);
            WriteOptions beside;
            beside.newFileOnly = options.newFileOnly;
            beside.madeFrom = written.madeFrom;
            why = WriteStatementSides(path, xml.parent->StatementNotes, beside);
        }
        if (!why.isEmpty())
            result.notice += (result.notice.isEmpty() ? QString() : QStringLiteral("\n")) + why;
    }
    return result;
}

namespace {
const QString kStatementSidesEnding = QStringLiteral(".statements");
}

QString StatementSidesPath(const QString &dataFile)
{
    return dataFile + kStatementSidesEnding;
}

QString DataFileOfStatementSides(const QString &notes)
{
    return notes.endsWith(kStatementSidesEnding) && notes.size() > kStatementSidesEnding.size()
        ? notes.chopped(kStatementSidesEnding.size())
        : QString();
}

std::optional<StatementSides> ReadStatementSides(const QString &dataFile, QString *why, NotesFolder folder)
{
    if (why)
        why->clear();
    const QString path = StatementSidesPath(dataFile);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return StatementSides();
    QString unread;
    const std::optional<QByteArray> bytes = folder == NotesFolder::Own
        ? ReadOwnFileToRead(path, ReadBounds::StatementSides, &unread)
        : ReadFileToRead(path, ReadBounds::StatementSides, &unread);
    if (!bytes) {
        if (why)
            *why = unread;
        return std::nullopt;
    }
    qsizetype bad = 0;
    std::optional<StatementSides> out = StatementSides::FromBytes(*bytes, &bad);
    if (!out) {
        if (why)
            *why = QStringLiteral("it holds no such record");
        return std::nullopt;
    }
    if (bad > 0 && why)
        *why = bad == 1 ? QStringLiteral("one of its lines is damaged")
                        : QStringLiteral("%1 of its lines are damaged").arg(bad);
    return out;
}

std::optional<StatementSides> ReadStatementSidesCarried(const QString &dataFile, QString *why, NotesFolder folder)
{
    struct Read {
        std::optional<StatementSides> sides;
        QString why;
    };
    const std::optional<Read> read = CarryLook<Read>(QFileInfo(StatementSidesPath(dataFile)).fileName(),
                                                     [dataFile, folder](Transit &) {
                                                         Read made;
                                                         made.sides = ReadStatementSides(dataFile, &made.why, folder);
                                                         return made;
                                                     });
    if (why)
        // A sentence of its own: a reason goes on in the sentence that says it.
        *why = read ? read->why : UnreachableText(StatementSidesPath(dataFile)).chopped(1);
    return read ? read->sides : std::nullopt;
}

QString WriteStatementSides(const QString &dataFile, const StatementSides &sides, const WriteOptions &options,
                            NotesFolder folder)
{
    const QString path = StatementSidesPath(dataFile);
    const QFileInfo there(path);
    const auto notKept = [&path](const QString &why) { return notesNotKept(path, why); };
    if (there.isSymLink())
        return notKept(QStringLiteral("it is a link, which is not written through"));
    if (!there.exists() && sides.isEmpty())
        return QString();
    if (there.exists()) {
        // What cannot be read is somebody's: never replaced whole.
        QString why;
        if (!ReadStatementSidesCarried(dataFile, &why, folder))
            return notKept(QStringLiteral("the file there cannot be read (%1), and is left as it is").arg(why));
    }
    WriteOptions options2 = options;
    options2.readBack = &ReadBounds::StatementSides;
    const WriteResult r = WriteFileWhole(path, sides.bytes(), options2);
    return r.ok() ? QString() : notKept(r.error);
}

}   // namespace DocumentFileRules
