#include "years/TextExchange.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/KeptText.h"
#include "document/ImportSummary.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "years/ImportEW.h"

#include <QFileInfo>

using textio::ExchangeList;

namespace {

// What tells the three commands of each menu apart.
struct Command {
    ExchangeList list;
    const char *exportLog;
    const char *exportDialogTitle;
    const char *exportTitleSuffix;
    const char *importLog;
    const char *importTitleSuffix;
    const char *record, *records;   // what one line of the file adds, and several
};

const Command &commandOf(ExchangeList list)
{
    static const Command commands[] = {
        {ExchangeList::Accounts, "Menu item:FileExportAcnts called.", "Exporting Coinharbor Account Data",
         " - Account Export", "Menu item:FileImportAcnts called.", " - Import Accounts - Please select file", "account", "accounts"},
        {ExchangeList::Categories, "Menu item:FileExportCats called.", "Exporting Coinharbor Category Data",
         " - Category Export", "Menu item:FileImportCats called.",
         " - Import Categories - Please select file", "category", "categories"},
        {ExchangeList::Transactions, "Menu item:FileExportTrans called.",
         "Exporting Coinharbor Transaction Data", " - Transaction Export",
         "Menu item:FileImportTrans called.", " - Import Transactions - Please select file", "transaction",
         "transactions"},
    };
    for (const Command &c : commands)
        if (c.list == list)
            return c;
    return commands[0];
}

// Categories that share a name cannot be told apart in a file that names a
// category by its name: said before anything is written, and the user may
// stop to rename them. True to go on.
bool sharedNamesAccepted(Coinhrbr &w, ExchangeList list)
{
    if (list == ExchangeList::Accounts)
        return true;
    const QStringList shared = textio::SharedCategoryNames(w);
    if (shared.isEmpty())
        return true;
    constexpr qsizetype kNamed = 10;
    QStringList quoted;
    for (qsizetype i = 0; i < shared.size() && i < kNamed; ++i)
        quoted.append(QLatin1Char('"') + shared[i] + QLatin1Char('"'));
    QString names = quoted.join(QStringLiteral(", "));
    if (shared.size() > kNamed)
        names += QStringLiteral(" and %1 more").arg(shared.size() - kNamed);
    const QString text = WithReason(
        QStringLiteral("Categories that share a name cannot be told apart in the exported file."),
        QStringLiteral("Shared by more than one category: %1. An import of the file keeps only the first "
                       "category of each name and books the others' transactions to it; to keep them apart, "
                       "give each its own name (Categories, Edit) before exporting. Export all the same?")
            .arg(names));
    return Interaction::current().ask(text, {Reply::Cancel, Reply::Yes}, Reply::Yes, Reply::Cancel, &w)
        == Reply::Yes;
}

QString counted(int n, const char *one, const char *several)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : several));
}

// What an export wrote, in words: "Exported 240 transactions to Coinharbor
// Transactions.", each record of the list one line of the file.
QString exportedWords(const Command &c, const CoinhrbrData &doc, const QString &path)
{
    const int n = c.list == ExchangeList::Accounts ? doc.AccountCount
        : c.list == ExchangeList::Categories       ? doc.CategoryCount
                                                   : doc.EntryCount;
    return QStringLiteral("Exported %1 to %2.").arg(counted(n, c.record, c.records), QFileInfo(path).fileName());
}

bool exportList(Coinhrbr &w, ExchangeList list)
{
    const Command &c = commandOf(list);
    AppDebug(QString::fromLatin1(c.exportLog));
    if (!sharedNamesAccepted(w, list)) {
        AppDebug(QStringLiteral("Export stopped: categories share a name."));
        return false;
    }
    SetTitle(&w, w.MyTitle + QString::fromLatin1(c.exportTitleSuffix));
    const QString path = Interaction::current().saveFile(QString::fromLatin1(c.exportDialogTitle),
                                                         DocumentsFolder(), textio::ExchangeFileName(list),
                                                         {}, &w, QStringLiteral("Enter a filename"));
    SetTitle(&w, w.MyTitle);
    if (path.isEmpty())
        return false;
    QString error;
    bool stopped = false;
    if (!textio::ExportExchangeFile(w, list, path, &error, &stopped)) {
        // The user's Cancel: nothing was written, and nothing more to say.
        if (stopped)
            return false;
        AppDebug(QStringLiteral("File Create Error: ") + error);
        Interaction::current().message(WithReason(QStringLiteral("File Create Error"), error), &w);
        return false;
    }
    // Nothing on screen changes: a screen reader hears what was written.
    accessible::Announce(&w, exportedWords(c, w, path));
    return true;
}

// What an import that read its file did (ImportSummary), then the
// characters left out of its lines, if any.
QString importedWords(const Command &c, const textio::ImportResult &r, const QString &path)
{
    QString words = ImportSummary(r.tally, QFileInfo(path).fileName(),
                                  {c.record, c.records, "imported", "line", "lines"});
    if (r.charactersDropped > 0)
        words += QLatin1Char('\n') + DroppedCharactersSentence(r.charactersDropped, QStringLiteral("The file"));
    return words;
}

bool importList(Coinhrbr &w, ExchangeList list)
{
    const Command &c = commandOf(list);
    AppDebug(QString::fromLatin1(c.importLog));
    SetTitle(&w, w.MyTitle + QString::fromLatin1(c.importTitleSuffix));
    // Any file: exchange files carry no extension of their own.
    const QString path =
        Interaction::current().openFile(QStringLiteral("Please select file"), DocumentsFolder(), {}, &w);
    SetTitle(&w, w.MyTitle);
    if (path.isEmpty())
        return false;
    bool read = false;
    QString why;
    const textio::ImportResult r = textio::ImportExchangeFile(
        w, list, path, [&w](CoinhrbrData &, bool delimiterError) { return AskImportError(w, delimiterError); },
        &read, &why,
        // Lines that were not UTF-8 were read as a guess: the user sees a
        // sample and may stop before anything is imported.
        [&w](const QString &note) {
            return Interaction::current().ask(note + QStringLiteral(" Import the file as read?"),
                                              {Reply::Cancel, Reply::Yes}, Reply::Yes, Reply::Cancel, &w)
                == Reply::Yes;
        });
    if (!read) {
        // A file that could not be read to its end: what was taken before
        // stays, the windows show it, and the message says what it was.
        const QString failed = FileMessage(QStringLiteral("File Error"), path, why);
        Interaction::current().message(r.lines > 0 ? failed + QLatin1Char('\n') + importedWords(c, r, path) : failed, &w);
        if (r.lines > 0)
            w.ShowLoadedYear();
        return false;
    }
    AppDebug(QStringLiteral("Import: %1 lines, %2 taken, %3 dropped%4.")
                 .arg(r.lines)
                 .arg(r.taken)
                 .arg(r.dropped)
                 .arg(r.cancelled ? QStringLiteral(", cancelled") : QString()));
    // The records read are the year's now, in every list and view.
    w.ShowLoadedYear();
    // The import ends with what it took and left, in words, for every user:
    // the windows of the lines refused are gone by now, and the lists show
    // only what was taken. An import the user stopped before its first
    // line (at the question of a guessed code page) took nothing to tell.
    if (r.lines > 0 || !r.cancelled)
        Interaction::current().message(importedWords(c, r, path), &w);
    return false;
}

}   // namespace

textio::ImportAnswer AskImportError(Coinhrbr &w, bool delimiterError)
{
    SetTitle(&w,
             delimiterError ? QStringLiteral("Coinharbor - Delimiter Error")
                            : QStringLiteral("Coinharbor - Import Error"));
    ImportEW window;
    window.Parent = &w;
    window.Initialise();
    window.Show();
    // Only Cancel Import ends the import; any other way out counts as Skip.
    const bool cancel = window.Cancel;
    window.Close();
    return cancel ? textio::ImportAnswer::Cancel : textio::ImportAnswer::Skip;
}

bool MenuFileExportAcnts_Action(Coinhrbr &w)
{
    return exportList(w, ExchangeList::Accounts);
}
bool MenuFileExportCats_Action(Coinhrbr &w)
{
    return exportList(w, ExchangeList::Categories);
}
bool MenuFileExportTrans_Action(Coinhrbr &w)
{
    return exportList(w, ExchangeList::Transactions);
}
bool MenuFileImportAcnts_Action(Coinhrbr &w)
{
    return importList(w, ExchangeList::Accounts);
}
bool MenuFileImportCats_Action(Coinhrbr &w)
{
    return importList(w, ExchangeList::Categories);
}
bool MenuFileImportTrans_Action(Coinhrbr &w)
{
    return importList(w, ExchangeList::Transactions);
}

void BindTextExchangeHandlers(Coinhrbr &w)
{
    // The two submenus: choosing one only opens it.
    for (const char *submenu : {"FileExport", "FileImport"}) {
        const QString name = QString::fromLatin1(submenu);
        w.AddMenuHandler(name, [name] {
            AppDebug(QStringLiteral("Menu item:") + name + QStringLiteral(" called."));
            return false;
        });
    }
    w.AddMenuHandler(QStringLiteral("FileExportAcnts"), [&w] { return MenuFileExportAcnts_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileExportCats"), [&w] { return MenuFileExportCats_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileExportTrans"), [&w] { return MenuFileExportTrans_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileImportAcnts"), [&w] { return MenuFileImportAcnts_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileImportCats"), [&w] { return MenuFileImportCats_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileImportTrans"), [&w] { return MenuFileImportTrans_Action(w); });
}
