#include "app/Openers.h"

#include "app/ApplePref.h"
#include "app/DebugW.h"
#include "app/FileNames.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/Menu.h"
#include "mainwindow/OpenDataFiles.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/WithReason.h"
#include "years/ConfirmWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>

namespace {

QString H(const QWidget *w)
{
    return QString::number(App::Handle(w));
}

bool debugWindowOpen()
{
    const App &app = TheApp();
    return app.DebugWindow && app.DebugWindow->isVisible();
}

// Moves a window that opened too high, stepping each further window.
void cascade(Coinhrbr *w, const QString &logLine)
{
    if (w->CascadeIfHigh()) {
        w->WinLeft = w->x();
        AppDebug(logLine);
    }
}

// A data-file candidate that turned out unusable leaves nothing behind in the
// window that goes on.
void forgetRejectedFile(Coinhrbr &w)
{
    w.xmlData.reset();
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The line under "Invalid Data or Preference File": the file, and what it
// begins with, as a person can read it, so a file of another program can be
// told from a damaged one.
QString notADataFile(const QString &path)
{
    constexpr qint64 shown = 16;
    FileToRead file;
    QByteArray head;
    if (file.openToRead(path))
        head = file.read(shown + 1);
    const QString begins = head.isEmpty()
        ? QStringLiteral("it is empty")
        : QStringLiteral("it begins \"%1\"%2")
              .arg(ShownFileName(head.left(shown)), head.size() > shown ? QStringLiteral("...") : QString());
    return QStringLiteral("\"%1\" is neither a data file nor a year file of an older version: %2")
        .arg(QDir::toNativeSeparators(path), begins);
}

}   // namespace

namespace {

DocumentFileOps realOps()
{
    DocumentFileOps ops;
    ops.OpenXMLFile = [](Coinhrbr &w, const QString &path) { return OpenXMLFile(w, QFileInfo(path)); };
    ops.ReadData = [](Coinhrbr &w, const QString &path, bool adopt) {
        ReadData(w, path.isEmpty() ? QFileInfo() : QFileInfo(path), adopt);
    };
    ops.writeXML = [](Coinhrbr &w) { return writeXML(w); };
    ops.writeXMLTo = [](Coinhrbr &w, const QString &path) { return writeFile(w, QFileInfo(path)); };
    ops.AskXmlFile = [] { return AskXmlFile(); };
    return ops;
}

}   // namespace

DocumentFileOps &DocumentFile()
{
    static DocumentFileOps ops = realOps();
    return ops;
}

Coinhrbr *NewMainWindow()
{
    TheApp().OpenWindow = true;
    auto *w = new Coinhrbr;
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    return w;
}

bool LockIsLeftOver()
{
    // The new window is registered already; the debug window is the only
    // other window that may be open without holding a file.
    const int allowed = 1 + (debugWindowOpen() ? 1 : 0);
    return TheApp().ProgramWindowCount() <= allowed;
}

bool KeepBlankWindow()
{
    return LockIsLeftOver();
}

namespace {

// Why a file is taken as open elsewhere when another program holds it: its
// lock flag alone cannot tell, its held lock (platform/HeldFile.h) can.
QString heldByAnotherProgram(const QString &path)
{
    return QStringLiteral("\"%1\" is held open by another running copy of Coinharbor, one that knows nothing "
                          "of this one (started as another user, say, or in a container): close it there first")
        .arg(QDir::toNativeSeparators(path));
}

// A file about to be opened that is locked: a lock flag left over from an
// earlier run is taken off (and `ignoredLine` logged). True when the file may
// be opened as usual; false when another window of ours or another program
// holds it (a program holding the file's lock is never a run that ended).
bool FreeLeftOverLock(const QString &path, const QString &ignoredLine)
{
    if (LockHeldElsewhere(path))
        return false;
    if (!IsLocked(path))
        return true;
    if (!LockIsLeftOver())
        return false;
    AppDebug(ignoredLine);
    SetLocked(path, false);
    return true;
}

// What the open road does with a file found with its lock flag.
enum class FlagFound { Open, OpenReadOnly, Refuse, Cancel };

// The question for a file marked open on a file system whose locks no other
// computer sees: the mark may be another computer's, open now.
QString mayBeOpenElsewhere(const HeldFile &held)
{
    return WithReason(
        QStringLiteral("\"%1\" is marked as open, and it may be open on another computer now.")
            .arg(QFileInfo(held.path()).fileName()),
        QStringLiteral("It is on %1, whose locks another computer does not see, so this program cannot tell "
                       "a window open on another computer from a mark left by a run that ended. Open it "
                       "read-only to look at the books, or open it anyway if no other computer has it open: "
                       "two computers changing the same books cannot both save them: the one that saves later "
                       "is told, and keeps its changes only in a new file")
            .arg(FileSystemWords(held.fileSystem())));
}

// The one rule for a file about to be opened that is found locked, asked of
// the file opened: a lock flag left over from an earlier run is taken off
// (and `ignoredLine` logged); another window of ours or another program
// holding the file refuses it (a program holding the file's lock is never a
// run that ended); on a file system where another computer's lock does not
// show, the user is asked.
FlagFound freeLeftOverFlag(HeldFile &held, const QString &ignoredLine, QWidget *parent)
{
    if (held.lockHeldElsewhere())
        return FlagFound::Refuse;
    if (!held.isLocked())
        return FlagFound::Open;
    if (!LockIsLeftOver())
        return FlagFound::Refuse;
    if (!held.locksAreShared()) {
        const Reply reply = Interaction::current().ask(mayBeOpenElsewhere(held),
                                                       {Reply::Cancel, Reply::OpenAnyway, Reply::OpenReadOnly},
                                                       Reply::OpenReadOnly, Reply::Cancel, parent);
        if (reply == Reply::OpenReadOnly)
            return FlagFound::OpenReadOnly;
        if (reply != Reply::OpenAnyway)
            return FlagFound::Cancel;
    }
    AppDebug(ignoredLine);
    held.setLocked(false);
    return FlagFound::Open;
}

// Why the books open read-only on a read-only medium.
QString readOnlyMediumText(const QString &path)
{
    return WithReason(QStringLiteral("The books open read-only."),
                      QStringLiteral("\"%1\" is on a disk that cannot be written (a CD, a disk image, a share "
                                     "mounted read-only). To change them, copy the file to a disk that can be "
                                     "written and open the copy")
                          .arg(QDir::toNativeSeparators(path)));
}

// Books on a medium that cannot be written open read-only, saying why;
// a window read-only already says nothing more.
void readOnlyOnReadOnlyMedium(Coinhrbr &w, const HeldFile &held)
{
    if (!held.fileSystem().readOnly || w.ReadOnly)
        return;
    w.ReadOnly = true;
    Interaction::current().message(readOnlyMediumText(held.path()), &w, MessageIcon::Note);
}

// The data file opened once by its name into the window (`opening` its
// holder, null when it cannot be opened, with why), for every question on
// the way to the window: its flag, its lock, the probe, the read and the
// medium. The window holds it once the books are read (HoldDataFile); on
// every other way out of the road it is let go.
class OpenedOnce {
public:
    OpenedOnce(Coinhrbr &w, const QString &path, QString *why) : m_window(&w)
    {
        w.DataFileOpening = HeldFile::Open(path, why);
        opening = w.DataFileOpening.get();
    }
    ~OpenedOnce() { letGo(); }
    OpenedOnce(const OpenedOnce &) = delete;
    OpenedOnce &operator=(const OpenedOnce &) = delete;
    void letGo()
    {
        if (m_window)
            m_window->DataFileOpening.reset();
        opening = nullptr;
    }
    HeldFile *opening = nullptr;

private:
    QPointer<Coinhrbr> m_window;
};

}   // namespace

// ---------------------------------------------------------------------------
// The start-up search
// ---------------------------------------------------------------------------

namespace {

// The data file is looked for in the preferences folder, in this order:
// "Coinharbor Data.xml" (a file, or a folder that is taken as no file), then
// "Coinharbor Data" (a folder of legacy year files, or a single file, XML or
// legacy); with none of them the window opens empty. Each step that finds
// its candidate ends the search, except an XML file that turns out unusable.
class StartupSearch {
public:
    void run();

private:
    // The document window, made when a step first needs it.
    Coinhrbr &window();
    // An empty, read-only document in the shown window.
    void emptyDocument(const QString &debugLine);
    // A file that another window holds opens read-only, with `message`.
    void readOnlyWhenHeld(const QString &path, const QString &ignoredLine, const QString &message);
    // The same asked of the data file opened (`held`), as the open road asks
    // it; false when the user said not to open the books at all.
    bool readOnlyWhenFlagged(HeldFile &held, const QString &ignoredLine, const QString &message);

    void xmlFolder();
    bool xmlFile(const QString &path);
    void legacyFolder(const QString &path);
    void singleFile(const QString &path);
    void nothingFound();

    App &app = TheApp();
    DocumentFileOps &ops = DocumentFile();
    Coinhrbr *W = nullptr;
};

void StartupSearch::run()
{
    AppDebug(QStringLiteral("App.NewDocument called."));
    const QDir prefs(PreferencesFolder());
    const QString xml = prefs.filePath(QStringLiteral("Coinharbor Data.xml"));
    const QFileInfo xmlInfo(xml);
    if (xmlInfo.exists() && xmlInfo.isDir())
        return xmlFolder();
    if (xmlInfo.exists() && xmlFile(xml))
        return;

    const QString legacy = prefs.filePath(QStringLiteral("Coinharbor Data"));
    const QFileInfo legacyInfo(legacy);
    if (legacyInfo.exists() && legacyInfo.isDir())
        return legacyFolder(legacy);
    if (legacyInfo.exists())
        return singleFile(legacy);
    nothingFound();
}

Coinhrbr &StartupSearch::window()
{
    app.OpenWindow = true;
    if (!W) {
        W = NewMainWindow();
        app.AddWindow(W, QStringLiteral("Coinharbor Data"));
    }
    return *W;
}

void StartupSearch::emptyDocument(const QString &debugLine)
{
    W->ReadOnly = true;
    W->show();
    ops.ReadData(*W, QString(), true);
    W->FileMode = DocumentMode::NewDocument;
    W->Source = DocumentSource::None;
    AppDebug(debugLine);
}

void StartupSearch::readOnlyWhenHeld(const QString &path, const QString &ignoredLine, const QString &message)
{
    if (FreeLeftOverLock(path, ignoredLine))
        return;
    W->ReadOnly = true;
    Interaction::current().message(LockHeldElsewhere(path) ? WithReason(message, heldByAnotherProgram(path)) : message,
                                   W);
}

bool StartupSearch::readOnlyWhenFlagged(HeldFile &held, const QString &ignoredLine, const QString &message)
{
    switch (freeLeftOverFlag(held, ignoredLine, W)) {
    case FlagFound::Open:
        return true;
    case FlagFound::OpenReadOnly:
        W->ReadOnly = true;
        return true;
    case FlagFound::Refuse:
        W->ReadOnly = true;
        Interaction::current().message(
            held.lockHeldElsewhere() ? WithReason(message, heldByAnotherProgram(held.path())) : message, W);
        return true;
    case FlagFound::Cancel:
        break;
    }
    return false;
}

void StartupSearch::xmlFolder()
{
    AppDebug(QStringLiteral("Multi-year xml folder found in Preferences."));
    window();
    W->ReadOnly = true;
    W->show();
    cascade(W, QStringLiteral("App.NewDocument moving window."));
    ops.ReadData(*W, QString(), true);
    W->FileMode = DocumentMode::NewDocument;
    W->Source = DocumentSource::Preferences;
    AppDebug(QStringLiteral("App.NewDocument nil #3 finished."));
}

// False when the file is no usable XML data file: the search goes on.
bool StartupSearch::xmlFile(const QString &path)
{
    AppDebug(QStringLiteral("Single xml file found in Preferences."));
    window().show();
    // The file is opened here, once, by its name: the probe, the read, its
    // lock and its flag go to the file opened, which the window then holds.
    // Its flag is looked at once it read as books, so a candidate that is
    // dropped leaves its lock flag as it was found.
    QString whyUnreadable;
    OpenedOnce opened(*W, path, &whyUnreadable);
    bool readable = false;
    const QString probe = opened.opening ? ReadProbe(*opened.opening, &readable, &whyUnreadable) : QString();
    if (!readable) {
        Interaction::current().message(FileOpenError(path, whyUnreadable), W, MessageIcon::Stop);
    } else if (IsXmlProbe(probe) && ops.OpenXMLFile(*W, path)) {
        opened.opening->takeLock();
        if (!readOnlyWhenFlagged(*opened.opening,
                                 QStringLiteral("App.NewDocument: Ignoring XML Coinharbor Data being locked"),
                                 QStringLiteral("XML Coinharbor Data is locked, opening as Read-Only"))) {
            // The user chose not to open them: the window stays empty, and the
            // search ends.
            opened.letGo();
            forgetRejectedFile(*W);
            emptyDocument(QStringLiteral("App.NewDocument (xml) not opened."));
            return true;
        }
        readOnlyOnReadOnlyMedium(*W, *opened.opening);
        ops.ReadData(*W, path, true);
        W->FileMode = DocumentMode::XMLDocument;
        W->Source = DocumentSource::Preferences;
        AppDebug(QStringLiteral("App.NewDocument (xml) finished."));
        return true;
    }
    opened.letGo();
    forgetRejectedFile(*W);
    AppDebug(QStringLiteral("App.NewDocument ignoring invalid xml file found."));
    return false;
}

void StartupSearch::legacyFolder(const QString &path)
{
    AppDebug(QStringLiteral("Multi-year folder found in Preferences."));
    window();
    readOnlyWhenHeld(path, QStringLiteral("App.NewDocument: Ignoring Coinharbor Data being locked"),
                     QStringLiteral("Coinharbor Data is locked, opening as Read-Only"));
    W->MultiYear = true;
    const QFileInfoList items = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    if (items.isEmpty()) {
        AppDebug(QStringLiteral("No multi-year files found"));
        W->NumYears = 0;
        emptyDocument(QStringLiteral("App.NewDocument nil #1 finished."));
        return;
    }
    const LegacyFolderScan scan = ScanLegacyFolder(items);
    for (const QString &m : scan.messages)
        Interaction::current().message(m, W);
    if (scan.count == 0) {
        AppDebug(QStringLiteral("No valid data file found"));
        W->NumYears = 0;
        emptyDocument(QStringLiteral("App.NewDocument nil #2finished."));
        return;
    }
    W->NumYears = scan.count;
    W->FirstYear = scan.first;
    W->FinalYear = scan.final;
    W->RefreshMenus();
    W->show();
    W->FileMode = DocumentMode::OpenDocument;
    W->Source = DocumentSource::Preferences;
    ops.ReadData(*W, QDir(path).filePath(QString::number(scan.final)), true);
    AppDebug(QStringLiteral("App.NewDocument (multi) finished."));
}

void StartupSearch::singleFile(const QString &path)
{
    AppDebug(QStringLiteral("Single data file found in Preferences."));
    window().show();
    W->MultiYear = false;
    // Opened once by its name, as the open road opens a file: its lock, its
    // flag, the probe and the read go to the file opened.
    QString whyUnreadable;
    OpenedOnce opened(*W, path, &whyUnreadable);
    bool readable = false;
    QString probe;
    if (HeldFile *opening = opened.opening) {
        opening->takeLock();
        if (const bool held = opening->lockHeldElsewhere(); held || opening->isLocked()) {
            W->ReadOnly = true;
            const QString locked = QStringLiteral("File is locked, attempting to open it read-only");
            Interaction::current().message(held ? WithReason(locked, heldByAnotherProgram(path)) : locked, W);
        }
        probe = ReadProbe(*opening, &readable, &whyUnreadable);
    }
    QString file = path;
    if (!readable) {
        Interaction::current().message(FileOpenError(path, whyUnreadable), W, MessageIcon::Stop);
        file.clear();
    } else if (IsXmlProbe(probe)) {
        AppDebug(QStringLiteral("App.NewDocument found XML witout extension."));
        W->FileMode = DocumentMode::XMLDocument;
        if (!ops.OpenXMLFile(*W, path))
            file.clear();
    } else {
        W->FileMode = DocumentMode::OpenDocument;
        W->Source = DocumentSource::Preferences;
    }
    if (file.isEmpty()) {
        forgetRejectedFile(*W);
        W->ReadOnly = true;
        W->FileMode = DocumentMode::NewDocument;
        W->Source = DocumentSource::None;
    }
    ops.ReadData(*W, file, true);
    AppDebug(QStringLiteral("App.NewDocument (single) finished."));
}

void StartupSearch::nothingFound()
{
    AppDebug(QStringLiteral("No data file found in Preferences"));
    window();
    W->MultiYear = false;
    emptyDocument(QStringLiteral("App.NewDocument nil #3 finished."));
}

}   // namespace

void App_Event_NewDocument()
{
    StartupSearch().run();
}

// ---------------------------------------------------------------------------
// Opening on request
// ---------------------------------------------------------------------------

namespace {
bool needsXmlQuestion(const QString &path)
{
    return !path.endsWith(QLatin1String("xml")) && QFileInfo(path + QStringLiteral(".xml")).isFile();
}

// Why a locked file is refused, for the line under the message: a window of
// ours holds it (named as the Window menu names it), or none does, and the
// lock is the file's read-only mark, which the flag cannot tell from a lock
// left by a run that ended without closing the file.
QString lockedFileReason(const HeldFile &held)
{
    const QString path = held.path();
    const FileIdentity wanted = held.identity();
    const App &app = TheApp();
    for (const WindowMenuItem &item : app.WindowMenuItems()) {
        for (QWidget *window : app.Windows()) {
            auto *doc = qobject_cast<Coinhrbr *>(window);
            if (doc && item.IsWindow(doc) && doc->HasDataFile()
                && (doc->DataFileHeld ? doc->DataFileHeld->identity() == wanted
                                      : IdentityOf(doc->DataFileInfo.absoluteFilePath()) == wanted))
                return QStringLiteral("\"%1\" is open in the window %2; see the Window menu")
                    .arg(QDir::toNativeSeparators(path), item.Text);
        }
    }
    if (held.lockHeldElsewhere())
        return heldByAnotherProgram(path);
    return QStringLiteral("\"%1\" is open in no window of this program: it is marked read-only on disk, by "
                          "hand or by a run of the program that is no longer running. Opening it as the only "
                          "window takes that mark off and makes it writable; to keep it read-only, copy it and "
                          "open the copy")
        .arg(QDir::toNativeSeparators(path));
}

}   // namespace

void App_Event_OpenDocument(const QString &F)
{
    App &app = TheApp();
    DocumentFileOps &ops = DocumentFile();
    AppDebug(QStringLiteral("App.OpenDocument called."));

    if (!app.XMLFileChecked && needsXmlQuestion(F)) {
        if (ops.AskXmlFile() == Reply::Cancel) {
            AppDebug(QStringLiteral("App.Opendocument:FileOpen killed."));
            return;
        }
    }

    app.OpenWindow = true;
    Coinhrbr *W = NewMainWindow();
    W->MultiYear = false;
    app.AddWindow(W, displayName(F));
    W->show();
    cascade(W, QStringLiteral("App.OpenDocument moving window."));
    const qint32 handle = App::Handle(W);

    // The file is opened here, once, by its name: its flag, its lock, the
    // probe and the read all go to the file opened, which the window then
    // holds. A blank window left after a failure holds nothing.
    QString whyUnreadable;
    OpenedOnce opened(*W, F, &whyUnreadable);
    HeldFile *opening = opened.opening;
    auto unreadable = [&] {
        Interaction::current().message(FileOpenError(F, whyUnreadable), W, MessageIcon::Stop);
        AppDebug(QStringLiteral("App.OpenDocument File Open Error."));
        // Nothing was read: the window is an empty document that a later
        // open replaces.
        W->ReadOnly = true;
        W->FileMode = DocumentMode::NewDocument;
        W->Source = DocumentSource::None;
        W->DataFileOpening.reset();
        ops.ReadData(*W, QString(), true);
    };
    if (!opening) {
        app.XMLFileChecked = false;
        unreadable();
        return;
    }

    // A lock taken off for a file that then does not open goes back on: the
    // file stays as it was found.
    const bool foundLocked = opening->isLocked();
    opening->takeLock();
    auto lockAgain = [opening, foundLocked] {
        if (foundLocked)
            opening->setLocked(true);
    };
    const FlagFound flag = freeLeftOverFlag(*opening, QStringLiteral("App.OpenDocument: Ignoring file being locked"), W);
    if (flag == FlagFound::Refuse || flag == FlagFound::Cancel) {
        if (flag == FlagFound::Refuse)
            Interaction::current().message(
                WithReason(QStringLiteral("File is locked, please close application and open ONLY this file. Thanks."),
                           lockedFileReason(*opening)),
                W, MessageIcon::Caution);
        app.XMLFileChecked = false;
        W->DataFileOpening.reset();
        app.DeleteWindow(handle);
        return;
    }
    if (flag == FlagFound::OpenReadOnly)
        W->ReadOnly = true;
    app.XMLFileChecked = false;

    bool readable = false;
    const QString probe = ReadProbe(*opening, &readable, &whyUnreadable);
    if (!readable) {
        lockAgain();
        unreadable();
        return;
    }

    if (IsXmlProbe(probe)) {
        if (ops.OpenXMLFile(*W, F)) {
            readOnlyOnReadOnlyMedium(*W, *opening);
            W->FileMode = DocumentMode::XMLDocument;
            W->Source = DocumentSource::Files;
            AppDebug(QStringLiteral("OpenDocument opened an xmlDocument"));
            ops.ReadData(*W, F, true);
            AppDebug(QStringLiteral("App.OpenDocument finished xml file."));
            return;
        }
        lockAgain();
        // Stopped by the user while the bytes travelled: nothing to say.
        if (!W->OpenStopped)
            Interaction::current().message(QStringLiteral("Invalid data file"), W, MessageIcon::Stop);
        forgetRejectedFile(*W);
        if (KeepBlankWindow()) {
            AppDebug(QStringLiteral("Open xml file failed, opening blank window"));
            W->ReadOnly = true;
            W->FileMode = DocumentMode::NewDocument;
            W->Source = DocumentSource::None;
            ops.ReadData(*W, QString(), true);
        } else {
            AppDebug(QStringLiteral("Open xml file failed, closing window"));
            app.DeleteWindow(handle);
        }
        return;
    }

    if (IsLegacyProbe(probe)) {
        ops.ReadData(*W, F, true);
        W->FileMode = DocumentMode::OpenDocument;
        W->Source = DocumentSource::Files;
        AppDebug(QStringLiteral("App.OpenDocument finished."));
        return;
    }

    lockAgain();
    Interaction::current().message(WithReason(QStringLiteral("Invalid Data or Preference File"), notADataFile(F)), W,
                                   MessageIcon::Stop);
    if (KeepBlankWindow()) {
        AppDebug(QStringLiteral("Open document failed, opening blank window"));
        W->ReadOnly = true;
        W->FileMode = DocumentMode::NewDocument;
        W->Source = DocumentSource::None;
        W->show();
        W->NumYears = 0;
        ops.ReadData(*W, QString(), true);
    } else {
        AppDebug(QStringLiteral("Open document failed, closing window"));
        app.DeleteWindow(handle);
    }
}

bool App_MenuFileOpen_Action()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("App Menu item:FileOpen called."));
    const QString path = Interaction::current().openFile(QStringLiteral("Open"), DocumentsFolder(),
                                                         DataFileNameFilters(), TheApp().FrontWindow());
    if (path.isEmpty()) {
        AppDebug(QStringLiteral("App Menu item:FileOpen cancelled."));
        return false;
    }
    if (needsXmlQuestion(path) && DocumentFile().AskXmlFile() == Reply::Cancel) {
        AppDebug(QStringLiteral("App Menu item:FileOpen killed."));
        return false;
    }
    app.XMLFileChecked = true;
    App_Event_OpenDocument(path);
    return true;
}

bool App_MenuFileNew_Action()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("App Menu:FileNew called."));
    Coinhrbr *W = NewMainWindow();
    W->MultiYear = false;
    SetTitle(W, QStringLiteral("Coinharbor1"));
    W->ReadOnly = true;
    W->FileMode = DocumentMode::NewDocument;
    W->Source = DocumentSource::None;
    DocumentFile().ReadData(*W, QString(), false);
    app.AddWindow(W, QStringLiteral("Coinharbor1"));
    W->show();
    AppDebug(QStringLiteral("App Menu:FileNew finished."));
    return false;
}

void FilesDropped(const QStringList &paths)
{
    for (const QString &p : paths)
        App_Event_OpenDocument(p);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

namespace {

// The save question, attached to the window (or to the application when w is
// null). A question that went without an answer (closed by its frame, or
// never shown) is Cancel: nothing is written or thrown away unasked.
Reply askSave(Coinhrbr *w)
{
    SaveCheck check;
    if (w) {
        check.SetParent(w);
        check.Initialise();
    }
    check.Show();
    const Reply answer = check.Button.value_or(Reply::Cancel);
    check.Close();
    return answer;
}

// The "Yes" of the save question. True when the document was written; on
// false the window stays open with its changes and its lock.
bool writeOnClose(Coinhrbr &w)
{
    DocumentFileOps &ops = DocumentFile();
    if (w.ReadOnly && w.HasDataFile()) {
        // The data file may be open in another window: never write over it.
        const QString target = Interaction::current().saveFile(
            QStringLiteral("Save As"), w.DataFileInfo.absolutePath(), QStringLiteral("Coinharbor Data.xml"),
            XmlFileNameFilters(), &w, QStringLiteral("This document is read-only. Save it as a new file:"));
        if (target.isEmpty())
            return false;
        // Its own file, or another window's, under any name: refused.
        if (const QString refused = RefusalToWrite(target); !refused.isEmpty()) {
            Interaction::current().message(RefusedWriteMessage(refused, true), &w);
            return false;
        }
        return ops.writeXMLTo(w, target);
    }
    if (w.ReadOnly || !w.HasDataFile())
        return ops.writeXML(w);   // an empty document: its own save dialog

    const QString path = w.DataFileInfo.filePath();
    // Save's step: the lock flag makes the file read-only, so it comes off
    // for the test-open and the write, and goes back on the file held
    // afterwards (let go below with the rest of the close, or kept when the
    // window stays open). The same test-open as Save's: a converted legacy
    // document's XML file is made by its first save; any other data file
    // that is missing has vanished and is not remade. A refusal names what
    // else holds the file.
    const OwnDataFileWrite own(w);
    const bool converted = w.FileMode == DocumentMode::OpenDocument && w.xmlData;
    if (!TestOpenForWriting(path, converted, &w))
        return false;
    return ops.writeXML(w);
}

}   // namespace

void ReleaseDataFileLock(Coinhrbr &w)
{
    LetGoOfDataFile(w);
}

bool Event_CancelClose(Coinhrbr &w)
{
    App &app = TheApp();
    AppDebug(QStringLiteral("Event:Coinharbor(") + H(&w) + QStringLiteral(").CancelClose called."));
    if (w.xmlData && w.DirtyXml)
        w.WindowModified(Changed::Data, true);
    const std::optional<Reply> reply = app.CloseReply;
    app.CloseReply.reset();

    if (w.DirtyData) {
        SetTitle(&w, QStringLiteral("Coinharbor - Saving Data"));
        const Reply answer = reply ? *reply : askSave(&w);
        if (answer == Reply::No) {
            ReleaseDataFileLock(w);
            return false;
        }
        if (answer != Reply::Yes) {
            // Cancel, or a reply the save question never gives (said by its
            // word): nothing is written without a Yes, and the window stays
            // with its changes and its lock.
            if (answer != Reply::Cancel)
                Interaction::current().message(QStringLiteral("Save failure, CloseReply is ") + replyText(answer),
                                               &w);
            SetTitle(&w, w.MyTitle);
            return true;
        }
        if (!writeOnClose(w)) {
            // Nothing was lost: the window stays with its changes.
            SetTitle(&w, w.MyTitle);
            return true;
        }
        ReleaseDataFileLock(w);
        return false;
    }

    // Books whose file changed on disk under the window are in no file.
    if (!MayCloseAfterChangeOnDisk(w)) {
        SetTitle(&w, w.MyTitle);
        return true;
    }
    if (w.HasDataFile() && !w.ReadOnly && !w.DataFileLocked)
        Interaction::current().message(QStringLiteral("Datafile set with ReadOnly and Locked false"), &w);
    ReleaseDataFileLock(w);
    return false;
}

void Event_Close(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Event:Coinharbo(") + H(&w) + QStringLiteral(").Close called."));
    TheApp().DeleteWindow(App::Handle(&w));
}

bool App_MenuFileClose_Action()
{
    App &app = TheApp();
    AppDebug(QStringLiteral("App Menu item:FileClose called."));
    QWidget *front = app.FrontWindow();
    auto *w = qobject_cast<Coinhrbr *>(front);
    if (!w) {
        // Not a document window: nothing of ours to close.
        if (front)
            app.DeleteWindow(App::Handle(front));
        return false;
    }
    // Changes kept only in the data-file object count as changes here too.
    if (w->xmlData && w->DirtyXml)
        w->WindowModified(Changed::Data, true);
    if (!w->DirtyData) {
        app.CloseReply = Reply::No;
    } else {
        const Reply answer = askSave(nullptr);
        if (answer == Reply::Cancel)
            return false;
        AppDebug(QStringLiteral("App FileClose response was ") + replyText(answer));
        app.CloseReply = answer;
    }
    // The window's close query takes the reply; when it keeps the window
    // open (a failed write), the window stays in the list.
    w->close();
    app.CloseReply.reset();
    return false;
}

// ---------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------

void BindAppShell(Coinhrbr &w)
{
    Coinhrbr *p = &w;
    w.handlers.Event_CancelClose = [p] { return Event_CancelClose(*p); };
    w.handlers.Event_Close = [p] { Event_Close(*p); };
    w.handlers.FilesDropped = [](const QStringList &paths) { FilesDropped(paths); };
    w.AddMenuHandler(QStringLiteral("HelpPreferences"), [p] { return MenuHelpPreferences_Action(*p); });
}

void InstallAppShell()
{
    App &app = TheApp();
    app.IsDocumentWindow = [](QWidget *w) { return qobject_cast<Coinhrbr *>(w) != nullptr; };
    app.IsEmptyDocument = [](QWidget *w) {
        auto *c = qobject_cast<Coinhrbr *>(w);
        return c && c->NoData;
    };
    Menu &menu = Menu::instance();
    menu.bindApp(QStringLiteral("FileNew"), [] { return App_MenuFileNew_Action(); });
    menu.bindApp(QStringLiteral("FileOpen"), [] { return App_MenuFileOpen_Action(); });
    menu.bindApp(QStringLiteral("FileClose"), [] { return App_MenuFileClose_Action(); });
}
