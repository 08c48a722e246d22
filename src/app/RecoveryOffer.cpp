#include "app/RecoveryOffer.h"

#include "controls/Interaction.h"
#include "datafile/DocumentFileRules.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// The note closes the copy, after the data file's end, as a comment: the
// copy is a data file like any other, and the note is written with it or
// not at all.
const QByteArray kNoteStart = QByteArrayLiteral("<!-- Coinharbor recovery copy 1 ");
const QByteArray kNoteEnd = QByteArrayLiteral(" -->");

// Every field one word: no blank, no "--" that would end the comment.
QByteArray noteField(const QString &text)
{
    return QUrl::toPercentEncoding(text, "/()", "-");
}

QString fieldOfNote(const QByteArray &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// The copy moves to the documents folder under the rescue's kind of name,
// never over a file: by a second name for the same file where the two
// folders share a disk, else by a copy through the one writer.
QString moveToDocuments(const RecoveryNote &note, QString *why)
{
    const QString folder = DocumentsFolder();
    const QString base = note.dataFile.isEmpty() ? QStringLiteral("Coinharbor Data")
                                                 : DocumentFileRules::TitleForFile(QFileInfo(note.dataFile));
    QDateTime when = QDateTime::fromString(note.lastChange, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QFileInfo(note.copy).lastModified();
    const QByteArray from = QFile::encodeName(note.copy);
    const DocumentFileRules::UnsavedChangesFile moved =
        DocumentFileRules::WriteUnsavedChangesFile(folder, base, when, [&](const QString &target) -> WriteResult {
            if (::link(from.constData(), QFile::encodeName(target).constData()) == 0)
                return {};
            // Taken meanwhile: the next name.
            if (errno == EEXIST)
                return {WriteResult::Failure::Create, QStringLiteral("File exists"), QString()};
            QString unread;
            const std::optional<QByteArray> bytes = ReadFileToRead(note.copy, FileToRead::kAnySize, &unread);
            if (!bytes)
                return {WriteResult::Failure::Create, unread, QString()};
            WriteOptions options;
            options.newFileOnly = true;
            options.madeFrom = PermissionsOf(note.copy);
            return WriteFileWhole(target, *bytes, options);
        });
    if (!moved.path.isEmpty()) {
        QFile::remove(note.copy);
        return moved.path;
    }
    *why = moved.failure.isEmpty() ? QStringLiteral("every name for it in \"%1\" is taken").arg(folder)
                                   : moved.failure;
    return QString();
}

QString whenText(const QString &iso, const QString &copy)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QFileInfo(copy).lastModified();
    const QLocale locale;
    return locale.toString(when.date(), QLocale::LongFormat) + QStringLiteral(" at ")
        + locale.toString(when.time(), QLocale::ShortFormat);
}

QString offerText(const RecoveryNote &note)
{
    // Short lines: a line wider than the box would be drawn smaller to fit.
    QString text = QStringLiteral("Coinharbor ended before the changes to \"%1\" were saved:\n"
                                  "the desktop went away, or the program was stopped.\n")
                       .arg(note.title);
    text += note.dataFile.isEmpty()
        ? QStringLiteral("The books had no data file yet.\n")
        : QStringLiteral("The data file was left as it was:\n%1\n").arg(note.dataFile);
    text += QStringLiteral("\nThe changes were kept, the last of them made\n%1.\n\n")
                .arg(whenText(note.lastChange, note.copy));
    text += QStringLiteral("Open: they open in a window of their own, from a new file\n"
                           "in your documents folder. To keep them, close the data file's\n"
                           "window, choose File > Save As... in the new window and save\n"
                           "them under the data file's name.\n"
                           "Delete: the changes are thrown away.");
    return text;
}

}   // namespace

// When process pid started, in the system's own count (the 22nd field of
// its stat line): with the id, it names one run of a program, where an id
// alone is taken again after a restart. Empty when no such process runs.
QString ProcessStarted(qint64 pid)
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

QByteArray RecoveryNoteText(const RecoveryNote &note)
{
    const QList<QByteArray> fields {QByteArray::number(note.pid), noteField(note.started),
                                    QByteArray::number(note.window), QByteArray::number(note.generation),
                                    noteField(note.title),           noteField(note.dataFile),
                                    noteField(note.lastChange)};
    return "\n" + kNoteStart + fields.join(' ') + kNoteEnd + "\n";
}

QString RecoveryFolder()
{
    const QString folder = QDir(StateFolder()).filePath(QStringLiteral("Recovery"));
    QDir().mkpath(folder);
    return folder;
}

std::optional<RecoveryNote> ReadRecoveryNote(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A note is at most a few kilobytes, even with the longest names.
    const qint64 tail = 64 * 1024;
    if (file.size() > tail && !file.seek(file.size() - tail))
        return std::nullopt;
    const QByteArray end = file.read(tail);
    const qsizetype at = end.lastIndexOf(kNoteStart);
    if (at < 0)
        return std::nullopt;
    const qsizetype close = end.indexOf(kNoteEnd, at);
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = end.mid(at + kNoteStart.size(), close - at - kNoteStart.size()).split(' ');
    if (fields.size() != 7)
        return std::nullopt;
    RecoveryNote note;
    note.copy = path;
    note.pid = fields[0].toLongLong();
    note.started = fieldOfNote(fields[1]);
    note.window = fields[2].toInt();
    note.generation = fields[3].toInt();
    note.title = fieldOfNote(fields[4]);
    note.dataFile = fieldOfNote(fields[5]);
    note.lastChange = fieldOfNote(fields[6]);
    return note;
}

void OfferRecoveredChanges(const std::function<void(const QString &path)> &open)
{
    const QString folder = RecoveryFolder();
    // The new files of copies whose writing was cut short.
    RemoveLeftoverTemporariesIn(folder, [](const QString &) { return true; });
    QMap<QString, RecoveryNote> newest;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        const std::optional<RecoveryNote> note = ReadRecoveryNote(f.absoluteFilePath());
        if (!note)
            continue;
        // A program still running keeps its own copies.
        if (!note->started.isEmpty() && ProcessStarted(note->pid) == note->started)
            continue;
        const QString window = QStringLiteral("%1/%2/%3").arg(note->pid).arg(note->started).arg(note->window);
        auto known = newest.find(window);
        if (known == newest.end()) {
            newest.insert(window, *note);
            continue;
        }
        // Ended between writing a copy and removing the one before it.
        if (known->generation < note->generation) {
            QFile::remove(known->copy);
            *known = *note;
        } else {
            QFile::remove(note->copy);
        }
    }
    QList<RecoveryNote> offers = newest.values();
    std::sort(offers.begin(), offers.end(),
              [](const RecoveryNote &a, const RecoveryNote &b) { return a.lastChange < b.lastChange; });
    for (const RecoveryNote &note : offers) {
        const Reply reply = Interaction::current().ask(offerText(note), {Reply::Delete, Reply::Open}, Reply::Open,
                                                       Reply::Open, nullptr, QStringLiteral("Unsaved Changes"),
                                                       MessageIcon::Caution);
        if (reply == Reply::Delete) {
            QFile copy(note.copy);
            if (!copy.remove())
                AppDebug(QStringLiteral("The recovery copy ") + note.copy
                         + QStringLiteral(" could not be removed: ") + copy.errorString());
            continue;
        }
        QString why;
        const QString moved = moveToDocuments(note, &why);
        if (moved.isEmpty()) {
            Interaction::current().message(
                WithReason(QStringLiteral("The changes to \"%1\" could not be moved to your documents folder; "
                                          "they stay where they are kept, and are offered again at the next start")
                               .arg(note.title),
                           why),
                nullptr, MessageIcon::Caution);
            continue;
        }
        if (open)
            open(moved);
    }
}
