// A user of an older version starts the program with the folder of year
// files it left in the preferences folder: the program asks to convert, the
// repair and version-warning windows come up, the last year shows, and File
// Save makes "Coinharbor Data.xml", which the next start opens directly.
// Pictures of each window go to COINHARBOR_SHOTS when it is set.

#include "../legacy/LegacyWriter.h"

#include "app/Composition.h"
#include "app/Openers.h"
#include "app/Startup.h"
#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/LegacyWindows.h"
#include "mainwindow/XmlCheck.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

// The window is always grabbed and the grab checked as non-empty, so every run tests that the
// window can paint; only writing the PNG into the folder depends on COINHARBOR_SHOTS being set.
void picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("COINHARBOR_SHOTS");
    if (!window->isVisible())
        window->show();
    Settle();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class LegacyStart : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The hooks skip the splash, fix the screen width at 1280 and send new and open document
        // requests straight to the app's event handlers.
        hooks.Splash = [] {};
        hooks.ScreenWidth = [] { return 1280; };
        hooks.NewDocument = [] { App_Event_NewDocument(); };
        hooks.OpenDocument = [](const QString &path) { App_Event_OpenDocument(path); };
    }

    Coinhrbr *start()
    {
        App_Event_Open({}, hooks);
        Settle();
        // An empty argument list starts from the window list as it is. The EXPECT records a start
        // that made no window, and the guarded cast then returns null so the caller's ASSERT stops
        // the test instead of reading window 0 of an empty list.
        EXPECT_EQ(TheApp().GetWindowCounter(), 1);
        return TheApp().GetWindowCounter() ? qobject_cast<Coinhrbr *>(TheApp().WindowAt(0)) : nullptr;
    }

    StartupHooks hooks;
};

}   // namespace

TEST_F(LegacyStart, AYearFolderIsConvertedShownAndSaved)
{
    const QDir prefs(folders.preferences());
    const QString folder = prefs.filePath(QStringLiteral("Coinharbor Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both years come from SmallYear. 2006 is written through TaggedFile as it is, while 2007 is
    // built by hand from the same body so a Reminder section can follow it and its second entry
    // can carry a kind that names no category.
    Year first = SmallYear(2006, 1);
    Year second = SmallYear(2007, 1);
    second.accounts[0].Initial = Money::fromText(QStringLiteral("2841.51"));
    second.accounts[1].Initial = Money::fromText(QStringLiteral("350.50"));
    second.ledger[1].Kind = 12;   // refers to no category
    Writer w2007;
    // These two header values are the data level that the main window later shows as "Data Level
    // 4.4".
    w2007.header(QStringLiteral("4"), QStringLiteral("4"));
    WriteTaggedBody(w2007, second);
    w2007.tag(QStringLiteral("Reminder")).str(QStringLiteral("x")).close(QStringLiteral("Reminder"));
    w2007.close(QStringLiteral("Coinharbor"));
    ASSERT_TRUE(Writer {TaggedFile(first)}.save(QDir(folder).filePath(QStringLiteral("2006"))));
    ASSERT_TRUE(w2007.save(QDir(folder).filePath(QStringLiteral("2007"))));

    // Three dialog scripts are queued in the order the windows are expected: the convert question,
    // the repair window for the bad kind, then the version warning. Each one checks the dialog's
    // type and returns the result its button click left.
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *check = qobject_cast<XmlCheck *>(d);
        EXPECT_TRUE(check);
        picture(d, QStringLiteral("legacy-xmlcheck"));
        check->YesButton->click();
        return d->result();
    });
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *invalid = qobject_cast<Invalid *>(d);
        EXPECT_TRUE(invalid);
        // The first kind in the menu is chosen for the broken entry; after the reopen the repaired
        // entry is checked as Ledger[2] with Kind 0.
        invalid->KindMenu->setListIndex(0);
        picture(d, QStringLiteral("legacy-invalid"));
        invalid->SaveButton->click();
        return d->result();
    });
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *warning = qobject_cast<VerWarn *>(d);
        EXPECT_TRUE(warning);
        picture(d, QStringLiteral("legacy-verwarn"));
        warning->OKButton->click();
        return d->result();
    });
    Coinhrbr *w = start();
    ASSERT_TRUE(w);
    // Both problems also reach the user as messages, the bad kind first and then the Reminder
    // section.
    EXPECT_EQ(ui.messages,
              (QStringList {QStringLiteral("Invalid kind 12in transaction: Market"),
                            QStringLiteral("Unknown data section :Remind.")}));
    EXPECT_EQ(TitleText(w), QStringLiteral("Coinharbor Data"));
    EXPECT_EQ(w->Year, 2007);
    EXPECT_EQ(w->DataT->text(), QStringLiteral("Data Level 4.4"));
    EXPECT_EQ(w->TransListBox->rowCount(), 4);
    EXPECT_EQ(w->Accounts[1].Final, Money::fromText(QStringLiteral("4683.02")));
    // The converted data has not been written anywhere yet, so the window starts out modified.
    EXPECT_TRUE(w->isWindowModified());
    picture(w, QStringLiteral("legacy-converted"));

    // Menu items are brought up to date before FileSave is dispatched through the menu.
    w->Event_EnableMenuItems();
    ASSERT_TRUE(w->DispatchMenu(QStringLiteral("FileSave")));
    const QString xml = prefs.filePath(QStringLiteral("Coinharbor Data.xml"));
    ASSERT_TRUE(QFile::exists(xml));
    EXPECT_FALSE(w->isWindowModified());
    // Saving writes the XML file beside the year folder and leaves both year files in place.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList {QStringLiteral("2006"), QStringLiteral("2007")}));

    // The next start finds the XML file first and opens it without a question.
    delete w;
    // The window was deleted rather than closed, so the window list is reset and the XML file's
    // lock is cleared by hand before the second start.
    TheApp().ResetWindowList();
    Settle();
    SetLocked(xml, false);
    Coinhrbr *again = start();
    ASSERT_TRUE(again);
    // The reopened document holds both years, the repaired entry and the same final balance that
    // the conversion produced.
    EXPECT_EQ(again->FirstYear, 2006);
    EXPECT_EQ(again->FinalYear, 2007);
    EXPECT_EQ(again->EntryCount, 4);
    EXPECT_EQ(again->Ledger[2].Kind, 0);
    EXPECT_EQ(again->Accounts[1].Final, Money::fromText(QStringLiteral("4683.02")));
}
