// The Export all and Import all commands of a document window: their file
// dialogs and titles, the import error window and what it shows, Skip and
// Cancel Import, and the lists after an import.
#include "years/TextExchange.h"

#include "../textio/ExchangeFixture.h"
#include "controls/CarryWait.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/Title.h"
#include "datafile/xmlDataDocument.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "platform/Transit.h"
#include "support/Heard.h"
#include "support/Printers.h"
#include "years/ImportEW.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>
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
    QString message, line, windowTitle, lineNumber, note;
};

// What the first refusal of a transactions file says the import reads.
const QString kReadsTransactions = QStringLiteral(
    "The import reads one transaction a line: Day, Month and Year as numbers in columns of their own, then "
    "Category, Description and Amount, the fields separated by TAB or by comma, and the amount written as "
    "1234.56, with a point and no thousands separator.");

// Answers the next error window with its Skip or Cancel Import button.
std::function<int(QDialog *)> Answer(const char *button, std::vector<Shown> *shown, QWidget *window)
{
    return [=](QDialog *d) {
        auto *ew = qobject_cast<ImportEW *>(d);
        EXPECT_NE(ew, nullptr);
        if (!ew)
            return int(QDialog::Rejected);
        shown->push_back({ew->ErrorText->text(), ew->ErrorField->text(), TitleText(window), ew->LineText->text(),
                          ew->NoteText ? ew->NoteText->text() : QString()});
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

// An export of many megabytes travels off the window's thread with the
// progress shown: Cancel there writes nothing (a file already there stays
// as it was) and says nothing, as Cancel in the file dialog does.
TEST_F(TextExchangeTest, CancelDuringALongExportLeavesNoFile)
{
    BuildSampleYear(*w);
    const QString note(10000, QLatin1Char('n'));
    for (int i = 0; i < 300; ++i)
        AddEntry(*w, 1 + i % 28, 8, 2006, 3, qPrintable(note + QString::number(i)), "1.00");
    InstallWindowCarrier();
    SetTransitPace([](qint64) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        const QString path = QDir(folders.documents()).filePath(QStringLiteral("Long notes %1").arg(before));
        if (before)
            write(QFileInfo(path).fileName(), QStringLiteral("exported before"));
        ui.files.push_back(path);
        ToldToReader told;
        bool shown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&shown] {
            QWidget *progress = CarryProgressWindow();
            if (shown || !progress || !progress->isVisible())
                return;
            shown = true;
            progress->findChild<QPushButton *>()->click();
        });
        look.start(20);
        EXPECT_FALSE(MenuFileExportTrans_Action(*w));
        look.stop();
        EXPECT_TRUE(shown);
        const QStringList left = QDir(folders.documents()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, before ? QStringList({QFileInfo(path).fileName()}) : QStringList()) << left.join(' ').toStdString();
        if (before) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("exported before"));
            QFile::remove(path);
        }
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        EXPECT_EQ(Announced(), QStringList());
        EXPECT_EQ(TitleText(w.get()), "Household");
    }
    SetTransitPace({});
    SetCarrier({});
}

// One name for one category: New Category, and Edit Category when the name
// changes, refuse a name another category of the year has (compared as
// account numbers are: whole, in its letter case). A year that already holds
// shared names (an older file) opens as before, each such category can
// still be edited as it is, and an export names the shared names before it
// writes, for the user to stop and rename them.
TEST_F(TextExchangeTest, ACategoryNameIsOneCategorysAndSharedOnesAreSaidBeforeAnExport)
{
    using namespace DefinitionRules;
    // An older file: two transfers named alike, from Checking and from Savings.
    const QByteArray older =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Coinharbor><Global Minor=\"0\" Major=\"5\" "
        "First=\"2006\" Final=\"2006\" Start=\"1\"/>\n<Year Date=\"2006\" Accounts=\"3\" Categories=\"3\" "
        "Automatics=\"0\" Fastcodes=\"0\" Transactions=\"2\">\n<Accounts><Account Desc=\"Checking\" "
        "Numb=\"100\" Init=\"500.00\" Final=\"0.00\" Bank=\"1\"/>\n<Account Desc=\"Savings\" Numb=\"200\" "
        "Init=\"900.00\" Final=\"0.00\" Bank=\"2\"/>\n<Account Desc=\"Visa Card\" Numb=\"300\" Init=\"-50.00\" "
        "Final=\"0.00\" Bank=\"3\"/>\n</Accounts>\n<Categories><Category Desc=\"To Visa Card\" Numb=\"1\" "
        "Amnt=\"-1.00\" ToAcnt=\"3\" CatNum=\"1\" Exp=\"False\" Trans=\"True\"/>\n<Category Desc=\"To Visa "
        "Card\" Numb=\"2\" Amnt=\"-1.00\" ToAcnt=\"3\" CatNum=\"2\" Exp=\"False\" Trans=\"True\"/>\n<Category "
        "Desc=\"Food\" Numb=\"1\" Amnt=\"200.00\" ToAcnt=\"0\" CatNum=\"3\" Exp=\"True\" Trans=\"False\"/>\n"
        "</Categories>\n<Automatics/>\n<Fastcodes/>\n<Transactions><Transaction Desc=\"Pay off\" Acnt=\"1\" "
        "ToAcnt=\"3\" Amnt=\"20.00\" Day=\"3\" Mnth=\"2\" Kind=\"0\" Exp=\"False\" Trans=\"True\" Tick=\"False\" "
        "Omit=\"False\"/>\n<Transaction Desc=\"Pay off\" Acnt=\"2\" ToAcnt=\"3\" Amnt=\"30.00\" Day=\"4\" "
        "Mnth=\"2\" Kind=\"1\" Exp=\"False\" Trans=\"True\" Tick=\"False\" Omit=\"False\"/>\n</Transactions>"
        "</Year>\n</Coinharbor>";
    xmlDataDocument xml;
    xml.parent = w.get();
    ASSERT_TRUE(xml.openXMLText(older));
    w->StartMonth = xml.getStartMonth();
    w->FirstYear = xml.getFirstYear();
    w->FinalYear = xml.getFinalYear();
    w->Year = 2006;
    xml.getYear(2006);
    ASSERT_EQ(w->CategoryCount, 3);
    EXPECT_EQ(w->Categories[1].Description, "To Visa Card");
    EXPECT_EQ(w->Categories[2].Description, "To Visa Card");
    EXPECT_EQ(w->EntryCount, 2);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();

    enum class Window { New, Edit };
    struct Case {
        const char *what;
        Window window;
        int position;   // the category edited
        const char *name;
        QString message;
    };
    const Case cases[] = {
        {"new, another's name", Window::New, 0, "Food", CategoryNameTaken("Food")},
        {"new, a shared name", Window::New, 0, "To Visa Card", CategoryNameTaken("To Visa Card")},
        {"new, other letter case", Window::New, 0, "food", {}},
        {"new, a blank more", Window::New, 0, "Food ", {}},
        {"renamed to another's name", Window::Edit, 3, "To Visa Card", CategoryNameTaken("To Visa Card")},
        {"renamed to the other's shared name", Window::Edit, 1, "Food", CategoryNameTaken("Food")},
        {"a shared name kept as it is", Window::Edit, 1, "To Visa Card", {}},
        {"the other sharing it, kept", Window::Edit, 2, "To Visa Card", {}},
        {"a shared name made its own", Window::Edit, 2, "Savings to Visa Card", {}},
        {"its own name in other letters", Window::Edit, 3, "FOOD", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v;
        if (c.window == Window::New) {
            CategoryForm form;
            form.description = QString::fromUtf8(c.name);
            form.accountRow = 0;
            v = CheckNewCategory(*w, form);
        } else {
            const CategoryEditOpening o = OpenCategoryEdit(*w, c.position);
            CategoryEditForm form;
            form.description = QString::fromUtf8(c.name);
            form.accountRow = form.fromRowAtOpening = o.fromRow;
            form.toRow = form.toRowAtOpening = o.toRow;
            form.budgetShown = o.budget == BudgetControls::Field;
            form.budget = o.budgetText;
            v = CheckCategoryEdit(*w, c.position, form);
        }
        EXPECT_EQ(v.message, c.message);
    }

    // The exports that name categories say the shared names first; Cancel
    // stops before the file dialog, Yes exports as before. The accounts
    // export names no category.
    const QString question = QStringLiteral(
        "Categories that share a name cannot be told apart in the exported file.\nShared by more than one "
        "category: \"To Visa Card\". An import of the file keeps only the first category of each name and "
        "books the others' transactions to it; to keep them apart, give each its own name (Categories, Edit) "
        "before exporting. Export all the same?");
    for (const auto &[item, list] : {std::pair {"FileExportCats", ExchangeList::Categories},
                                     std::pair {"FileExportTrans", ExchangeList::Transactions}}) {
        SCOPED_TRACE(item);
        const QString path = QDir(folders.documents()).filePath(QString::fromLatin1(item));
        ui.questions.clear();
        ui.fileRequests.clear();
        ui.answers.push_back(QStringLiteral("Cancel"));
        EXPECT_FALSE(w->DispatchMenu(QString::fromLatin1(item)));
        EXPECT_EQ(ui.questions, QStringList {question});
        EXPECT_TRUE(ui.fileRequests.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
        ui.answers.push_back(QStringLiteral("Yes"));
        ui.files.push_back(path);
        EXPECT_TRUE(w->DispatchMenu(QString::fromLatin1(item)));
        EXPECT_EQ(ui.questions.size(), 2);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), textio::ExchangeText(*w, list));
    }
    ui.questions.clear();
    ui.files.push_back(QDir(folders.documents()).filePath(QStringLiteral("Accounts")));
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("FileExportAcnts")));
    EXPECT_TRUE(ui.questions.isEmpty());

    // Once each has its own name, nothing is asked.
    w->Categories[2].Description = QStringLiteral("Savings to Visa Card");
    ui.files.push_back(QDir(folders.documents()).filePath(QStringLiteral("Categories")));
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("FileExportCats")));
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join('|').toStdString();
}

// An export writes its list through the save dialog, and a screen reader
// hears what was written and where: nothing on screen changes. A cancelled
// or failed export says nothing of the kind.
TEST_F(TextExchangeTest, ExportsThroughTheSaveDialog)
{
    BuildSampleYear(*w);
    ToldToReader told;
    const struct {
        const char *item, *dialogTitle, *windowTitle, *proposed;
        ExchangeList list;
        const char *heard;
    } commands[] = {
        {"FileExportAcnts", "Exporting Coinharbor Account Data", "Household - Account Export",
         "Coinharbor Accounts", ExchangeList::Accounts, "Exported 3 accounts to Coinharbor Accounts."},
        {"FileExportCats", "Exporting Coinharbor Category Data", "Household - Category Export",
         "Coinharbor Categories", ExchangeList::Categories, "Exported 4 categories to Coinharbor Categories."},
        {"FileExportTrans", "Exporting Coinharbor Transaction Data", "Household - Transaction Export",
         "Coinharbor Transactions", ExchangeList::Transactions,
         "Exported 5 transactions to Coinharbor Transactions."},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.item);
        const QString path = QDir(folders.documents()).filePath(QString::fromLatin1(c.proposed));
        ui.files.push_back(path);
        ToldToReader::clear();
        EXPECT_TRUE(w->DispatchMenu(QString::fromLatin1(c.item)));
        EXPECT_EQ(Announced(), QStringList {QString::fromLatin1(c.heard)});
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

    // A single record is one, not "1 accounts".
    while (w->AccountCount > 1)
        w->RemoveAccount(w->AccountCount);
    ui.files.push_back(QDir(folders.documents()).filePath("One account"));
    ToldToReader::clear();
    EXPECT_TRUE(MenuFileExportAcnts_Action(*w));
    EXPECT_EQ(Announced(), QStringList {"Exported 1 account to One account."});

    // Cancel writes nothing; a file that cannot be made is reported.
    ToldToReader::clear();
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
    EXPECT_EQ(Announced(), QStringList());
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
    // The import ends saying what it took and refused, and where.
    EXPECT_EQ(ui.messages, QStringList {"\"Accounts\": 2 accounts imported, 2 lines refused.\nRefused: 1 Invalid year "
                                        "(line 1); 1 Invalid initial value (line 3).\nThe file was not changed: all "
                                        "that was not booked is in it still, the refused at the lines named."});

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
    BuildSampleDefinitions(*w);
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

// A German spreadsheet's file: the first window says, under the line, what
// the import reads and what this line breaks, and grows to show it whole
// above its buttons; every window names its line's number in the file.
TEST_F(TextExchangeTest, TheFirstRefusalSaysWhatTheImportReadsAndEachItsLineNumber)
{
    BuildSampleDefinitions(*w);
    ui.files.push_back(write("Buchungen.csv",
                             "Day;Month;Year;Category;Description;Amount\n"
                             "4;8;2006;Food;Bread;2,50\n"
                             "5;8;2006;Food;Milk;1,10\n"));
    std::vector<Shown> shown;
    QList<QRect> notes, fields, buttons;
    QList<QSize> sizes;
    for (int i = 0; i < 3; ++i)
        ui.dialogScripts.push_back([&](QDialog *d) {
            auto *ew = qobject_cast<ImportEW *>(d);
            EXPECT_NE(ew, nullptr);
            if (!ew)
                return int(QDialog::Rejected);
            notes << (ew->NoteText ? ew->NoteText->geometry() : QRect());
            fields << ew->ErrorField->geometry();
            buttons << ew->SkipPB->geometry().united(ew->CancelPB->geometry());
            sizes << ew->size();
            EXPECT_FALSE(ew->LineText->geometry().intersects(ew->ErrorText->geometry()));
            return Answer("SkipPB", &shown, w.get())(d);
        });
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].message, "Error: Invalid delimiter");
    EXPECT_EQ(shown[0].lineNumber, "Line 1");
    EXPECT_EQ(shown[0].note, kReadsTransactions + " In this line the fields are separated by \";\".");
    EXPECT_EQ(shown[1].lineNumber, "Line 2");
    EXPECT_EQ(shown[1].note, "");
    EXPECT_EQ(shown[2].lineNumber, "Line 3");
    EXPECT_EQ(shown[2].line, "5;8;2006;Food;Milk;1,10");
    // The note stands under the line, the buttons under the note, all inside
    // the window; the windows without a note keep their size.
    EXPECT_GT(notes[0].top(), fields[0].bottom());
    EXPECT_GT(buttons[0].top(), notes[0].bottom());
    EXPECT_LE(buttons[0].bottom(), sizes[0].height());
    EXPECT_GT(sizes[0].height(), sizes[1].height());
    EXPECT_TRUE(notes[1].isNull());
    EXPECT_EQ(sizes[1], QSize(446, 135));
    EXPECT_EQ(w->EntryCount, 0);
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// A screen reader hears each error window's reason and line as it opens,
// once (the window's description, the line item by item), and when the
// import has ended, the summary's message box: what it took and refused,
// or where it was cancelled.
TEST_F(TextExchangeTest, EachErrorIsHeardAsItsWindowOpensAndTheEndSaysWhatWasImported)
{
    BuildSampleDefinitions(*w);
    ToldToReader told;
    const struct Case {
        const char *name;
        const char *button;
        QStringList heardAsOpening;
        QString heardAtEnd;
    } cases[] = {
        {"skipped",
         "SkipPB",
         {"Error: Invalid year, line 2, in the line: 5, 8, 1999, Food, Bread, 2.50",
          "Error: Invalid category, line 3, in the line: 6, 8, 2006, Toys, Kite, 9.00"},
         "\"Transactions\": 2 transactions imported, 2 lines refused.\nRefused: 1 Invalid year (line 2); 1 Invalid "
         "category (line 3).\nThe file was not changed: all that was not booked is in it still, the refused at the "
         "lines named."},
        {"cancelled", "CancelPB", {"Error: Invalid year, line 2, in the line: 5, 8, 1999, Food, Bread, 2.50"},
         "\"Transactions\": 1 transaction imported, 1 line refused.\nRefused: 1 Invalid year (line 2).\nThe import "
         "ended at line 2; nothing from there on was taken.\nThe file was not changed: all that was not booked is "
         "in it still, the refused at the lines named."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.files.push_back(write("Transactions",
                                 "4\t8\t2006\tFood\tMilk\t1.10\n"
                                 "5\t8\t1999\tFood\tBread\t2.50\n"
                                 "6\t8\t2006\tToys\tKite\t9.00\n"
                                 "7\t8\t2006\tFood\tEggs\t3.20\n"));
        QStringList heardAsOpening, heardWhileOpen;
        for (int i = 0; i < 2; ++i)
            ui.dialogScripts.push_back([&](QDialog *d) {
                d->show();
                heardAsOpening << QAccessible::queryAccessibleInterface(d)->text(QAccessible::Description);
                heardWhileOpen << Announced();
                d->findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
                return d->result();
            });
        ToldToReader::clear();
        EXPECT_FALSE(MenuFileImportTrans_Action(*w));
        EXPECT_EQ(heardAsOpening, c.heardAsOpening);
        EXPECT_EQ(heardWhileOpen, QStringList());
        // The message box is heard; nothing is said twice.
        EXPECT_EQ(Announced(), QStringList());
        EXPECT_EQ(ui.messages, QStringList {c.heardAtEnd});
        ui.messages.clear();
        ui.dialogScripts.clear();
        while (w->EntryCount > 0)
            w->RemoveLedgerEntry(w->EntryCount);
    }
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// Every text import ends with one message box: how many records it took,
// how many lines it refused, grouped by why with their line numbers, where
// a Cancel Import ended it, and that the file still holds what was left.
TEST_F(TextExchangeTest, EveryImportEndsWithWhatItTookAndRefused)
{
    BuildSampleDefinitions(*w);
    const QString tail = QStringLiteral("\nThe file was not changed: all that was not booked is in it still, the "
                                        "refused at the lines named.");
    const struct {
        const char *name;
        QByteArray command;
        QString text;
        int skips;          // error windows answered Skip
        bool cancelLast;    // then one answered Cancel Import
        QString summary;
    } cases[] = {
        {"transactions", "FileImportTrans",
         "Day\tMonth\tYear\tCategory\tDescription\tAmount\n4\t8\t2006\tFood\tMilk\t1.10\n"
         "5\t8\t2006\tToys\tKite\t9.00\n6\t8\t2006\tFood\tBread\tlots\n7\t8\t2006\tGames\tBall\t3.00\n"
         "8\t8\t2006\tFood\tEggs\t3.20\n",
         4, false,
         "\"Exchange\": 2 transactions imported, 4 lines refused.\nRefused: 1 Invalid day (line 1); 2 Invalid "
         "category (lines 3, 5); 1 Invalid amount (line 4)." + tail},
        {"transactions, cancelled", "FileImportTrans",
         "4\t8\t2006\tFood\tMilk\t1.10\n5\t8\t2006\tToys\tKite\t9.00\n6\t8\t2006\tFood\tBread\tlots\n"
         "8\t8\t2006\tFood\tEggs\t3.20\n",
         1, true,
         "\"Exchange\": 1 transaction imported, 2 lines refused.\nRefused: 1 Invalid category (line 2); 1 Invalid "
         "amount (line 3).\nThe import ended at line 3; nothing from there on was taken." + tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.files.push_back(write("Exchange", c.text));
        std::vector<Shown> shown;
        for (int i = 0; i < c.skips; ++i)
            ui.dialogScripts.push_back(Answer("SkipPB", &shown, w.get()));
        if (c.cancelLast)
            ui.dialogScripts.push_back(Answer("CancelPB", &shown, w.get()));
        EXPECT_FALSE(w->DispatchMenu(QString::fromLatin1(c.command)));
        EXPECT_EQ(shown.size(), size_t(c.skips + (c.cancelLast ? 1 : 0)));
        EXPECT_EQ(ui.messages, QStringList {c.summary});
        EXPECT_TRUE(ui.dialogScripts.empty());
    }
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

// Characters a data file cannot keep are left out of each line as it is
// read, before its checks: the category is found, the description is what
// Save writes, and the end of the import says how many were left out, to
// every user.
TEST_F(TextExchangeTest, CharactersADataFileCannotKeepAreLeftOutAndCounted)
{
    BuildSampleDefinitions(*w);
    ToldToReader told;
    ui.files.push_back(write("Transactions",
                             QStringLiteral("4\t8\t2006\tFo\u0001od\tMi\u000Blk\uFFFE\t1.10\n"
                                            "5\t8\t2006\tFood\tBread\t2.50\n")));
    ToldToReader::clear();
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    ASSERT_EQ(w->EntryCount, 2);
    EXPECT_EQ(w->Ledger[1].Description, "Milk");
    EXPECT_EQ(ui.messages, QStringList {"\"Transactions\": 2 transactions imported.\nThe file held 3 characters that "
                                        "a data file cannot keep (control characters); they were left out."});
    // The message box says it; nothing is said twice.
    EXPECT_EQ(Announced(), QStringList());

    // A file without them ends with the summary alone.
    ui.messages.clear();
    while (w->EntryCount > 0)
        w->RemoveLedgerEntry(w->EntryCount);
    ui.files.push_back(write("Transactions", "5\t8\t2006\tFood\tBread\t2.50\n"));
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    EXPECT_EQ(ui.messages, QStringList {"\"Transactions\": 1 transaction imported."});
    EXPECT_EQ(Announced(), QStringList());
    EXPECT_TRUE(ui.unexpected.isEmpty());
}

TEST_F(TextExchangeTest, ImportedCategoriesAreListedAndOfferedForEntry)
{
    BuildSampleDefinitions(*w);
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

    // A long message and a long line number: neither is cut nor covers the
    // other, and the window is wide enough for both.
    w->ImportError = QStringLiteral(
        "Error: The description is 300 characters long; a text may be at most 255 characters long.");
    w->ImportLine = 1234567;
    ImportEW wide;
    wide.Parent = w.get();
    wide.Initialise();
    EXPECT_EQ(wide.LineText->text(), "Line 1234567");
    EXPECT_GE(wide.ErrorText->width(), wide.ErrorText->sizeHint().width());
    EXPECT_GE(wide.LineText->width(), wide.LineText->sizeHint().width());
    EXPECT_GT(wide.LineText->x(), wide.ErrorText->geometry().right());
    EXPECT_LT(wide.LineText->geometry().right(), wide.width());
}

}   // namespace

// A spreadsheet's Windows-1252 file: before anything is imported the user
// is told which line was read as a guess, with a sample; Cancel imports
// nothing, Yes books every name as written.
TEST_F(TextExchangeTest, ALineReadAsAGuessIsSaidBeforeTheImport)
{
    BuildSampleDefinitions(*w);
    const QByteArray file = "4\t8\t2006\tFood\tBread\t2.50\r\n"
                            "5\t8\t2006\tFood\tCaf\xE9 M\xFCller\t4.00\r\n"
                            "6\t8\t2006\tFood\t\x80 \x96 \x93quoted\x94 \x8C\t1.10\r\n";
    const QString note = QStringLiteral("Line 2 and 1 more are not UTF-8; they were read as Windows-1252: "
                                        "\"Café Müller\". Import the file as read?");
    const QString path = QDir(folders.documents()).filePath(QStringLiteral("Transactions"));
    WriteBytes(path, file);
    ui.files.push_back(path);
    ui.answers.push_back(QStringLiteral("Cancel"));
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    EXPECT_EQ(ui.questions, QStringList {note});
    EXPECT_EQ(w->EntryCount, 0);

    ui.files.push_back(path);
    ui.answers.push_back(QStringLiteral("Yes"));
    EXPECT_FALSE(MenuFileImportTrans_Action(*w));
    EXPECT_EQ(ui.questions, (QStringList {note, note}));
    QStringList booked;
    for (int i = 1; i <= w->EntryCount; ++i)
        booked << w->Ledger[i].Description;
    EXPECT_EQ(booked, (QStringList {"Bread", "Café Müller", "€ – “quoted” Œ"}));
    EXPECT_TRUE(ui.unexpected.isEmpty());
}
