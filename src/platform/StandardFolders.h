#pragma once
// The user's preferences folder and documents folder. Every path the program
// builds in them starts from these functions, so tests can point them at
// temporary folders.

#include <QString>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class QTemporaryDir;

// Where the preferences file and the data file found at start-up live
// ("<config>/Coinharbor"); created when missing, each folder made the
// user's alone.
QString PreferencesFolder();

// The user's documents folder (the home folder when the system names none).
QString DocumentsFolder();

// Where the program keeps what it needs again after a crash and nobody
// edits ("<state>/Coinharbor": $XDG_STATE_HOME, or ~/.local/state when that
// is unset or not an absolute path); created when missing, each folder made
// the user's alone. Never a folder
// the user syncs or backs up by hand as a rule.
QString StateFolder();

// The user's home folder: $HOME, or the password database's home when HOME
// is unset or no absolute path; empty when neither names one.
QString HomeFolder();
// main(), first: HOME set from the password database when it is unset, so
// every folder the system's libraries find from it is the user's own too.
void SettleHomeVariable();

// A folder of the user's alone: the copies of their books in it are theirs
// to read, and nobody else can put a file there or take one away.
struct OwnFolder {
    QString path;      // empty when it cannot be had,
    QString refusal;   // and why
};
// `names`, one in the other, inside `base`: the folders missing on the way
// are made, each 0700. Refused when `base` or a folder above it belongs to
// another user (root aside) or lets others change what is in it (without
// the sticky bit /tmp has), or when any of `names` is a link or no folder,
// belongs to another user, or is writable by others. One of `names` that
// others may only read (made by an earlier run) becomes the user's alone.
// A look for what an earlier run left makes nothing (`Leave`): a folder
// missing on the way gives neither a path nor a refusal.
enum class MissingFolders { Make, Leave };
OwnFolder OwnFolderIn(const QString &base, const QStringList &names, MissingFolders missing = MissingFolders::Make);
// `name` in the state folder, and in the preferences folder, as own folders.
OwnFolder OwnStateFolder(const QString &name, MissingFolders missing = MissingFolders::Make);
OwnFolder OwnPreferencesFolder(const QString &name, MissingFolders missing = MissingFolders::Make);

// A user account of the system's password database, as far as the folder checks ask:
// its name, its id and its primary group.
struct SystemAccount {
    QByteArray name;
    uid_t uid = 0;
    gid_t group = 0;
};
// The account databases a group-writable folder on the way is judged by
// (the folder is the user's alone when its group is the user's alone),
// which a test replaces with a table. An empty member is the system's.
struct AccountDatabases {
    // The names the group file lists as members of `gid`; false when the
    // group cannot be found.
    std::function<bool(gid_t gid, QList<QByteArray> *members)> groupMembers;
    // Every account of the password database; false when it cannot be read
    // to its end.
    std::function<bool(QList<SystemAccount> *accounts)> accounts;
};
void SetAccountDatabases(AccountDatabases databases);

// Overrides for tests; an empty path goes back to the system's folder.
void SetPreferencesFolderForTests(const QString &folder);
void SetDocumentsFolderForTests(const QString &folder);
void SetStateFolderForTests(const QString &folder);

// For tests: points the three folders at fresh temporary folders for its lifetime
// and puts the previous ones back afterwards.
class ScopedTestFolders {
public:
    ScopedTestFolders();
    ~ScopedTestFolders();
    ScopedTestFolders(const ScopedTestFolders &) = delete;
    ScopedTestFolders &operator=(const ScopedTestFolders &) = delete;

    QString preferences() const;
    QString documents() const;
    QString state() const;

private:
    std::unique_ptr<QTemporaryDir> m_preferences;
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_previousPreferences;
    QString m_previousDocuments;
    QString m_previousState;
};
