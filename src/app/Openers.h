#pragma once
// The application's document openers and the closing of document windows:
// the start-up search for the data file, opening a file handed over by the
// system or chosen in File Open, File New, File Close and a main window's
// close query. The document's own file work (parsing, loading, writing) is
// the main window's; the openers reach it through DocumentFile().

#include "controls/Interaction.h"
#include "legacy/LegacyConversion.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>

class Coinhrbr;

// What the openers need of the document's file side.
struct DocumentFileOps {
    // Parses an XML data file into the document's data-file object; false
    // (after its own messages) when the file is not a valid XML data file.
    std::function<bool(Coinhrbr &, const QString &path)> OpenXMLFile;
    // Loads the document from path (empty: no file), adopting it as its data
    // file when adopt is set.
    std::function<void(Coinhrbr &, const QString &path, bool adopt)> ReadData;
    // Writes the document to its own target (its data file, a converted
    // legacy file, or a file chosen in a save dialog). True when written.
    std::function<bool(Coinhrbr &)> writeXML;
    // Writes the document to the given file. True when written.
    std::function<bool(Coinhrbr &, const QString &path)> writeXMLTo;
    // The question about a same-named ".xml" file beside the chosen one:
    // Yes or Cancel.
    std::function<Reply()> AskXmlFile;
};
DocumentFileOps &DocumentFile();

// A new main window, laid out by its Open event. Deleted when it closes.
Coinhrbr *NewMainWindow();

void App_Event_NewDocument();
void App_Event_OpenDocument(const QString &path);
bool App_MenuFileOpen_Action();
bool App_MenuFileNew_Action();
bool App_MenuFileClose_Action();

// The main window's close query: true keeps the window open.
bool Event_CancelClose(Coinhrbr &w);
// Takes the lock flag off the window's data file when the window set it and
// is not read-only, and lets the file go (mainwindow/OpenDataFiles.h,
// LetGoOfDataFile): what every road that closes a window does.
void ReleaseDataFileLock(Coinhrbr &w);
// The main window closed: it leaves the window list.
void Event_Close(Coinhrbr &w);
// Files dropped on a main window open as if the system handed them over.
void FilesDropped(const QStringList &paths);

// The year files of a legacy multi-year folder (legacy/LegacyConversion.h).
using Legacy::LegacyFolderScan;
using Legacy::ScanLegacyFolder;

// The lock rules count the program's own windows only: the registered
// document windows (the new one among them) and the debug window while it is
// open. A locked file is taken as left over from an earlier run when nothing
// but the new window and the debug window is open.
bool LockIsLeftOver();
// Whether a window whose file turned out unusable stays as a blank window.
bool KeepBlankWindow();

// The open dialog's filters for data files, and the save dialog's for XML files.
QStringList DataFileNameFilters();
QStringList XmlFileNameFilters();

// Binds the application's commands and the main window's events; sets the
// application object's questions about windows. Run once at start-up.
void InstallAppShell();
// The bindings every new main window gets from the shell.
void BindAppShell(Coinhrbr &w);
