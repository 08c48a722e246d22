#pragma once
// The system asked to have what was written on the disk: a file's bytes
// (fdatasync) or a folder's names (fsync of the folder). Every ask is
// counted, so a test can hold a write that counts only once it is on the
// disk (a recovery journal's entry) to its syncs.

#include <QString>

// False, with errno, when the system could not.
bool SyncData(int fd);
bool SyncFolder(const QString &folder);

struct SyncsAsked {
    int data = 0;
    int folders = 0;
};
// How many of each were asked since the program began, on every thread.
SyncsAsked SyncsAskedSoFar();
