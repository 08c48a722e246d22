#include "mainwindow/DocumentFile.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/FileTypes.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/xmlDataDocument.h"
#include "legacy/LegacyConversion.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataFileWatch.h"
#include "mainwindow/DataWarnW.h"
#include "mainwindow/LegacyWindows.h"
#include "mainwindow/OpenDataFiles.h"
#include "mainwindow/XmlCheck.h"
#include "mainwindow/XmlFile.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/SystemError.h"
#include "platform/Transit.h"
#include "platform/WithReason.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

using namespace DocumentFileRules;

namespace {

const QString kChangedOnDisk = QStringLiteral(
    "Sorry, the data file was changed on disk after this window read it, perhaps by another "
    "copy of Coinharbor. Nothing was written: use Save As to keep your changes in a new file.");

const QString kGoneFromDisk =
    QStringLiteral("Sorry, the data file is no longer where this window read it. Nothing was written.");

const QString kCannotBeReached = QStringLiteral("Sorry, the data file cannot be reached. Nothing was written.");

// What the file system says of whether a data file is still there to be
// written: gathered off the window's thread (a share may hang), the words
// made from it on the window's thread (whyNoLongerThere).
struct ThereFacts {
    bool unreachable = false;   // its disk or share does not answer (CannotBeReached)
    bool exists = true;
    bool folderIsDir = true;    // its folder, when the file is not there
};

// The facts of the place alone, the share known to answer.
void lookAtPlace(const QString &path, ThereFacts &facts)
{
    const QFileInfo file(path);
    facts.exists = file.exists();
    facts.folderIsDir = facts.exists || QFileInfo(file.absolutePath()).isDir();
}

ThereFacts lookWhetherThere(const QString &path)
{
    ThereFacts facts;
    facts.unreachable = CannotBeReached(path);
    if (!facts.unreachable)
        lookAtPlace(path, facts);
    return facts;
}

// A look that got no answer in time: the share does not answer.
const ThereFacts kUnanswered {true, false, false};

// WhyNoLongerThere in words, from the facts gathered: the disk taken out is
// asked of the window that holds the file, on the window's thread.
QString whyNoLongerThere(const QString &path, const ThereFacts &facts)
{
    // A share that dropped, a server switched off: nothing was deleted.
    if (facts.unreachable)
        return UnreachableText(path)
            + QStringLiteral(" Nothing was deleted: save again once it can be reached, or use Save As to keep "
                             "your changes in a new file");
    if (facts.exists)
        return QString();
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).absoluteFilePath();
    // A stick unmounted under the window leaves its empty mount folder.
    if (const HeldFile *held = HeldDataFileNamed(path); held && held->diskGone())
        return QStringLiteral("The disk or network share that held \"%1\" (in the folder \"%2\") was taken out or "
                              "unmounted. "
                              "Use Save As to keep your changes in a new file")
            .arg(file.fileName(), folder);
    if (!facts.folderIsDir)
        return QStringLiteral(
                   "The folder \"%1\" that held \"%2\" is no longer there (a disk taken out, say). "
                   "Use Save As to keep your changes in a new file")
            .arg(folder, file.fileName());
    return QStringLiteral("\"%1\" is no longer there: it was deleted or moved away after this window read "
                          "it. Use Save As to keep your changes in a new file")
        .arg(file.fileName());
}

// The message for a data file that is not there to be written, `why` being
// whyNoLongerThere of the same facts: a share that cannot be reached is no
// file gone.
QString notThereMessage(const ThereFacts &facts, const QString &why)
{
    return WithReason(facts.unreachable ? kCannotBeReached : kGoneFromDisk, why);
}

// What a look at `path` that got no answer says: the share cannot be
// reached, nothing was written, and the way on.
QString unansweredMessage(const QString &path)
{
    return notThereMessage(kUnanswered, whyNoLongerThere(path, kUnanswered));
}

// A share out of reach is said once while it is away: the watch of the
// window whose data file is at `path`, which may look while this message
// shows, does not say it again.
void sayOutOfReach(QWidget *parent, const QString &path, const QString &text)
{
    DataFileSaidUnreachable(path);
    Interaction::current().message(text, parent, MessageIcon::Caution);
}

// A look at a file by its name, off the window's thread where a share may
// hang it: `look` runs there, told to the name-look seam first, and may
// ask its transit whether the wait was given up. Nothing when it got no
// answer in time or the user stopped the wait.
template <class T>
std::optional<T> lookAtName(const QString &path, std::function<T(const Transit &)> look)
{
    return CarryLook<T>(QFileInfo(path).fileName(), [path, look = std::move(look)](Transit &transit) {
        LookedAtByName(path);
        return look(transit);
    });
}

// Whether the data file at `path` is still there, looked at off the
// window's thread: a look that got no answer is a share out of reach.
ThereFacts lookedWhetherThere(const QString &path)
{
    return lookAtName<ThereFacts>(path, [path](const Transit &) { return lookWhetherThere(path); })
        .value_or(kUnanswered);
}

// The check before writing to a file (CheckWritable), with the file's own
// refusal where it is read-only: it asks the file system, which a share may
// hang, off the window's thread. Nothing when it got no answer.
struct Checked {
    WriteCheck check = WriteCheck::Ok;
    QString error;
    QString targetRefusal;
};
std::optional<Checked> checkedWritable(const QString &path)
{
    return lookAtName<Checked>(path, [path](const Transit &) {
        Checked made;
        made.check = CheckWritable(path, &made.error);
        if (made.check == WriteCheck::ReadOnly)
            made.targetRefusal = TargetWriteRefusal(path);
        return made;
    });
}

// Whether a file has the name `path`; nothing when its disk did not answer.
std::optional<bool> isThere(const QString &path)
{
    return lookAtName<bool>(path, [path](const Transit &) { return QFileInfo::exists(path); });
}

const QString kReadOnly = QStringLiteral("Sorry, file is read-only. It could be already open.");

// What a failed write keeps: the window's changes, when it has any.
bool changesKept(const Coinhrbr &w)
{
    return w.DirtyData || w.DirtyXml;
}

// Every message of reading and writing the data file tells of a failure.
void message(Coinhrbr &w, const QString &text)
{
    Interaction::current().message(text, &w, MessageIcon::Caution);
}

bool hasPath(const QFileInfo &f)
{
    return !f.filePath().isEmpty();
}

// The same document always starts from the same state: version texts, the
// lists and the register, the account popup on "All Accounts".
void finish(Coinhrbr &w)
{
    w.VersionNo = App::ShortVersion();
    if (w.VersionT)
        w.VersionT->setText(App::LongVersion());
    w.ShowLoadedYear();
    w.IgnoreAccntMenuChange = true;
    if (w.AccountMenu)
        w.AccountMenu->setListIndex(0);
    w.IgnoreAccntMenuChange = false;
    w.Loaded = true;
    AppDebug(QStringLiteral("Method:ReadData finished."));
}

void emptyDocument(Coinhrbr &w)
{
    w.NoData = true;
}

// The first length-prefixed string of the file, and the second when the
// first is empty. nullopt, with *why, when the file cannot be opened or read.
std::optional<QString> probeHere(const QString &path, QString *why)
{
    FileToRead file;
    if (!file.openToRead(path, ReadBounds::LegacyYear)) {
        *why = file.why();
        return std::nullopt;
    }
    BinaryReader reader(&file);
    if (reader.atEnd())
        return QString();
    const std::optional<QByteArray> first = reader.tryReadBytes();
    if (!first) {
        if (reader.status() != BinaryReader::Status::ReadError)
            return QString();
        *why = file.errorString();
        return std::nullopt;
    }
    if (!first->isEmpty())
        return QString::fromLatin1(*first);
    const std::optional<QByteArray> second = reader.tryReadBytes();
    return second ? QString::fromLatin1(*second) : QString();
}

// The same, read off the window's thread (a share may hang it): one that
// got no answer cannot be read.
std::optional<QString> probe(const QString &path, QString *why)
{
    return CarryRead<QString>(
        path,
        [path](QString *failed) {
            LookedAtByName(path);
            return probeHere(path, failed);
        },
        why);
}

// What writes killed in the middle left beside a data file: saves of the
// file itself, and the files that keep its unsaved changes when the program
// is ended from outside (named for their minute, so no later write of the
// same name ever sweeps them). The sweep lists the file's folder and
// removes files there: off the window's thread, told to the name-look seam
// as a look at the folder. A share that does not answer keeps them until
// the next open or save.
void removeLeftovers(const QFileInfo &f)
{
    const QString path = f.filePath();
    const QString folder = f.absolutePath();
    CarryLook<bool>(f.fileName(), [path, folder](Transit &) {
        LookedAtByName(folder);
        RemoveLeftoverTemporaries(path);
        const QString base = TitleForFile(QFileInfo(path));
        const long limit = FolderNameLimit(folder);
        RemoveLeftoverTemporariesIn(folder, [&](const QString &stem) { return IsUnsavedChangesStem(base, stem, limit); });
        return true;
    });
}

void makeXmlData(Coinhrbr &w)
{
    w.xmlData = std::make_shared<xmlDataDocument>(&w);
}

// After "No", or when nothing could be converted: an empty, read-only
// document whose data file is still the legacy file, which stays as it is.
void keepUnconverted(Coinhrbr &w)
{
    AppDebug(QStringLiteral("ReadData: File reading stopped."));
    w.DataFileLocked = false;
    w.ReadOnly = true;
    w.FileMode = DocumentMode::NewDocument;
    w.Source = DocumentSource::None;
    emptyDocument(w);
    finish(w);
}

// The XML file a conversion will write at the first save is checked, never
// created or emptied here: a file of that name keeps its bytes until a save
// replaces it whole. The error number alone tells a person nothing: under it
// go the file, its folder, why, and the way to keep the converted books.
void checkConversionTarget(Coinhrbr &w, const QFileInfo &target, const QString &which)
{
    // A disk that does not answer cannot take the file either.
    const QString path = target.absoluteFilePath();
    const std::optional<Checked> checked = checkedWritable(path);
    const WriteCheck check = checked ? checked->check : WriteCheck::CannotOpen;
    // Its sentence goes on in the message's: no full stop of its own.
    const QString why = checked ? checked->error : UnreachableText(path).chopped(1);
    if (check == WriteCheck::Ok)
        return;
    const int code =
        check == WriteCheck::CannotOpen ? int(QFileDevice::OpenError) : int(QFileDevice::PermissionsError);
    message(w, WithReason(QStringLiteral("File Create Error ") + which + QStringLiteral(" = ") + QString::number(code),
                          QStringLiteral("The converted books cannot be saved as \"%1\" in the folder \"%2\": %3. "
                                         "Use File > Save As ... to keep the changes elsewhere.")
                              .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath()), why)));
}

// A legacy binary data file: asks whether to convert it, then reads it (or
// every year file of its folder) into a new data-file object. Nothing is
// written until the user saves.
void convertLegacy(Coinhrbr &w, const QFileInfo &f)
{
    SetTitle(&w, QStringLiteral("Coinharbor - Data Check"));
    std::optional<Reply> answer;
    {
        XmlCheck check(&w);
        check.setWindowModality(Qt::WindowModal);
        check.Parent = &w;
        check.Initialise();
        Interaction::current().runModal(&check);
        answer = check.Button;
    }
    SetTitle(&w, w.MyTitle);
    if (answer != Reply::Yes) {
        keepUnconverted(w);
        return;
    }

    w.WindowModified(Changed::XML, true);
    WindowLegacyHost host(w);
    std::shared_ptr<xmlDataDocument> xml;
    QFileInfo target;
    if (w.MultiYear) {
        // The folder's name followed by ".xml", beside the folder.
        const QString folder = f.absolutePath();
        target = QFileInfo(folder + QStringLiteral(".xml"));
        checkConversionTarget(w, target, QStringLiteral("A"));
        QList<int> leftOut;
        xml = Legacy::ConvertFolder(folder, w.FirstYear, w.FinalYear, w, host, &leftOut);
        // Books with a year's entries missing open only when the user says
        // so; Return keeps the old files alone, to be tried again.
        if (xml && !leftOut.isEmpty()
            && Interaction::current().ask(Legacy::LeftOutQuestion(leftOut), {Reply::Cancel, Reply::Open},
                                          Reply::Cancel, Reply::Cancel, &w)
                != Reply::Open) {
            xml.reset();
            Legacy::DropConversion(w);
        }
    } else {
        target = XmlFileBeside(f);
        checkConversionTarget(w, target, QStringLiteral("B"));
        xml = Legacy::ConvertFile(f.filePath(), w, host);
    }
    if (!xml) {
        w.WindowModified(Changed::All, false);
        keepUnconverted(w);
        return;
    }
    w.xmlData = xml;
    // A legacy file has no notes of statements beside it.
    w.StatementNotes = StatementSides();
    w.StatementNotesUnread.clear();
    w.DataFileInfo = QFileInfo(target.absoluteFilePath());
    w.DataFileLocked = false;
    finish(w);
}

}   // namespace

bool OpenXMLFile(Coinhrbr &w, const QFileInfo &f)
{
    // The file the open road opened is read through, never opened again by
    // its name.
    HeldFile *opened = w.DataFileOpening
            && QFileInfo(w.DataFileOpening->path()).absoluteFilePath() == f.absoluteFilePath()
        ? w.DataFileOpening.get()
        : nullptr;
    // A file not there is no XML file that opens: the data-file object
    // looks (off the window's thread), saying nothing.
    if (!hasPath(f))
        return false;
    AppDebug(QStringLiteral("Method:OpenXMLFile called."));
    // The file is parsed into a new object that replaces the window's only
    // when the file is good: a rejected file leaves no trace, and a window
    // that already holds a data file (Restore) keeps it.
    auto candidate = std::make_shared<xmlDataDocument>(&w);
    const bool read = candidate->openXMLFile(QFileInfo(f.filePath()), opened);
    w.OpenStopped = candidate->openStopped();
    if (!read)
        return false;
    w.xmlData = candidate;
    // The books' notes of which statement record holds each side come with
    // them, from beside the file they were read from.
    QString unread;
    const std::optional<StatementSides> sides = ReadStatementSides(f.filePath(), &unread);
    w.StatementNotes = sides.value_or(StatementSides());
    w.StatementNotesUnread = unread;
    return true;
}

void ReadData(Coinhrbr &w, const QFileInfo &fileRef, bool adopt)
{
    AppDebug(QStringLiteral("Method:ReadData called."));
    const QFileInfo f(fileRef.filePath());
    const bool given = hasPath(f);
    // Only an XML data file that opened is marked as open with the lock flag;
    // any other file is left exactly as it is on disk.
    const bool xmlPath = w.xmlData != nullptr;

    // Books read from the file (an XML data file that opened) were there a
    // moment ago: taken as read whatever its name gives now (the holder that
    // read them says a file gone), never dropped for an empty document.
    // That is asked of the file system for any other file.
    if (adopt) {
        w.DataFileInfo = given ? f : QFileInfo();
        w.DataFileHeld.reset();
        if (given) {
            if (xmlPath) {
                removeLeftovers(f);
                HoldDataFile(w);
            }
            w.DataFileLocked = xmlPath;
            SetTitle(&w, TitleForFile(f));
        }
    }
    if (IsNumericTitle(TitleText(&w))) {
        AppDebug(QStringLiteral("Method:ReadData Title is a number, resetting to Coinharbor Data"));
        SetTitle(&w, QStringLiteral("Coinharbor Data"));
    }
    w.MyTitle = TitleText(&w);

    bool there = given;
    if (given && !xmlPath) {
        const std::optional<bool> looked = isThere(f.filePath());
        if (!looked) {
            // As a file that cannot be read: nothing taken from it.
            message(w, FileOpenError(f.filePath(), UnreachableText(f.filePath())));
            return;
        }
        there = *looked;
    }
    if (!there) {
        AppDebug(QStringLiteral("ReadData: No file to read."));
        emptyDocument(w);
        finish(w);
        return;
    }

    AppDebug(QStringLiteral("Reading data from ") + f.fileName() + QStringLiteral("."));

    if (xmlPath) {
        // The window's data file is the file read when it adopted it; a
        // restore keeps its own, looked at (not answering: left as held).
        if (w.HasDataFile() && (adopt || isThere(w.DataFileInfo.filePath()).value_or(false)) && HoldDataFile(w))
            w.DataFileLocked = true;
        // A file read that is not the window's data file (a backup restored
        // from) is let go.
        w.xmlData->takeFileRead();
        // A version renamed into the file's place while the books were read
        // is not the file the window holds: said at once.
        LookAtDataFile(w);
        xmlDataDocument &x = *w.xmlData;
        w.StartMonth = x.getStartMonth();
        if (w.DataT)
            w.DataT->setText(DataLevelText(x.getMajorVersion(), x.getMinorVersion()));
        if (IsNewerDataLevel(x.getMajorVersion(), x.getMinorVersion(), App::MajorVersion,
                             App::MinorVersion)) {
            DataWarnW warning(&w);
            warning.setWindowModality(Qt::WindowModal);
            Interaction::current().runModal(&warning);
            w.VersionWarning = true;
        }
        w.FirstYear = x.getFirstYear();
        w.FinalYear = x.getFinalYear();
        if (w.FirstYear < w.FinalYear)
            w.MultiYear = true;
        w.NumYears = w.FinalYear - w.FirstYear + 1;
        w.RefreshMenus();
        w.Year = w.FinalYear;
        if (!x.getYear(w, w.Year, DataFileXml::YearReading::StopForEnd)) {
            // The program is to end, for certain, as soon as this returns:
            // a window whose year was not read has nothing of its own to
            // keep, and its data file (or the backup it restored from) is
            // as it was on disk.
            w.WindowModified(Changed::All, false);
            return;
        }
        finish(w);
        return;
    }

    // Not an XML data file that opened: the legacy binary formats.
    QString why;
    const std::optional<QString> text = probe(f.filePath(), &why);
    if (!text) {
        message(w, FileOpenError(f.filePath(), why));
        return;
    }
    if (!IsLegacyProbe(*text)) {
        message(w, QStringLiteral("Invalid Data File"));
        w.ShowLoadedYear();
        return;
    }
    convertLegacy(w, f);
}

namespace {

// Where a write goes and what becomes of the file afterwards.
struct WritePlan {
    QFileInfo target;
    QFileInfo legacy;           // a legacy data file that gets its "Old " name after the write
    bool adoptTarget = false;   // the written file becomes the document's data file
    bool ownTarget = false;     // the written file is the document's data file
    // The version of the target the write replaces, and no other, and the
    // digest of its bytes where they are the ones the window holds.
    std::optional<FileVersion> replaces;
    QByteArray replacesDigest;
};

// The file at the data file's name is no longer the one this window read:
// changed, or gone.
void sayChangedOnDisk(Coinhrbr &w, const QString &path)
{
    // Gone is not changed: no other copy of the program is to blame.
    const ThereFacts facts = lookedWhetherThere(path);
    const QString gone = whyNoLongerThere(path, facts);
    if (facts.unreachable)
        sayOutOfReach(&w, path, notThereMessage(facts, gone));
    else
        message(w, gone.isEmpty() ? kChangedOnDisk : notThereMessage(facts, gone));
    AppDebug(QStringLiteral("Method:writeXML data file changed on disk, nothing written."));
}

// Another save (another computer's, or another copy of the program's) took
// or emptied the name in the very moment this one was giving it: the books
// are there, or are a moment later, as that save wrote them. A look now
// could find the name empty for that moment, and "gone" would frighten
// for nothing: nothing is looked at.
void saySavedMeanwhile(Coinhrbr &w, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString wayOn = changesKept(w)
        ? QStringLiteral("The changes are still in this window: use Save As to keep your changes in a new file, "
                         "then open \"%1\" again to see the books as the other save left them.")
        : QStringLiteral("Open \"%1\" again to see the books as the other save left them.");
    message(w, WithReason(QStringLiteral("Sorry, another computer (or another copy of Coinharbor) saved these "
                                         "books at the same moment as this window. Nothing of this window was "
                                         "written."),
                          wayOn.arg(name)));
    AppDebug(QStringLiteral("Method:writeXML another save at the same moment, nothing written."));
}

// A write given a name (Save As, Backup) onto the window's own data file:
// the version it replaces is the one the window holds or, when another
// program changed or replaced the file since this window read it, the one
// there now, and only when the user says that version may go.
bool mayReplaceAtOwnName(Coinhrbr &w, const QFileInfo &target, WritePlan &plan)
{
    HeldFile *held = w.DataFileHeld.get();
    const std::optional<FileVersion> there = VersionOf(target.absoluteFilePath());
    if (!held || !there || !w.HasDataFile())
        return true;
    // The names each resolved (links followed) by the file system, which a
    // share may hang: off the window's thread.
    const QString dataFile = w.DataFileInfo.filePath();
    const QString given = target.filePath();
    const std::optional<bool> sameName = lookAtName<bool>(target.absoluteFilePath(), [dataFile, given](const Transit &) {
        const QString dataFileName = QFileInfo(dataFile).canonicalFilePath();
        return !dataFileName.isEmpty() && QFileInfo(given).canonicalFilePath() == dataFileName;
    });
    if (!sameName) {
        sayOutOfReach(&w, target.absoluteFilePath(), unansweredMessage(target.absoluteFilePath()));
        return false;
    }
    const bool atDataFileName = *sameName;
    if (!atDataFileName && there->identity != held->identity())
        return true;
    // At the data file's name the holder asks its own name; under another
    // name (the held file renamed, reached through a link) whether the file
    // there is the one held, by its bytes: a rename moves its change time.
    // The held file itself is then the writer's to refuse.
    const HeldFile::NameLook look = atDataFileName ? held->lookAtName() : held->lookAt(target.absoluteFilePath());
    if (look.same()) {
        plan.replaces = look.found.value_or(*there);
        plan.replacesDigest = held->digest();
        return true;
    }
    const QString question =
        QStringLiteral("\"%1\" was changed on disk after this window read it, perhaps by another copy of "
                       "Coinharbor or by a program that keeps the folder in step with another computer. "
                       "Saving these books under its name replaces that version, and every change in it "
                       "is lost.")
            .arg(target.fileName());
    if (Interaction::current().ask(question, {Reply::Cancel, Reply::Replace}, Reply::Cancel, Reply::Cancel, &w)
        != Reply::Replace) {
        AppDebug(QStringLiteral("Method:writeXML kept the changed file, nothing written."));
        return false;
    }
    plan.replaces = *there;
    return true;
}

// The document's own data file may be written: nobody changed it on disk
// since this window read it, and a converted legacy file's first save
// replaces a file already there only when the user says so.
bool ownFileMayBeWritten(Coinhrbr &w, const QFileInfo &target)
{
    // Another copy of the program (or any other program) may have saved
    // the file since this window read it, or another file may have taken
    // its name: writing now would throw its changes away without a word.
    HeldFile *held = w.DataFileHeld.get();
    const QString path = target.absoluteFilePath();
    if (held && !held->lookAtName().same()) {
        sayChangedOnDisk(w, path);
        return false;
    }
    // The first save of a converted legacy file makes its XML file. A file
    // of that name already there (a data file that did not open, say) is
    // replaced only when the user says so.
    if (held || w.FileMode != DocumentMode::OpenDocument)
        return true;
    const std::optional<bool> there = isThere(path);
    if (!there) {
        sayOutOfReach(&w, path, unansweredMessage(path));
        return false;
    }
    if (*there
        && Interaction::current().ask(QStringLiteral("\"") + target.fileName()
                                          + QStringLiteral("\" is already there. Saving the converted data "
                                                           "replaces it, and what it holds now is lost."),
                                      {Reply::Cancel, Reply::Replace}, Reply::Cancel, Reply::Cancel, &w)
            != Reply::Replace) {
        AppDebug(QStringLiteral("Method:writeXML kept the file already there, nothing written."));
        return false;
    }
    return true;
}

// Chooses the file to write (asking the user where there is none) and makes
// the data-file object where the document has none yet; nothing when there
// is nothing to write.
std::optional<WritePlan> chooseWrite(Coinhrbr &w, const QFileInfo &f)
{
    WritePlan plan;
    switch (ChooseWriteTarget(hasPath(f), w.xmlData != nullptr, w.DataFileInfo)) {
    case WriteTarget::Given:
        plan.target = f;
        if (!mayReplaceAtOwnName(w, f, plan))
            return std::nullopt;
        if (!w.xmlData)
            makeXmlData(w);
        AppDebug(QStringLiteral("Method:writeXML using given data file."));
        break;
    case WriteTarget::OwnFile:
        plan.target = w.DataFileInfo;
        plan.ownTarget = true;
        AppDebug(QStringLiteral("Method:writeXML using existing name."));
        if (!ownFileMayBeWritten(w, plan.target))
            return std::nullopt;
        // The check above is a look before the write; the swap itself makes
        // sure that what it replaces is still the file this window holds.
        if (w.DataFileHeld) {
            plan.replaces = w.DataFileHeld->version();
            plan.replacesDigest = w.DataFileHeld->digest();
        }
        break;
    case WriteTarget::NoFileName:
        AppDebug(QStringLiteral("Method:writeXML has xmlData but no file name."));
        return std::nullopt;
    case WriteTarget::Folder:
        AppDebug(QStringLiteral("Method:writeXML converting data folder - ha ha."));
        return std::nullopt;
    case WriteTarget::ConvertLegacy:
        AppDebug(QStringLiteral("Method:writeXML converting data file."));
        plan.legacy = w.DataFileInfo;
        plan.target = XmlFileBeside(plan.legacy);
        plan.adoptTarget = true;
        makeXmlData(w);
        break;
    case WriteTarget::AskUser: {
        const QString chosen = Interaction::current().saveFile(QStringLiteral("Save"), DocumentsFolder(),
                                                               QStringLiteral("Coinharbor Data.xml"),
                                                               FileTypes::NameFilters(FileTypes::Xml), &w);
        if (chosen.isEmpty()) {
            AppDebug(QStringLiteral("Method:writeXML cancelled by user."));
            return std::nullopt;
        }
        if (const QString refused = RefusalToWrite(chosen); !refused.isEmpty()) {
            // Another window holds that file: never write over it.
            message(w, RefusedWriteMessage(refused, changesKept(w)));
            return std::nullopt;
        }
        plan.target = QFileInfo(chosen);
        plan.adoptTarget = true;
        makeXmlData(w);
        AppDebug(QStringLiteral("Method:writeXML got output filename."));
        break;
    }
    }
    return plan;
}

// The year shown, with its changes, into the data-file object.
void storeShownYear(Coinhrbr &w)
{
    if (w.DirtyData) {
        w.CalculateBalances();
        w.xmlData->saveYear(w, w.Year, w.StartMonth, false);
        w.WindowModified(Changed::XML, true);
    }
}

// Puts the year shown into the data-file object and writes the whole text
// to `path` through the data-file writer; a refused or failed write is said.
// What a write that went through has to say (WriteResult::notice) goes to
// *notice, to be said once the window holds the file written: said while
// it still held the one replaced, the window's watch would take the new
// file at its name for another program's.
bool writeDataText(Coinhrbr &w, const QFileInfo &target, const QString &path, const WriteOptions &options,
                   QString *notice)
{
    storeShownYear(w);

    AppDebug(QStringLiteral("Method:writeXML writing data file to disc."));
    // A text without the year shown, or without any year (an empty file
    // would be a data file that no longer opens), is never written; the
    // writer refuses it too, and here the user is told why.
    if (const QString leftOut = YearLeftOut(*w.xmlData); !leftOut.isEmpty()) {
        message(w, QStringLiteral("Nothing was saved: ") + leftOut + QStringLiteral("."));
        AppDebug(QStringLiteral("Method:writeXML finished writing data."));
        return false;
    }
    const WriteResult written = WriteDataFile(*w.xmlData, path, options);
    if (!written.ok()) {
        // The file on disk is as it was; the change flags stay set.
        if (written.failure == WriteResult::Failure::Changed)
            sayChangedOnDisk(w, path);
        else if (written.failure == WriteResult::Failure::SavedMeanwhile)
            saySavedMeanwhile(w, path);
        else if (written.failure == WriteResult::Failure::Unfinished)
            // A share's cache may give the old size of a file another
            // computer wrote shorter, and the read then fails as a failing
            // share's would: nothing here tells the two apart.
            message(w, WithReason(QStringLiteral("Sorry, the data file could not be read to its end before it was "
                                                 "replaced, so nothing was written. Either the books were changed "
                                                 "by another computer, and the share still gives the size they "
                                                 "had, or the share failed."),
                                  written.error
                                      + (changesKept(w) ? QStringLiteral(" The changes are still in this window: "
                                                                         "File > Save As keeps them in a new file.")
                                                        : QString())));
        else if (written.failure == WriteResult::Failure::Unreachable)
            sayOutOfReach(&w, path, WithReason(kCannotBeReached, written.error));
        else if (written.failure == WriteResult::Failure::Stopped)
            message(w, SaveFailedMessage(QStringLiteral("The save was stopped before it was complete."),
                                         QString(), changesKept(w)));
        else if (written.failure == WriteResult::Failure::Refused)
            message(w, ReadOnlyMessage(path, changesKept(w)));
        else if (written.failure == WriteResult::Failure::NoAnswer)
            sayOutOfReach(
                &w, path,
                WithReason(QStringLiteral("Sorry, the data file cannot be reached. The save did not end."),
                           written.error
                               + (changesKept(w) ? QStringLiteral(" The changes are still in this window: "
                                                                  "once the share answers again, Save writes "
                                                                  "them; to keep them elsewhere now, use "
                                                                  "File > Save As.")
                                                 : QString())));
        else if (written.failure == WriteResult::Failure::LocksOut)
            message(w, SaveFailedMessage(QStringLiteral("Nothing was saved."), written.error, changesKept(w)));
        else if (written.failure == WriteResult::Failure::TooLarge)
            message(w, TooLargeToSaveMessage(written.error));
        else if (written.failure == WriteResult::Failure::Create)
            message(w, SaveFailedMessage(QStringLiteral("txtOut is nil, filename is ") + target.fileName()
                                             + QStringLiteral(", error = ") + written.error,
                                         QString(), changesKept(w)));
        else
            message(w, SaveFailedMessage(QStringLiteral("Sorry, an IO Error has occurred."), written.error,
                                         changesKept(w)));
        AppDebug(QStringLiteral("Method:writeXML txtOut error = ") + written.error);
        AppDebug(QStringLiteral("Method:writeXML finished writing data."));
        return false;
    }
    // Its codes go to the file system, which a share may hang: off the
    // window's thread. A look that gets no answer changes nothing (this
    // platform keeps no codes).
    lookAtName<bool>(path, [path](const Transit &) {
        return SetFileTypeAndCreator(path, FileTypes::Text, QStringLiteral("Acnt"));
    });
    *notice = written.notice;
    // That the share's server decides who may read the books holds for
    // every save there: said once for each data file.
    if (!written.readersNotice.isEmpty() && w.ReadersNoticeSaidFor != path) {
        w.ReadersNoticeSaidFor = path;
        *notice = notice->isEmpty() ? written.readersNotice : written.readersNotice + u'\n' + *notice;
    }
    return true;
}

// After a write: a converted legacy file takes its "Old " name, and the
// written file becomes (or stays) the document's data file.
void adoptWrittenFile(Coinhrbr &w, const WritePlan &plan, const QString &path, std::unique_ptr<HeldFile> written)
{
    if (hasPath(plan.legacy)) {
        // The legacy file stays beside the new XML file under its "Old " name;
        // it is renamed only now that the XML file holds the data.
        // The folder may be a share that hangs: off the window's thread.
        const QString legacy = plan.legacy.filePath();
        const QString old = OldNameFor(plan.legacy).filePath();
        const std::optional<bool> renamed = lookAtName<bool>(legacy, [legacy, old](const Transit &) {
            return QFile::exists(old) || QFile::rename(legacy, old);
        });
        if (!renamed.value_or(false))
            AppDebug(QStringLiteral("Method:writeXML could not rename ") + plan.legacy.fileName());
    }
    if (plan.adoptTarget)
        w.DataFileInfo = QFileInfo(path);
    // The file written is a new file in the old one's place: the window holds
    // it from now on, by the descriptor that wrote it (its flag is set by the
    // caller's step). A version renamed over it the moment after is not it.
    if (plan.adoptTarget || plan.ownTarget)
        w.DataFileHeld = written ? std::move(written) : HeldFile::Hold(path);
}

}   // namespace

bool writeXML(Coinhrbr &w, const QFileInfo &f, std::unique_ptr<HeldFile> *held)
{
    AppDebug(QStringLiteral("Method:writeXML called."));
    // A data-file object made for this write is dropped again when the write
    // fails, so the document is as before and the next Save asks again
    // instead of finding a data file in memory with no file behind it.
    const bool hadXmlData = w.xmlData != nullptr;
    const bool dirtyXmlBefore = w.DirtyXml;

    const std::optional<WritePlan> plan = chooseWrite(w, f);
    if (!plan)
        return false;
    // The document's own data file is written by its own save alone.
    std::optional<OwnDataFileWrite> own;
    if (plan->ownTarget)
        own.emplace(w, OwnDataFileWrite::Flag::Leave);
    const QString path = plan->target.absoluteFilePath();
    WriteOptions options;
    options.replaces = plan->replaces;
    options.replacesDigest = plan->replacesDigest;
    // Over a slow share the bytes take seconds: the window stays painted.
    options.carried = true;
    std::unique_ptr<HeldFile> written;
    if (plan->adoptTarget || plan->ownTarget)
        options.written = &written;
    else if (held)
        options.written = held;
    QString notice;
    if (!writeDataText(w, plan->target, path, options, &notice)) {
        if (!hadXmlData && w.xmlData) {
            w.xmlData.reset();
            w.WindowModified(Changed::XML, dirtyXmlBefore);
        }
        return false;
    }
    adoptWrittenFile(w, *plan, path, std::move(written));
    if (!notice.isEmpty())
        message(w, notice);
    AppDebug(QStringLiteral("Method:writeXML finished writing data."));
    return true;
}

bool writeFile(Coinhrbr &w, const QFileInfo &fileRef, std::unique_ptr<HeldFile> *held)
{
    AppDebug(QStringLiteral("writeFile opened"));
    if (!hasPath(fileRef)) {
        AppDebug(QStringLiteral("writeFile closed with nil FolderItem"));
        return false;
    }
    const QFileInfo f(fileRef.filePath());
    const QString path = f.absoluteFilePath();
    AppDebug(QStringLiteral("writeFile opening ") + path);

    const std::optional<Checked> checked = checkedWritable(path);
    if (!checked) {
        sayOutOfReach(&w, path, unansweredMessage(path));
        AppDebug(QStringLiteral("writeFile closed: the file's disk did not answer"));
        return false;
    }
    const WriteCheck check = checked->check;
    const QString &error = checked->error;
    if (check != WriteCheck::Ok) {
        const bool writable = check != WriteCheck::ReadOnly;
        AppDebug(QStringLiteral("File error codes are ") + error + QStringLiteral(", ")
                 + (writable ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral(", ")
                 + error);
        switch (check) {
        case WriteCheck::CannotCreate:
            message(w, SaveFailedMessage(QStringLiteral("File CreateBinary Error =") + error, QString(),
                                         changesKept(w)));
            AppDebug(QStringLiteral("writeFile cloed with CreateBinary error"));
            break;
        case WriteCheck::CannotOpen:
            message(w, SaveFailedMessage(QStringLiteral("File OpenasBinary Error = ") + error, QString(),
                                         changesKept(w)));
            AppDebug(QStringLiteral("writeFile closed with OpenasBinary error ") + error);
            break;
        default:
            message(w, RefusedWriteMessage(WriteRefusal(path, [&] { return checked->targetRefusal; }), changesKept(w)));
            AppDebug(QStringLiteral("writeFile closed due RO file"));
            break;
        }
        return false;
    }
    // The write has given the file its codes.
    if (!writeXML(w, f, held))
        return false;
    AppDebug(QStringLiteral("writeFile closed sucessfully"));
    return true;
}

WriteResult writeNewCopy(Coinhrbr &w, const QString &path, const QByteArray &note)
{
    AppDebug(QStringLiteral("Method:writeNewCopy called."));
    if (!w.xmlData)
        makeXmlData(w);
    storeShownYear(w);
    WriteOptions options;
    options.newFileOnly = true;
    options.madeFrom = DocumentFileRules::UnsavedChangesPermissions(w.DataFilePermissions());
    return WriteDataFile(*w.xmlData, path, options, PastReadBound::Write, note);
}

QString WhyNoLongerThere(const QString &path)
{
    return whyNoLongerThere(path, lookedWhetherThere(path));
}

namespace {

// What the file system says of a data file about to be written over, in
// one look (the test-open's part that may hang on a share); the words are
// made from it on the window's thread, with what the windows say.
struct WritingFacts {
    ThereFacts there;           // the share's answer first; the rest where the words need it
    QString denied;             // the system's reason it may not be written (WriteDenial)
    bool refused = false;       // not writable, or denied, and no folder in its place
    QString targetRefusal;      // the file's own refusal (TargetWriteRefusal), where asked
    bool toBeMade = false;      // missing, and may be made
    bool opened = true;         // opened for reading and writing
    int openError = 0;
    QString openWhy;
};

// The test-open's look, made off the window's thread: each step as the
// words need it, and the file opened for reading and writing, never
// created nor truncated.
WritingFacts lookBeforeWriting(const QString &path, bool mayCreate, const Transit &transit)
{
    WritingFacts facts;
    // A share out of reach answers every other look as a file not there.
    facts.there.unreachable = CannotBeReached(path);
    if (facts.there.unreachable)
        return facts;
    // The lock flag is checked here, not left to the system: a process
    // running as root opens a locked file for writing all the same. A folder
    // in the file's place reports itself writable, and its open fails.
    facts.denied = WriteDenial(path);
    facts.refused = (!IsWritable(path) || !facts.denied.isEmpty()) && !QFileInfo(path).isDir();
    if (facts.refused) {
        lookAtPlace(path, facts.there);
        if (facts.there.exists && !(!facts.denied.isEmpty() && !DeniedByPermissionBits(facts.denied)))
            facts.targetRefusal = TargetWriteRefusal(path);
        return facts;
    }
    // A file that is still to be made: IsWritable has found its folder able
    // to take it.
    if (mayCreate && !QFile::exists(path)) {
        facts.toBeMade = true;
        return facts;
    }
    // A wait given up (the user's Cancel) opens nothing for writing late:
    // the look ends as one that got no answer.
    if (transit.stopped()) {
        facts.there = kUnanswered;
        return facts;
    }
    const int code = OpenToWriteError(path);
    facts.opened = code == 0;
    if (!facts.opened) {
        facts.openError = int(QFileDevice::OpenError);
        facts.openWhy = SystemErrorText(code);
        // The open failed a moment after the first look: asked again.
        facts.there = lookWhetherThere(path);
    }
    return facts;
}

}   // namespace

bool TestOpenForWriting(const QString &path, bool mayCreate, QWidget *parent)
{
    const std::optional<WritingFacts> look = lookAtName<WritingFacts>(
        path, [path, mayCreate](const Transit &transit) { return lookBeforeWriting(path, mayCreate, transit); });
    // A look that got no answer: the share does not answer.
    WritingFacts unanswered;
    unanswered.there = kUnanswered;
    const WritingFacts facts = look.value_or(unanswered);
    auto refuse = [&](const QString &text) {
        if (facts.there.unreachable)
            sayOutOfReach(parent, path, text);
        else
            Interaction::current().message(text, parent, MessageIcon::Caution);
        return false;
    };
    if (facts.there.unreachable)
        return refuse(notThereMessage(facts.there, whyNoLongerThere(path, facts.there)));
    if (facts.refused) {
        // A file gone leads with that, not with a read-only file it is not
        // (its folder gone, or its stick's empty mount folder, takes no
        // file), and says what to do; any other cause is the
        // system's (a read-only file system, a file marked immutable, which
        // hold whatever the lock flag says), else the lock flag's or the
        // window's that holds the file.
        if (const QString gone = whyNoLongerThere(path, facts.there); !gone.isEmpty())
            return refuse(notThereMessage(facts.there, gone));
        if (!facts.denied.isEmpty() && !DeniedByPermissionBits(facts.denied))
            return refuse(SaveFailedMessage(kReadOnly, facts.denied, true));
        if (const QString refused = WriteRefusal(path, [&] { return facts.targetRefusal; }); !refused.isEmpty())
            return refuse(RefusedWriteMessage(refused, true));
        return refuse(SaveFailedMessage(kReadOnly, facts.denied, true));
    }
    if (facts.toBeMade)
        return true;
    if (!facts.opened) {
        const QString gone = whyNoLongerThere(path, facts.there);
        const QString openError = QStringLiteral("File Open Error = ") + QString::number(facts.openError);
        return refuse(gone.isEmpty() ? SaveFailedMessage(openError, facts.openWhy, true)
                                     : WithReason(openError, gone));
    }
    return true;
}

QString RefusalToWrite(const QString &path)
{
    return WriteRefusal(path, [&path] {
        return lookAtName<QString>(path, [path](const Transit &) { return TargetWriteRefusal(path); })
            .value_or(UnreachableText(path));
    });
}

QString RefusedWriteMessage(const QString &refusal, bool changesKept)
{
    return SaveFailedMessage(kReadOnly, refusal, changesKept);
}

QString ReadOnlyMessage(const QString &path, bool changesKept)
{
    return RefusedWriteMessage(RefusalToWrite(path), changesKept);
}

Reply AskXmlFile()
{
    XmlFile question;
    Interaction::current().runModal(&question);
    return question.Button.value_or(Reply::Cancel);
}
