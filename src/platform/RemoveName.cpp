/*
 * Removes a file's name, or empties the file, through calls a test may install in place of the
 * system's. Each call reads the installed set when it runs; an empty member falls back to
 * unlink(2) or emptyOnDisk.
 */
#include "platform/RemoveName.h"

#include "platform/SharedHook.h"
#include "platform/Uninterrupted.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

SharedHook<NameRemovalCalls> &installedCalls()
{
    static SharedHook<NameRemovalCalls> installed;
    return installed;
}

// Truncates and syncs the file; a link or any file that is not regular fails, with EINVAL for the
// latter. The errno of the first step that failed is kept past close().
int emptyOnDisk(const QByteArray &name)
{
    const int fd = Uninterrupted("open", [&] {
        return ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (fd < 0)
        return -1;
    struct stat st;
    int r = Uninterrupted("fstat", [&] { return ::fstat(fd, &st); });
    if (r == 0 && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        r = -1;
    }
    if (r == 0)
        r = Uninterrupted("ftruncate", [&] { return ::ftruncate(fd, 0); });
    if (r == 0)
        r = Uninterrupted("fsync", [&] { return ::fsync(fd); });
    const int code = errno;
    ::close(fd);
    errno = code;
    return r;
}

}   // namespace

int RemoveName(const QByteArray &name)
{
    return Uninterrupted("unlink", [&] {
        // Read inside the retried call, so each retry uses the calls installed at that moment.
        const auto c = installedCalls().get();
        return c->unlink ? c->unlink(name) : ::unlink(name.constData());
    });
}

int EmptyFile(const QByteArray &name)
{
    const auto c = installedCalls().get();
    return c->empty ? c->empty(name) : emptyOnDisk(name);
}

void SetNameRemovalCalls(NameRemovalCalls installed)
{
    installedCalls().set(std::move(installed));
}
