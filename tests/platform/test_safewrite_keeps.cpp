// What a file written in place of another keeps besides its bytes: its
// permission bits on a disk that refuses or ignores them, its access list
// and its user's own attributes. The tests run as root, where permissions
// do not bite: the disk is stood in for by the call that sets the bits.
#include "platform/SafeWrite.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

int ModeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The disk the new file is on, as the call that sets its bits finds it.
class StandInDisk {
public:
    explicit StandInDisk(std::function<int(int fd, unsigned mode)> call) : m_umask(::umask(022))
    {
        SetPermissionCall(std::move(call));
    }
    ~StandInDisk()
    {
        SetPermissionCall({});
        ::umask(m_umask);
    }
    StandInDisk(const StandInDisk &) = delete;
    StandInDisk &operator=(const StandInDisk &) = delete;

private:
    mode_t m_umask;
};

}   // namespace

// exFAT or FAT mounted for everybody, or a FUSE folder that denies chmod,
// refuses every change of bits, each in its own words (kio-fuse: "Inappropriate
// ioctl for device", gvfs: "Operation not supported"); a folder that takes
// them without effect "succeeds"; a disk that gives every file the same bits
// gives them whatever is asked. The save goes through on each, the file ends
// with the bits it had wherever the disk lets it, and only a file now open to
// more people than before is said.
TEST(SafeWriteKeeps, ADiskThatRefusesOrIgnoresPermissionBitsStillSavesAndKeepsThem)
{
    const auto refusing = [](int code) {
        return [code](int, unsigned) {
            errno = code;
            return -1;
        };
    };
    const auto refuses = refusing(EPERM);
    const auto ignores = [](int, unsigned) { return 0; };
    const auto sameForAll = [](int fd, unsigned) { return ::fchmod(fd, 0666); };
    const struct {
        const char *name;
        std::function<int(int, unsigned)> call;
        int before, after;
        bool said;
    } cases[] = {
        {"refuses, a shared file", refuses, 0644, 0644, false},
        {"refuses, a private file", refuses, 0600, 0600, false},
        {"refuses with ENOTTY (kio-fuse), a shared file", refusing(ENOTTY), 0644, 0644, false},
        {"refuses with ENOTTY (kio-fuse), a private file", refusing(ENOTTY), 0600, 0600, false},
        {"refuses with EOPNOTSUPP (gvfs), a private file", refusing(EOPNOTSUPP), 0600, 0600, false},
        {"ignores, a shared file", ignores, 0644, 0644, false},
        {"ignores, a group's file", ignores, 0640, 0640, false},
        {"gives every file the same bits, a private file", sameForAll, 0600, 0666, true},
        {"gives every file the same bits, a file open to all", sameForAll, 0666, 0666, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(path, "old books");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        WriteResult result;
        {
            StandInDisk disk(c.call);
            result = WriteFileWhole(path, QByteArray("new books"));
        }
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(ReadAll(path), "new books");
        EXPECT_EQ(ModeOf(path), c.after) << std::oct << ModeOf(path);
        EXPECT_EQ(!result.notice.isEmpty(), c.said) << result.notice.toStdString();
        if (c.said) {
            EXPECT_EQ(result.notice, ModeNotKeptNotice(QStringLiteral("Books.xml"), c.before, c.after));
        }
    }
}

// Who else may read the books (an access list entry) and a note of the
// user's own stay with the file across a save. Skipped where the test's
// folder keeps no such thing.
TEST(SafeWriteKeeps, TheAccessListAndTheUsersAttributesStayWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Books.xml"));
    WriteBytes(path, "old books");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    acl_t acl = ::acl_from_text("u::rw-,u:nobody:r--,g::r--,m::r--,o::---");
    ASSERT_NE(acl, nullptr);
    const int aclSet = ::acl_set_file(name.constData(), ACL_TYPE_ACCESS, acl);
    const int aclError = errno;
    ::acl_free(acl);
    if (aclSet != 0 && (aclError == ENOTSUP || aclError == EOPNOTSUPP))
        GTEST_SKIP() << "the test's folder keeps no access lists";
    ASSERT_EQ(aclSet, 0) << std::strerror(aclError);
    if (::setxattr(name.constData(), "user.note", "kept", 4, 0) != 0) {
        if (errno == ENOTSUP || errno == EOPNOTSUPP)
            GTEST_SKIP() << "the test's folder keeps no user attributes";
        FAIL() << std::strerror(errno);
    }

    const WriteResult result = WriteFileWhole(path, QByteArray("new books"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(ReadAll(path), "new books");

    acl_t kept = ::acl_get_file(name.constData(), ACL_TYPE_ACCESS);
    ASSERT_NE(kept, nullptr);
    char *text = ::acl_to_any_text(kept, nullptr, ',', 0);
    EXPECT_STREQ(text, "user::rw-,user:nobody:r--,group::r--,mask::r--,other::---");
    ::acl_free(text);
    ::acl_free(kept);
    char value[16] = {};
    EXPECT_EQ(::getxattr(name.constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(ModeOf(path), 0640);
}
