// A save by another user than the file's owner: a household shares its
// books in a shared folder, an access list letting the partner in, and the
// partner saves them. The owner and the owning group keep the rights they
// had; where the disk keeps no access list to give them with, the bits
// decide whether such a save may go ahead at all.
#include "platform/FileAttributes.h"
#include "platform/SafeWrite.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The users of a fresh Debian system the test runs its processes as: the
// books' owner, a member of their group alone, the partner the list lets
// in, and a stranger.
constexpr uid_t kOwner = 1;   // daemon
constexpr gid_t kOwnersGroup = 1;
constexpr uid_t kGroupMember = 2;   // bin
constexpr uid_t kPartner = 65534;   // nobody
constexpr gid_t kPartnersGroup = 65534;
constexpr uid_t kStranger = 3;   // sys
constexpr gid_t kStrangersGroup = 3;

// Runs `args` as the user with the group, and no other group.
ChildRun RunAs(uid_t uid, gid_t gid, const QStringList &args)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    return RunChild(setpriv,
                    QStringList {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                                 QStringLiteral("--clear-groups")}
                        + args,
                    {}, kStepMs);
}

// Whether the user with the group may read, and write, the file, as the
// system answers that user.
bool May(uid_t uid, gid_t gid, const QString &path, const char *what)
{
    const ChildRun run = RunAs(uid, gid, {QStringLiteral("test"), QLatin1String(what), path});
    return run.ended && run.status == QProcess::NormalExit && run.code == 0;
}

QString AccessListText(const QString &path)
{
    acl_t acl = ::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return QString::fromLocal8Bit(std::strerror(errno));
    char *text = ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    const QString said = QString::fromLocal8Bit(text);
    ::acl_free(text);
    ::acl_free(acl);
    return said;
}

// The first folder above `path` that another user cannot pass through
// (empty: none), where a test run as other users cannot reach its files.
QString FolderClosedToOthersAbove(const QString &path)
{
    for (QString folder = QFileInfo(path).absolutePath(); folder != QStringLiteral("/");
         folder = QFileInfo(folder).absolutePath()) {
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return folder;
    }
    return {};
}

}   // namespace

// On a disk that keeps no access list the new file is the saver's with the
// old bits, of the old group where the saver is one of it: the owner keeps
// what they had only through what everybody or (as a member) the group may
// do, and the group only when it stays the file's or had no more than
// everybody.
TEST(SafeWriteOwners, TheBitsAloneSayWhoASaveByAnotherUserWouldLockOut)
{
    const struct {
        int mode;
        bool saverInGroup;
        bool ownerInGroup;
        AccessLoser lost;
    } rows[] = {
        {0600, false, false, AccessLoser::Owner},
        {0600, true, true, AccessLoser::Owner},
        {0644, false, false, AccessLoser::Owner},
        {0640, true, true, AccessLoser::Owner},   // the group may only read
        {0660, true, true, AccessLoser::Nobody},
        {0760, true, true, AccessLoser::Nobody},   // the execute bit is no access to the books
        {0660, true, false, AccessLoser::Owner},
        {0660, false, true, AccessLoser::Owner},   // the file leaves the group
        {0666, false, false, AccessLoser::Nobody},
        {0606, false, false, AccessLoser::Nobody},
        {0646, false, false, AccessLoser::Nobody},
        {0060, false, false, AccessLoser::Group},
        {0060, true, false, AccessLoser::Nobody},
        {0066, false, false, AccessLoser::Nobody},
        {0040, false, true, AccessLoser::Group},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::number(row.mode, 8).toStdString() + (row.saverInGroup ? " saver in group" : "")
                     + (row.ownerInGroup ? " owner in group" : ""));
        EXPECT_EQ(AccessLostWithoutList({row.mode, row.saverInGroup, row.ownerInGroup}), row.lost);
    }
}

// The owner's books, 0600 with the partner let in by the list and the
// owner's group reading, saved by the partner: the new file is the
// partner's, and the owner still reads and writes it, the group still
// reads it, a stranger still may not; the list says so by name.
TEST(SafeWriteOwners, ASaveByAnotherUserKeepsTheOwnersAndTheGroupsAccess)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user and save it as a third";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (const QString closed = FolderClosedToOthersAbove(dir.path()); !closed.isEmpty())
        GTEST_SKIP() << closed.toStdString() << " is closed to other users";
    // A shared folder: both may make and rename files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString books = dir.filePath(QStringLiteral("books.xml"));
    const QByteArray name = QFile::encodeName(books);
    {
        QFile f(books);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the owner's books");
    }
    ASSERT_EQ(::chown(name.constData(), kOwner, kOwnersGroup), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    acl_t acl = ::acl_from_text("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    const int set = ::acl_set_file(name.constData(), ACL_TYPE_ACCESS, acl);
    const int setError = errno;
    ::acl_free(acl);
    if (set != 0 && (setError == ENOTSUP || setError == EOPNOTSUPP))
        GTEST_SKIP() << "the test's folder keeps no access lists";
    ASSERT_EQ(set, 0) << std::strerror(setError);
    ASSERT_TRUE(May(kPartner, kPartnersGroup, books, "-w")) << "the list lets the partner in";

    const ChildRun save =
        RunAs(kPartner, kPartnersGroup, {QStringLiteral(COINHARBOR_WRITE_FILE_WHOLE), books, QStringLiteral("saved")});
    ASSERT_TRUE(save.ended);
    ASSERT_EQ(save.code, 0) << save.output.toStdString();

    QFile saved(books);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "saved");
    struct stat st;
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, kPartner);
    EXPECT_EQ(AccessListText(books).toStdString(), "user::rw-,user:1:rw-,group::---,group:1:r--,mask::rw-,other::---");
    EXPECT_TRUE(May(kOwner, kOwnersGroup, books, "-r"));
    EXPECT_TRUE(May(kOwner, kOwnersGroup, books, "-w"));
    EXPECT_TRUE(May(kGroupMember, kOwnersGroup, books, "-r"));
    EXPECT_FALSE(May(kGroupMember, kOwnersGroup, books, "-w"));
    EXPECT_TRUE(May(kPartner, kPartnersGroup, books, "-w"));
    EXPECT_FALSE(May(kStranger, kStrangersGroup, books, "-r"));
    // And the owner saves it back: the owner's own save of a file now the
    // partner's keeps everybody's rights the same way.
    const ChildRun back =
        RunAs(kOwner, kOwnersGroup, {QStringLiteral(COINHARBOR_WRITE_FILE_WHOLE), books, QStringLiteral("again")});
    ASSERT_TRUE(back.ended);
    ASSERT_EQ(back.code, 0) << back.output.toStdString();
    EXPECT_TRUE(May(kPartner, kPartnersGroup, books, "-r"));
    EXPECT_TRUE(May(kPartner, kPartnersGroup, books, "-w"));
    EXPECT_TRUE(May(kOwner, kOwnersGroup, books, "-w"));
    EXPECT_FALSE(May(kStranger, kStrangersGroup, books, "-r"));
}

// On a disk that keeps no access list (ramfs, as a FAT stick or a share
// without lists), the partner, a member of the file's group, saves the
// owner's books. Where the owner is no member of it, the new file would lock
// the owner out: the save is refused before a byte is written, naming the
// owner, and the books are as they were. Where everybody may read and write
// them, the save goes ahead.
TEST(SafeWriteOwners, ADiskWithoutAccessListsRefusesASaveThatWouldLockTheOwnerOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount a disk without access lists and give a file to another user";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (const QString closed = FolderClosedToOthersAbove(dir.path()); !closed.isEmpty())
        GTEST_SKIP() << closed.toStdString() << " is closed to other users";
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("none", mountPoint.constData(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "no ramfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount {mountPoint};
    ASSERT_EQ(::chmod(mountPoint.constData(), 0777), 0);
    const QString books = dir.filePath(QStringLiteral("books.xml"));
    const QByteArray name = QFile::encodeName(books);

    const struct {
        int mode;
        bool saved;
    } rows[] = {{0660, false}, {0666, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::number(row.mode, 8).toStdString());
        QFile::remove(books);
        {
            QFile f(books);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the owner's books");
        }
        ASSERT_EQ(::chown(name.constData(), kOwner, kPartnersGroup), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(name.constData(), mode_t(row.mode)), 0);
        const ChildRun save = RunAs(kPartner, kPartnersGroup,
                                    {QStringLiteral(COINHARBOR_WRITE_FILE_WHOLE), books, QStringLiteral("saved")});
        ASSERT_TRUE(save.ended);
        QFile written(books);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), row.saved ? QByteArray("saved") : QByteArray("the owner's books"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("books.xml")});
        EXPECT_TRUE(May(kOwner, kOwnersGroup, books, "-r"));
        EXPECT_TRUE(May(kOwner, kOwnersGroup, books, "-w"));
        if (row.saved) {
            EXPECT_EQ(save.code, 0) << save.output.toStdString();
        } else {
            EXPECT_EQ(save.code, 1);
            EXPECT_EQ(save.output.trimmed().toStdString(),
                      QStringLiteral("%1 \"books.xml\" belongs to daemon: saved by you it would become yours, and "
                                     "its disk keeps no access list that could give daemon the rights to it that "
                                     "daemon has now")
                          .arg(int(WriteResult::Failure::LocksOut))
                          .toStdString());
        }
    }
}
