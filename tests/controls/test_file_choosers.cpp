// The file choosers the program shows are there to pick a file: none of
// them deletes, renames or moves a file or folder it lists, whatever the
// user presses in it, and one that saves still makes a new folder. Tried on
// the framework's own chooser (the one every desktop without a chooser of
// its own shows), headless.

#include "controls/ChooserGuard.h"
#include "controls/Interaction.h"
#include "support/AccessibleEvents.h"
#include "support/ChooserTrial.h"
#include "support/Settle.h"

#include <QAccessible>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Chooser {
    const char *what;
    std::function<std::unique_ptr<QFileDialog>(const QString &folder)> make;
    bool makesFolders;   // a chooser that saves
    bool listsFiles;
};

const Chooser kChoosers[] = {
    {"open",
     [](const QString &folder) {
         return QtInteraction::makeOpenChooser(QStringLiteral("Open"), folder,
                                               {QStringLiteral("XML data file (*.xml)")}, nullptr);
     },
     false, true},
    {"save",
     [](const QString &folder) {
         return QtInteraction::makeSaveChooser(QStringLiteral("Save As"), folder, QStringLiteral("Copy.xml"),
                                               {}, nullptr, QStringLiteral("Enter a filename"));
     },
     true, true},
    {"folder",
     [](const QString &folder) {
         return QtInteraction::makeFolderChooser(QStringLiteral("Choose Folder"), folder, nullptr);
     },
     false, false},
};

// Each chooser as the program shows it: under the guard main() installs.
class FileChoosers : public ::testing::Test {
protected:
    void SetUp() override { InstallChooserGuard(); }
};

}   // namespace

TEST_F(FileChoosers, NoneDeletesRenamesOrMovesAFolderOrTheLockedDataFile)
{
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        const auto before = books.snapshot();
        QStringList entries {books.folder()};
        if (c.listsFiles)
            entries << books.dataFile();
        for (const QString &entry : entries) {
            SCOPED_TRACE(entry.toStdString());
            auto chooser = c.make(books.path());
            const ChooserTrial trial = TryToChange(*chooser, books.path(), entry);
            EXPECT_EQ(books.snapshot(), before);
            EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.nameFieldOpened);
            EXPECT_EQ(trial.menuOffers.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.takesDrops);
        }
    }
}

TEST_F(FileChoosers, OnlyAChooserThatSavesMakesANewFolderAndNamesIt)
{
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        const std::string before = books.snapshot();
        auto chooser = c.make(books.path());
        TryToChange(*chooser, books.path(), books.folder());
        EXPECT_EQ(MakeNewFolder(*chooser, QStringLiteral("Taxes 2026")), c.makesFolders);
        EXPECT_EQ(books.snapshot(), c.makesFolders ? before + "\nTaxes 2026/" : before);
    }
}

// The framework shows choosers of its own too (the print dialog's "print to
// file"): every file dialog is held to the same once it is shown.
TEST_F(FileChoosers, EveryFileDialogShownIsKeptFromChangingFiles)
{
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
        ChooserFolder books;
        const auto before = books.snapshot();
        QFileDialog chooser(nullptr, QStringLiteral("Print To File ..."));
        chooser.setAcceptMode(mode);
        const ChooserTrial trial = TryToChange(chooser, books.path(), books.folder());
        EXPECT_EQ(books.snapshot(), before) << mode;
        EXPECT_FALSE(trial.nameFieldOpened) << mode;
        EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "") << mode;
    }
}

// A chooser's name field is heard whole, as the program's own fields are:
// its text is one run (Qt's own field says a run at 1 is 1-1, and a reader
// that speaks the selected name run by run dropped its last character),
// though Qt had made the field's object before the chooser was shown. The
// name stays chosen as the chooser chose it.
TEST_F(FileChoosers, EveryChoosersNameFieldIsHeardWholeAndKeepsItsSelection)
{
    ToldToReader reader;   // Qt's accessibility on, as under a screen reader
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        auto chooser = c.make(books.path());
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(QAccessible::queryAccessibleInterface(name), nullptr);
        chooser->show();
        Settle();
        // The name the chooser offers is chosen whole, so what is typed
        // replaces it.
        const QString text = name->text();
        EXPECT_EQ(text, c.makesFolders ? QStringLiteral("Copy.xml") : QString());
        EXPECT_EQ(name->selectedText(), text);
        EXPECT_EQ(name->cursorPosition(), text.size());
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(name);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->textInterface(), nullptr);
        EXPECT_EQ(field->text(QAccessible::Value), text);
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -7, end = -7;
            field->textInterface()->attributes(offset, &start, &end);
            EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("0-%1").arg(text.size())) << offset;
        }
    }
}
