#include "platform/FileAttributes.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <vector>

void CopyAccessList(int from, int to)
{
    acl_t acl = ::acl_get_fd(from);
    if (!acl)
        return;
    // A list that only repeats the permission bits is no list: the bits
    // went over already.
    if (::acl_equiv_mode(acl, nullptr) == 1)
        ::acl_set_fd(to, acl);
    ::acl_free(acl);
}

void CopyUserAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1);
    size = ::flistxattr(from, names.data(), names.size());
    std::vector<char> value;
    for (const char *name = names.data(); size > 0 && name < names.data() + size; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(size_t(length) + 1);
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got >= 0 && ::fsetxattr(to, name, value.data(), size_t(got), 0) != 0
            && (errno == ENOTSUP || errno == EOPNOTSUPP))
            return;   // the new file's disk keeps none
    }
}
