#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QString g_preferences;   // test overrides; empty = the system's folder
QString g_documents;
QString g_state;
}   // namespace

QString PreferencesFolder()
{
    if (!g_preferences.isEmpty())
        return g_preferences;
    // The generic location, not the per-application one: the folder must not
    // move when the executable's name changes.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = QDir(base).filePath(QStringLiteral("Coinharbor"));
    QDir().mkpath(folder);
    return folder;
}

QString DocumentsFolder()
{
    if (!g_documents.isEmpty())
        return g_documents;
    // The file dialogs start here: a folder that does not exist would start
    // them in the working folder (or with its name in the name box).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QDir::homePath();
}

QString StateFolder()
{
    if (!g_state.isEmpty())
        return g_state;
    // Qt of this platform names no state location: the XDG rule itself.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(QDir::homePath()).filePath(QStringLiteral(".local/state"));
    const QString folder = QDir(base).filePath(QStringLiteral("Coinharbor"));
    QDir().mkpath(folder);
    return folder;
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
