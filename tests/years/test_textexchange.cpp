// The Export all and Import all commands of a document window: their file
// dialogs and titles, the import error window and what it shows, Skip and
// Cancel Import, and the lists after an import.
#include "years/TextExchange.h"

#include "../textio/ExchangeFixture.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/ListBox.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/Title.h"
#include "years/ImportEW.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using textio::ExchangeList;

// Remembers the save dialog's settings and the window's title while it is up.
struct Recorder : ScriptedInteraction {
    QString title, folder, proposed, prompt, windowTitle;
    QWidget *window = nullptr;
    QString saveFile(const QString &t, const QString &f, const QString &name, const QStringList &filters,
                     QWidget *parent, const QString &p) override
    {
        title = t, folder = f, proposed = name, prompt = p;
        windowTitle = parent ? TitleText(parent) : QString();
        return ScriptedInteraction::saveFile(t, f, name, filters, parent, p);
    }
    QString openFile(const QString &t, const QString &f, const QStringList &filters, QWidget *parent) override
    {
        title = t, folder = f;
        windowTitle = parent ? TitleText(parent) : QString();
        return ScriptedInteraction::openFile(t, f, filters, parent);
    }
};

// What one error window showed, and the document window's title meanwhile.
struct Shown {
    QString message, line, windowTitle;
};

// Answers the next error window with its Skip or Cancel Import button.
std::function<int(QDialog *)> Answer(const char *button, std::vector<Shown> *shown, QWidget *window)
{
    return [=](QDialog *d) {
        auto *ew = qobject_cast<ImportEW *>(d);
        EXPECT_NE(ew, nullptr);
        if (!ew)
            return int(QDialog::Rejected);
        shown->push_back({ew->ErrorText->text(), ew->ErrorField->text(), TitleText(window)});
        ew->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        return ew->result();
    };
}

class TextExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<Coinhrbr>();
        BindTextExchangeHandlers(*w);
        w->MyTitle = QStringLiteral("Household");
        SetTitle(w.get(), w->MyTitle);
    }

    QString write(const QString &name, const QString &text)
    {
        const QString path = QDir(folders.documents()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }

    ScopedTestFolders folders;
    Recorder ui;
    std::unique_ptr<Coinhrbr> w;
};

TEST_F(TextExchangeTest, ExportsThroughTheSaveDialog)
{
    BuildSampleYear(*w);
    const struct {
        const char *item, *dialogTitle, *windowTitle, *proposed;
        ExchangeList list;
    } commands[] = {
        {"FileExportAcnts", "Exporting Coinharbor Account Data", "Household - Account Export",
         "Coinharbor Accounts", ExchangeList::Accounts},
        {"FileExportCats", "Exporting Coinharbor Category Data", "Household - Category Export",
         "Coinharbor Categories", ExchangeList::Categories},
        {"FileExportTrans", "Exporting Coinharbor Transaction Data", "Household - Transaction Export",
         "Coinharbor Transactions", ExchangeList::Transactions},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.item);
        const QString path = QDir(folders.documents()).filePath(QString::fromLatin1(c.proposed));
        ui.files.push_back(path);
        EXPECT_TRUE(w->DispatchMenu(QString::fromLatin1(c.item)));
        EXPECT_EQ(ui.title, c.dialogTitle);
        EXPECT_EQ(ui.proposed, c.proposed);
        EXPECT_EQ(ui.prompt, "Enter a filename");
        EXPECT_EQ(ui.folder, folders.documents());
        EXPECT_EQ(ui.windowTitle, c.windowTitle);
        EXPECT_EQ(TitleText(w.get()), "Household");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), textio::ExchangeText(*w, c.list));
    }
    EXPECT_FALSE(w->DirtyData);

    // Cancel writes nothing; a file that cannot be made is reported.
    ui.files.push_back(QString());
    EXPECT_FALSE(MenuFileExportAcnts_Action(*w));
    EXPECT_EQ(TitleText(w.get()), "Household");
    ui.files.push_back(QDir(folders.documents()).filePath("no such folder/Accounts"));
    EXPECT_FALSE(MenuFileExportAcnts_Action(*w));
    EXPECT_EQ(ui.messages, QStringList({"File Create Error\nNo such file or directory."}));
    // A disk that fills up during the export: the same message, with its reason.
    {
        ScopedWriteFault fullDisk(ScopedWriteFault::Step::Write, 10);
        ui.files.push_back(QDir(folders.documents()).filePath("Accounts on a full disk"));
        EXPECT_FALSE(MenuFileExportAcnts_Action(*w));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folders.documents()).filePath("Accounts on a full disk")));
    EXPECT_EQ(ui.messages.last(), "File Create Error\nNo space left on device.");
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(TextExchangeTest, ImportsAccountsWithEachBadLineShown)
{
    ui.files.push_back(write("Accounts",
                             "Year\tStart Month\tAccount number\tDescription\tInitial value\n"
                             "2006\t7\t100-1\tCheque\t12.34\n"
                             "2006\t7\t200-2\tSavings\tlots\n"
                             "2006\t7\t300-3\tCard\t-250.00\n"));
    std::vector<Shown> shown;
    for (int i = 0; i < 2; ++i)
        ui.dialogScripts.push_back(Answer("SkipPB", &shown, w.get()));
    EXPECT_FALSE(w->DispatchMenu(QStringLiteral("FileImportAcnts")));
    EXPECT_EQ(ui.title, "Please select file");
    EXPECT_EQ(ui.windowTitle, "Household - Import Accounts - Please select file");
    // The document has no start month yet: the header line reports its year only.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "Error: Invalid year");
    EXPECT_EQ(shown[0].line, "Year\tStart Month\tAccount number\tDescription\tInitial value");
    EXPECT_EQ(shown[1].message, "Error: Invalid initial value");
    EXPECT_EQ(shown[1].line, "2006\t7\t200-2\tSavings\tlots");
    for (const Shown &s : shown)
        EXPECT_EQ(s.windowTitle, "Coinharbor - Import Error");
    EXPECT_EQ(ui.dialogs, QStringList(2, "Error in Import Record"));
    EXPECT_EQ(TitleText(w.get()), "Household");

    EXPECT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->AccountListBox->rowCount(), 2);
    EXPECT_EQ(w->AVYear->text(), "2006-7");
    EXPECT_EQ(w->CSYear->text(), "2006-7");
    EXPECT_TRUE(w->DirtyData);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(TextExchangeTest, CancelImportAndDelimiterErrors)
{
    BuildSampleYear(*w);
    while (w->EntryCount > 0)
        w->RemoveLedgerEntry(w->EntryCount);
    ui.files.push_back(write("Transactions",
                             "4\t8\t2006\tFood\tBread\t2.50\n"
                             "4,8\n"
                             "5\t8\t2006\tFuel\tPetrol\t40.00\n"
                             "6\t8\t2006\tFood\tMilk\t1.10\n"));
    std::vector<Shown> shown;
    ui.dialogScripts.push_back(Answer("SkipPB", &shown, w.get()));
    ui.dialogScripts.push_back(Answer("CancelPB", &shown, w.get()));
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "Error: Invalid delimiter");
    EXPECT_EQ(shown[0].windowTitle, "Coinharbor - Delimiter Error");
    EXPECT_EQ(shown[1].message, "Error: Invalid category");
    EXPECT_EQ(TitleText(w.get()), "Household");
    // Added before the Cancel and kept; nothing after it.
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, "Bread");
    EXPECT_EQ(w->TransListBox->rowCount(), 1);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(TextExchangeTest, ImportedCategoriesAreListedAndOfferedForEntry)
{
    BuildSampleYear(*w);
    while (w->EntryCount > 0)
        w->RemoveLedgerEntry(w->EntryCount);
    while (w->CategoryCount > 0)
        w->RemoveCategory(w->CategoryCount);
    w->NewTrans->setEnabled(false);
    ui.files.push_back(write("Categories", "Rent\t200-2\texpense\t-1.00\nMove\t300-3\ttransfer\t200-2\n"));
    EXPECT_FALSE(MenuFileImportCats_Action(*w));
    EXPECT_EQ(w->CategoryCount, 2);
    EXPECT_EQ(w->CatListBox->rowCount(), 2);
    EXPECT_TRUE(w->NewTrans->isEnabled());
    EXPECT_EQ(w->CategoryMenu->listIndex(), -1);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(TextExchangeTest, AFileThatCannotBeReadOrNoFileChosen)
{
    const QString missing = QDir(folders.documents()).filePath("missing");
    ui.files.push_back(missing);
    ui.files.push_back(QString());
    EXPECT_FALSE(MenuFileImportAcnts_Action(*w));
    EXPECT_FALSE(MenuFileImportAcnts_Action(*w));
    EXPECT_EQ(ui.messages, QStringList({"File Error\n" + missing + ": No such file or directory."}));
    EXPECT_EQ(w->AccountCount, 0);
    EXPECT_EQ(TitleText(w.get()), "Household");
}

// ---- The error window itself -----------------------------------------------------------

TEST_F(TextExchangeTest, ErrorWindowAnswersAndGivesTheTitleBack)
{
    w->ImportError = QStringLiteral("Error: Invalid delimiter. Cannot process file.");
    w->ImportData = QStringLiteral("a line");
    SetTitle(w.get(), QStringLiteral("Coinharbor - Import Error"));
    DebugLog::instance().clear();
    DebugLog::instance().setDebugging(true);
    {
        ImportEW ew;
        ew.Parent = w.get();
        ew.Initialise();
        EXPECT_EQ(ew.windowTitle(), "Error in Import Record");
        EXPECT_EQ(ew.ErrorText->text(), w->ImportError);
        EXPECT_EQ(ew.ErrorField->text(), "a line");
        EXPECT_FALSE(ew.Skip || ew.Cancel);
        EXPECT_TRUE(ew.SkipPB->isDefault());
        // The whole message fits its line.
        EXPECT_GE(ew.ErrorText->width(), ew.ErrorText->sizeHint().width());
        ew.show();
        QTest::keyClick(&ew, Qt::Key_Escape);
        EXPECT_FALSE(ew.Skip || ew.Cancel);
        EXPECT_TRUE(ew.isVisible());
        QTest::keyClicks(ew.ErrorField, "edited");
        QTest::keyClick(ew.ErrorField, Qt::Key_Return);
        EXPECT_TRUE(ew.Skip);
        EXPECT_FALSE(ew.Cancel);
        EXPECT_FALSE(ew.isVisible());
        ew.Close();
    }
    DebugLog::instance().setDebugging(false);
    EXPECT_EQ(TitleText(w.get()), "Household");
    EXPECT_EQ(w->ImportData, "a line");
    EXPECT_TRUE(DebugLog::instance().lines().contains("ImportEW.Open"));
    EXPECT_TRUE(DebugLog::instance().lines().contains("ImportEW.Close"));

    ImportEW ew;
    ew.Parent = w.get();
    ew.Initialise();
    ew.CancelPB_Action();
    EXPECT_TRUE(ew.Cancel);
    EXPECT_FALSE(ew.Skip);
}

}   // namespace
