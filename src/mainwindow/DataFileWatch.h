#pragma once
// A window's watch on its data file while it has it open.
//
// In a folder that a sync client keeps in step with another computer, the
// other computer's version is renamed over the data file at any moment; a
// file may also be emptied, deleted or moved away while the window has it.
// The window learns of it at once, not at its next Save: the program's one
// watcher (QFileSystemWatcher) watches every window's file name and folder,
// and the system's table of mounts, so a stick unmounted under the window
// is heard too. Once the folder has been still for half a second (two
// seconds at most, in a folder a sync client keeps busy), the window looks:
// whenever the file at the name is no longer the version the window holds
// (other bytes, or none; the same bytes in a new file or under a new stamp
// are the same version) it says so once, with what the user can do (keep
// these books with Save As, or close the window and open the new version),
// and closing the window asks before the books go (DataFileChangedOnDisk).

#include <QString>
#include <QStringList>

#include <functional>

class Coinhrbr;

// Watches the data file the window holds now, at its name, and its folder;
// nothing once it holds none. The window installs it as its
// CoinhrbrData::DataFileFollowed, which HoldDataFile and ReleaseDataFile call.
void WatchDataFile(Coinhrbr &w);

// Looks at the file at the data file's name now, as the watch does on every
// change it hears of: says once that it is no longer the version the window
// holds. A read-only window, or one without a data file, is left alone.
void LookAtDataFile(Coinhrbr &w);

// The window whose data file is at `path` has just said that it cannot be
// reached (a save given up): its watch does not say so again, over that
// message or after it, while the share stays away.
void DataFileSaidUnreachable(const QString &path);

// The window has just said that another save put its own version at the
// data file's name (a save made at the same moment): its watch does not say
// the change again, over that message or after it, and closing asks before
// the books go, as after the watch's own word.
void DataFileSaidChanged(Coinhrbr &w);

// Whether the window was told that its data file changed on disk since it
// read or last wrote it (a Save As since then has made another file its own).
bool DataFileChangedOnDisk(const Coinhrbr &w);

// What closing such a window asks when it has no other changes: Don't Save
// closes it, Cancel keeps it. True when the window may close.
bool MayCloseAfterChangeOnDisk(Coinhrbr &w);

// Tests: called on the watch's thread with the names it is about to watch,
// before it asks the kernel to (which looks each up, as a stat does): a
// test stands in there for a share that hangs. An empty function: none.
void SetDataFileWatchHook(std::function<void(const QStringList &names)> hook);
// Tests: ends the program's watch as the application's end does, leaving
// behind a thread a share holds; the next window's watch starts another.
void EndDataFileWatchForTests();
