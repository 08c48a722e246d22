#pragma once
// Ending when the system asks from outside (platform/EndSignals.h: a logout,
// the terminal closed, `kill`, Ctrl+C): the program ends as Quit ends it, but
// asks nothing, since nobody may be there to answer.
//
// No data file is written without an answer. Each document window with
// unsaved changes writes the whole data file as Save would (every year of
// the file, the year shown with its changes) to a new file beside its data
// file, named after it ("Books (unsaved 2026-12-14 10.31).xml"), never over
// a file already there (where the medium gives no hard link nor a rename
// that refuses to replace, exFAT, the name is taken by an exclusive create);
// a document without a data file, whose folder takes nothing, or whose
// folder is no longer on the disk or share the data file was read from (a
// share that dropped leaves its bare mount-point folder; a data file reached
// through a link in its folder is beside its link), writes it to the
// documents folder, and the next start says why. Every lock flag the
// program set comes off, the preferences are written as at Quit, and the
// new files are noted in a record in the preferences folder, which the next
// start shows once and then removes.

#include "datafile/DocumentFileRules.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Catches the end signals; main() calls it once the program knows it is the
// one of this user (it listens for later starts, or runs alone), before
// anything opens.
void InstallEndOnSignal();

// What became of one document window's unsaved changes.
struct KeptChanges {
    QString title;     // the window's title
    QString file;      // the new file that holds them; empty when none was made
    QString failure;   // the system's reason, when no file was made
    // The data file whose folder could not be reached on its own disk (a
    // share that dropped): the changes went to the documents folder instead.
    QString unreached;
    // The data file whose folder was there and took no new file, and the
    // system's reason: the changes went to the documents folder instead.
    QString refusedBeside, refusedWhy;
};

// The name of the new file (datafile/DocumentFileRules.h).
using DocumentFileRules::UnsavedChangesFileName;
// The books' part of that name: the data file's title, or "Coinharbor
// Data" for books without a data file.
class CoinhrbrData;
QString BooksBaseName(const CoinhrbrData &w);

// The quit without a question: keeps every window's unsaved changes in a new
// file, takes off every lock flag the program set, writes the preferences
// when they changed and records the new files for the next start. Shows
// nothing and asks nothing. Returns what became of each changed window.
QList<KeptChanges> EndWithoutAsking(const QDateTime &when);

// The record in the preferences folder of the changes kept at the last end.
QString KeptChangesRecordFile();

// The next start: says once which files hold the changes kept when the
// program was last ended from outside, then removes the record.
void SayChangesKeptAtLastEnd();
