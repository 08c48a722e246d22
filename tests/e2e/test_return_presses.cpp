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

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class ReturnOnButtons;
using Opener = std::function<void(OnBooks &)>;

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
// With `modal`, a window that comes through the seam holds back its parent
// window as it does in the program (window-modal).
template<class Test>
void withWindow(Test &t, const WindowCase &c, ScriptedInteraction &ui, const std::function<void(QWidget *)> &inside,
                bool modal = false)
{
    bool ran = false;
    ui.dialogScripts.push_back([&](QDialog *d) {
        if (!isWindowOf(d, c)) {
            ADD_FAILURE() << "opened " << d->metaObject()->className();
            return int(QDialog::Rejected);
        }
        ran = true;
        if (modal && d->parentWidget())
            d->setWindowModality(Qt::WindowModal);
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
    return [kind](OnBooks &t) {
        ConfirmWindow question(kind);
        question.SetParent(t.w);
        question.Initialise();
        question.Show();
        question.Close();
    };
}

Opener menu(const char *item)
{
    return [item](OnBooks &t) { ChooseMenuItem(t.w, QString::fromLatin1(item)); };
}

Opener fromAutomatics(bool edit)
{
    return [edit](OnBooks &t) {
        ChooseMenuItem(t.w, QStringLiteral("TransactionsAutomatic"));
        Settle();
        auto *list = t.w->findChild<AutomaticW *>();
        ASSERT_NE(list, nullptr);
        if (!edit) {
            list->NewPB->click();
            return;
        }
        OnBooks::chooseFirstRow(list->AutomaticLB);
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
         [](OnBooks &t) { AskBalanceWarning(*t.w, QStringLiteral("Deleting ")); }, kNoYes},
        {"Import Error", "ImportEW", [](OnBooks &t) { AskImportError(*t.w, false); },
         {"Cancel Import", "Skip"}},
        {"Delimiter Error", "ImportEW", [](OnBooks &t) { AskImportError(*t.w, true); },
         {"Cancel Import", "Skip"}},
        {"QIF review", "ImportQIFTransaction",
         [](OnBooks &t) {
             t.ui.files.push_back(t.writeStatement());
             ChooseMenuItem(t.w, QStringLiteral("FileImportQIF"));
         },
         {"Skip", "Cancel Import", "Save"}},
        {"New Transaction", "TransactionNew", [](OnBooks &t) { t.w->NewTrans->click(); },
         {"Close", "Make into Define", "Save"}},
        {"Edit Transaction", "TransactionEdit",
         [](OnBooks &t) {
             OnBooks::chooseFirstRow(t.w->TransListBox);
             t.w->EditTrans->click();
         },
         {"Close", "Save"}},
        {"Automatic Transactions", "AutomaticW",
         [](OnBooks &t) {
             ChooseMenuItem(t.w, QStringLiteral("TransactionsAutomatic"));
             Settle();
             if (auto *list = t.w->findChild<AutomaticW *>())
                 OnBooks::chooseFirstRow(list->AutomaticLB);
         },
         {"Print", "New", "Edit", "Delete", "Close", "Submit"}},
        {"New Automatic", "AutomaticSheet", fromAutomatics(false), {"Close", "Save"}},
        {"Edit Automatic", "AutomaticSheet", fromAutomatics(true), {"Close", "Save"}},
        {"New Account", "AccountNew", [](OnBooks &t) { t.w->NewAcButton->click(); }, {"Close", "Save"}},
        {"Edit Account", "AccountEdit",
         [](OnBooks &t) {
             OnBooks::chooseFirstRow(t.w->AccountListBox);
             t.w->EditAcButton->click();
         },
         {"Cancel", "Save"}},
        {"New Category", "CategoryNew", [](OnBooks &t) { t.w->NewCatButton->click(); }, {"Close", "Save"}},
        {"Edit Category", "CategoryEdit",
         [](OnBooks &t) {
             OnBooks::chooseFirstRow(t.w->CatListBox);
             t.w->EditCatButton->click();
         },
         {"Cancel", "Save"}},
        // The buttons under the register, a row chosen.
        {"Register", "Coinhrbr", [](OnBooks &t) { OnBooks::chooseFirstRow(t.w->TransListBox); },
         {"Print", "New", "Edit", "Delete"},
         [](QWidget *window) { return qobject_cast<Coinhrbr *>(window)->ViewTabPanel->page(0); }},
        {"Print Month", "PrintW", [](OnBooks &t) { t.w->PrintTrans->click(); }, {"Cancel", "OK"}},
        {"Introduction", "IntroCoinharbor", menu("HelpIntroduction"), {"Close"}},
        {"Getting Started", "GettingS", menu("HelpGetS"), {"Close"}},
        {"About", "AboutCoinharbor", menu("AppleAboutCoin"), {"Close"}},
        {"Preferences", "ApplePref", menu("HelpPreferences"), {"Close"}},
        // Offered for a file of more years; it opens the same on one.
        {"Consistency Check", "ConsCheck",
         [](OnBooks &t) {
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

// ---- The default a window draws answers Return ----------------------------------------------

// Where the keys were when Return came: where the window put them as it
// opened (or, for the consistency check, where they stood when its scan
// ended), in one of its fields or lists, or with the window beneath it
// that it holds back, as the window manager leaves them when a question
// answered just before gave them back to the document window.
enum class KeysAt { AsOpened, FieldOrList, WindowBeneath };

const char *const kKeysAtNames[] = {"AsOpened", "FieldOrList", "WindowBeneath"};

struct DefaultCase {
    const WindowCase *window;
    KeysAt keys;
};

void PrintTo(const DefaultCase &c, std::ostream *os)
{
    *os << c.window->name << " / " << kKeysAtNames[int(c.keys)];
}

class ReturnOnDefault : public OnBooks, public ::testing::WithParamInterface<DefaultCase> { };

// The default button the window draws, enabled and shown.
QPushButton *drawnDefault(QWidget *window)
{
    for (QPushButton *b : shownButtons(window))
        if (b->isDefault())
            return b;
    return nullptr;
}

// The first control of the window's keyboard order that is no button: a
// field, a list, a popup.
QWidget *firstFieldOrList(QWidget *window)
{
    QWidget *at = window;
    while ((at = at->nextInFocusChain()) != window) {
        if (at->window() == window && at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QAbstractButton *>(at))
            return at;
    }
    return nullptr;
}

std::vector<DefaultCase> defaultCases()
{
    std::vector<DefaultCase> all;
    for (const WindowCase &w : windows())
        if (!w.part)
            for (KeysAt keys : {KeysAt::AsOpened, KeysAt::FieldOrList, KeysAt::WindowBeneath})
                all.push_back({&w, keys});
    return all;
}

// Return goes to the window the keys are in, as the window system sends it;
// a window that draws a default presses that default with it, unless the
// keys are on one of its other buttons, which Return then presses (above).
TEST_P(ReturnOnDefault, ReturnPressesTheDrawnDefault)
{
    const DefaultCase &c = GetParam();
    QStringList pressed;
    QString expected, skipped;
    bool reached = false;
    withWindow(
        *this, *c.window, ui,
        [&](QWidget *window) {
            QApplication::setActiveWindow(window);
            Settle();
            WaitUntil([&] { return drawnDefault(window) != nullptr; }, 5000);
            QPushButton *drawn = drawnDefault(window);
            if (!drawn) {
                skipped = QStringLiteral("draws no default");
                return;
            }
            for (QPushButton *b : shownButtons(window))
                QObject::connect(b, &QPushButton::clicked, b, [&pressed, text = b->text()] { pressed << text; });
            expected = drawn->text();
            // A list with a row chosen opens that row with Return, as a
            // double-click does: no button.
            const auto rowChosen = [] {
                auto *list = qobject_cast<ListBox *>(QApplication::focusWidget());
                return list && list->listIndex() >= 0;
            };
            switch (c.keys) {
            case KeysAt::AsOpened:
                if (auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                    expected = focused->text();
                else if (rowChosen())
                    expected.clear();
                break;
            case KeysAt::FieldOrList:
                if (QWidget *field = firstFieldOrList(window)) {
                    field->setFocus(Qt::TabFocusReason);
                    Settle();
                    if (rowChosen())
                        expected.clear();
                } else {
                    skipped = QStringLiteral("has no field or list");
                    return;
                }
                break;
            case KeysAt::WindowBeneath:
                if (window->windowModality() == Qt::NonModal) {
                    skipped = QStringLiteral("holds no window back");
                    return;
                }
                w->activateWindow();
                Settle();
                break;
            }
            QWindow *keys = QGuiApplication::focusWindow();
            ASSERT_NE(keys, nullptr) << "no window has the keys";
            reached = true;
            QTest::keyClick(keys, Qt::Key_Return);
            Settle();
        },
        true);
    ui.unexpected.clear();
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
    ASSERT_TRUE(reached) << "the window was not reached";
    EXPECT_EQ(pressed.join(u'|').toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ReturnOnDefault, ::testing::ValuesIn(defaultCases()),
                         [](const ::testing::TestParamInfo<DefaultCase> &info) {
                             QString name = QString::fromLatin1(info.param.window->name) + u'_'
                                 + QLatin1String(kKeysAtNames[int(info.param.keys)]);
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
