// What a person reads where a fixed text alone leaves them guessing: the
// fixed text comes first, word for word, and the line under it says which
// file or record it is about, what happened and what to do now. One table:
// each case is provoked in the running program, through its menus, windows
// and openers, and read through the scripted Interaction.

#include "../legacy/LegacyWriter.h"

#include "app/Openers.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "core/CCNumberFormat.h"
#include "datafile/YearSelection.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "entry/BalanceW.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"
#include "mainwindow/MenuBarView.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"
#include "support/XmlCheckAnswer.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <tuple>

namespace {

// Declared ahead so that Case can hold a function taking a MessagesTest, while MessagesTest names
// Case as its parameter type further down.
class MessagesTest;

// One row of the table: the test runs provoke, looks for fixed followed by a newline in what it
// returns, then looks for each cause fragment after that line.
struct Case {
    // Also becomes the test's name through caseName, so every row's words must differ.
    const char *name;
    // Provokes the case and gives what the person read.
    std::function<QString(MessagesTest &)> provoke;
    // Must be followed by '\n' in the text read, so a message with no line under its fixed text
    // fails the case.
    QString fixed;                                    // the fixed text, first
    // Each part is a substring that only has to appear somewhere after the fixed text's line, in
    // any order; parts need not be whole lines.
    QStringList cause;                                // what the lines under it must say
    // Left unset, the icon is not compared, which is how the rows read from a window's labels, or
    // those with no icon to check, pass.
    std::optional<MessageIcon> icon = std::nullopt;   // a failure: the icon it must show
};

// Test names and failures name the case by its words.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// The texts of a window as they are read: top to bottom, then left to right.
QString windowText(const QWidget *window)
{
    // Only labels with text that would show when the window is shown are kept; isVisibleTo is
    // judged against the window, so this works before the window is on screen.
    QList<const QLabel *> labels;
    for (const QLabel *l : window->findChildren<const QLabel *>())
        if (!l->text().isEmpty() && l->isVisibleTo(window))
            labels << l;
    // Ordered by y first, then x: labels at (y 10, x 40) and (y 10, x 5) come out x 5 first, and
    // one at y 30 follows both whatever its x.
    std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // One label per line, so a label's text followed by '\n' is what the test searches for as the
    // fixed text.
    QStringList texts;
    for (const QLabel *l : labels)
        texts << l->text();
    return texts.join(u'\n');
}

// Each case starts on three_years.xml with the main window in w, and reads its messages from ui,
// whose message and icon lists grow side by side.
class MessagesTest : public ProgramTest, public ::testing::WithParamInterface<Case> {
public:
    void SetUp() override
    {
        // The program's own start-up runs first; startOnDataFile then fills w, which every case
        // drives.
        ProgramTest::SetUp();
        startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
        // Messages shown while starting are dropped so lastMessage and shownStartingWith see only
        // what the case provokes.
        ui.messages.clear();
        ui.icons.clear();
    }

    // The last message shown, with the icon it was shown with.
    QString lastMessage()
    {
        // EXPECT rather than ASSERT, since the helper returns a value; an empty result then also
        // fails the search for the fixed text.
        EXPECT_FALSE(ui.messages.isEmpty()) << "no message was shown";
        if (ui.messages.isEmpty())
            return {};
        // The icon at the same end of ui.icons is taken as the one shown with this message, and
        // stored for the test to compare.
        icon = ui.icons.last();
        return ui.messages.last();
    }

    // The text of the next window `act` shows modally, which is then closed
    // without an answer that changes anything.
    QString nextWindowText(const std::function<void()> &act)
    {
        // Captured by reference: the script runs inside act(), while read is still alive.
        QString read;
        // Used up by the first modal window act opens; if none opens it stays queued, which the
        // check after act() catches.
        ui.dialogScripts.push_back([&read](QDialog *d) {
            read = windowText(d);
            // Rejected, so no question is answered in a way that changes the books; the value
            // returned stands as the window's result.
            d->reject();
            return int(QDialog::Rejected);
        });
        act();
        // A script still queued means act opened no window; the queue is cleared so it cannot
        // answer a later case's window.
        EXPECT_TRUE(ui.dialogScripts.empty()) << "no window opened";
        ui.dialogScripts.clear();
        return read;
    }

    // The message Save of a definition window gives with `fill` done.
    template<class Window>
    QString savedDefinition(const std::function<void(Window &)> &fill, const std::function<void()> &open)
    {
        // Runs when open() shows the definition window modally; fill is copied into the script, so
        // it outlives this call's arguments if needed.
        ui.dialogScripts.push_back([fill](QDialog *d) {
            // qobject_cast gives null when the window is of another class, such as a question, so
            // the case fails instead of dereferencing it.
            auto *window = qobject_cast<Window *>(d);
            EXPECT_NE(window, nullptr) << "another window opened";
            if (!window)
                return int(QDialog::Rejected);
            fill(*window);
            // Save is clicked while the window is modal, and its message lands in ui.messages; the
            // window is then rejected whether or not the save went through, so nothing stays open.
            window->SaveButton->click();
            d->reject();
            return int(QDialog::Rejected);
        });
        open();
        // The message taken is whatever was shown last, which is Save's when closing shows none of
        // its own.
        return lastMessage();
    }

    // Lets the case lambdas, which hold only a MessagesTest reference, reach the fixture's
    // preferences folder.
    QString preferencesFolder() const { return folders.preferences(); }

    // The program started anew on a data file holding `bytes`; the first
    // message it shows.
    QString startOn(const QByteArray &bytes)
    {
        // bytes is captured by reference because startWith calls place before returning.
        return startWith([&bytes](const QString &data) { WriteBytes(data, bytes); });
    }

    // The same with the data file made by `place` (a pipe, say).
    QString startWith(const std::function<void(const QString &)> &place)
    {
        // Document windows are closed first so the restart opens only the new data file.
        CloseEveryDocumentWindow();
        InstallBindings();
        // The data file is looked for under this fixed name in the preferences folder, so the file
        // placed here is the one start-up opens.
        const QString data = QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
        // The lock mark is taken off and the old file removed so place writes a fresh file
        // whatever state the previous file was left in.
        SetLocked(data, false);
        QFile::remove(data);
        place(data);
        // Cleared after place, so only messages from the new start are read.
        ui.messages.clear();
        ui.icons.clear();
        // Starts the program anew as on a new-document event; Settle lets the queued work and its
        // messages run.
        App_Event_NewDocument();
        Settle();
        EXPECT_FALSE(ui.messages.isEmpty()) << "no message was shown";
        if (ui.messages.isEmpty())
            return {};
        // The first message is taken, not the last: the damaged file's complaint comes first and
        // others may follow it.
        icon = ui.icons.first();
        return ui.messages.first();
    }

    // The one message shown since start-up that begins with `start`.
    QString shownStartingWith(const QString &start)
    {
        // start is escaped and anchored, so characters such as '.' or '(' in it match only
        // themselves and only at the beginning.
        const QStringList found = ui.messages.filter(QRegularExpression(u'^' + QRegularExpression::escape(start)));
        // Exactly one is required, so a message shown twice for the same open fails the case.
        EXPECT_EQ(found.size(), 1) << "shown " << found.size() << " times: " << start.toStdString();
        if (found.isEmpty())
            return {};
        // indexOf gives the first message equal to the one found, and the icon at that position is
        // taken with it.
        icon = ui.icons.at(ui.messages.indexOf(found.first()));
        return found.first();
    }

    // The messages of File > Import QIF Trans on a statement of `bytes`, the
    // last before the import's summary is given (the summary is taken off);
    // a record that is offered is closed unsaved.
    QString importedQif(const QByteArray &bytes)
    {
        // The summary is recognised below by this file name in quotes, so the name and the prefix
        // test must agree.
        const QString path = QDir(folders.documents()).filePath(QStringLiteral("statement.qif"));
        WriteBytes(path, bytes);
        // Queued in ui.files as the file to be chosen when the import asks for one.
        ui.files.push_back(path);
        w->DispatchMenu(QStringLiteral("FileImportQIF"));
        Settle();
        // The summary begins with the quoted name and ": "; with messages ["Date outside valid
        // range, skipping record\n...", "\"statement.qif\": ..."] it is removed with its icon and
        // the first is returned.
        if (!ui.messages.isEmpty() && ui.messages.last().startsWith(QStringLiteral("\"statement.qif\": "))) {
            ui.messages.removeLast();
            ui.icons.removeLast();
        }
        return lastMessage();
    }

    // A named pipe or a folder where a file to read is expected, in the
    // documents folder: what File > `command` shows when it is chosen (after
    // Yes to the question it asks first, when it asks one).
    QString chosenUnreadable(const char *command, bool pipe, bool asksFirst = false)
    {
        // When the command asks first, a script clicks Yes on that question, and the window's own
        // result is returned.
        if (asksFirst)
            ui.dialogScripts.push_back([](QDialog *d) {
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    if (b->text() == QLatin1String("Yes"))
                        b->click();
                return d->result();
            });
        // The name says which kind it is, and the expected cause in each row starts with that
        // name.
        const QString path = QDir(folders.documents()).filePath(pipe ? QStringLiteral("statement pipe")
                                                                     : QStringLiteral("statement folder"));
        // mkfifo returns 0 on success; a failure is reported but the command is still run.
        if (pipe)
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            EXPECT_TRUE(QDir().mkpath(path));
        // The pipe or folder is the file to be chosen, so the command tries to read it.
        ui.files.push_back(path);
        w->DispatchMenu(QString::fromLatin1(command));
        Settle();
        return lastMessage();
    }

    // What opening a legacy file and converting it says when the XML file
    // it is to be saved as is a folder.
    QString legacyConvertedBesideAFolder()
    {
        // A legacy file named Budget is written with one small year 2006, and Budget.xml is made a
        // folder so the converted books cannot be written under that name.
        const QDir docs(folders.documents());
        EXPECT_TRUE(LegacyTest::Writer {LegacyTest::TaggedFile(LegacyTest::SmallYear(2006, 1))}.save(
            docs.filePath(QStringLiteral("Budget"))));
        EXPECT_TRUE(docs.mkpath(QStringLiteral("Budget.xml")));
        // The XML-check question is answered Yes beforehand, since the open asks it before
        // converting.
        AnswerXmlCheckYes(ui);
        App_Event_OpenDocument(docs.filePath(QStringLiteral("Budget")));
        Settle();
        // Found by prefix among all messages, as other messages may be shown around it during the
        // open.
        return shownStartingWith(QStringLiteral("File Create Error B = 13"));
    }

    // The message of opening `path` as the system hands a file over.
    QString opened(const QString &path)
    {
        // The path is opened as the system's open event would, whether or not it exists.
        App_Event_OpenDocument(path);
        Settle();
        return lastMessage();
    }

    // A copy of the data file this test started on, outside every window.
    QString copyOfDataFile(const QString &name)
    {
        // Placed in the documents folder, under a new name, so no window already holds it.
        const QString copy = QDir(folders.documents()).filePath(name);
        EXPECT_TRUE(QFile::copy(DataFileFixture(QStringLiteral("three_years.xml")), copy));
        // Owner read and write are set, as the copy keeps the fixture's permissions otherwise.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    // Set by startOnDataFile in SetUp; the window whose menus and handlers the cases call.
    Coinhrbr *w = nullptr;
    // Set by lastMessage, startWith and shownStartingWith; the test compares it only when a row
    // names an icon.
    std::optional<MessageIcon> icon;
};

// A year whose entry names no category with an amount that does not read
// whole, a define whose category does not read whole, and more transactions
// than it declares.
const QByteArray kDamagedYear =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Coinharbor><Global Minor=\"0\" Major=\"5\" First=\"2005\" Final=\"2005\" Start=\"1\"/>\n"
    "<Year Date=\"2005\" Accounts=\"1\" Categories=\"1\" Automatics=\"0\" Fastcodes=\"1\" Transactions=\"1\">\n"
    "<Accounts><Account Desc=\"Cash\" Numb=\"1\" Init=\"10.00\" Final=\"10.00\" Bank=\"1\"/></Accounts>\n"
    "<Categories><Category Desc=\"Food\" Numb=\"1\" Amnt=\"-1.00\" ToAcnt=\"0\" CatNum=\"1\" Exp=\"True\" "
    "Trans=\"False\"/></Categories>\n<Automatics/>\n"
    "<Fastcodes><Fastcode Name=\"Coffee\" Amnt=\"2.50\" Cat=\"7y\"/></Fastcodes>\n"
    "<Transactions><Transaction Desc=\"Market\" Acnt=\"1\" ToAcnt=\"0\" Amnt=\"58.01x\" Day=\"15\" Mnth=\"8\" "
    "Kind=\"999\" Exp=\"True\" Trans=\"False\" Tick=\"False\" Omit=\"False\"/>\n"
    "<Transaction Desc=\"Bakery\" Acnt=\"1\" ToAcnt=\"0\" Amnt=\"3.00\" Day=\"16\" Mnth=\"8\" Kind=\"0\" "
    "Exp=\"True\" Trans=\"False\" Tick=\"False\" Omit=\"False\"/>\n"
    "</Transactions></Year></Coinharbor>\n";

// Each row becomes one test through INSTANTIATE_TEST_SUITE_P below.
const Case cases[] = {
    // ---- opening a data file
    {"a damaged data file at start-up names the file, where it goes wrong and that it is unchanged",
     [](MessagesTest &t) {
         return t.startOn("<?xml version=\"1.0\"?>\n<Coinharbor><Global Major=\"5\" Start=\"1\"/>\n"
                          "<Year Date=\"2005\"></Yaer></Coinharbor>\n");
     },
     "Unable to parse input file",
     {"Coinharbor Data.xml\", line 3, column ", "The file was not opened and is unchanged on disk",
      "open a backup copy"},
     MessageIcon::Caution},
    {"a data file of another kind at start-up names the file and that it is unchanged",
     [](MessagesTest &t) {
         // Holds a Global element and no Year at all.
         return t.startOn("<?xml version=\"1.0\"?>\n<Coinharbor><Global Major=\"5\" Start=\"1\"/></Coinharbor>\n");
     },
     "No year data included",
     {"Coinharbor Data.xml\" was not opened and is unchanged on disk"},
     MessageIcon::Caution},
    {"a data file that is not there names the file and why",
     [](MessagesTest &t) {
         // The file is never created, so the open fails before anything is read.
         return t.opened(QDir(t.preferencesFolder()).filePath(QStringLiteral("nothere.xml")));
     },
     "File Open Error",
     {"nothere.xml: No such file or directory."}},

    {"a named pipe as the data file at start-up names the file and why",
     [](MessagesTest &t) {
         // A FIFO stands at the data file's path, so start-up finds something there that is not a
         // regular file.
         return t.startWith([](const QString &data) {
             EXPECT_EQ(::mkfifo(QFile::encodeName(data).constData(), 0600), 0);
         });
     },
     "File Open Error",
     {"Coinharbor Data.xml: it is a named pipe, not a file."}},
    {"restore from a folder names it and why",
     [](MessagesTest &t) { return t.chosenUnreadable("FileRestorefrom", false, true); },
     "File Open Error",
     {"statement folder: it is a folder."}},
    {"a legacy file whose XML file beside it is a folder says where the books cannot go and what to do",
     [](MessagesTest &t) { return t.legacyConvertedBesideAFolder(); },
     "File Create Error B = 13",
     {"cannot be saved as \"Budget.xml\" in the folder \"", "\": it is a folder.",
      "Use File > Save As ... to keep the changes elsewhere."}},

    // ---- loading a year
    {"a year's damaged records are named as the register shows them, with what to do",
     [](MessagesTest &t) {
         // The first message of this start is not the one wanted; the year's message is found by
         // its prefix.
         t.startOn(kDamagedYear);
         return t.shownStartingWith(QStringLiteral("Year 2005 holds records"));
     },
     "Year 2005 holds records that cannot be used as they are:",
     // The date is the register's, in the system's short-date order.
     {"the entry of ", "\"Market\" $58.01: its category is none of the year's; edit it and choose a category",
      "\"Market\" $58.01: its amount \"58.01x\" is not a whole figure and is read as 58.01",
      "the define \"Coffee\": its category \"7y\" is not a whole figure"},
     MessageIcon::Caution},
    {"a year holding more records than it declares says how many, once for the open",
     [](MessagesTest &t) {
         // The same start shows both year messages; this one must appear once only.
         t.startOn(kDamagedYear);
         return t.shownStartingWith(QStringLiteral("Transaction missing in year 2005"));
     },
     "Transaction missing in year 2005",
     {"The year declares 1 and holds 2 transactions: all 2 are loaded, and the next save of the year writes 2."},
     MessageIcon::Caution},

    // ---- QIF statements
    {"a QIF statement without its header says which line and what was expected",
     [](MessagesTest &t) { return t.importedQif("D15/03/2008\nPBakery\nT-3.50\n^\n"); },
     "File Format Error",
     {"statement.qif\": line 1 reads \"D15/03/2008\"; a QIF statement begins with a header line such as "
      "\"!Type:Bank\"."},
     MessageIcon::Caution},
    {"a QIF statement that is a folder names it and why",
     [](MessagesTest &t) { return t.chosenUnreadable("FileImportQIF", false); },
     "File Error",
     {"statement folder: it is a folder."}},
    {"a text import from a named pipe names it and why",
     [](MessagesTest &t) { return t.chosenUnreadable("FileImportTrans", true); },
     "File Error",
     {"statement pipe: it is a named pipe, not a file."}},
    {"QIF records outside the year come in one message that names them",
     [](MessagesTest &t) {
         // One record is dated 2005 and one 2009; both fall outside the open year, so both are
         // listed in one message.
         return t.importedQif("!Type:Bank\nD15/03/2005\nPBakery\nT-3.50\n^\nD01/01/2009\nPRent\nT-500.00\n^\n");
     },
     "Date outside valid range, skipping record",
     {"The year 2007-8 runs from ", "2 of the statement's records fall outside it, and are not offered.",
      "15/03/2005 \"Bakery\" -3.50\n01/01/2009 \"Rent\" -500.00"},
     MessageIcon::Caution},

    {"a QIF record the file ends inside is named by its date and payee",
     [](MessagesTest &t) {
         // The second record has no closing "^" line before the file ends.
         return t.importedQif("!Type:Bank\nD15/03/2005\nPBakery\nT-3.50\n^\nD16/03/2005\nPRent\nT-500.00\n");
     },
     "The statement ends inside a record, which is not offered",
     {"The record 16/03/2005 \"Rent\" has no closing line \"^\"."},
     MessageIcon::Caution},
    {"QIF records beyond the year for their two-digit years say so",
     [](MessagesTest &t) { return t.importedQif("!Type:Bank\nD10/11/97\nPBakery\nT-3.50\n^\n"); },
     "Date outside valid range, skipping record",
     {"1 of the statement's records falls outside it, and is not offered; two-digit years are read as 20xx, so "
      "10/11/97 is 2097.",
      "10/11/97 \"Bakery\" -3.50"},
     MessageIcon::Caution},
    {"a file of neither kind names it and what it begins with",
     [](MessagesTest &t) {
         // Plain text with no XML, in a file the program is handed to open.
         const QString notes = QDir(t.preferencesFolder()).filePath(QStringLiteral("notes.txt"));
         WriteBytes(notes, "hello there");
         return t.opened(notes);
     },
     "Invalid Data or Preference File",
     {"notes.txt\" is neither a data file nor a year file of an older version: it begins \"hello there\"."},
     MessageIcon::Stop},

    // ---- a locked file
    {"a locked file open in another window names that window",
     [](MessagesTest &t) {
         // The data file the fixture opened is still open in the main window, so opening it again
         // meets its lock.
         return t.opened(QDir(t.preferencesFolder()).filePath(QStringLiteral("Coinharbor Data.xml")));
     },
     "File is locked, please close application and open ONLY this file. Thanks.",
     {"Coinharbor Data.xml\" is open in the window Coinharbor Data; see the Window menu."},
     MessageIcon::Caution},
    {"a locked file no window holds is marked read-only, and following the advice makes it writable",
     [](MessagesTest &t) {
         // The copy is locked with no window holding it, opened, then unlocked so later cases find
         // it writable.
         const QString copy = t.copyOfDataFile(QStringLiteral("Books.xml"));
         SetLocked(copy, true);
         const QString shown = t.opened(copy);
         SetLocked(copy, false);
         return shown;
     },
     "File is locked, please close application and open ONLY this file. Thanks.",
     {"Books.xml\" is open in no window of this program: it is marked read-only on disk",
      "program that is no longer running", "Opening it as the only window takes that mark off and makes it writable"},
     MessageIcon::Caution},

    // ---- smaller ones
    {"a category in use is not deleted, and the message says why",
     [](MessagesTest &t) {
         // A transaction booked to Categories[2] puts that category in use; the cause expects the
         // row deleted to name Salary.
         t.w->AddTransaction(EntryIn(t.w->Categories[2], 3, 1, t.w->Year, QStringLiteral("Pay"), "900.00"));
         t.w->CatListBox->setListIndex(1);
         t.w->handlers.DelCatButton_Action();
         return t.lastMessage();
     },
     "Declined as category is in use",
     {"transaction of this year is booked to \"Salary\"", "another category or delete it first"},
     MessageIcon::Caution},
    {"a budget that is no amount names its field",
     [](MessagesTest &t) {
         t.w->CatListBox->setListIndex(0);
         // The script sets the Monthly Budget field and clicks Save inside the window the edit
         // handler opens.
         return t.savedDefinition<CategoryEdit>([](CategoryEdit &c) { c.MonthlyField->setText("12x"); },
                                                [&t] { t.w->handlers.EditCatButton_Action(); });
     },
     "x is not a digit; please type the amount as a number, such as 1,234.56",
     {"The Monthly Budget field holds \"12x\"."}},
    {"a budget typed with another currency's sign names the sign",
     [](MessagesTest &t) {
         t.w->CatListBox->setListIndex(0);
         return t.savedDefinition<CategoryEdit>([](CategoryEdit &c) { c.MonthlyField->setText("€12.50"); },
                                                [&t] { t.w->handlers.EditCatButton_Action(); });
     },
     "€ is not your currency's sign; the program keeps one currency",
     {"The Monthly Budget field holds \"€12.50\"."}},
    {"an initial balance that is no amount names its field",
     [](MessagesTest &t) {
         t.w->AccountListBox->setListIndex(0);
         return t.savedDefinition<AccountEdit>([](AccountEdit &a) { a.AmntField->setText("7.1234"); },
                                               [&t] { t.w->handlers.EditAcButton_Action(); });
     },
     "Please type the amount with no more than two decimals, such as 1,234.56",
     {"The Initial Funds field holds \"7.1234\"."}},
    {"an expense category whose account is gone says to choose its account",
     [](MessagesTest &t) {
         // 9 is given as no account's key, so the category points at an account that does not
         // exist.
         t.w->Categories[1].AccountNo = 9;   // no account has this key
         t.w->CatListBox->setListIndex(0);
         return t.savedDefinition<CategoryEdit>([](CategoryEdit &) {},
                                                [&t] { t.w->handlers.EditCatButton_Action(); });
     },
     "Please make from and to accounts different",
     {"The account of \"Groceries\" no longer exists", "choose the category's account in the Account menu"}},
    {"the edit automatic window's amount over the limit is its Amount field",
     [](MessagesTest &t) {
         // The automatics list is opened, its first row selected and a cell of it clicked before
         // Edit opens the sheet.
         AutomaticW *list = OpenAutomaticsList(*t.w);
         list->AutomaticLB->setListIndex(0);
         list->AutomaticLB_CellClick(0, 4);
         list->EditPB->click();
         // The sheet is cast to AutomaticEW; null means another sheet opened, and the case fails
         // without touching it.
         auto *edit = qobject_cast<AutomaticEW *>(list->openSheet());
         EXPECT_NE(edit, nullptr);
         if (!edit)
             return QString();
         // 123456789 is over the 99,999,999.99 limit the cause names.
         edit->AmntField->setText("123456789");
         edit->SavePB->click();
         return t.lastMessage();
     },
     "Initial value is too big",
     {"The Amount field holds more than $99,999,999.99"}},
    {"the number format's defaults are named",
     [](MessagesTest &t) {
         NumberFormatScope none(CCNumberFormat::invalid());
         // Run with an invalid number format in effect, so setup falls back to its defaults and
         // says so.
         App_SetupNumberFormat();
         return t.lastMessage();
     },
     "Problem with lookup of number format, using defaults instead",
     {"amounts show as $1,234.56"},
     MessageIcon::Caution},
    {"a damaged preferences file is named, and what removing it costs",
     [](MessagesTest &t) {
         App &app = TheApp();
         // These settings are saved and put back after getPrefs, so a damaged read cannot change
         // the layout later cases see.
         const auto saved = std::tuple(app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen);
         const QString prefs = QDir(t.preferencesFolder()).filePath(QStringLiteral("Coinharbor Prefs"));
         // The length 13 is given so the bytes are written exactly as they stand, including those
         // after the first.
         WriteBytes(prefs, QByteArray("\x06<data>\x05size:", 13));   // ends before its value
         app.Prefs.getPrefs();
         std::tie(app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen) = saved;
         return t.lastMessage();
     },
     "Preference read error",
     {"Coinharbor Prefs\" is damaged", "removing it resets the layout and nothing else"},
     MessageIcon::Caution},
    {"create new year away from the last year says how to reach it",
     [](MessagesTest &t) {
         // 2005 is chosen while the file's last year is 2007, so the new year is refused.
         EXPECT_TRUE(SelectYear(*t.w, 2005));
         t.w->DispatchMenu(QStringLiteral("FileCreateNewYear"));
         return t.lastMessage();
     },
     "Not last year in file, being ignored",
     {"the file's last year, 2007", "this window shows 2005", "Choose 2007 in File > Select Year ..."}},

    // ---- questions that do not say all they do
    {"clear transactions says the favourites go too",
     [](MessagesTest &t) {
         // The question's labels are read and the window rejected, so no transaction is cleared.
         return t.nextWindowText([&t] { t.w->DispatchMenu(QStringLiteral("TransactionsClear")); });
     },
     "   This will clear all the current year's transactions.",
     {"The year's favourites (defines) are cleared with them."}},
    {"create new year says what is carried",
     [](MessagesTest &t) {
         return t.nextWindowText([&t] { t.w->DispatchMenu(QStringLiteral("FileCreateNewYear")); });
     },
     "This will create a new year in the file, copy across only account and category details and switch to "
     "it.",
     {"The automatic transactions and the favourites (defines) are carried over too",
      "final balance becomes its initial balance", "No transaction is carried."}},
    {"the balance warning says the next year keeps its opening balance",
     [](MessagesTest &t) {
         // 2006 has a following year, whose opening balance the warning's cause speaks of.
         EXPECT_TRUE(SelectYear(*t.w, 2006));
         return t.nextWindowText([&t] { AskBalanceWarning(*t.w, QStringLiteral("Adding ")); });
     },
     "Adding this transaction will cause the final balance for this account to be changed. Do you want to "
     "proceed?",
     {"The opening balance of the next year stays as it is",
      "Transactions > Consistency Check shows the difference"}},
    {"the older file question says what opening does",
     [](MessagesTest &t) { return t.nextWindowText([] { AskXmlFile(); }); },
     "There is a newer file in this directory with the same name but has an .xml extension. If you open the "
     "older file, it will over-write the newer file with the same name. Alternatively, you may wish to "
     "cancel "
     "and open the newer file directly.",
     {"Opening it leaves the newer file as it is", "the first save asks before it replaces the newer file"}},
};

// The same check runs on every row: the fixed text must start a line and end one, and each cause
// fragment must come after it.
TEST_P(MessagesTest, TheFixedTextComesFirstAndTheCauseUnderIt)
{
    const Case &c = GetParam();
    const QString shown = c.provoke(*this);
    SCOPED_TRACE(shown.toStdString());
    // Searching for fixed plus '\n' requires a line under the fixed text; a message ending on it
    // is not found.
    const qsizetype at = shown.indexOf(c.fixed + u'\n');
    ASSERT_GE(at, 0) << "the fixed text, followed by a line of its own, is not there";
    // The fixed text leads; only a window's own heading may stand above it.
    EXPECT_TRUE(at == 0 || shown[at - 1] == u'\n');
    // Only text after the fixed line counts, so a cause fragment found only above it fails.
    const QString under = shown.mid(at + c.fixed.size() + 1);
    for (const QString &part : c.cause)
        EXPECT_TRUE(under.contains(part)) << "missing under it: " << part.toStdString();
    if (c.icon) {
        // icon is compared as an optional; unset means no message set it, which fails against a
        // named icon.
        EXPECT_EQ(icon, c.icon);
    }
}

// Non-alphanumeric characters become '_', so "a named pipe ..." becomes "a_named_pipe_...", a name
// gtest accepts.
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name;
    for (const char *p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// One test per row of cases, named by caseName from the row's words.
INSTANTIATE_TEST_SUITE_P(EveryCase, MessagesTest, ::testing::ValuesIn(cases), caseName);

// The menu bar is reached from the keyboard as on every desktop: Alt and the
// title's first letter, while the title reads as it stands.
TEST_F(ProgramTest, EveryMenuTitleHasItsMnemonicAndReadsAsItStands)
{
    Coinhrbr *w = nullptr;
    startOnDataFile(DataFileFixture(QStringLiteral("three_years.xml")), w);
    // Each title with the key sequence its mnemonic must give, in menu bar order.
    const std::pair<const char *, const char *> titles[] = {
        {"File", "Alt+F"}, {"Transactions", "Alt+T"}, {"Window", "Alt+W"}, {"Help", "Alt+H"}};
    const QList<QAction *> bar = w->menuBar()->actions();
    // Exactly four titles, so one added or lost fails here before the loop indexes them.
    ASSERT_EQ(bar.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString text = bar[i]->text();
        // With '&' removed, "&File" reads "File", which must match the title as written.
        EXPECT_EQ(QString(text).remove(u'&'), QString::fromLatin1(titles[i].first));
        // QKeySequence::mnemonic gives Alt and the letter after '&', so "&File" gives Alt+F.
        EXPECT_EQ(QKeySequence::mnemonic(text), QKeySequence(QString::fromLatin1(titles[i].second)));
    }
}

}   // namespace
