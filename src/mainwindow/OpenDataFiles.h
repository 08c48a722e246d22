#pragma once
// The data file of an open document window is that window's alone: no other
// write of the program (an export, a backup, a Save As of another window, a
// report printed to a PDF file) may replace it, whatever name it is given (a
// link, another spelling of its path, a hard link). Only the window's own
// Save, and a Save As onto its own file, write it. The files are compared as
// files (device and inode), never by their names.
//
// The check sits in the one writer every file goes through
// (platform/SafeWrite.h, WriteRefusal); this layer knows the windows and
// installs it.

class CoinhrbrData;
class QString;

// Installs the check in the writer (InstallBindings does it at start-up).
void InstallOpenDataFileCheck();

// Why `target` may not be written: it is the data file open in a window
// (named by its title), other than the one whose own write is going on.
// Empty when no such window holds it.
QString OpenDataFileRefusal(const QString &target);

// While it lives, `owner`'s own data file may be written: its Save, and a
// Save As onto its own file. Every other window's stays refused.
class OwnDataFileWrite {
public:
    explicit OwnDataFileWrite(const CoinhrbrData &owner);
    ~OwnDataFileWrite();
    OwnDataFileWrite(const OwnDataFileWrite &) = delete;
    OwnDataFileWrite &operator=(const OwnDataFileWrite &) = delete;

private:
    const CoinhrbrData *m_previous;
};
