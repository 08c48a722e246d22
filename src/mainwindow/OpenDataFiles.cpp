#include "mainwindow/OpenDataFiles.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/WithReason.h"

#include <QFileInfo>
#include <QString>

#include <optional>

namespace {

const CoinhrbrData *g_ownWriter = nullptr;

// Whether the window's data file is the file `written` names.
bool holds(const CoinhrbrData &w, const std::optional<FileIdentity> &written)
{
    if (!written || !w.HasDataFile())
        return false;
    if (w.DataFileHeld)
        return w.DataFileHeld->identity() == *written;
    // Nothing held yet (a converted legacy file before its first save): the
    // file that has its name.
    return IdentityOf(w.DataFileInfo.absoluteFilePath()) == written;
}

// The document's own title: a window shows another one while a command runs
// ("Coinharbor - Printing").
QString titleOf(const Coinhrbr &w)
{
    return w.MyTitle.isEmpty() ? TitleText(&w) : w.MyTitle;
}

// The watch on the data file follows the file the window holds, through
// the call the window installed.
void watch(CoinhrbrData &w)
{
    if (w.DataFileFollowed)
        w.DataFileFollowed();
}

// Where the file system refuses the lock flag (gvfs, kio-fuse), or takes it
// and does not keep it (rclone's mount keeps the permissions of its own
// options, exfat-fuse has none to keep), whoever else opens the books does
// so without a word: the window says so once for its data file, not at
// every save that sets the flag again. On a share that is another
// computer; on a disk or stick of this one, another program here.
void sayWhenFlagNotKept(CoinhrbrData &w)
{
    const QString path = w.DataFileInfo.absoluteFilePath();
    if (!w.DataFileHeld->flagNotKept() || w.FlagNotKeptSaidFor == path)
        return;
    w.FlagNotKeptSaidFor = path;
    const FileSystemFacts facts = w.DataFileHeld->fileSystem();
    const QString file = QFileInfo(path).fileName();
    const QString text = facts.ofThisComputer()
        ? WithReason(QStringLiteral("Other programs on this computer will not be told that these books are open "
                                    "here."),
                     QStringLiteral("\"%1\" is on %2, which does not keep the mark this program puts on books "
                                    "open in a window (the file's write permission), so another program opening "
                                    "them now is not warned. Keep them open in one program at a time: two "
                                    "programs changing the same books cannot both save them: the one that saves "
                                    "later is told, and keeps its changes only in a new file")
                         .arg(file, FileSystemWords(facts)))
        : WithReason(QStringLiteral("Other computers will not be told that these books are open here."),
                     QStringLiteral("\"%1\" is on %2, which does not keep the mark this program puts on books "
                                    "open in a window (the file's write permission), so another computer opening "
                                    "them now is not warned. Keep them open on one computer at a time: two "
                                    "computers changing the same books cannot both save them: the one that saves "
                                    "later is told, and keeps its changes only in a new file")
                         .arg(file, FileSystemWords(facts)));
    Interaction::current().message(text, dynamic_cast<Coinhrbr *>(&w), MessageIcon::Note);
}

}   // namespace

QString WindowHoldingFile(const QString &path)
{
    const std::optional<FileIdentity> file = IdentityOf(path);
    for (QWidget *window : TheApp().Windows()) {
        const auto *w = qobject_cast<const Coinhrbr *>(window);
        if (w && holds(*w, file))
            return titleOf(*w);
    }
    return QString();
}

const HeldFile *HeldDataFileNamed(const QString &path)
{
    const QString name = QFileInfo(path).absoluteFilePath();
    for (QWidget *window : TheApp().Windows()) {
        const auto *w = qobject_cast<const Coinhrbr *>(window);
        if (w && w->DataFileHeld && w->HasDataFile() && w->DataFileInfo.absoluteFilePath() == name)
            return w->DataFileHeld.get();
    }
    return nullptr;
}

QString OpenDataFileRefusal(const QString &target)
{
    const std::optional<FileIdentity> written = IdentityOf(target);
    if (!written)
        return QString();   // a new file is nobody's data file
    for (QWidget *window : TheApp().Windows()) {
        const auto *w = qobject_cast<const Coinhrbr *>(window);
        if (!w || w == g_ownWriter || !holds(*w, written))
            continue;
        return QStringLiteral("\"%1\" is the data file open in the window titled \"%2\"")
            .arg(QFileInfo(target).fileName(), titleOf(*w));
    }
    return QString();
}

void InstallOpenDataFileCheck()
{
    SetWriteRefusal(OpenDataFileRefusal);
}

bool HoldDataFile(CoinhrbrData &w)
{
    if (!w.HasDataFile()) {
        w.DataFileHeld.reset();
        watch(w);
        return false;
    }
    // The file the books were read from, or the one a write just made, is
    // held already, by the descriptor it was read or written through: never
    // by its name again, which another version may have taken since (a sync
    // client renaming the other computer's file into place). That version
    // is then not this window's file, and its Save says so.
    const QString path = w.DataFileInfo.absoluteFilePath();
    if (w.DataFileHeld && QFileInfo(w.DataFileHeld->path()).absoluteFilePath() != path)
        w.DataFileHeld.reset();
    if (!w.DataFileHeld) {
        std::unique_ptr<HeldFile> read = w.xmlData ? w.xmlData->takeFileRead() : nullptr;
        if (!read)
            read = std::move(w.DataFileOpening);   // the file the open road opened and read
        if (read && QFileInfo(read->path()).absoluteFilePath() == path) {
            read->takeLock();
            w.DataFileHeld = std::move(read);
        } else {
            w.DataFileHeld = HeldFile::Hold(path);
        }
    }
    watch(w);
    if (!w.DataFileHeld)
        return false;
    w.DataFileHeld->setLocked(true);
    // Read and flagged: on a share that uploads on the last close, nothing
    // of the file stays open, not even while a word about it waits for OK.
    w.DataFileHeld->letGoWhereCloseWaits();
    sayWhenFlagNotKept(w);
    return true;
}

void ReleaseDataFile(CoinhrbrData &w)
{
    if (w.DataFileLocked && w.DataFileHeld)
        w.DataFileHeld->setLocked(false);
    w.DataFileHeld.reset();
    watch(w);
}

void LetGoOfDataFile(CoinhrbrData &w)
{
    if (w.ReadOnly) {
        w.DataFileHeld.reset();
        watch(w);
    } else {
        ReleaseDataFile(w);
    }
}

OwnDataFileWrite::OwnDataFileWrite(CoinhrbrData &owner, Flag flag) : m_owner(owner), m_previous(g_ownWriter)
{
    g_ownWriter = &owner;
    if (flag == Flag::Leave)
        return;
    // Only the flag this window set: a file another window or program
    // marked stays marked, and the test-open refuses it.
    if (owner.DataFileLocked && owner.DataFileHeld && owner.DataFileHeld->isLocked())
        m_tookFlagOff = owner.DataFileHeld->setLocked(false);
}

OwnDataFileWrite::~OwnDataFileWrite()
{
    g_ownWriter = m_previous;
    if (m_tookFlagOff && m_owner.DataFileHeld)
        m_owner.DataFileHeld->setLocked(true);
}
