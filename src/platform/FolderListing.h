#pragma once
// A folder's names, read through the holder's seam (platform/HeldFile.h,
// SetFileSystemCalls), so a test's stand-in share can hang it as it hangs
// every other look.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// An entry of a folder's listing.
struct FolderEntry {
    QString name;
    // A folder, or a name whose kind the listing does not tell (a link):
    // what the file system would have to be asked about, one name at a time.
    bool mayBeFolder = false;
};
// The entries of the folder `path` ("." and ".." left out), at most `most`
// of them, opened through those calls and read where it is called: on a
// share that hangs it holds its caller, so it is made off the window's
// thread. Nothing when the folder cannot be read.
std::optional<QList<FolderEntry>> ListFolder(const QString &path, qsizetype most);
