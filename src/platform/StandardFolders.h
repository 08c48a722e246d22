#pragma once
// The user's preferences folder and documents folder. Every path the program
// builds in them starts from these functions, so tests can point them at
// temporary folders.

#include <QString>
#include <memory>

class QTemporaryDir;

// Where the preferences file and the data file found at start-up live
// ("<config>/Coinharbor"); created when missing.
QString PreferencesFolder();

// The user's documents folder (the home folder when the system names none).
QString DocumentsFolder();

// Where the program keeps what it needs again after a crash and nobody
// edits ("<state>/Coinharbor": $XDG_STATE_HOME, or ~/.local/state when that
// is unset or not an absolute path); created when missing. Never a folder
// the user syncs or backs up by hand as a rule.
QString StateFolder();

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
