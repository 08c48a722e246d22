#pragma once
// The recovery copies' other side: the folder they are kept in, the note
// each copy closes with, what the window says when copies cannot be kept,
// and the next start's offer of the copies a program that no longer runs
// left behind (app/RecoveryCopies.h keeps them).
//
// The folder is the user's own: "Recovery" in the state folder, else in the
// preferences folder, each used only when nobody else may change it
// (platform/StandardFolders.h, OwnFolderIn), so no other user can put a copy
// there to be offered as the user's changes, nor take the user's away. In it
// only the user's own regular files are read, offered, moved or removed,
// never through a link: a copy's journal (recovery/RecoveryJournal.h) as the
// copy, read with it through RecoveredBooks (app/RecoveredBooks.h) and removed with it, and swept once
// its copy is gone; a copy emptied where its name could not be removed
// (its changes saved, thrown away or moved out) is swept, never offered.
//
// A note names the program that wrote the copy (its machine by its machine
// id, the boot, its process id and start time; the host name only to show),
// the window and the copy's
// generation, the books' title and data file, the last change the copy
// holds (in UTC: a time is compared as a time, whatever the clock or the
// zone did since), and the data file as the window read or last saved it
// (which file, its size, time of writing and digest). At the next start a
// copy of a program that still runs on this machine is left alone; the
// others are listed in one window, newest first, each with what became of
// its data file since (a copy whose books the data file holds byte for
// byte was saved: it is removed, never listed), to open (moved to the
// documents folder, opened in a
// window of its own) or delete, one by one or all at once. A copy of
// another machine sharing the home folder is listed as that machine's, and
// Open asks first whether the program still runs there. A copy whose
// journal is damaged is listed as damaged, with the time of the last change
// it can give back; Open gives the books up to there and leaves the copy,
// offered again until it is deleted. The data file is never touched.

#include "platform/HeldFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Coinhrbr;
class QLabel;
class QPushButton;
class ListBox;

// The folder the copies are kept in: "Recovery" in the state folder when it
// is the user's own, else in the preferences folder; made when missing.
// Empty, with the reason in *why, when neither can be had.
QString RecoveryFolder(QString *why = nullptr);

// What a copy says of itself (its last lines, after the data file's end).
struct RecoveryNote {
    QString copy;       // the copy's path
    QString machine;    // the machine of the program that wrote it (its
                        // /etc/machine-id; empty in an older note),
    QString host;       // that machine's name then, only ever shown,
    QString boot;       // and which of the machine's boots (empty: unknown),
    qint64 pid = 0;     // the program,
    QString started;    // when that program started (the system's count),
    int window = 0;     // which of its windows,
    int generation = 0; // and which of that window's copies
    QString title;      // the window's title
    QString dataFile;   // the data file of the window; empty for none
    QDateTime lastChange; // the last change the copy holds (kept in UTC)
    // The data file as the window read or last saved it, and a digest of
    // its bytes; nothing when the window held none.
    std::optional<FileVersion> dataFileWas;
    QByteArray dataFileDigest;
    // Read, not written: what of the changes kept cannot be brought back
    // (RecoveredBooks), empty when all can; and whether the copy is of
    // another machine sharing the home folder, where its program may run.
    QString damage;
    bool otherMachine = false;
};
// The file that names this machine ("/etc/machine-id"); a test names
// another (empty: the system's again).
void SetMachineIdFileForTests(const QString &path);

// A note of this program, machine and window: the keeper adds which copy it
// is and its last change.
RecoveryNote RecoveryNoteFor(const Coinhrbr &w);
// The note's text, as the copy's last lines.
QByteArray RecoveryNoteText(const RecoveryNote &note);
// The note of the copy at path, that of the last change its journal keeps
// where it has one; nothing when it holds none, or the path names no
// regular file of the user's own (a link is not followed).
std::optional<RecoveryNote> ReadRecoveryNote(const QString &path);

// What became of a copy's data file since the window read or saved it.
// Unreachable: the disk or share that holds it does not answer (a look
// given up after a few seconds).
// Saved: it holds, byte for byte, the books the copy gives back (the copy
// is swept, never offered).
enum class DataFileSince { None, Unchanged, Changed, Gone, Unknown, Unreachable, Saved };
DataFileSince DataFileSinceCopy(const RecoveryNote &note);

// The data file the books in `file` were made from, as the note they end
// with names it (a rescue written at an end from outside, a recovery copy
// opened), and what became of that data file since, by the offer's rule.
// With `onlyFor`, only when that data file is the file at `onlyFor` (links
// followed). An empty dataFile: nothing to tell (no note, another file); an
// empty one with Unreachable: `file` itself got no answer.
struct BooksMadeFrom {
    QString dataFile;
    DataFileSince since = DataFileSince::None;
};
BooksMadeFrom DataFileSinceBooksIn(const QString &file, const QString &onlyFor = {});
// Save As of the books in `books` over `target`: the question to ask first
// when `target` is the data file they were made from and it may have
// changed since (empty: none), naming the way that keeps both versions.
QString SaveOverChangedDataFileQuestion(const QString &books, const QString &target);

// After each copy the keeper tries: `copy` the copy written, or empty with
// `why`. The window says once that its changes are not kept, in words, and
// once that they are again.
void SayWhetherRecoveryCopiesAreKept(Coinhrbr &w, const QString &copy, const QString &why);
// The changes to the window's books are saved, but their recovery copy at
// `copy` could be neither removed nor emptied (`why`): the window says the
// next start may offer them, and that they may be deleted there.
void SaySavedCopyStays(Coinhrbr &w, const QString &copy, const QString &why);

// The window that lists the copies left behind: the books, the last change,
// the data file; below, all the selected copy's story. Open and Delete act
// on the selected copy, Open All and Delete All on every copy listed; Later
// leaves the rest for the next start. It closes when none is left.
class RecoveredChangesWindow : public QDialog {
public:
    // `since`: what became of each note's data file, where already looked
    // at (empty: looked at here).
    explicit RecoveredChangesWindow(const QList<RecoveryNote> &notes, QWidget *parent = nullptr,
                                    const QList<DataFileSince> &since = {});

    // The files moved to the documents folder, to open once it closes.
    QStringList moved() const { return m_moved; }

    ListBox *List = nullptr;
    QLabel *Details = nullptr;
    QPushButton *OpenPB = nullptr;
    QPushButton *DeletePB = nullptr;
    QPushButton *OpenAllPB = nullptr;
    QPushButton *DeleteAllPB = nullptr;
    QPushButton *LaterPB = nullptr;

private:
    QList<int> selectedRows() const;
    QList<int> allRows() const;
    void open(const QList<int> &rows);
    void remove(const QList<int> &rows);
    void showSelected();
    void dropRow(int index);

    QList<RecoveryNote> m_notes;
    QList<DataFileSince> m_since;
    bool m_withZone = false;   // the times shown with their zone
    QStringList m_moved;
};

// The next start: the copies left behind are offered in one window; `open`
// opens a file in a new window (as File > Open does).
void OfferRecoveredChanges(const std::function<void(const QString &path)> &open);
