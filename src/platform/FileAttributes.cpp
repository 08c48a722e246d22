/*
 * Carries access lists and "user." extended attributes from a replaced file's descriptor to its
 * replacement, and judges beforehand whether a save by someone other than the owner would lock the
 * owner or group out. Lists are read into ListEntries with the mask already applied, rebuilt by
 * madeOver for the new owner and group, and set with a fresh mask.
 */
#include "platform/FileAttributes.h"

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Read and write: what a data file's access is about (its execute bit is
// no access to the books).
constexpr int kReadWrite = 06;

// Folds an entry's read, write and execute permissions into the bits 04, 02 and 01; an entry whose
// permissions cannot be read counts as none.
int permBits(acl_entry_t entry)
{
    acl_permset_t set;
    if (::acl_get_permset(entry, &set) != 0)
        return 0;
    return (::acl_get_perm(set, ACL_READ) == 1 ? 04 : 0) | (::acl_get_perm(set, ACL_WRITE) == 1 ? 02 : 0)
        | (::acl_get_perm(set, ACL_EXECUTE) == 1 ? 01 : 0);
}

// Takes the list by pointer because acl_create_entry may replace it while growing; id is null for
// the owner, group and other entries, which have no qualifier, and any failing step gives false.
bool addEntry(acl_t *acl, acl_tag_t tag, const void *id, int bits)
{
    acl_entry_t entry;
    acl_permset_t set;
    if (::acl_create_entry(acl, &entry) != 0 || ::acl_set_tag_type(entry, tag) != 0
        || (id && ::acl_set_qualifier(entry, id) != 0) || ::acl_get_permset(entry, &set) != 0
        || ::acl_clear_perms(set) != 0)
        return false;
    if ((bits & 04) && ::acl_add_perm(set, ACL_READ) != 0)
        return false;
    if ((bits & 02) && ::acl_add_perm(set, ACL_WRITE) != 0)
        return false;
    if ((bits & 01) && ::acl_add_perm(set, ACL_EXECUTE) != 0)
        return false;
    return ::acl_set_permset(entry, set) == 0;
}

// The entries of a list, each named one and the group's with what the
// mask lets it do.
struct ListEntries {
    int owner = 0, group = 0, others = 0;
    std::map<uid_t, int> users;
    std::map<gid_t, int> groups;
};

bool readEntries(acl_t acl, ListEntries &read)
{
    // With no mask entry nothing is narrowed, so the start is all of 07.
    int mask = 07;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY;; which = ACL_NEXT_ENTRY) {
        const int got = ::acl_get_entry(acl, which, &entry);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        acl_tag_t tag;
        if (::acl_get_tag_type(entry, &tag) != 0)
            return false;
        const int bits = permBits(entry);
        switch (tag) {
        case ACL_USER_OBJ:
            read.owner = bits;
            break;
        case ACL_GROUP_OBJ:
            read.group = bits;
            break;
        case ACL_OTHER:
            read.others = bits;
            break;
        case ACL_MASK:
            mask = bits;
            break;
        case ACL_USER:
        case ACL_GROUP: {
            void *id = ::acl_get_qualifier(entry);
            if (!id)
                return false;
            if (tag == ACL_USER)
                read.users[*static_cast<uid_t *>(id)] = bits;
            else
                read.groups[*static_cast<gid_t *>(id)] = bits;
            ::acl_free(id);
            break;
        }
        default:
            break;
        }
    }
    // The mask limits only the group's and the named entries, never the owner's or others', so
    // only these are narrowed: a named user with 06 under a mask of 04 is read as 04.
    read.group &= mask;
    for (auto &user : read.users)
        user.second &= mask;
    for (auto &group : read.groups)
        group.second &= mask;
    return true;
}

// The list of `from`, made over for a file of another owner or group.
acl_t madeOver(acl_t from, const struct stat &old, const struct stat &made)
{
    ListEntries e;
    if (!readEntries(from, e))
        return nullptr;
    // For example, a file of A replaced by one of B: B's named entry, if any, becomes the new
    // owner's rights and is dropped, else B takes A's owner rights; A then gets a named entry with
    // the old owner's rights.
    int owner = e.owner;
    if (const auto own = e.users.find(made.st_uid); own != e.users.end()) {
        owner = own->second;
        e.users.erase(own);
    }
    if (old.st_uid != made.st_uid)
        e.users[old.st_uid] = e.owner;
    int group = e.group;
    if (old.st_gid != made.st_gid) {
        // The new group had what its own entry gave it, else what everybody had.
        group = e.others;
        if (const auto own = e.groups.find(made.st_gid); own != e.groups.end()) {
            group = own->second;
            e.groups.erase(own);
        }
        // The old group keeps its masked rights as a named entry, replacing any named entry it
        // had.
        e.groups[old.st_gid] = e.group;
    }
    acl_t acl = ::acl_init(int(5 + e.users.size() + e.groups.size()));
    bool ok = acl && addEntry(&acl, ACL_USER_OBJ, nullptr, owner) && addEntry(&acl, ACL_GROUP_OBJ, nullptr, group)
        && addEntry(&acl, ACL_OTHER, nullptr, e.others);
    for (const auto &[uid, bits] : e.users)
        ok = ok && addEntry(&acl, ACL_USER, &uid, bits);
    for (const auto &[gid, bits] : e.groups)
        ok = ok && addEntry(&acl, ACL_GROUP, &gid, bits);
    // acl_calc_mask sets the mask to the union of the group-class entries, so each rebuilt entry
    // takes full effect; acl_valid checks the finished list before it is used.
    ok = ok && ::acl_calc_mask(&acl) == 0 && ::acl_valid(acl) == 0;
    if (!ok && acl) {
        ::acl_free(acl);
        return nullptr;
    }
    return acl;
}

// Both codes mean the disk keeps no such attribute at all.
bool refusedByDisk(int code)
{
    return code == ENOTSUP || code == EOPNOTSUPP;
}

std::vector<char> lookupBuffer()
{
    // The size the system suggests for a passwd lookup, or 16384 when it gives none, with 16384
    // more on top; group lookups use the same size.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size_t(size > 0 ? size : 16384) + 16384);
}

QString userName(uid_t uid)
{
    std::vector<char> buffer = lookupBuffer();
    passwd entry;
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("the user %1").arg(uid);
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer = lookupBuffer();
    group entry;
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

bool userInGroup(uid_t uid, gid_t gid)
{
    std::vector<char> buffer = lookupBuffer();
    passwd entry;
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == gid)
        return true;
    // When the vector is too small, getgrouplist returns -1 and sets count to the number needed;
    // the vector grows to that and is tried again, and a count that does not grow ends with false.
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        if (count <= int(groups.size()))
            return false;
        groups.resize(size_t(count));
    }
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// Whether this process may give a file the group: root, or a member.
bool mayGiveGroup(gid_t gid)
{
    if (::geteuid() == 0 || ::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

}   // namespace

bool CopyAccessList(int from, int to)
{
    struct stat old, made;
    // When either file cannot be looked at, or the old one yields no list, nothing is copied and
    // true is given.
    if (::fstat(from, &old) != 0 || ::fstat(to, &made) != 0)
        return true;
    acl_t acl = ::acl_get_fd(from);
    if (!acl)
        return true;
    bool kept = true;
    // acl_equiv_mode gives 1 only for a list with more than the three base entries; 0 or its error
    // -1 copies nothing, and a failed set is not reported on this path.
    if (old.st_uid == made.st_uid) {
        // The owner's own save, as ever. A list that only repeats the
        // permission bits is no list: the bits went over already.
        if (::acl_equiv_mode(acl, nullptr) == 1)
            ::acl_set_fd(to, acl);
    } else {
        acl_t over = madeOver(acl, old, made);
        // A disk that refuses lists outright counts as kept, as AccessLostBySave judged by the
        // bits there; any other failure, or a list that could not be rebuilt, gives false.
        kept = over && (::acl_set_fd(to, over) == 0 || refusedByDisk(errno));
        if (over)
            ::acl_free(over);
    }
    ::acl_free(acl);
    return kept;
}

void CopyUserAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    // One byte of room beyond the reported size; the second call's size bounds the walk over the
    // NUL-separated names, and a failed second call (-1) walks none.
    std::vector<char> names(size_t(size) + 1);
    size = ::flistxattr(from, names.data(), names.size());
    std::vector<char> value;
    for (const char *name = names.data(); size > 0 && name < names.data() + size; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        // A value that grew since its length was asked makes fgetxattr fail, and that name is
        // skipped.
        value.resize(size_t(length) + 1);
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got >= 0 && ::fsetxattr(to, name, value.data(), size_t(got), 0) != 0
            && (errno == ENOTSUP || errno == EOPNOTSUPP))
            return;   // the new file's disk keeps none
    }
}

AccessLoser AccessLostWithoutList(const SharedFileBits &bits)
{
    // Each class is cut to read and write. Mode 0640, saver outside the group: owner 6, group 4,
    // others 0, groupAfter 0, so Owner. Mode 0664, both in the group: groupAfter 6 covers owner 6
    // and group 6, so Nobody.
    const int owner = (bits.mode >> 6) & kReadWrite;
    const int group = (bits.mode >> 3) & kReadWrite;
    const int others = bits.mode & kReadWrite;
    // Where the saver may not give the file its group, the group's members
    // keep what everybody may do.
    const int groupAfter = bits.saverInGroup ? group : group & others;
    // The old owner, now just another user, keeps its rights through others' bits or, as a member
    // of the group the new file keeps, through the group's.
    const bool ownerKept = (owner & ~others) == 0 || (bits.ownerInGroup && bits.saverInGroup && (owner & ~groupAfter) == 0);
    if (!ownerKept)
        return AccessLoser::Owner;
    return (group & ~groupAfter) == 0 ? AccessLoser::Nobody : AccessLoser::Group;
}

QString AccessLostBySave(const QString &fileName, const struct stat &replaced, int made)
{
    struct stat mine;
    if (::fstat(made, &mine) != 0 || mine.st_uid == replaced.st_uid)
        return QString();
    // A disk that keeps access lists takes the list made over (CopyAccessList).
    if (::fgetxattr(made, "system.posix_acl_access", nullptr, 0) >= 0 || !refusedByDisk(errno))
        return QString();
    // The saver may give the group when the new file already has it or when mayGiveGroup allows
    // it.
    const SharedFileBits bits {int(replaced.st_mode & 0777),
                               mine.st_gid == replaced.st_gid || mayGiveGroup(replaced.st_gid),
                               userInGroup(replaced.st_uid, replaced.st_gid)};
    switch (AccessLostWithoutList(bits)) {
    case AccessLoser::Nobody:
        break;
    case AccessLoser::Owner: {
        const QString owner = userName(replaced.st_uid);
        return QStringLiteral("\"%1\" belongs to %2: saved by you it would become yours, and its disk keeps no "
                              "access list that could give %2 the rights to it that %2 has now")
            .arg(fileName, owner);
    }
    case AccessLoser::Group:
        return QStringLiteral("\"%1\" is shared with the group %2: saved by you it would become yours and no "
                              "longer that group's, and its disk keeps no access list that could give the "
                              "group the rights to it that it has now")
            .arg(fileName, groupName(replaced.st_gid));
    }
    return QString();
}
