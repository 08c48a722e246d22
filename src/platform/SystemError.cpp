#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool NotDoneByMedium(int code)
{
    // kio-fuse answers a change of mode with ENOTTY, gvfs a read-write open
    // with EOPNOTSUPP, exFAT a rename that refuses to replace with EINVAL.
    return code == EOPNOTSUPP || code == ENOTSUP || code == ENOSYS || code == ENOTTY || code == EINVAL;
}
