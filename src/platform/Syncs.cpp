/*
 * Flushes a file's data or a folder's entries to disk, counting every ask, even one that fails, in
 * atomics a test reads back.
 */
#include "platform/Syncs.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::atomic<int> g_data {0};
std::atomic<int> g_folders {0};
}   // namespace

bool SyncData(int fd)
{
    ++g_data;
    return ::fdatasync(fd) == 0;
}

bool SyncFolder(const QString &folder)
{
    ++g_folders;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, so the fsync's error is kept and restored.
    const int code = errno;
    ::close(fd);
    errno = code;
    return synced;
}

SyncsAsked SyncsAskedSoFar()
{
    return {g_data.load(), g_folders.load()};
}
