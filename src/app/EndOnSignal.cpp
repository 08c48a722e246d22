#include "app/EndOnSignal.h"

#include "app/Openers.h"
#include "app/RecoveryCopies.h"
#include "app/RecoveryOffer.h"
#include "appstate/App.h"
#include "automatics/AutomaticW.h"
#include "controls/Graphics.h"
#include "controls/Interaction.h"
#include "datafile/DocumentFileRules.h"
#include "document/AutomaticRules.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/DebugLog.h"
#include "platform/EndSignals.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// While the program ends, nothing is shown and nobody is asked: what would
// have been said goes to the debug log, and a question is cancelled.
class NobodyThere : public Interaction {
public:
    void message(const QString &text, QWidget *, MessageIcon) override { AppDebug(text); }
    Reply ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply>,
              std::optional<Reply> cancelButton, QWidget *, const QString &, MessageIcon) override
    {
        AppDebug(text);
        if (cancelButton)
            return *cancelButton;
        return buttons.contains(Reply::Cancel) ? Reply::Cancel : Reply::No;
    }
    int runModal(QDialog *) override { return QDialog::Rejected; }
    QString openFile(const QString &, const QString &, const QStringList &, QWidget *) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QStringList &, QWidget *,
                     const QString &) override
    {
        return {};
    }
    QString chooseFolder(const QString &, const QString &, QWidget *) override { return {}; }
    bool pageSetup(PrinterSetup &, QWidget *) override { return false; }
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &) override { return nullptr; }
};

const QString kKept = QStringLiteral("kept");
const QString kLost = QStringLiteral("lost");

// A field of the record: a file name may hold a tab or a line break, so
// every field is one line without tabs.
QByteArray recordField(const QString &field)
{
    return QUrl::toPercentEncoding(field, " /()");
}

QString fieldOfRecord(const QString &field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toUtf8()));
}

KeptChanges keepChanges(Coinhrbr &w, const QDateTime &when)
{
    KeptChanges kept;
    kept.title = w.MyTitle;
    const QString base = BooksBaseName(w);
    QStringList folders;
    QString beside;
    if (w.HasDataFile()) {
        // Beside the data file only while its folder is where the file was
        // read from: a file written under a dropped share's mount point is
        // hidden once the share comes back. A data file that is a link (to
        // another disk, say) is beside its link: the folder that holds the
        // link is no bare mount point.
        const QString dataFile = w.DataFileInfo.absoluteFilePath();
        const QString folder = w.DataFileInfo.absolutePath();
        if (!w.DataFileHeld || w.DataFileHeld->onItsDisk(folder) || QFileInfo(dataFile).isSymLink())
            folders << (beside = folder);
        else
            kept.unreached = dataFile;
    }
    folders << DocumentsFolder();
    // The new file ends with the note a recovery copy ends with: the data
    // file and the version of it the changes were made from, so whoever
    // opens it later is told when that data file has changed since.
    QByteArray note;
    if (w.HasDataFile()) {
        RecoveryNote madeFrom = RecoveryNoteFor(w);
        madeFrom.lastChange = when;
        note = RecoveryNoteText(madeFrom);
    }
    // A folder that takes nothing: the next one may.
    for (const QString &folder : folders) {
        const DocumentFileRules::UnsavedChangesFile written = DocumentFileRules::WriteUnsavedChangesFile(
            folder, base, when, [&w, &note](const QString &path) { return writeNewCopy(w, path, note); });
        if (!written.path.isEmpty()) {
            kept.file = written.path;
            kept.failure.clear();
            return kept;
        }
        if (!written.failure.isEmpty())
            kept.failure = written.failure;
        if (folder == beside && kept.refusedBeside.isEmpty()) {
            kept.refusedBeside = w.DataFileInfo.absoluteFilePath();
            kept.refusedWhy = written.failure;
        }
    }
    return kept;
}

void record(const QList<KeptChanges> &changes)
{
    if (changes.isEmpty())
        return;
    const QString path = KeptChangesRecordFile();
    QByteArray text;
    // An earlier end that no start has said yet. Only a file is read: a pipe
    // of that name would hold the ending program for good.
    if (const std::optional<QByteArray> earlier = ReadFileToRead(path, ReadBounds::KeptChangesRecord))
        text = *earlier;
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    for (const KeptChanges &k : changes) {
        QStringList fields =
            k.file.isEmpty() ? QStringList {kLost, k.title, k.failure} : QStringList {kKept, k.file};
        if (!k.file.isEmpty() && !k.unreached.isEmpty())
            fields << k.unreached;
        else if (!k.file.isEmpty() && !k.refusedBeside.isEmpty())
            fields << k.refusedBeside << k.refusedWhy;
        QList<QByteArray> line;
        for (const QString &field : fields)
            line << recordField(field);
        text += line.join('\t') + '\n';
    }
    const WriteResult written = WriteFileWhole(path, text);
    if (!written.ok())
        AppDebug(QStringLiteral("The record of the kept changes was not written: ") + written.error);
}

// What became since of the data file the changes kept in `file` were made
// from, under the file's name where saving them over it would lose what
// was written to it since (the recovery offer's rule); empty where nothing
// is to be said.
QString sinceTheChanges(const QString &file)
{
    const BooksMadeFrom from = DataFileSinceBooksIn(file);
    const QString name = QFileInfo(from.dataFile).fileName();
    switch (from.since) {
    case DataFileSince::Changed:
        return QStringLiteral("\n(\"%1\" has changed since the changes were made from it:\n"
                              "another program, or another computer through a synced\nfolder, wrote it)")
            .arg(name);
    case DataFileSince::Unreachable:
        if (from.dataFile.isEmpty())
            return QString();
        return QStringLiteral("\n(\"%1\" cannot be reached now, so whether it changed\n"
                              "since the changes were made from it cannot be told)")
            .arg(name);
    case DataFileSince::Unknown:
        return QStringLiteral("\n(whether \"%1\" changed since the changes were made\nfrom it cannot be told)")
            .arg(name);
    default:
        return QString();
    }
}

void endOnSignal(int signal)
{
    static NobodyThere nobody;
    Interaction::install(&nobody);
    AppDebug(QStringLiteral("Ending on signal ") + QString::number(signal) + QStringLiteral("."));
    EndWithoutAsking(QDateTime::currentDateTime());
    EndBySignal(signal);
}

}   // namespace

QString BooksBaseName(const CoinhrbrData &w)
{
    return w.HasDataFile() ? DocumentFileRules::TitleForFile(w.DataFileInfo) : QStringLiteral("Coinharbor Data");
}

void InstallEndOnSignal()
{
    if (!CatchEndSignals(endOnSignal))
        AppDebug(QStringLiteral("The end signals could not be caught."));
}

QList<KeptChanges> EndWithoutAsking(const QDateTime &when)
{
    App &app = TheApp();
    QList<KeptChanges> changes;
    for (QWidget *window : app.Windows()) {
        auto *w = qobject_cast<Coinhrbr *>(window);
        if (!w)
            continue;
        bool keepRecoveryCopy = false;
        if (w->DirtyData || (w->xmlData && w->DirtyXml)) {
            // The month counts as opened once the due automatics' list
            // shows: they are kept as it would book them with its rows
            // ticked as they are, or they would never be offered again.
            if (w->DueAutomaticsShown)
                automatics::SubmitRows(*w, DueRowsToBook(*w));
            const KeptChanges kept = keepChanges(*w, when);
            AppDebug(QStringLiteral("The changes of ") + kept.title
                     + (kept.file.isEmpty() ? QStringLiteral(" could not be kept: ") + kept.failure
                                            : QStringLiteral(" were kept in ") + kept.file));
            changes << kept;
            keepRecoveryCopy = kept.file.isEmpty();
        }
        // The new file holds the changes now; when none could be made, the
        // recovery copy still does, and is offered at the next start.
        EndRecoveryCopies(*w, keepRecoveryCopy);
        ReleaseDataFileLock(*w);
    }
    record(changes);
    app.Event_Close();
    return changes;
}

QString KeptChangesRecordFile()
{
    return QDir(PreferencesFolder()).filePath(QStringLiteral("Coinharbor Unsaved Changes"));
}

void SayChangesKeptAtLastEnd()
{
    const QString path = KeptChangesRecordFile();
    QString why;
    const std::optional<QByteArray> bytes = ReadFileToRead(path, ReadBounds::KeptChangesRecord, &why);
    if (!bytes) {
        if (QFileInfo::exists(path))
            AppDebug(QStringLiteral("The record of the kept changes is not read: ") + why);
        return;
    }
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts);
    QStringList kept, lost;
    // Changes whose data file may hold what another wrote since they were
    // made from it: saved over it, they would take that away.
    int overAnother = 0;
    for (const QString &line : lines) {
        QStringList fields;
        for (const QString &field : line.split(u'\t'))
            fields << fieldOfRecord(field);
        if (fields.size() >= 2 && fields.size() <= 4 && fields[0] == kKept) {
            kept << fields[1];
            if (const QString since = sinceTheChanges(fields[1]); !since.isEmpty()) {
                kept.last() += since;
                ++overAnother;
            }
            // Not beside the data file, and why: its disk or share was gone,
            // or its folder was there and took no new file.
            if (fields.size() == 3)
                kept.last() += QStringLiteral("\n(the disk or network share that holds\n\"%1\"\n"
                                              "could not be reached, so they are in the documents folder)")
                                   .arg(fields[2]);
            else if (fields.size() == 4)
                kept.last() += QStringLiteral("\n(the folder of\n\"%1\"\ntook no new file: %2,\n"
                                              "so they are in the documents folder)")
                                   .arg(fields[2], fields[3]);
            // Written past the data file's bound rather than lost: File > Open
            // would refuse it, so the way on is said here, not found by trying.
            const qint64 size = QFileInfo(fields[1]).size();
            if (size > ReadBounds::DataFile.bytes)
                kept.last() += QStringLiteral("\n(") + TooLargeReason(size, ReadBounds::DataFile)
                    + QStringLiteral(":\nkeep it, it holds the changes, and reduce the data file's years\n"
                                     "before saving them again)");
        }
        else if (fields.size() == 3 && fields[0] == kLost)
            lost << QStringLiteral("The changes of \"") + fields[1] + QStringLiteral("\" could not be kept: ")
                    + fields[2] + QStringLiteral(".");
    }
    if (!kept.isEmpty() || !lost.isEmpty()) {
        // Short lines: a line wider than the box would be drawn smaller to fit.
        QString text = QStringLiteral("Coinharbor was ended from outside (a logout, a closed terminal\n"
                                      "or a kill signal) before its changes were saved.\n"
                                      "The data files were left as they were.");
        if (!kept.isEmpty()) {
            const bool one = kept.size() == 1;
            text += one ? QStringLiteral("\nThe changes were written to a new file:\n\n")
                        : QStringLiteral("\nThe changes were written to new files, one for each window:\n\n");
            text += kept.join(u'\n');
            text += (one ? QStringLiteral("\n\nOpen it") : QStringLiteral("\n\nOpen each"))
                + QStringLiteral(" with File > Open to see the changes.");
            if (overAnother < kept.size())
                text += (overAnother == 0 ? QStringLiteral(" To keep them,\n")
                                          : QStringLiteral(" To keep those whose data file\nis as it was, "))
                    + QStringLiteral("close the window of the data file, choose File > Save As...\n"
                                     "in the new file's window and save it under the data file's name.");
            if (overAnother > 0)
                text += (overAnother == kept.size() ? QStringLiteral("\nDo not save them over the data file:")
                                                    : QStringLiteral("\nWhere the data file changed, do not save "
                                                                     "over it:"))
                    + QStringLiteral(" what was written to it\nsince would be lost. Open the data file as well, "
                                     "and bring\nthe changes across into it.");
            text += QStringLiteral("\nIf they are not needed, delete the new file.");
        }
        if (!lost.isEmpty())
            text += QStringLiteral("\n\n") + lost.join(u'\n');
        Interaction::current().message(text, nullptr, MessageIcon::Caution);
    }
    QFile file(path);
    if (!file.remove())
        AppDebug(QStringLiteral("The record of the kept changes could not be removed: ")
                 + file.errorString());
}
