#include "years/YearCommands.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "core/FileTypes.h"
#include "datafile/DocumentFileRules.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "years/ConfirmWindows.h"
#include "years/ConsCheck.h"

namespace {

void message(Coinhrbr &w, const QString &text)
{
    Interaction::current().message(text, &w);
}

// A command that could not be done: the warning icon, never the note's.
void failure(Coinhrbr &w, const QString &text)
{
    Interaction::current().message(text, &w, MessageIcon::Caution);
}

void showDataLevel(Coinhrbr &w)
{
    if (w.DataT && w.xmlData)
        w.DataT->setText(
            DocumentFileRules::DataLevelText(w.xmlData->getMajorVersion(), w.xmlData->getMinorVersion()));
}

}   // namespace

bool MenuFileRestorefrom_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileRestoreFrom called."));
    if (w.Loaded) {
        const std::optional<Reply> answer = AskConfirm<RestoreCheck>(w);
        if (answer == Reply::No) {
            AppDebug(QStringLiteral("RestoreFrom cancelled by RestoreCheck."));
            return false;
        }
        if (answer == Reply::Yes)
            AppDebug(QStringLiteral("RestoreFrom approved by RestoreCheck."));
    }

    SetTitle(&w, QStringLiteral("Coinharbor - Restoring from backup - Please select file"));
    const QString chosen =
        Interaction::current().openFile(QStringLiteral("Please select file"), DocumentsFolder(),
                                        FileTypes::NameFilters(FileTypes::AccountBinary), &w);
    SetTitle(&w, w.MyTitle);
    if (chosen.isEmpty()) {
        AppDebug(QStringLiteral("RestoreFrom cancelled by file dialog."));
        return false;
    }

    bool readable = false;
    QString whyUnreadable;
    const QString probe = ReadProbe(chosen, &readable, &whyUnreadable);
    if (!readable) {
        failure(w, FileOpenError(chosen, whyUnreadable));
        return false;
    }
    if (!IsXmlProbe(probe)) {
        if (!IsLegacyProbe(probe)) {
            failure(w, QStringLiteral("Sorry, cannot restore. Invalid Data or Preference File."));
            AppDebug(QStringLiteral("RestoreFrom failed, invalid file type"));
        } else {
            failure(w, QStringLiteral("Sorry, cannot restore. File is a pre-Version 5 file "));
            AppDebug(QStringLiteral("RestoreFrom failed, not an XML file"));
        }
        return false;
    }

    // The backup is parsed and checked into a data-file object of its own;
    // only one that passed takes the place of the document's.
    if (!OpenXMLFile(w, QFileInfo(chosen))) {
        failure(w, QStringLiteral("Sorry, cannot restore. Invalid xml data file."));
        AppDebug(QStringLiteral("RestoreFrom invalid xml file failed"));
        return false;
    }
    AppDebug(QStringLiteral("RestoreFrom opened an xmlDocument"));
    w.ClearAllEntries();
    w.Months = 0;
    w.WindowModified(Changed::XML, true);
    ReadData(w, QFileInfo(chosen), false);
    AppDebug(QStringLiteral("RestoreFrom finished reading xml file."));
    return true;
}

bool MenuFileCreateNewYear_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileCreateNewYear called."));
    if (w.MultiYear && w.Year != w.FinalYear) {
        message(w,
                WithReason(QStringLiteral("Not last year in file, being ignored"),
                           QStringLiteral("A new year follows the file's last year, %1; this window shows "
                                          "%2. Choose %1 in File > Select Year ..., then Create New Year")
                               .arg(w.FinalYear)
                               .arg(w.Year)));
        return false;
    }
    // A data file holds no year past the last one it can hold (the file
    // would not open again), so there is no year to create.
    if (!IsHeldYear(qint64(w.Year) + 1)) {
        message(w,
                QStringLiteral("A data file holds the years %1 to %2: there is no year after %3 to create.")
                    .arg(kFirstHeldYear)
                    .arg(kLastHeldYear)
                    .arg(w.Year));
        return false;
    }
    if (AskConfirm<CreateNewYear>(w) != Reply::Yes)
        return false;

    if (!w.MultiYear) {
        w.NumYears = 1;
        w.FirstYear = w.Year;
        w.FinalYear = w.Year;
        w.MultiYear = true;
        w.RefreshMenus();
    }
    if (!w.xmlData)
        w.xmlData = std::make_shared<xmlDataDocument>(&w);
    // The balances carried forward are always the ones the ledger gives now,
    // never final balances left uncomputed in the file.
    w.CalculateBalances();
    if (w.DirtyData) {
        w.xmlData->saveYear(w, w.Year, w.StartMonth, false);
        w.WindowModified(Changed::Data, false);
    }
    w.xmlData->saveYear(w, w.Year, w.StartMonth, true);
    w.WindowModified(Changed::XML, true);

    ++w.FinalYear;
    ++w.NumYears;
    LoadYear(w, w.Year + 1);
    return true;
}

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuFileClearYear_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:FileClearYear called."));
    const std::optional<Reply> answer = AskConfirm<ClearYearCheck>(w);
    if (answer != Reply::Yes
        || (w.Year != w.FirstYear && w.Year != w.FinalYear && w.FirstYear != 0))
        return false;

    w.ClearAllEntries();
    w.Months = 0;
    w.WindowModified(Changed::Data, true);
    if (w.DataT)
        w.DataT->setText(QStringLiteral("No data loaded"));
    // A document not yet saved (nothing else holds the year), and one started
    // empty (no first year yet), keep their one year, empty.
    const bool keepsItsYear = !w.xmlData || w.FirstYear == w.FinalYear || w.FirstYear == 0;
    const bool wasFirst = w.Year == w.FirstYear;
    QList<int> years;
    if (!keepsItsYear) {
        w.xmlData->removeYear(w.Year);
        years = w.xmlData->YearsHeld();
    } else if (w.xmlData) {
        w.xmlData->saveYear(w, w.Year, w.StartMonth, false);
    }
    if (years.isEmpty()) {
        w.ShowLoadedYear();   // the year shown, now empty
        return false;
    }
    // The neighbour as the file holds it, so a file with a gap between its
    // years shows a year it really has.
    w.FirstYear = years.first();
    w.FinalYear = years.last();
    const int shown = wasFirst ? w.FirstYear : w.FinalYear;
    w.NumYears = w.FinalYear - w.FirstYear + 1;
    showDataLevel(w);
    LoadYear(w, shown);
    return false;
}

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuTransactionsClear_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:TransactionsClear called."));
    if (AskConfirm<ClearTranCheck>(w, w.MyTitle + QStringLiteral(" - Clear All Transactions")) != Reply::Yes)
        return false;
    for (int i = w.FastCodeCount; i >= 1; --i)
        w.RemoveFastCode(i);
    for (int i = w.EntryCount; i >= 1; --i)
        w.RemoveLedgerEntry(i);
    w.Months = 0;
    w.WindowModified(Changed::Data, true);
    w.ShowLoadedYear();
    // No month is left to choose in either view.
    w.MonthMenu->deleteAllRows();
    w.CatMMenu->deleteAllRows();
    w.CategoryLB->deleteAllRows();
    return false;
}

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuDefinesClear_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:DefinesClear called."));
    if (AskConfirm<ClearDefines>(w) != Reply::Yes)
        return false;
    for (int i = w.FastCodeCount; i >= 1; --i)
        w.RemoveFastCode(i);
    w.WindowModified(Changed::Data, true);
    w.ShowLoadedYear();
    return false;
}

void BindYearCommands(Coinhrbr &w)
{
    w.AddMenuHandler(QStringLiteral("FileRestorefrom"), [&w] { return MenuFileRestorefrom_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileCreateNewYear"), [&w] { return MenuFileCreateNewYear_Action(w); });
    w.AddMenuHandler(QStringLiteral("FileClearYear"), [&w] { return MenuFileClearYear_Action(w); });
    w.AddMenuHandler(QStringLiteral("TransactionsClear"), [&w] { return MenuTransactionsClear_Action(w); });
    w.AddMenuHandler(QStringLiteral("DefinesClear"), [&w] { return MenuDefinesClear_Action(w); });
    w.AddMenuHandler(QStringLiteral("ConsistencyCheck"), [&w] { return MenuConsistencyCheck_Action(w); });
}
