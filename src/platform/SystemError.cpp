#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int code)
{
    const QString words = QString::fromLocal8Bit(std::strerror(code));
    // What a share's mount answers when its server was not heard from in
    // time (a cloud mount slow to wake, a NAS asleep): said as that, since
    // "Connection timed out" under a file's name speaks of no share.
    if (code == ETIMEDOUT)
        return QStringLiteral("the disk or network share that holds it did not answer in time (") + words
            + QStringLiteral(")");
    return words;
}

bool NotDoneByMedium(int code)
{
    // kio-fuse answers a change of mode with ENOTTY, gvfs a read-write open
    // with EOPNOTSUPP, exFAT a rename that refuses to replace with EINVAL.
    return code == EOPNOTSUPP || code == ENOTSUP || code == ENOSYS || code == ENOTTY || code == EINVAL;
}

bool IsShareLostError(int code)
{
    return code == ENOTCONN || code == ESHUTDOWN || code == ECONNABORTED || code == ETIMEDOUT;
}
