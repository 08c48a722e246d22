#include "platform/StandardFolders.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
QString g_preferences;   // test overrides; empty = the system's folder
QString g_documents;
QString g_state;

// Calls a reentrant lookup of the account databases (getpwuid_r,
// getgrgid_r, getpwent_r) with a buffer that grows while the entry does
// not fit; the lookup's own answer, ERANGE when even the largest buffer
// is too small.
template<typename Lookup>
int withGrowingBuffer(Lookup lookup)
{
    std::vector<char> buffer(4096);
    for (;;) {
        const int code = lookup(buffer.data(), buffer.size());
        if (code != ERANGE || buffer.size() >= (std::size_t(1) << 24))
            return code;
        buffer.resize(buffer.size() * 2);
    }
}

bool systemGroupMembers(gid_t gid, QList<QByteArray> *members)
{
    struct group entry;
    struct group *found = nullptr;
    const int code = withGrowingBuffer([&](char *buffer, std::size_t size) {
        const int r = ::getgrgid_r(gid, &entry, buffer, size, &found);
        if (r == 0 && found)
            for (char **member = found->gr_mem; member && *member; ++member)
                members->append(QByteArray(*member));
        return r;
    });
    return code == 0 && found;
}

bool systemAccounts(QList<SystemAccount> *accounts)
{
    // The password database is read from one place in the process (setpwent
    // and endpwent move a cursor every thread shares).
    static QMutex reading;
    QMutexLocker held(&reading);
    ::setpwent();
    bool whole = false;
    for (;;) {
        struct passwd *found = nullptr;
        struct passwd entry;
        const int code = withGrowingBuffer([&](char *buffer, std::size_t size) {
            const int r = ::getpwent_r(&entry, buffer, size, &found);
            if (r == 0 && found)
                accounts->append({QByteArray(found->pw_name), found->pw_uid, found->pw_gid});
            return r;
        });
        if (code == ENOENT || (code == 0 && !found)) {
            whole = true;
            break;
        }
        if (code != 0)
            break;
    }
    ::endpwent();
    return whole;
}

AccountDatabases g_accounts;   // test overrides; an empty member is the system's

// The group of the user alone (a user private group, as Debian gives each
// user): its members may write where the user may without being others.
// The group file lists only the members a group has besides their own
// primary group, so an account whose primary group it is (every account's
// "users" on some systems) is a member the list never names: the password
// database is read too, and a group either database cannot answer for is
// not the user's alone.
bool groupOfUserAlone(gid_t gid)
{
    if (gid != ::getegid())
        return false;
    QList<QByteArray> members;
    if (!(g_accounts.groupMembers ? g_accounts.groupMembers(gid, &members) : systemGroupMembers(gid, &members)))
        return false;
    QList<SystemAccount> accounts;
    if (!(g_accounts.accounts ? g_accounts.accounts(&accounts) : systemAccounts(&accounts)))
        return false;
    // An account of the user's own id under another name is the user.
    const uid_t me = ::geteuid();
    QSet<QByteArray> myNames;
    for (const SystemAccount &account : std::as_const(accounts)) {
        if (account.uid == me)
            myNames.insert(account.name);
        else if (account.group == gid)
            return false;
    }
    for (const QByteArray &member : std::as_const(members)) {
        if (!myNames.contains(member))
            return false;
    }
    return true;
}

// Why a folder on the way lets others change what is in it: one that
// belongs to another user (root aside), or that another user may write in
// without the sticky bit (which /tmp has: there each entry is its owner's
// to rename or remove). Empty when nobody else can.
QString othersMayChange(const struct stat &st, const QString &path)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("the folder \"%1\" belongs to another user").arg(path);
    if (st.st_mode & S_ISVTX)
        return QString();
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupOfUserAlone(st.st_gid)))
        return QStringLiteral("others may change what is in the folder \"%1\"").arg(path);
    return QString();
}

// Each folder from the root down to `path`, both as written (a link in a
// folder only the user may change stays as the user made it) and as the
// links lead.
QString othersOnTheWay(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("the folder \"%1\" cannot be found").arg(path);
    for (const QString &chain : {QDir::cleanPath(QFileInfo(path).absoluteFilePath()), real}) {
        QString at = QStringLiteral("/");
        const QStringList parts = chain.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = -1; i < parts.size(); ++i) {
            if (i >= 0)
                at = QDir(at).filePath(parts[i]);
            struct stat st;
            if (::stat(QFile::encodeName(at).constData(), &st) != 0)
                return QStringLiteral("the folder \"%1\": %2").arg(at, SystemErrorText(errno));
            if (QString why = othersMayChange(st, at); !why.isEmpty())
                return why;
        }
    }
    return QString();
}

// Makes the folders of `path` that are missing, each the user's alone.
bool makeFolders(const QString &path, QString *why)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString at = QStringLiteral("/");
    for (const QString &part : clean.split(u'/', Qt::SkipEmptyParts)) {
        at = QDir(at).filePath(part);
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST) {
            *why = QStringLiteral("the folder \"%1\" cannot be made: %2").arg(at, SystemErrorText(errno));
            return false;
        }
    }
    return true;
}

}   // namespace

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    struct passwd entry;
    struct passwd *me = nullptr;
    QString fromDatabase;
    withGrowingBuffer([&](char *buffer, std::size_t size) {
        const int r = ::getpwuid_r(::geteuid(), &entry, buffer, size, &me);
        if (r == 0 && me && me->pw_dir && me->pw_dir[0] == '/')
            fromDatabase = QFile::decodeName(me->pw_dir);
        return r;
    });
    return fromDatabase;
}

void SettleHomeVariable()
{
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        if (const QString found = HomeFolder(); !found.isEmpty())
            qputenv("HOME", QFile::encodeName(found));
    }
}

namespace {

QString configHome()
{
    // The generic location, not the per-application one: the folder must not
    // move when the executable's name changes.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? HomeFolder() : base;
}

QString stateHome()
{
    // Qt of this platform names no state location: the XDG rule itself.
    const QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!base.isEmpty() && QDir::isAbsolutePath(base))
        return base;
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".local/state"));
}

}   // namespace

QString PreferencesFolder()
{
    if (!g_preferences.isEmpty())
        return g_preferences;
    const QString folder = QDir(configHome()).filePath(QStringLiteral("Coinharbor"));
    QString why;
    makeFolders(folder, &why);
    return folder;
}

QString DocumentsFolder()
{
    if (!g_documents.isEmpty())
        return g_documents;
    // The file dialogs start here: a folder that does not exist would start
    // them in the working folder (or with its name in the name box).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : HomeFolder();
}

QString StateFolder()
{
    if (!g_state.isEmpty())
        return g_state;
    const QString folder = QDir(stateHome()).filePath(QStringLiteral("Coinharbor"));
    QString why;
    makeFolders(folder, &why);
    return folder;
}

OwnFolder OwnFolderIn(const QString &base, const QStringList &names, MissingFolders missing)
{
    OwnFolder own;
    if (base.isEmpty()) {
        own.refusal = QStringLiteral("no home folder is set (HOME), and the system names none for this user");
        return own;
    }
    const bool make = missing == MissingFolders::Make;
    if (!make) {
        struct stat st;
        if (::stat(QFile::encodeName(base).constData(), &st) != 0 && errno == ENOENT)
            return own;
    } else if (!makeFolders(base, &own.refusal)) {
        return own;
    }
    own.refusal = othersOnTheWay(base);
    if (!own.refusal.isEmpty())
        return own;
    QString path = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    int at = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) {
        own.refusal = QStringLiteral("the folder \"%1\": %2").arg(path, SystemErrorText(errno));
        return own;
    }
    // Each folder is reached from the one before by its descriptor, so
    // what was looked at is what is used.
    for (const QString &name : names) {
        path = QDir(path).filePath(name);
        const QByteArray entry = QFile::encodeName(name);
        if (make && ::mkdirat(at, entry.constData(), 0700) != 0 && errno != EEXIST) {
            own.refusal = QStringLiteral("the folder \"%1\" cannot be made: %2").arg(path, SystemErrorText(errno));
            ::close(at);
            return own;
        }
        const int folder = ::openat(at, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int code = errno;
        ::close(at);
        at = folder;
        if (folder < 0 && code == ENOENT && !make)
            return own;
        struct stat st;
        if (folder < 0 || ::fstat(folder, &st) != 0) {
            own.refusal = code == ELOOP || code == ENOTDIR
                ? QStringLiteral("\"%1\" is a link or no folder").arg(path)
                : QStringLiteral("the folder \"%1\": %2").arg(path, SystemErrorText(code));
            break;
        }
        if (st.st_uid != ::geteuid()) {
            own.refusal = QStringLiteral("the folder \"%1\" belongs to another user").arg(path);
            break;
        }
        if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            own.refusal = QStringLiteral("others may write in the folder \"%1\"").arg(path);
            break;
        }
        if ((st.st_mode & 077) && ::fchmod(folder, 0700) != 0) {
            own.refusal = QStringLiteral("the folder \"%1\" cannot be made private: %2").arg(path, SystemErrorText(errno));
            break;
        }
    }
    if (at >= 0)
        ::close(at);
    if (own.refusal.isEmpty())
        own.path = path;
    return own;
}

namespace {

// The folder `name` in the tests' folder where one is set, else in the
// program's own folder under the home of its kind.
OwnFolder ownFolderUnder(const QString &forTests, QString (*home)(), const QString &name, MissingFolders missing)
{
    if (!forTests.isEmpty())
        return OwnFolderIn(forTests, {name}, missing);
    return OwnFolderIn(home(), {QStringLiteral("Coinharbor"), name}, missing);
}

}   // namespace

OwnFolder OwnStateFolder(const QString &name, MissingFolders missing)
{
    return ownFolderUnder(g_state, stateHome, name, missing);
}

OwnFolder OwnPreferencesFolder(const QString &name, MissingFolders missing)
{
    return ownFolderUnder(g_preferences, configHome, name, missing);
}

void SetAccountDatabases(AccountDatabases databases)
{
    g_accounts = std::move(databases);
}

void SetPreferencesFolderForTests(const QString &folder)
{
    g_preferences = folder;
}

void SetDocumentsFolderForTests(const QString &folder)
{
    g_documents = folder;
}

void SetStateFolderForTests(const QString &folder)
{
    g_state = folder;
}

ScopedTestFolders::ScopedTestFolders()
    : m_preferences(std::make_unique<QTemporaryDir>()), m_documents(std::make_unique<QTemporaryDir>()),
      m_state(std::make_unique<QTemporaryDir>()), m_previousPreferences(g_preferences),
      m_previousDocuments(g_documents), m_previousState(g_state)
{
    g_preferences = m_preferences->path();
    g_documents = m_documents->path();
    g_state = m_state->path();
}

ScopedTestFolders::~ScopedTestFolders()
{
    g_preferences = m_previousPreferences;
    g_documents = m_previousDocuments;
    g_state = m_previousState;
}

QString ScopedTestFolders::preferences() const
{
    return m_preferences->path();
}

QString ScopedTestFolders::documents() const
{
    return m_documents->path();
}

QString ScopedTestFolders::state() const
{
    return m_state->path();
}
