#pragma once
// The recovery copies' other side: the note each copy closes with, the
// folder they are kept in, and the next start's offer of the copies a
// program that no longer runs left behind (app/RecoveryCopies.h keeps them).

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// "<state folder>/Recovery"; created when missing.
QString RecoveryFolder();

// What a copy says of itself (its last lines, after the data file's end).
struct RecoveryNote {
    QString copy;       // the copy's path
    qint64 pid = 0;     // the program that wrote it,
    QString started;    // when that program started (the system's count),
    int window = 0;     // which of its windows,
    int generation = 0; // and which of that window's copies
    QString title;      // the window's title
    QString dataFile;   // the data file of the window; empty for none
    QString lastChange; // ISO 8601, the last change the copy holds
};
// The note's text, as the copy's last lines.
QByteArray RecoveryNoteText(const RecoveryNote &note);
// The note of the copy at path; nothing when it holds none.
std::optional<RecoveryNote> ReadRecoveryNote(const QString &path);

// When process pid started, in the system's own count: with the id it names
// one run of a program. Empty when no such process runs.
QString ProcessStarted(qint64 pid);

// The next start: each copy left behind is offered once; `open` opens a file
// in a new window (as File > Open does).
void OfferRecoveredChanges(const std::function<void(const QString &path)> &open);
