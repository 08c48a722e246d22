#include "years/FileCommands.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "years/ConfirmWindows.h"
#include "years/YearCommands.h"

#include <QFile>

#include <optional>

namespace {

DataFileWriters g_testWriters;
std::function<QString(const QString &, const QString &)> g_saveAsOver;

bool WriteOwnFile(Coinhrbr &w)
{
    if (g_testWriters.writeXML)
        return g_testWriters.writeXML(w);
    return writeXML(w);
}

bool WriteToFile(Coinhrbr &w, const QFileInfo &target, std::unique_ptr<HeldFile> *written = nullptr)
{
    if (g_testWriters.writeFile)
        return g_testWriters.writeFile(w, target);
    return writeFile(w, target, written);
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

void SetSaveAsOverQuestion(std::function<QString(const QString &books, const QString &target)> question)
{
    g_saveAsOver = std::move(question);
}

void SetDataFileWritersForTests(const DataFileWriters &writers)
{
    g_testWriters = writers;
}

bool MenuFileSave_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileSave called."));
    bool written = false;
    if (w.HasDataFile()) {
        // Its own file, as one step: the flag this window set comes off for
        // the test-open and the write, and goes back on the file the window
        // holds afterwards, the one written or, when nothing was written,
        // the one as it was. A file another window or program marked stays
        // marked, and the test-open refuses it, naming what else holds it.
        const OwnDataFileWrite own(w);
        const QString path = w.DataFileInfo.absoluteFilePath();
        AppDebug(QStringLiteral("Saving to ") + w.DataFileInfo.fileName() + QStringLiteral("."));
        // A converted legacy document's XML file is made by its first save;
        // any other data file that is missing has vanished and is not remade.
        const bool converted = w.FileMode == DocumentMode::OpenDocument && w.xmlData;
        if (!TestOpenForWriting(path, converted))
            return false;
        written = WriteOwnFile(w);
    } else {
        written = WriteOwnFile(w);
    }
    // Nothing written: the document stays marked changed.
    if (!written || !w.HasDataFile())
        return false;

    // A file the save made new (a converted legacy file's, the first save of
    // a new document) is held from now on.
    HoldDataFile(w);
    w.DataFileLocked = true;
    w.WindowModified(Changed::All, false);
    return true;
}

bool MenuFileSaveAs_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileSaveAs called."));
    // After "Yes", the write is this window's own step on its file (Save As
    // onto its own file is its one write of it besides Save): the flag it
    // set is off meanwhile, and goes back on the file it holds whether the
    // Save As goes through or not. Every other window's file stays refused.
    std::optional<OwnDataFileWrite> own;
    if ((w.DirtyData || w.DirtyXml) && w.HasDataFile()) {
        const std::optional<Reply> answer = AskConfirm<SaveAsCheck>(w);
        if (answer == Reply::No)
            return false;
        if (answer == Reply::Yes)
            own.emplace(w);
    }

    // Suggested names end in ".xml": File Open's filter and the start-up
    // search look for that ending.
    const QString chosen = AskForTarget(w, QStringLiteral(" - Data Save As"),
                                        QStringLiteral("Making copy of Coinharbor data file"),
                                        QStringLiteral("Coinharbor Data xyz.xml"));
    if (chosen.isEmpty())
        return false;
    const QFileInfo target(chosen);
    // Onto its own data file the writer asks whether the version there is
    // the one read; onto another, what the books were made from may say.
    if (g_saveAsOver && w.HasDataFile() && target.absoluteFilePath() != w.DataFileInfo.absoluteFilePath()) {
        if (const QString question = g_saveAsOver(w.DataFileInfo.absoluteFilePath(), target.absoluteFilePath());
            !question.isEmpty()
            && Interaction::current().ask(question, {Reply::Cancel, Reply::Replace}, Reply::Cancel, Reply::Cancel, &w)
                != Reply::Replace) {
            AppDebug(QStringLiteral("Save As kept the data file the changes were not made from."));
            return false;
        }
    }
    std::unique_ptr<HeldFile> written;
    if (!WriteToFile(w, target, &written))
        return false;
    own.reset();

    // The old file is released unchanged since its last save (its flag off,
    // when this window set it); the new one is held by this window from now
    // on, by the descriptor that wrote it. A Save As onto the document's own
    // file made a new file in its place, which is held so.
    ReleaseDataFile(w);
    w.DataFileInfo = QFileInfo(target.absoluteFilePath());
    w.DataFileHeld = std::move(written);
    HoldDataFile(w);
    w.DataFileLocked = true;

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
