#include "app/RecoveryOffer.h"

#include "app/RecoveredBooks.h"

#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "datafile/DocumentFileRules.h"
#include "document/CoinhrbrData.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/RemoveName.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/Transit.h"
#include "platform/WholeFile.h"
#include "recovery/RecoveryJournal.h"
#include "screenreader/AccessibleNames.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The offer list's column holding each row's place among the notes.
constexpr int kIndexColumn = 3;

// The note closes the copy, after the data file's end, as a comment: the
// copy is a data file like any other, and the note is written with it or
// not at all. The first kind of note named no machine and no version of
// the data file, the second named its machine by its host name alone, and
// both kept the last change as the local time without its offset; all are
// still read.
const QByteArray kNoteStart = QByteArrayLiteral("<!-- Coinharbor recovery copy ");
const QByteArray kNoteEnd = QByteArrayLiteral(" -->");
constexpr int kNoteKind = 3;
constexpr int kFieldsOfKind1 = 7;
constexpr int kFieldsOfKind2 = 10;
constexpr int kFieldsOfKind3 = 11;

QString g_machineIdFile;   // the tests' file naming this machine; empty: the system's

// Every field one word: no blank, no "--" that would end the comment.
QByteArray noteField(const QString &text)
{
    return QUrl::toPercentEncoding(text, "/()", "-");
}

QString fieldOfNote(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// The data file's version as one field: "device.inode.size.written.digest".
QByteArray versionField(const RecoveryNote &note)
{
    if (!note.dataFileWas)
        return QByteArray();
    const FileVersion &v = *note.dataFileWas;
    return QByteArray::number(v.identity.device) + '.' + QByteArray::number(v.identity.inode) + '.'
        + QByteArray::number(v.stamp.size) + '.' + QByteArray::number(v.stamp.modifiedNs) + '.'
        + note.dataFileDigest.toHex();
}

void readVersionField(const QByteArray &field, RecoveryNote &note)
{
    const QList<QByteArray> parts = field.split('.');
    if (parts.size() != 5)
        return;
    bool ok[4] = {};
    FileVersion v;
    v.identity.device = parts[0].toLongLong(&ok[0]);
    v.identity.inode = parts[1].toLongLong(&ok[1]);
    v.stamp.exists = true;
    v.stamp.size = parts[2].toLongLong(&ok[2]);
    v.stamp.modifiedNs = parts[3].toLongLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return;
    note.dataFileWas = v;
    note.dataFileDigest = QByteArray::fromHex(parts[4]);
}

// When process pid started, in the system's own count (the 22nd field of
// its stat line): with the id, it names one run of a program, where an id
// alone is taken again after a restart. Empty when no such process runs.
QString processStarted(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return QString();
    // The fields after the name begin with the third.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

// This machine's boot: a process id and start time name one run of a
// program only within one boot.
QString thisBoot()
{
    static const QString boot = [] {
        QFile id(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.readAll().trimmed()) : QString();
    }();
    return boot;
}

QString thisHost()
{
    static const QString host = QSysInfo::machineHostName();
    return host;
}

// This machine, as it names itself for good: a host name changes with a
// rename or at every start where the network sets it, where the machine id
// stays. Empty where the system gives none.
QString thisMachine()
{
    // Asked by the keeper for each note and by the offer, on either thread.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    static QString file;
    static QString machine;
    const QString wanted = g_machineIdFile.isEmpty() ? QStringLiteral("/etc/machine-id") : g_machineIdFile;
    if (wanted != file) {
        file = wanted;
        QFile id(file);
        machine = id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.read(256).trimmed()) : QString();
    }
    return machine;
}

// Whether the copy was kept by another machine sharing the home folder (a
// home on the network), whose program cannot be asked here. A note of the
// kinds that named no machine id, or one read where there is none, goes by
// the host name.
bool ofOtherMachine(const RecoveryNote &note)
{
    const QString machine = thisMachine();
    if (!note.machine.isEmpty() && !machine.isEmpty())
        return note.machine != machine;
    return !note.host.isEmpty() && note.host != thisHost();
}

// Whether the program of this machine that wrote the copy is still at work
// on it: one of an earlier boot has ended, and within the boot a process id
// names the same run only with its start time.
bool stillRunsHere(const RecoveryNote &note)
{
    if (!note.boot.isEmpty() && note.boot != thisBoot())
        return false;
    return !note.started.isEmpty() && processStarted(note.pid) == note.started;
}

// The folders copies may be in: "Recovery" in the state folder, where they
// go, then in the preferences folder, where they go when that cannot be had.
// Made when missing only for a copy to be written: a look for copies left
// over makes none (an empty folder among the preferences, for nothing).
constexpr int kRecoveryFolders = 2;
OwnFolder recoveryFolder(int choice, MissingFolders missing)
{
    return choice == 0 ? OwnStateFolder(QStringLiteral("Recovery"), missing)
                       : OwnPreferencesFolder(QStringLiteral("Recovery"), missing);
}

// Of those that are there, the ones that are the user's own; why each
// other is not, in `refused`.
QStringList ownRecoveryFolders(QStringList *refused)
{
    QStringList folders;
    for (int choice = 0; choice < kRecoveryFolders; ++choice) {
        const OwnFolder own = recoveryFolder(choice, MissingFolders::Leave);
        if (!own.path.isEmpty())
            folders << own.path;
        else if (!own.refusal.isEmpty())
            *refused << QStringLiteral("A recovery folder is not used: ") + own.refusal;
    }
    return folders;
}

// The time of the copy's last change: the note's, or the copy's own time
// of writing where the note gives none it can read.
QDateTime whenOf(const RecoveryNote &note)
{
    return note.lastChange.isValid() ? note.lastChange : QFileInfo(note.copy).lastModified();
}

// A copy, or its journal, left by an earlier run may be open to others'
// reading: the user's alone before it is read and moved out.
void makePrivate(const QString &path)
{
    FileToRead file;
    if (!file.openOwnToRead(path))
        return;
    struct stat st;
    if (::fstat(file.handle(), &st) == 0) {
        const FilePermissions own = DocumentFileRules::UnsavedChangesPermissions({int(st.st_mode & 07777), -1});
        if (int(st.st_mode & 07777) != own.mode)
            ::fchmod(file.handle(), mode_t(own.mode));
    }
}

// The copy moves to the documents folder under the rescue's kind of name,
// never over a file: its books, every change its journal keeps put in,
// written through the one writer as a new file; then the copy and its
// journal go, unless the journal is damaged or not the copy's own: then
// they stay as they are, for whoever can get more from them.
QString moveToDocuments(const RecoveryNote &note, QString *why)
{
    const QString folder = DocumentsFolder();
    const QString base = note.dataFile.isEmpty() ? QStringLiteral("Coinharbor Data")
                                                 : DocumentFileRules::TitleForFile(QFileInfo(note.dataFile));
    const QDateTime when = whenOf(note);
    // Made private and read off the window's thread: the recovery folder
    // may be in a home folder on a share that hangs.
    struct Read {
        std::optional<QByteArray> books;
        QString why, damage;
        std::optional<StatementSides> notes;
        QString notesUnread;
    };
    const std::optional<Read> read =
        CarryLook<Read>(QFileInfo(note.copy).fileName(), [copy = note.copy](Transit &) {
            makePrivate(copy);
            makePrivate(RecoveryJournalOf(copy));
            makePrivate(DocumentFileRules::StatementSidesPath(copy));
            Read made;
            made.books = RecoveredBooks(copy, &made.why, &made.damage);
            if (made.books)
                made.notes = RecoveredNotes(copy, &made.notesUnread);
            return made;
        });
    if (!read) {
        *why = UnreachableText(note.copy);
        return QString();
    }
    const std::optional<QByteArray> &books = read->books;
    const QString &damage = read->damage;
    if (!books) {
        *why = read->why;
        return QString();
    }
    WriteOptions options;
    options.newFileOnly = true;
    options.madeFrom = DocumentFileRules::UnsavedChangesPermissions(PermissionsOf(note.copy));
    if (!read->notesUnread.isEmpty())
        AppDebug(QStringLiteral("The statement notes beside the recovery copy ") + note.copy
                 + QStringLiteral(": ") + read->notesUnread);
    // The books' statement notes go with them, as a save writes them
    // beside the data file. The name was free: notes left there are of no
    // books, and are replaced.
    WriteOptions beside;
    beside.madeFrom = options.madeFrom;
    QString notesNotKept;
    const DocumentFileRules::UnsavedChangesFile moved =
        DocumentFileRules::WriteUnsavedChangesFile(folder, base, when, [&](const QString &target) {
            const WriteResult r = WriteFileWhole(target, *books, options);
            if (r.ok() && read->notes)
                notesNotKept = DocumentFileRules::WriteStatementSides(target, *read->notes, beside);
            return r;
        });
    if (!notesNotKept.isEmpty())
        AppDebug(notesNotKept);
    if (!moved.path.isEmpty()) {
        QString left;
        if (damage.isEmpty() && !RemoveRecoveryCopy(note.copy, &left))
            AppDebug(QStringLiteral("The recovery copy ") + note.copy + QStringLiteral(" could not be removed: ")
                     + left);
        return moved.path;
    }
    *why = moved.failure.isEmpty() ? QStringLiteral("every name for it in \"%1\" is taken").arg(folder)
                                   : moved.failure;
    return QString();
}

// The journals and statement notes whose copy is gone: the end came
// between the removal of a copy and that of what it keeps beside it. Only
// the user's own regular files.
void removeStrayJournals(const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &f : files) {
        QString copy = CopyOfRecoveryJournal(f.absoluteFilePath());
        if (copy.isEmpty())
            copy = DocumentFileRules::DataFileOfStatementSides(f.absoluteFilePath());
        struct stat st {};
        if (copy.isEmpty() || ::lstat(QFile::encodeName(copy).constData(), &st) == 0 || errno != ENOENT)
            continue;
        FileToRead journal;
        if (journal.openOwnToRead(f.absoluteFilePath()))
            RemoveName(QFile::encodeName(f.absoluteFilePath()));
    }
}

// The time of the copy's last change as this machine's clock shows it now,
// with the date (`format` its length), and the zone where the copies
// listed were made at different offsets from UTC (after the clocks went
// back, or in another zone), so two times that read alike are told apart.
QString whenText(const RecoveryNote &note, QLocale::FormatType format, bool withZone)
{
    const QDateTime when = whenOf(note).toLocalTime();
    const QLocale locale;
    QString text = locale.toString(when.date(), format)
        + (format == QLocale::LongFormat ? QStringLiteral(" at ") : QStringLiteral(" "))
        + locale.toString(when.time(), QLocale::ShortFormat);
    if (withZone)
        text += u' ' + when.timeZoneAbbreviation();
    return text;
}

// Whether the notes' times were made at more than one offset from UTC.
bool madeAtSeveralOffsets(const QList<RecoveryNote> &notes)
{
    return std::any_of(notes.begin(), notes.end(), [&](const RecoveryNote &n) {
        return whenOf(n).toLocalTime().offsetFromUtc() != whenOf(notes.first()).toLocalTime().offsetFromUtc();
    });
}

QString sinceText(DataFileSince since)
{
    switch (since) {
    case DataFileSince::None:
        return QStringLiteral("none yet");
    case DataFileSince::Unchanged:
        return QStringLiteral("as it was");
    case DataFileSince::Changed:
        return QStringLiteral("changed since");
    case DataFileSince::Gone:
        return QStringLiteral("no longer there");
    case DataFileSince::Unknown:
        return QStringLiteral("may have changed");
    case DataFileSince::Unreachable:
        return QStringLiteral("cannot be reached");
    case DataFileSince::Saved:
        return QStringLiteral("saved since");
    }
    return QString();
}

// The whole story of one copy, in sentences the window wraps to its width.
QString offerText(const RecoveryNote &note, DataFileSince since, bool withZone)
{
    QString text;
    if (note.damage.isEmpty()) {
        text = QStringLiteral("The changes to \"%1\" were kept, the last of them made %2.")
                   .arg(note.title, whenText(note, QLocale::LongFormat, withZone));
    } else {
        text = QStringLiteral("The changes to \"%1\" were kept, but %2: those made up to %3 can be brought "
                              "back, any made later cannot.")
                   .arg(note.title, note.damage, whenText(note, QLocale::LongFormat, withZone));
    }
    if (note.otherMachine) {
        text += QStringLiteral(" They were kept by Coinharbor on another computer sharing your home folder, "
                               "\"%1\": while it still runs there with these books, it keeps them itself, so "
                               "open them here only once it has ended there.")
                    .arg(note.host);
    }
    const QString opens = QStringLiteral(" Open brings them back in a window of their own, from a new file in "
                                         "your documents folder.");
    switch (since) {
    case DataFileSince::None:
        text += QStringLiteral(" The books had no data file yet.") + opens
            + QStringLiteral(" To keep them, save them there with File > Save As... under a name of your choice.");
        break;
    case DataFileSince::Unchanged:
        text += QStringLiteral(" The data file \"%1\" is as it was when they were made.").arg(note.dataFile) + opens
            + QStringLiteral(" To keep them, close the data file's window, choose File > Save As... in the new "
                             "window and save them under the data file's name.");
        break;
    case DataFileSince::Changed:
    case DataFileSince::Unknown:
    case DataFileSince::Unreachable:
        text += (since == DataFileSince::Changed
                     ? QStringLiteral(" The data file \"%1\" has changed since they were made: another program, "
                                      "or another computer through a synced folder, wrote it.")
                     : since == DataFileSince::Unreachable
                     ? QStringLiteral(" The data file \"%1\" cannot be reached now (the disk or network share "
                                      "that holds it does not answer), so whether it changed since they were "
                                      "made cannot be told.")
                     : QStringLiteral(" Whether the data file \"%1\" changed since they were made cannot be "
                                      "told."))
                    .arg(note.dataFile)
            + opens
            + QStringLiteral(" Do not save them over the data file: what was written to it since would be "
                             "lost. Open the data file as well, and bring the changes across into it.");
        break;
    case DataFileSince::Gone:
        text += QStringLiteral(" The data file \"%1\" is no longer there.").arg(note.dataFile) + opens
            + QStringLiteral(" To keep them, save them with File > Save As... where you choose.");
        break;
    case DataFileSince::Saved:
        text += QStringLiteral(" The data file \"%1\" holds them: they were saved.").arg(note.dataFile);
        break;
    }
    if (!note.damage.isEmpty())
        text += QStringLiteral(" Open leaves what was kept where it is: it is offered again at the next start "
                               "until you delete it.");
    text += QStringLiteral(" Delete throws them away.");
    return text;
}

const char kNotKept[] = "recoveryCopiesNotKept";

}   // namespace

QString RecoveryFolder(QString *why)
{
    QString first;
    for (int choice = 0; choice < kRecoveryFolders; ++choice) {
        const OwnFolder own = recoveryFolder(choice, MissingFolders::Make);
        if (!own.path.isEmpty())
            return own.path;
        if (choice == 0)
            first = own.refusal;
    }
    if (why)
        *why = first;
    return QString();
}

void SetMachineIdFileForTests(const QString &path)
{
    g_machineIdFile = path;
}

RecoveryNote RecoveryNoteFor(const Coinhrbr &w)
{
    RecoveryNote note;
    note.machine = thisMachine();
    note.host = thisHost();
    note.boot = thisBoot();
    note.pid = qint64(::getpid());
    note.started = processStarted(note.pid);
    note.title = w.MyTitle;
    note.dataFile = w.HasDataFile() ? w.DataFileInfo.absoluteFilePath() : QString();
    if (w.DataFileHeld && !note.dataFile.isEmpty()) {
        note.dataFileWas = w.DataFileHeld->version();
        note.dataFileDigest = w.DataFileHeld->digest();
    }
    return note;
}

QByteArray RecoveryNoteText(const RecoveryNote &note)
{
    const QList<QByteArray> fields {QByteArray::number(note.pid),        noteField(note.started),
                                    QByteArray::number(note.window),     QByteArray::number(note.generation),
                                    noteField(note.title),               noteField(note.dataFile),
                                    noteField(note.lastChange.toUTC().toString(Qt::ISODateWithMs)),
                                    noteField(note.host),                noteField(note.boot),
                                    versionField(note),                  noteField(note.machine)};
    return "\n" + kNoteStart + QByteArray::number(kNoteKind) + ' ' + fields.join(' ') + kNoteEnd + "\n";
}

std::optional<RecoveryNote> ReadRecoveryNote(const QString &path)
{
    // A note is at most a few kilobytes, even with the longest names.
    constexpr qint64 tail = 64 * 1024;
    QByteArray end;
    // The note of the last change kept: the copy's own, or that of the last
    // whole entry of its journal.
    QString damage;
    if (const std::optional<QByteArray> books = RecoveredBooks(path, nullptr, &damage)) {
        end = books->right(tail);
    } else {
        // Books that cannot be read whole (a journal that cannot be read, a
        // file larger than a copy is) are still listed, by the copy's own
        // note: Open says why they cannot be brought back, and they stay.
        FileToRead file;
        if (!file.openOwnToRead(path) || (file.size() > tail && !file.seek(file.size() - tail)))
            return std::nullopt;
        end = file.read(tail);
    }
    const qsizetype at = end.lastIndexOf(kNoteStart);
    if (at < 0)
        return std::nullopt;
    const qsizetype close = end.indexOf(kNoteEnd, at);
    if (close < 0)
        return std::nullopt;
    QList<QByteArray> fields = end.mid(at + kNoteStart.size(), close - at - kNoteStart.size()).split(' ');
    const int kind = fields.takeFirst().toInt();
    if (!((kind == 1 && fields.size() == kFieldsOfKind1) || (kind == 2 && fields.size() == kFieldsOfKind2)
          || (kind == 3 && fields.size() == kFieldsOfKind3)))
        return std::nullopt;
    RecoveryNote note;
    note.copy = path;
    note.damage = damage;
    note.pid = fields[0].toLongLong();
    note.started = fieldOfNote(fields[1]);
    note.window = fields[2].toInt();
    note.generation = fields[3].toInt();
    note.title = fieldOfNote(fields[4]);
    note.dataFile = fieldOfNote(fields[5]);
    // With its offset, or, as the earlier kinds wrote it, this machine's
    // local time.
    note.lastChange = QDateTime::fromString(fieldOfNote(fields[6]), Qt::ISODateWithMs);
    if (kind >= 2) {
        note.host = fieldOfNote(fields[7]);
        note.boot = fieldOfNote(fields[8]);
        readVersionField(fields[9], note);
    }
    if (kind >= 3)
        note.machine = fieldOfNote(fields[10]);
    note.otherMachine = ofOtherMachine(note);
    return note;
}

namespace {

// What became of the data file, looked at where it is called: the bytes
// read count on `transit`, and end when it is stopped.
// Whether the data file holds, byte for byte, the books the copy gives
// back (a copy is the data file as Save writes it, its note after the
// end): a save took its changes in, and the copy could not be removed
// after it, or the program ended between the two. Never for a copy whose
// changes cannot all be given back.
bool savedInDataFile(const RecoveryNote &note, Transit &transit)
{
    if (!note.damage.isEmpty())
        return false;
    std::optional<QByteArray> books = RecoveredBooks(note.copy);
    const qsizetype end = books ? books->lastIndexOf("\n" + kNoteStart) : -1;
    if (end < 0)
        return false;
    books->truncate(end);
    // No file has this stamp: the one rule goes to the bytes.
    FileVersion kept;
    kept.stamp.exists = true;
    kept.stamp.size = books->size();
    return IsVersionAt(note.dataFile, kept, ContentDigest::of(*books), &transit) == VersionFound::Same;
}

DataFileSince sinceNow(const RecoveryNote &note, Transit &transit)
{
    if (!VersionOf(note.dataFile))
        return CannotBeReached(note.dataFile) ? DataFileSince::Unreachable : DataFileSince::Gone;
    if (!note.dataFileWas)
        return DataFileSince::Unknown;
    // The one rule a save goes by: the lock flag the window set moved the
    // change time, and so does a rewrite in place with its time set back;
    // the bytes tell which.
    switch (IsVersionAt(note.dataFile, *note.dataFileWas, note.dataFileDigest, &transit)) {
    case VersionFound::Same: return DataFileSince::Unchanged;
    case VersionFound::Other:
        return savedInDataFile(note, transit) ? DataFileSince::Saved : DataFileSince::Changed;
    case VersionFound::Unread:
        return CannotBeReached(note.dataFile) ? DataFileSince::Unreachable : DataFileSince::Unknown;
    }
    return DataFileSince::Unknown;
}

}   // namespace

DataFileSince DataFileSinceCopy(const RecoveryNote &note)
{
    if (note.dataFile.isEmpty())
        return DataFileSince::None;
    // The offer comes at start-up, before any window: a data file on a share
    // that hangs is looked at off the window's thread, and given up after a
    // few seconds without an answer, so the program still starts.
    return CarryLook<DataFileSince>(QFileInfo(note.dataFile).fileName(),
                                    [note](Transit &transit) { return sinceNow(note, transit); })
        .value_or(DataFileSince::Unreachable);
}

BooksMadeFrom DataFileSinceBooksIn(const QString &file, const QString &onlyFor)
{
    return CarryLook<BooksMadeFrom>(QFileInfo(file).fileName(),
                                    [file, onlyFor](Transit &transit) {
                                        BooksMadeFrom from;
                                        const std::optional<RecoveryNote> note = ReadRecoveryNote(file);
                                        if (!note || note->dataFile.isEmpty())
                                            return from;
                                        if (!onlyFor.isEmpty()) {
                                            const std::optional<FileIdentity> target = IdentityOf(onlyFor);
                                            if (!target || IdentityOf(note->dataFile) != target)
                                                return from;
                                        }
                                        from.dataFile = note->dataFile;
                                        from.since = sinceNow(*note, transit);
                                        return from;
                                    })
        .value_or(BooksMadeFrom {QString(), DataFileSince::Unreachable});
}

QString SaveOverChangedDataFileQuestion(const QString &books, const QString &target)
{
    const BooksMadeFrom from = DataFileSinceBooksIn(books, target);
    if (from.dataFile.isEmpty())
        return QString();
    const QString name = QFileInfo(target).fileName();
    QString text;
    switch (from.since) {
    case DataFileSince::Changed:
        text = QStringLiteral("\"%1\" has changed since the changes in this window were made from it: another "
                              "program, or another computer through a synced folder, wrote it.");
        break;
    case DataFileSince::Unknown:
    case DataFileSince::Unreachable:
        text = QStringLiteral("Whether \"%1\" changed since the changes in this window were made from it cannot "
                              "be told.");
        break;
    default:
        return QString();
    }
    return text.arg(name)
        + QStringLiteral(" Saving these books under its name replaces the version there, and every change in it "
                         "is lost. To keep both, cancel, open \"%1\" as well and bring the changes across into it.")
              .arg(name);
}

void SayWhetherRecoveryCopiesAreKept(Coinhrbr &w, const QString &copy, const QString &why)
{
    const bool kept = !copy.isEmpty();
    const bool wasNotKept = w.property(kNotKept).toBool();
    if (kept != wasNotKept)
        return;
    w.setProperty(kNotKept, !kept);
    if (!kept) {
        Interaction::current().message(
            WithReason(QStringLiteral("Coinharbor cannot keep a recovery copy of the changes to \"%1\". Until it "
                                      "can, changes not yet saved are lost if the program is ended without a "
                                      "word (the desktop going away, a power cut): save often. You will be told "
                                      "when copies are kept again")
                           .arg(w.MyTitle),
                       why),
            &w, MessageIcon::Caution);
    } else {
        Interaction::current().message(
            QStringLiteral("Recovery copies of the changes to \"%1\" are kept again, in \"%2\".")
                .arg(w.MyTitle, QFileInfo(copy).absolutePath()),
            &w, MessageIcon::Note);
    }
}

void SaySavedCopyStays(Coinhrbr &w, const QString &copy, const QString &why)
{
    Interaction::current().message(
        WithReason(QStringLiteral("The changes to \"%1\" were saved, but the recovery copy that kept them could not "
                                  "be removed from \"%2\". When Coinharbor next starts it may offer these "
                                  "changes again: they are in the data file, so choose Delete there")
                       .arg(w.MyTitle, QFileInfo(copy).absolutePath()),
                   why),
        &w, MessageIcon::Caution);
}

RecoveredChangesWindow::RecoveredChangesWindow(const QList<RecoveryNote> &notes, QWidget *parent,
                                               const QList<DataFileSince> &since)
    : QDialog(parent), m_notes(notes), m_since(since)
{
    setObjectName(QStringLiteral("RecoveredChanges"));
    setWindowTitle(QStringLiteral("Unsaved Changes Kept"));
    if (m_since.size() != m_notes.size()) {
        m_since.clear();
        for (const RecoveryNote &note : m_notes)
            m_since << DataFileSinceCopy(note);
    }
    m_withZone = !m_notes.isEmpty() && madeAtSeveralOffsets(m_notes);

    auto *intro = new QLabel(
        QStringLiteral("Coinharbor ended before these changes were saved: the desktop went away, or the "
                       "program was stopped. They were kept; no data file was touched. The newest are listed first."),
        this);
    intro->setWordWrap(true);

    // The program's own list, so that a screen reader reads each row under
    // its heading as the keys move (a tree of Qt's is heard only by name).
    List = new ListBox(this);
    List->setObjectName(QStringLiteral("List"));
    List->setColumnCount(kIndexColumn + 1);
    List->setHasHeading(true);
    List->setHeading(0, QStringLiteral("Books"));
    List->setHeading(1, QStringLiteral("Last change"));
    List->setHeading(2, QStringLiteral("Data file"));
    accessible::NameFor(List, QStringLiteral("Kept changes"));
    QVector<QStringList> rows;
    for (int i = 0; i < m_notes.size(); ++i) {
        const RecoveryNote &note = m_notes[i];
        const QString file = note.dataFile.isEmpty() ? QString() : QFileInfo(note.dataFile).fileName();
        QString when = whenText(note, QLocale::ShortFormat, m_withZone);
        if (!note.damage.isEmpty())
            when += QStringLiteral(", damaged");
        if (note.otherMachine)
            when += QStringLiteral(", on \"%1\"").arg(note.host);
        rows << QStringList {note.title, when,
                             file.isEmpty() ? sinceText(m_since[i])
                                            : file + QStringLiteral(" (") + sinceText(m_since[i]) + u')',
                             QString::number(i)};
    }
    List->addRows(rows);
    // The books and the time as wide as their longest text, the data file
    // the rest; the row's index is kept in a column never shown.
    const QFontMetrics metrics(List->font());
    const auto widest = [&](int column, const QString &heading) {
        int most = metrics.horizontalAdvance(heading);
        for (const QStringList &row : std::as_const(rows))
            most = std::max(most, metrics.horizontalAdvance(row[column]));
        return most + 2 * metrics.averageCharWidth();
    };
    const int books = std::min(widest(0, QStringLiteral("Books")), 220);
    const int when = widest(1, QStringLiteral("Last change"));
    List->setColumnWidths(QStringLiteral("%1,%2,%3,0").arg(books).arg(when).arg(std::max(160, 600 - books - when)));

    Details = new QLabel(this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->setWordWrap(true);
    Details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Details->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OpenPB = new QPushButton(QStringLiteral("Open"), this);
    DeletePB = new QPushButton(QStringLiteral("Delete"), this);
    OpenAllPB = new QPushButton(QStringLiteral("Open All"), this);
    DeleteAllPB = new QPushButton(QStringLiteral("Delete All"), this);
    LaterPB = new QPushButton(QStringLiteral("Later"), this);
    OpenPB->setObjectName(QStringLiteral("OpenPB"));
    DeletePB->setObjectName(QStringLiteral("DeletePB"));
    OpenAllPB->setObjectName(QStringLiteral("OpenAllPB"));
    DeleteAllPB->setObjectName(QStringLiteral("DeleteAllPB"));
    LaterPB->setObjectName(QStringLiteral("LaterPB"));
    OpenPB->setDefault(true);
    LaterPB->setToolTip(QStringLiteral("The changes not opened or deleted are offered again at the next start"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OpenPB);
    buttons->addWidget(DeletePB);
    buttons->addStretch(1);
    buttons->addWidget(OpenAllPB);
    buttons->addWidget(DeleteAllPB);
    buttons->addWidget(LaterPB);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(List, 1);
    layout->addWidget(Details);
    layout->addLayout(buttons);

    connect(List, &ListBox::cellClick, this, [this] { showSelected(); });
    // Return on the list (which claims the key before the window's default)
    // and a double click both open the chosen row, as Open does.
    connect(List, &ListBox::doubleClick, this, [this] { open(selectedRows()); });
    connect(OpenPB, &QPushButton::clicked, this, [this] { open(selectedRows()); });
    connect(DeletePB, &QPushButton::clicked, this, [this] { remove(selectedRows()); });
    connect(OpenAllPB, &QPushButton::clicked, this, [this] { open(allRows()); });
    connect(DeleteAllPB, &QPushButton::clicked, this, [this] { remove(allRows()); });
    connect(LaterPB, &QPushButton::clicked, this, &QDialog::reject);

    List->setListIndex(0);
    showSelected();
    accessible::TellOnOpening(this, intro->text());
    // As wide as the story reads well, never wider than the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 40 : 640;
    resize(std::min(640, room), sizeHint().height());
}

QList<int> RecoveredChangesWindow::selectedRows() const
{
    const int row = List->listIndex();
    if (row < 0)
        return {};
    return {List->cell(row, kIndexColumn).toInt()};
}

QList<int> RecoveredChangesWindow::allRows() const
{
    QList<int> rows;
    for (int i = 0; i < List->rowCount(); ++i)
        rows << List->cell(i, kIndexColumn).toInt();
    return rows;
}

void RecoveredChangesWindow::open(const QList<int> &rows)
{
    for (const int index : rows) {
        const RecoveryNote &note = m_notes[index];
        if (note.otherMachine
            && Interaction::current().ask(
                   QStringLiteral("The changes to \"%1\" were kept by Coinharbor on another computer, \"%2\". "
                                  "Is Coinharbor no longer running there with these books? Open them here only "
                                  "then: while it runs, it keeps them itself.")
                       .arg(note.title, note.host),
                   {Reply::Cancel, Reply::Open}, Reply::Cancel, Reply::Cancel, this,
                   QStringLiteral("Changes Kept on Another Computer"), MessageIcon::Caution)
                != Reply::Open)
            continue;
        QString why;
        const QString moved = moveToDocuments(note, &why);
        if (moved.isEmpty()) {
            Interaction::current().message(
                WithReason(QStringLiteral("The changes to \"%1\" could not be moved to your documents folder; "
                                          "they stay where they are kept, and are offered again at the next start")
                               .arg(note.title),
                           why),
                this, MessageIcon::Caution);
            continue;
        }
        m_moved << moved;
        dropRow(index);
    }
}

void RecoveredChangesWindow::remove(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    const QString what = rows.size() == 1
        ? QStringLiteral("the changes to \"%1\"").arg(m_notes[rows[0]].title)
        : QStringLiteral("the changes to %1 books").arg(rows.size());
    const Reply reply = Interaction::current().ask(
        QStringLiteral("Throw away %1? They cannot be brought back.").arg(what), {Reply::Cancel, Reply::Delete},
        Reply::Cancel, Reply::Cancel, this, QStringLiteral("Delete Kept Changes"), MessageIcon::Caution);
    if (reply != Reply::Delete)
        return;
    for (const int index : rows) {
        const RecoveryNote &note = m_notes[index];
        QString why;
        if (!RemoveRecoveryCopy(note.copy, &why)) {
            Interaction::current().message(
                WithReason(QStringLiteral("The changes to \"%1\" could not be deleted").arg(note.title), why),
                this, MessageIcon::Caution);
            continue;
        }
        dropRow(index);
    }
}

void RecoveredChangesWindow::dropRow(int index)
{
    for (int i = 0; i < List->rowCount(); ++i) {
        if (List->cell(i, kIndexColumn).toInt() == index) {
            List->removeRow(i);
            break;
        }
    }
    if (List->rowCount() == 0) {
        accept();
        return;
    }
    if (List->listIndex() < 0)
        List->setListIndex(0);
    showSelected();
}

void RecoveredChangesWindow::showSelected()
{
    const QList<int> rows = selectedRows();
    const bool any = !rows.isEmpty();
    OpenPB->setEnabled(any);
    DeletePB->setEnabled(any);
    // Tab reaches the story while it holds one, so a screen reader reads it.
    accessible::SetValue(Details, rows.size() == 1 ? offerText(m_notes[rows[0]], m_since[rows[0]], m_withZone) : QString());
}

namespace {

// What the recovery folders hold: the newest copy of each window a program
// left behind (those it superseded removed on the way), and the lines for
// the log.
struct LeftInFolders {
    QMap<QString, RecoveryNote> newest;
    QStringList log;
};

// Every look at the recovery folders and the copies in them, made where a
// home folder on a share that hangs holds no window: each copy read counts
// on `transit`, so a long list that moves is waited for.
LeftInFolders leftInFolders(Transit &transit)
{
    LeftInFolders left;
    QMap<QString, RecoveryNote> &newest = left.newest;
    for (const QString &folder : ownRecoveryFolders(&left.log)) {
        // The new files of copies whose writing was cut short.
        RemoveLeftoverTemporariesIn(folder, [](const QString &) { return true; });
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &f : files) {
            transit.moved(1);
            // A copy emptied where its name could not be removed: its
            // changes were saved, thrown away or moved out.
            if (FileToRead own; own.openOwnToRead(f.absoluteFilePath()) && own.size() == 0) {
                own.close();
                RemoveRecoveryCopy(f.absoluteFilePath());
                continue;
            }
            const std::optional<RecoveryNote> note = ReadRecoveryNote(f.absoluteFilePath());
            // A program still running here keeps its own copies; one on
            // another machine cannot be asked, and its copies are listed as
            // its own.
            if (!note || (!note->otherMachine && stillRunsHere(*note)))
                continue;
            const QString window = QStringLiteral("%1/%2/%3/%4/%5/%6")
                                       .arg(note->machine, note->host, note->boot)
                                       .arg(note->pid)
                                       .arg(note->started)
                                       .arg(note->window);
            auto known = newest.find(window);
            if (known == newest.end()) {
                newest.insert(window, *note);
                continue;
            }
            // Ended between writing a copy and removing the one before it.
            if (known->generation < note->generation) {
                RemoveRecoveryCopy(known->copy);
                *known = *note;
            } else {
                RemoveRecoveryCopy(note->copy);
            }
        }
        removeStrayJournals(folder);
    }
    return left;
}

}   // namespace

void OfferRecoveredChanges(const std::function<void(const QString &path)> &open)
{
    const std::optional<LeftInFolders> left = CarryLook<LeftInFolders>(
        QStringLiteral("Recovery"), [](Transit &transit) { return leftInFolders(transit); });
    if (!left) {
        // Its copies stay, offered at a start that can read them.
        AppDebug(QStringLiteral("The recovery folder did not answer: nothing is offered"));
        return;
    }
    for (const QString &line : left->log)
        AppDebug(line);
    const QMap<QString, RecoveryNote> &newest = left->newest;
    if (newest.isEmpty())
        return;
    QList<RecoveryNote> offers;
    QList<DataFileSince> since;
    for (const RecoveryNote &note : std::as_const(newest)) {
        const DataFileSince now = DataFileSinceCopy(note);
        // Changes the data file holds were saved: never offered.
        if (now == DataFileSince::Saved) {
            RemoveRecoveryCopy(note.copy);
            continue;
        }
        offers << note;
        since << now;
    }
    if (offers.isEmpty())
        return;
    // The newest first, by the time itself, never by how a clock showed it.
    QList<int> order(offers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return whenOf(offers[a]) > whenOf(offers[b]); });
    QList<RecoveryNote> sortedOffers;
    QList<DataFileSince> sortedSince;
    for (const int i : order) {
        sortedOffers << offers[i];
        sortedSince << since[i];
    }
    RecoveredChangesWindow window(sortedOffers, nullptr, sortedSince);
    Interaction::current().runModal(&window);
    if (open) {
        for (const QString &moved : window.moved())
            open(moved);
    }
}
