#include "years/FileCommands.h"

#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/Interaction.h"
#include "platform/StandardFolders.h"
#include "platform/Title.h"
#include "years/ConfirmWindows.h"
#include "years/YearCommands.h"

#include <QFile>

#include <optional>

namespace {

DataFileWriters g_testWriters;

bool WriteOwnFile(Coinhrbr &w)
{
    if (g_testWriters.writeXML)
        return g_testWriters.writeXML(w);
    return writeXML(w);
}

bool WriteToFile(Coinhrbr &w, const QFileInfo &target)
{
    if (g_testWriters.writeFile)
        return g_testWriters.writeFile(w, target);
    return writeFile(w, target);
}

const QString kPrompt = QStringLiteral("Enter a filename");

// The save dialog of Save As and Backup. The window's title names the activity
// while the dialog is up and goes back to MyTitle whatever the user chose.
QString AskForTarget(Coinhrbr &w, const QString &activity, const QString &dialogTitle,
                     const QString &proposedName)
{
    SetTitle(&w, w.MyTitle + activity);
    const QString chosen =
        Interaction::current().saveFile(dialogTitle, DocumentsFolder(), proposedName, {}, &w, kPrompt);
    SetTitle(&w, w.MyTitle);
    return chosen;
}

}   // namespace

void SetDataFileWritersForTests(const DataFileWriters &writers)
{
    g_testWriters = writers;
}

bool MenuFileSave_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileSave called."));
    if (w.HasDataFile()) {
        // Its own file: a refusal names what else holds it.
        const OwnDataFileWrite own(w);
        const QString path = w.DataFileInfo.absoluteFilePath();
        AppDebug(QStringLiteral("Saving to ") + w.DataFileInfo.fileName() + QStringLiteral("."));
        // Only the flag this window set is released; a file locked by another
        // window or program stays locked and the test-open refuses it.
        if (w.DataFileLocked)
            SetLocked(path, false);
        // A converted legacy document's XML file is made by its first save;
        // any other data file that is missing has vanished and is not remade.
        const bool converted = w.FileMode == DocumentMode::OpenDocument && w.xmlData;
        if (!TestOpenForWriting(path, converted))
            return false;
    }

    if (!WriteOwnFile(w)) {
        // Nothing was written: the file on disk is as it was, so this window
        // holds it again, and the document stays marked changed.
        if (w.HasDataFile() && w.DataFileLocked)
            SetLocked(w.DataFileInfo.absoluteFilePath(), true);
        return false;
    }
    if (!w.HasDataFile())
        return false;

    SetLocked(w.DataFileInfo.absoluteFilePath(), true);
    w.DataFileLocked = true;
    w.WindowModified(Changed::All, false);
    return true;
}

bool MenuFileSaveAs_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileSaveAs called."));
    // Set when "Yes" took this window's lock flag off the current file: a
    // Save As that does not go through puts it back, so no other window can
    // take the file for writing while this one still holds it.
    bool released = false;
    if ((w.DirtyData || w.DirtyXml) && w.HasDataFile()) {
        const std::optional<Reply> answer = AskConfirm<SaveAsCheck>(w);
        if (answer == Reply::No)
            return false;
        if (answer == Reply::Yes && w.DataFileLocked) {
            SetLocked(w.DataFileInfo.absoluteFilePath(), false);
            released = true;
        }
    }
    auto holdAgain = [&w, released] {
        if (released)
            SetLocked(w.DataFileInfo.absoluteFilePath(), true);
        return false;
    };

    // Suggested names end in ".xml": File Open's filter and the start-up
    // search look for that ending.
    const QString chosen = AskForTarget(w, QStringLiteral(" - Data Save As"),
                                        QStringLiteral("Making copy of Coinharbor data file"),
                                        QStringLiteral("Coinharbor Data xyz.xml"));
    if (chosen.isEmpty())
        return holdAgain();
    const QFileInfo target(chosen);
    {
        // Onto its own file, once "Yes" took the flag off: the one write
        // of an open data file besides its Save. Every other window's
        // file stays refused.
        std::optional<OwnDataFileWrite> own;
        if (released)
            own.emplace(w);
        if (!WriteToFile(w, target))
            return holdAgain();
    }

    // The old file is released unchanged since its last save; the new one is
    // held by this window from now on. Released first, so a Save As onto the
    // document's own file ends with that file held.
    // Only the flag this window set: a file held by another window (this one
    // opened it read-only) stays held there.
    if (w.HasDataFile() && w.DataFileLocked)
        SetLocked(w.DataFileInfo.absoluteFilePath(), false);
    w.DataFileInfo = QFileInfo(target.absoluteFilePath());
    SetLocked(w.DataFileInfo.absoluteFilePath(), true);
    w.DataFileLocked = true;
    w.DataFileStamp = StampOf(w.DataFileInfo.absoluteFilePath());

    // The full name, extension included.
    SetTitle(&w, w.DataFileInfo.fileName());
    w.MyTitle = TitleText(&w);
    w.ReadOnly = false;
    w.FileMode = DocumentMode::XMLDocument;
    w.Source = DocumentSource::Files;
    w.NoData = false;
    w.WindowModified(Changed::All, false);
    if (w.xmlData && w.DataT)
        w.DataT->setText(
            DocumentFileRules::DataLevelText(w.xmlData->getMajorVersion(), w.xmlData->getMinorVersion()));
    return true;
}

bool MenuFileBackupTo_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileBackupTo called."));
    const QString chosen = AskForTarget(w, QStringLiteral(" - Data Backup"),
                                        QStringLiteral("Making backup of Coinharbor data file"),
                                        QStringLiteral("Coinharbor Data Backup.xml"));
    return WriteToFile(w, chosen.isEmpty() ? QFileInfo() : QFileInfo(chosen));
}

void BindYearHandlers(Coinhrbr &w)
{
    // The handlers live in the window's own table, so the reference cannot
    // outlive the window.
    w.AddMenuHandler(QStringLiteral("FileSave"), [&w] { return MenuFileSave_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileSaveAs"), [&w] { return MenuFileSaveAs_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileBackupTo"), [&w] { return MenuFileBackupTo_Action(w); });
    BindYearCommands(w);
}
