#pragma once
// The data file of an open document window is that window's alone, and the
// window knows it by what it is, not by its name. It holds the file through
// one object (CoinhrbrData::DataFileHeld, platform/HeldFile.h), made when
// the file is taken as the window's data file and let go when the window
// closes: the file's identity, its stamp, its lock flag (set and taken off
// through the held descriptor, so the flag follows the file when it is
// renamed, and never touches a file that took its old name) and the
// permissions of what is made from it.
//
// No other write of the program (an export, a backup, a Save As of another
// window, a report printed to a PDF file) may replace a held file, whatever
// name it is given (a link, another spelling of its path, a hard link, the
// name it was renamed to). Only the window's own Save, and a Save As onto its
// own file, write it. The check sits in the one writer every file goes
// through (platform/SafeWrite.h, WriteRefusal); this layer knows the windows
// and installs it.

class CoinhrbrData;
class HeldFile;
class QString;

// Installs the check in the writer (InstallBindings does it at start-up).
void InstallOpenDataFileCheck();

// Why `target` may not be written: it is the data file held by a window
// (named by its title), other than the one whose own write is going on.
// Empty when no such window holds it.
QString OpenDataFileRefusal(const QString &target);

// The title of the window of this program that holds the file at `path`;
// empty when none does.
QString WindowHoldingFile(const QString &path);

// The file held by the window whose data file has the name `path`, when
// one has; null otherwise.
const HeldFile *HeldDataFileNamed(const QString &path);

// Makes the file at the window's DataFileInfo the one it holds (unless it
// holds that file already) and sets the file's lock flag through the
// holder; false when there is no file there to hold (the window then holds
// nothing). Where the file system accepts the flag and does not keep it,
// the window says once for that file that other computers will not be told
// the books are open here.
bool HoldDataFile(CoinhrbrData &w);

// Takes off the lock flag the window set and lets the file go: what Save As
// does with the file the document leaves.
void ReleaseDataFile(CoinhrbrData &w);
// The same, the flag taken off only when the window is not read-only: what
// every road that closes a window does.
void LetGoOfDataFile(CoinhrbrData &w);

// The window's own write of its data file, as one step. While it lives,
// `owner`'s own file may be written (its Save, its close query's Yes, a Save
// As onto its own file), and the lock flag this window set is off, so the
// test-open and the writer find the file writable. At its end, whether the
// write went through or not, the flag goes back on the file the window then
// holds: the file written, or the file as it was.
class OwnDataFileWrite {
public:
    // Leave: the write alone is let through; the flag is the caller's (a
    // step that took it off already).
    enum class Flag { TakeOff, Leave };
    explicit OwnDataFileWrite(CoinhrbrData &owner, Flag flag = Flag::TakeOff);
    ~OwnDataFileWrite();
    OwnDataFileWrite(const OwnDataFileWrite &) = delete;
    OwnDataFileWrite &operator=(const OwnDataFileWrite &) = delete;

private:
    CoinhrbrData &m_owner;
    const CoinhrbrData *m_previous;
    bool m_tookFlagOff = false;
};
