// Return presses the button that has the keys, in every window of the
// program that has buttons, as Space does: the answer the focus ring shows is
// the one that happens. Each window is opened as the program opens it, on a
// data file; for each of its buttons a fresh window, the button focused as
// Tab focuses it, one Return, and only that button pressed.

#include "automatics/AutomaticW.h"
#include "controls/ListBox.h"
#include "datafile/YearSelection.h"
#include "entry/BalanceW.h"
#include "mainwindow/Coinhrbr.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "support/BooksByKeys.h"
#include "support/FileBytes.h"
#include "support/ProgramFixture.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"
#include "years/ConfirmWindows.h"
#include "years/ConsCheck.h"
#include "years/TextExchange.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class ReturnOnButtons;
using Opener = std::function<void(ReturnOnButtons &)>;

struct WindowCase {
    const char *name;
    const char *className;   // the window's class, to find it by
    Opener open;             // what the user does to open it
    QStringList buttons;     // every button it shows, enabled, left to right
    // Where in the window the buttons stand; none: the whole window.
    QWidget *(*part)(QWidget *window) = nullptr;
};

struct Case {
    const WindowCase *window;
    QString button;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.window->name << " / " << c.button.toStdString();
}

// The buttons of `window` a user can press now, as they stand on screen.
QList<QPushButton *> shownButtons(QWidget *window)
{
    QList<QPushButton *> shown;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->window() == window->window() && b->isVisibleTo(window) && b->isEnabled())
            shown << b;
    std::sort(shown.begin(), shown.end(), [window](QPushButton *a, QPushButton *b) {
        const QPoint pa = a->mapTo(window, QPoint()), pb = b->mapTo(window, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return shown;
}

QStringList captions(const QList<QPushButton *> &buttons)
{
    QStringList texts;
    for (QPushButton *b : buttons)
        texts << b->text();
    return texts;
}

class ReturnOnButtons : public OnBooks, public ::testing::WithParamInterface<Case> { };

// A window of the case's class (by its name where the class has no meta-object of its own).
bool isWindowOf(const QWidget *window, const WindowCase &c)
{
    return window->inherits(c.className) || window->objectName() == QLatin1String(c.className);
}

// Opens the window the case names, whether it comes modally through the
// interaction seam or is shown beside the document window, and runs
// `inside` on it while it is up.
void withWindow(ReturnOnButtons &t, const WindowCase &c, ScriptedInteraction &ui,
                const std::function<void(QWidget *)> &inside)
{
    bool ran = false;
    ui.dialogScripts.push_back([&](QDialog *d) {
        if (!isWindowOf(d, c)) {
            ADD_FAILURE() << "opened " << d->metaObject()->className();
            return int(QDialog::Rejected);
        }
        ran = true;
        d->show();
        inside(d);
        return d->result();
    });
    c.open(t);
    Settle();
    if (ran)
        return;
    ui.dialogScripts.clear();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && isWindowOf(top, c)) {
            inside(top);
            return;
        }
    ADD_FAILURE() << c.name << " did not open";
}

Opener confirm(ConfirmKind kind)
{
    return [kind](ReturnOnButtons &t) {
        ConfirmWindow question(kind);
        question.SetParent(t.w);
        question.Initialise();
        question.Show();
        question.Close();
    };
}

Opener menu(const char *item)
{
    return [item](ReturnOnButtons &t) { ChooseMenuItem(t.w, QString::fromLatin1(item)); };
}

Opener fromAutomatics(bool edit)
{
    return [edit](ReturnOnButtons &t) {
        ChooseMenuItem(t.w, QStringLiteral("TransactionsAutomatic"));
        Settle();
        auto *list = t.w->findChild<AutomaticW *>();
        ASSERT_NE(list, nullptr);
        if (!edit) {
            list->NewPB->click();
            return;
        }
        ReturnOnButtons::chooseFirstRow(list->AutomaticLB);
        list->EditPB->click();
    };
}

const QStringList kNoYes = {"No", "Yes"};

const std::vector<WindowCase> &windows()
{
    static const std::vector<WindowCase> all = {
        {"Clear Transactions", "ConfirmWindow", confirm(ConfirmKind::ClearTranCheck), kNoYes},
        {"Clear Defines", "ConfirmWindow", confirm(ConfirmKind::ClearDefines), kNoYes},
        {"Create New Year", "ConfirmWindow", confirm(ConfirmKind::CreateNewYear), kNoYes},
        {"Clear Year", "ConfirmWindow", confirm(ConfirmKind::ClearYearCheck), kNoYes},
        {"Save As", "ConfirmWindow", confirm(ConfirmKind::SaveAsCheck), kNoYes},
        {"Restore", "ConfirmWindow", confirm(ConfirmKind::RestoreCheck), kNoYes},
        {"Save question", "ConfirmWindow", confirm(ConfirmKind::SaveCheck), {"No", "Cancel", "Yes"}},
        {"Balance Warning", "BalanceW",
         [](ReturnOnButtons &t) { AskBalanceWarning(*t.w, QStringLiteral("Deleting ")); }, kNoYes},
        {"Import Error", "ImportEW", [](ReturnOnButtons &t) { AskImportError(*t.w, false); },
         {"Cancel Import", "Skip"}},
        {"Delimiter Error", "ImportEW", [](ReturnOnButtons &t) { AskImportError(*t.w, true); },
         {"Cancel Import", "Skip"}},
        {"QIF review", "ImportQIFTransaction",
         [](ReturnOnButtons &t) {
             t.ui.files.push_back(t.writeStatement());
             ChooseMenuItem(t.w, QStringLiteral("FileImportQIF"));
         },
         {"Skip", "Cancel Import", "Save"}},
        {"New Transaction", "TransactionNew", [](ReturnOnButtons &t) { t.w->NewTrans->click(); },
         {"Close", "Make into Define", "Save"}},
        {"Edit Transaction", "TransactionEdit",
         [](ReturnOnButtons &t) {
             ReturnOnButtons::chooseFirstRow(t.w->TransListBox);
             t.w->EditTrans->click();
         },
         {"Close", "Save"}},
        {"Automatic Transactions", "AutomaticW",
         [](ReturnOnButtons &t) {
             ChooseMenuItem(t.w, QStringLiteral("TransactionsAutomatic"));
             Settle();
             if (auto *list = t.w->findChild<AutomaticW *>())
                 ReturnOnButtons::chooseFirstRow(list->AutomaticLB);
         },
         {"Print", "New", "Edit", "Delete", "Close", "Submit"}},
        {"New Automatic", "AutomaticSheet", fromAutomatics(false), {"Close", "Save"}},
        {"Edit Automatic", "AutomaticSheet", fromAutomatics(true), {"Close", "Save"}},
        {"New Account", "AccountNew", [](ReturnOnButtons &t) { t.w->NewAcButton->click(); }, {"Close", "Save"}},
        {"Edit Account", "AccountEdit",
         [](ReturnOnButtons &t) {
             ReturnOnButtons::chooseFirstRow(t.w->AccountListBox);
             t.w->EditAcButton->click();
         },
         {"Cancel", "Save"}},
        {"New Category", "CategoryNew", [](ReturnOnButtons &t) { t.w->NewCatButton->click(); }, {"Close", "Save"}},
        {"Edit Category", "CategoryEdit",
         [](ReturnOnButtons &t) {
             ReturnOnButtons::chooseFirstRow(t.w->CatListBox);
             t.w->EditCatButton->click();
         },
         {"Cancel", "Save"}},
        // The buttons under the register, a row chosen.
        {"Register", "Coinhrbr", [](ReturnOnButtons &t) { ReturnOnButtons::chooseFirstRow(t.w->TransListBox); },
         {"Print", "New", "Edit", "Delete"},
         [](QWidget *window) { return qobject_cast<Coinhrbr *>(window)->ViewTabPanel->page(0); }},
        {"Print Month", "PrintW", [](ReturnOnButtons &t) { t.w->PrintTrans->click(); }, {"Cancel", "OK"}},
        {"Introduction", "IntroCoinharbor", menu("HelpIntroduction"), {"Close"}},
        {"Getting Started", "GettingS", menu("HelpGetS"), {"Close"}},
        {"About", "AboutCoinharbor", menu("AppleAboutCoin"), {"Close"}},
        {"Preferences", "ApplePref", menu("HelpPreferences"), {"Close"}},
        // Offered for a file of more years; it opens the same on one.
        {"Consistency Check", "ConsCheck",
         [](ReturnOnButtons &t) {
             ConsCheck sheet(*t.w);
             Interaction::current().runModal(&sheet);
         },
         {"Print", "Cancel", "Close"}},
        {"Version Check", "VersionCheck", menu("HelpCheckVersion"), {"Check", "Close"}},
    };
    return all;
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const WindowCase &w : windows())
        for (const QString &b : w.buttons)
            all.push_back({&w, b});
    return all;
}

TEST_P(ReturnOnButtons, ReturnPressesTheFocusedButtonOnly)
{
    const Case &c = GetParam();
    QStringList pressed;
    bool reached = false;
    withWindow(*this, *c.window, ui, [&](QWidget *window) {
        QApplication::setActiveWindow(window);
        Settle();
        QWidget *part = c.window->part ? c.window->part(window) : window;
        // A window that works as it opens (the consistency check's scan)
        // shows its buttons once done.
        WaitUntil([&] { return captions(shownButtons(part)) == c.window->buttons; }, 5000);
        const QList<QPushButton *> buttons = shownButtons(part);
        // The table names every button the window offers.
        EXPECT_EQ(captions(buttons).join(u'|').toStdString(), c.window->buttons.join(u'|').toStdString());
        QPushButton *target = nullptr;
        for (QPushButton *b : buttons) {
            if (b->text() == c.button)
                target = b;
            QObject::connect(b, &QPushButton::clicked, b, [&pressed, text = b->text()] { pressed << text; });
        }
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), target);
        reached = true;
        press(Qt::Key_Return);
    });
    ASSERT_TRUE(reached);
    EXPECT_EQ(pressed.join(u'|').toStdString(), c.button.toStdString());
    // What the pressed button goes on to ask is answered by the script's
    // cancel choice; this test is about which button Return pressed.
    ui.unexpected.clear();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ReturnOnButtons, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             QString name = QString::fromLatin1(info.param.window->name) + u'_' + info.param.button;
                             name.remove(u' ');
                             return name.toStdString();
                         });

// ---- What the user chose is what happens --------------------------------------------------

using ChosenByKeys = OnBooks;

// A row deleted by Return on Delete under the register; at the quit, "No"
// in the save question by Tab and Return: the file stays as it was.
TEST_F(ChosenByKeys, NoInTheSaveQuestionLeavesTheFileAsItWas)
{
    const QByteArray before = ReadAll(dataFile());
    chooseFirstRow(w->TransListBox);
    ASSERT_TRUE(tabTo(w->DeleteTrans));
    press(Qt::Key_Return);
    EXPECT_EQ(w->EntryCount, 1) << "Delete deleted the row";
    ASSERT_TRUE(w->DirtyData);
    ui.dialogScripts.push_back(tabAndReturn(QStringLiteral("No")));
    EXPECT_TRUE(TheApp().CloseAllForQuit());
    EXPECT_EQ(ui.dialogs.size(), 1) << ui.dialogs.join(u'|').toStdString();
    EXPECT_EQ(ReadAll(dataFile()), before);
}

// Books of three years shown at the first: "No" in the balance warning by
// Tab and Return keeps the row.
class ChosenByKeysEarlierYear : public OnBooks {
protected:
    QByteArray books() const override { return ReadAll(DataFileFixture(QStringLiteral("three_years.xml"))); }
};

TEST_F(ChosenByKeysEarlierYear, NoInTheBalanceWarningKeepsTheRow)
{
    ASSERT_TRUE(SelectYear(*w, 2005));
    w->ShowLoadedYear();
    Settle();
    const int entries = w->EntryCount;
    ASSERT_GT(entries, 0);
    chooseFirstRow(w->TransListBox);
    ASSERT_TRUE(tabTo(w->DeleteTrans));
    ui.dialogScripts.push_back(tabAndReturn(QStringLiteral("No")));
    press(Qt::Key_Return);
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_TRUE(ui.dialogs[0].startsWith(QStringLiteral("Balance Warning"))) << ui.dialogs[0].toStdString();
    EXPECT_EQ(w->EntryCount, entries);
    EXPECT_FALSE(w->DirtyData);
}

// "Cancel Import" by Tab and Return in the QIF review, a category chosen:
// nothing is booked and no further record is shown.
TEST_F(ChosenByKeys, CancelImportInTheQifReviewBooksNothing)
{
    ui.files.push_back(writeStatement());
    ui.dialogScripts.push_back(tabAndReturn(QStringLiteral("Cancel Import"), [](QDialog *d) {
        auto *review = qobject_cast<ImportQIFTransaction *>(d);
        ASSERT_NE(review, nullptr);
        review->NTCatMenu->setListIndex(0);
    }));
    ChooseMenuItem(w, QStringLiteral("FileImportQIF"));
    Settle();
    EXPECT_EQ(ui.dialogs.size(), 1) << ui.dialogs.join(u'|').toStdString();
    EXPECT_EQ(w->EntryCount, 2);
}

// The books with no entry yet, into which entries can be imported.
class ChosenByKeysNoEntries : public OnBooks {
protected:
    QByteArray books() const override
    {
        QByteArray text(kBooks);
        const qsizetype from = text.indexOf("<Transactions>") + qsizetype(strlen("<Transactions>"));
        text.remove(from, text.indexOf("</Transactions>") - from);
        text.replace("Transactions=\"2\"", "Transactions=\"0\"");
        return text;
    }
};

// "Cancel Import" by Tab and Return in an exchange import's error window:
// the import ends there, the line before it kept, none after it.
TEST_F(ChosenByKeysNoEntries, CancelImportInTheExchangeImportEndsIt)
{
    const QString file = dir.filePath(QStringLiteral("Transactions.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("4\t8\t2006\tGroceries\tBread\t2.50\n"
              "5\t8\t1999\tGroceries\tMilk\t1.10\n"
              "6\t8\t2006\tGroceries\tEggs\t3.20\n");
    out.close();
    ui.files.push_back(file);
    ui.dialogScripts.push_back(tabAndReturn(QStringLiteral("Cancel Import")));
    ChooseMenuItem(w, QStringLiteral("FileImportTrans"));
    Settle();
    EXPECT_EQ(ui.dialogs, QStringList {"Error in Import Record"});
    ASSERT_EQ(w->EntryCount, 1);
    EXPECT_EQ(w->Ledger[1].Description, QStringLiteral("Bread"));
}

}   // namespace
