#pragma once
// Nothing typed is lost when the desktop goes away. A compositor or X server
// that dies ends the program from inside Qt (on Wayland with _exit), and a
// kill -9, the out-of-memory killer or a power cut leave no moment to save:
// the end signals' rescue (app/EndOnSignal.h) never runs then.
//
// So every document window with unsaved changes keeps a recovery copy of
// its books, the whole data file as Save would write it, in the recovery
// folder of the user's state folder (platform/StandardFolders.h), never in
// the data file's folder, which may be synced. A copy begins
// kRecoveryDelayMs after the first change it does not hold, however many
// follow it; a change made while a copy is written waits for it to be in
// place and then the delay, or, after an entry of the journal, twice as
// long as that entry took where that is longer (so the copy's thread works
// a third of the time at most on a large year). The window's thread only
// takes a copy of the records (each array its own memory, so the next
// change copies nothing) and of the file's other years (shared pieces); a
// thread of the copy's own sums the balances and writes
// (app/RecoveryCopyWriter.h). Now and then it writes the whole file through
// the one checked writer, as a new file only, so no file is ever written
// over and a copy is whole or not there; the copy before goes once the new
// one is in place. Between two, each change goes as an entry appended to
// the copy's journal beside it (recovery/RecoveryJournal.h): the entries'
// lines that changed and the year's other lists where they did, synced
// before it counts, so an edit writes about what it changed, not the book.
// A torn last entry (a power cut) is never read. A copy made while the due
// automatics' list is open books them as the list would with its rows
// ticked as they are at that moment; ticking or clearing one starts a copy.
//
// A window whose changes are saved, or which closes (its "Don't Save"
// included), removes its copy; the end signals' rescue removes it once the
// changes are in the rescue's file. At the next start each copy left behind
// by a program that no longer runs is offered once: which books, the time of
// the last change it holds, and the choice to open it (its books, journal
// and all, go to the documents folder, named as the rescue names its
// files, and open in a window of its own; app/RecoveredBooks.h reads them
// back) or to delete it. The data file is never touched.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Coinhrbr;

// How long after a change its copy begins.
inline constexpr int kRecoveryDelayMs = 300;
// Between whole copies the changes go into the copy's journal: a whole copy
// again at most this often while editing goes on,
inline constexpr int kWholeCopyEveryMs = 5 * 60 * 1000;
// and once editing has stopped for this long.
inline constexpr int kWholeCopyWhenIdleMs = 30 * 1000;
// A test's pause instead (0: kWholeCopyWhenIdleMs again).
void SetWholeCopyWhenIdleForTests(int ms);

// Gives the window its keeper of recovery copies (the binder of every new
// window calls it).
void KeepRecoveryCopies(Coinhrbr &w);

// The window's copy as it stands: empty when it has none.
QString RecoveryCopyOf(Coinhrbr &w);
// The time of the last change that copy holds (with its journal), as the
// window took it; invalid while it has none.
QDateTime RecoveryChangeKept(Coinhrbr &w);

// The end signals' road: the window's keeper stops (a copy being written is
// waited for), and its copies go unless keepCopy (the rescue failed).
void EndRecoveryCopies(Coinhrbr &w, bool keepCopy);
