// Folders of the user's own: what the program keeps there (copies of the
// books) is for no one else to read, change, plant or take away. A folder
// others may change is refused, however it came to be so.
#include "platform/StandardFolders.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

// Sets the process's umask for its lifetime.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_before(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_before); }

private:
    mode_t m_before;
};

}   // namespace

// Made where missing, every folder of the way the user's alone, whatever the
// umask; a folder of an earlier run that others could read becomes the
// user's alone.
TEST(OwnFolders, AreMadeForTheUserAloneUnderAnyUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(0)}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        QTemporaryDir dir;
        const QString base = QDir(dir.path()).filePath(QStringLiteral("state/deeper"));
        const OwnFolder own = OwnFolderIn(base, {QStringLiteral("Coinharbor"), QStringLiteral("Recovery")});
        ASSERT_TRUE(own.refusal.isEmpty()) << own.refusal.toStdString();
        EXPECT_EQ(own.path, QDir(base).filePath(QStringLiteral("Coinharbor/Recovery")));
        for (const char *made : {"state", "state/deeper", "state/deeper/Coinharbor", "state/deeper/Coinharbor/Recovery"})
            EXPECT_EQ(modeOf(QDir(dir.path()).filePath(QLatin1String(made))), 0700) << made;
    }
    QTemporaryDir dir;
    const QString earlier = QDir(dir.path()).filePath(QStringLiteral("Recovery"));
    ASSERT_EQ(::mkdir(name(earlier).constData(), 0755), 0);
    ASSERT_EQ(::chmod(name(earlier).constData(), 0755), 0);
    EXPECT_EQ(OwnFolderIn(dir.path(), {QStringLiteral("Recovery")}).path, earlier);
    EXPECT_EQ(modeOf(earlier), 0700);
}

// A folder others may change is refused, and nothing is made through it:
// a link (to a folder of the user's or to /dev/null), a folder another user
// owns, a folder others may write in, a file where the folder would be, or
// a base folder on the way that others may change.
TEST(OwnFolders, AFolderOthersMayChangeIsRefused)
{
    struct Case {
        const char *what;
        bool needsRoot;
        std::function<void(const QString &base, const QString &elsewhere)> make;
        const char *said;
    };
    const auto folder = [](const QString &base) { return QDir(base).filePath(QStringLiteral("Recovery")); };
    const Case cases[] = {
        {"a link to a folder", false,
         [&](const QString &base, const QString &elsewhere) {
             ASSERT_EQ(::symlink(name(elsewhere).constData(), name(folder(base)).constData()), 0);
         },
         "is a link or no folder"},
        {"a link to /dev/null", false,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::symlink("/dev/null", name(folder(base)).constData()), 0);
         },
         "is a link or no folder"},
        {"a file", false,
         [&](const QString &base, const QString &) {
             QFile file(folder(base));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "is a link or no folder"},
        {"writable by all", false,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::mkdir(name(folder(base)).constData(), 0700), 0);
             ASSERT_EQ(::chmod(name(folder(base)).constData(), 0777), 0);
         },
         "others may write in the folder"},
        {"writable by its group", false,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::mkdir(name(folder(base)).constData(), 0700), 0);
             ASSERT_EQ(::chmod(name(folder(base)).constData(), 0770), 0);
         },
         "others may write in the folder"},
        {"the base writable by all", false,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::chmod(name(base).constData(), 0777), 0);
         },
         "others may change what is in the folder"},
        {"another user's", true,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::mkdir(name(folder(base)).constData(), 0700), 0);
             ASSERT_EQ(::chown(name(folder(base)).constData(), 65534, 65534), 0);
         },
         "belongs to another user"},
        {"the base another user's", true,
         [&](const QString &base, const QString &) {
             ASSERT_EQ(::chown(name(base).constData(), 65534, 65534), 0);
         },
         "belongs to another user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.what << ": needs root to give a folder to another user\n";
            continue;
        }
        QTemporaryDir dir, elsewhere;
        const QString base = QDir(dir.path()).filePath(QStringLiteral("state"));
        ASSERT_EQ(::mkdir(name(base).constData(), 0700), 0);
        c.make(base, elsewhere.path());
        const OwnFolder own = OwnFolderIn(base, {QStringLiteral("Recovery"), QStringLiteral("Inner")});
        EXPECT_TRUE(own.path.isEmpty()) << own.path.toStdString();
        EXPECT_TRUE(own.refusal.contains(QLatin1String(c.said))) << own.refusal.toStdString();
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "a folder was made through the link";
    }
}

// With HOME empty, or no absolute path, the password database names the
// home folder, and the state and preferences folders are found in it,
// never at the root.
TEST(OwnFolders, WithoutHomeThePasswordDatabaseNamesIt)
{
    const struct passwd *me = ::getpwuid(::geteuid());
    ASSERT_TRUE(me && me->pw_dir);
    const QString fromDatabase = QFile::decodeName(me->pw_dir);
    {
        ScopedEnv home("HOME", QByteArray());
        EXPECT_EQ(HomeFolder(), fromDatabase);
        SettleHomeVariable();
        EXPECT_EQ(qEnvironmentVariable("HOME"), fromDatabase);
    }
    {
        ScopedEnv home("HOME", QByteArray("relative/home"));
        EXPECT_EQ(HomeFolder(), fromDatabase);
    }
    QTemporaryDir dir;
    ScopedEnv home("HOME", name(dir.path()));
    EXPECT_EQ(HomeFolder(), dir.path());
}

// A base folder its group may write in is the user's alone only when that
// group is: the group file lists nobody else, and no other account has it
// as its primary group (members by primary group are never listed there,
// as every account's "users" is not). What either database cannot answer
// for is refused.
TEST(OwnFolders, AGroupWritableFolderIsTheUsersOnlyWhenNobodyElseHasTheGroup)
{
    const uid_t me = ::geteuid();
    const gid_t mine = ::getegid();
    const uid_t other = me + 1000;
    struct Case {
        const char *what;
        bool groupFound;
        QList<QByteArray> members;
        bool accountsWhole;
        QList<SystemAccount> accounts;
        bool trusted;
    };
    const Case cases[] = {
        {"the group lists the user alone", true, {"me"}, true, {{"me", me, mine}, {"other", other, mine + 1}}, true},
        {"the group lists the user under a second name", true, {"me-too"}, true,
         {{"me", me, mine}, {"me-too", me, mine}, {"other", other, mine + 1}}, true},
        {"another account's primary group", true, {}, true, {{"me", me, mine}, {"other", other, mine}}, false},
        {"the group lists another member", true, {"me", "other"}, true,
         {{"me", me, mine}, {"other", other, mine + 1}}, false},
        {"the group cannot be found", false, {}, true, {{"me", me, mine}}, false},
        {"the password database cannot be read to its end", true, {"me"}, false, {{"me", me, mine}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AccountDatabases table;
        table.groupMembers = [&](gid_t gid, QList<QByteArray> *members) {
            EXPECT_EQ(gid, mine);
            *members = c.members;
            return c.groupFound;
        };
        table.accounts = [&](QList<SystemAccount> *accounts) {
            *accounts = c.accounts;
            return c.accountsWhole;
        };
        SetAccountDatabases(table);
        QTemporaryDir dir;
        const QString base = QDir(dir.path()).filePath(QStringLiteral("state"));
        ASSERT_EQ(::mkdir(name(base).constData(), 0700), 0);
        ASSERT_EQ(::chown(name(base).constData(), me, mine), 0);
        ASSERT_EQ(::chmod(name(base).constData(), 0770), 0);
        const OwnFolder own = OwnFolderIn(base, {QStringLiteral("Recovery")});
        SetAccountDatabases({});
        if (c.trusted) {
            EXPECT_EQ(own.path, QDir(base).filePath(QStringLiteral("Recovery"))) << own.refusal.toStdString();
        } else {
            EXPECT_TRUE(own.path.isEmpty()) << own.path.toStdString();
            EXPECT_TRUE(own.refusal.contains(QLatin1String("others may change what is in the folder")))
                << own.refusal.toStdString();
        }
    }
}
