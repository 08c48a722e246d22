// The one menu model, each window's menu bar built from it, command dispatch
// and the enabling of items that have a handler.

#include "support/FrameFixture.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// One expected menu item: its name in the model, its label ("-" marks a separator), its shortcut
// as the model writes it with Cmd, and whether it turns on by itself once it has a handler.
struct ItemRow {
    const char *name, *text, *shortcut;
    bool autoEnable;
};
// Expected items in the model's order. The first test checks that the model has as many names as
// there are rows, so an item added to the model needs a row here. Later tests also walk this list
// to check each action's enabling.
const ItemRow kItems[] = {
    {"FileMenu", "File", "", false},
    {"FileNew", "New ...", "Cmd+N", false},
    {"FileOpen", "Open ...", "Cmd+O", true},
    {"FileClose", "Close", "Cmd+C", false},
    {"FileSave", "Save", "Cmd+S", false},
    {"FileSaveAs", "Save As ...", "", false},
    {"UntitledSeparator", "-", "", true},
    {"FileBackupTo", "Backup to ...", "", false},
    {"FileRestorefrom", "Restore from ...", "", false},
    {"UntitledSeparator2", "-", "", true},
    {"FilePrinterSettings", "Printer Settings", "", false},
    {"UntitledSeparator1", "-", "", true},
    {"FileClearYear", "Clear Year", "", false},
    {"FileCreateNewYear", "Create New Year", "", false},
    {"FileSelect", "Select Year ...", "", false},
    {"UntitledSeparator0", "-", "", true},
    {"FileImport", "Import all ...", "", false},
    {"FileImportAcnts", "Accounts", "", false},
    {"FileImportCats", "Categories", "", false},
    {"FileImportTrans", "Transactions", "", false},
    {"FileImportQIF", "Import QIF Trans", "", false},
    {"FileExport", "Export all ...", "", false},
    {"FileExportAcnts", "Accounts", "", false},
    {"FileExportCats", "Categories", "", false},
    {"FileExportTrans", "Transactions", "", false},
    {"UntitledSeparator3", "-", "", true},
    {"FileQuit", "Quit", "Cmd+Q", true},
    {"UntitledMenu0", "Transactions", "", false},
    {"TransactionsAutomatic", "Automatic Transactions", "", false},
    {"TransactionsClear", "Clear Transactions", "", false},
    {"DefinesClear", "Clear Defines", "", false},
    {"ConsistencyCheck", "Consistency Check", "", false},
    {"WindowMenu", "Window", "", true},
    {"Help", "Help", "", false},
    {"HelpIntroduction", "Introduction", "", true},
    {"HelpGetS", "Getting Started", "", false},
    {"HelpCheckVersion", "Check Version", "", true},
    {"HelpPreferences", "Preferences...", "", false},
    {"AppleAboutCoin", "About Coinharbor", "", false},
};

// FrameTest that also clears the application bindings of the shared Menu after each test.
// Menu::instance() outlives a test, so a bindApp left behind would enable or run items in the next
// test.
class MenuTest : public FrameTest {
protected:
    void TearDown() override
    {
        Menu::instance().clearAppBindings();
        FrameTest::TearDown();
    }
};
}   // namespace

// Runs without the fixture: the model can be read with no window open.
TEST(MenuModel, EveryItemWithItsTextShortcutAndEnablingMode)
{
    Menu &m = Menu::instance();
    QStringList names;
    for (const ItemRow &r : kItems) {
        names << r.name;
        MenuItem *item = m.find(r.name);
        ASSERT_NE(item, nullptr) << r.name;
        EXPECT_EQ(item->Text, r.text) << r.name;
        EXPECT_EQ(item->Shortcut, r.shortcut) << r.name;
        EXPECT_EQ(item->AutoEnable, r.autoEnable) << r.name;
    }
    // Every row was found above, so equal counts mean the model holds no names beyond these rows.
    EXPECT_EQ(m.allNames().size(), names.size());
    // Menus in order, submenus two levels down, one item per name.
    QStringList tops;
    // bar() holds the top-level menus; Count and Item index them in display order.
    for (int i = 0; i < m.bar().Count(); ++i)
        tops << m.bar().Item(i)->Name;
    EXPECT_EQ(tops, (QStringList {"FileMenu", "UntitledMenu0", "WindowMenu", "Help"}));
    EXPECT_EQ(m.find("FileImportAcnts")->parentItem()->Name, "FileImport");
    EXPECT_EQ(m.find("FileImport")->parentItem()->Name, "FileMenu");
    // Three items are labelled "Transactions", but each name maps to its own item.
    EXPECT_NE(m.find("FileImportTrans"), m.find("FileExportTrans"));
    EXPECT_NE(m.find("FileImportTrans"), m.find("UntitledMenu0"));
    // Select Year starts with no entries; the year entries are appended while the program runs, as
    // the last test but one does.
    EXPECT_EQ(m.find("FileSelect")->Count(), 0);
    EXPECT_EQ(m.find("WindowMenu")->Count(), 0);
    // Quit, Preferences and About carry their own kinds, not the plain item kind.
    EXPECT_EQ(m.find("FileQuit")->Kind, MenuItemKind::Quit);
    EXPECT_EQ(m.find("HelpPreferences")->Kind, MenuItemKind::Preferences);
    EXPECT_EQ(m.find("AppleAboutCoin")->Kind, MenuItemKind::About);
    EXPECT_EQ(&Menu::instance(), &m);
}

TEST_F(MenuTest, EveryWindowShowsTheSameMenusWithCtrlShortcuts)
{
    auto a = openWindow(true);
    auto b = openWindow(true);
    // Both windows build their bars from the one shared model.
    for (Coinhrbr *w : {a.get(), b.get()}) {
        QStringList titles;
        // Each title carries its keyboard mnemonic (Alt and its first letter).
        for (QAction *act : w->menuBar()->actions())
            titles << act->text();
        // The model's Cmd shortcuts appear as Ctrl, and each title gains an "&" before its first
        // letter.
        EXPECT_EQ(titles, (QStringList {"&File", "&Transactions", "&Window", "&Help"}));
        MenuBarView *v = w->menuBarView();
        // Ctrl+C stays Copy: Close takes the platform's Close keys.
        EXPECT_TRUE(v->action("FileClose")->shortcuts().contains(QKeySequence("Ctrl+W")));
        // No action anywhere in the window, in a menu or not, may claim Ctrl+C. The model gives
        // Close Cmd+C, which would otherwise take Copy.
        for (QAction *a : w->findChildren<QAction *>())
            EXPECT_FALSE(a->shortcuts().contains(QKeySequence("Ctrl+C"))) << a->objectName().toStdString();
        EXPECT_EQ(v->action("FileSave")->shortcut(), QKeySequence("Ctrl+S"));
        EXPECT_EQ(v->action("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
        EXPECT_TRUE(v->action("FileSaveAs")->shortcut().isEmpty());
        // Only Accounts, Categories and Transactions sit under Import all; Import QIF Trans is a
        // sibling in the File menu.
        EXPECT_EQ(v->menu("FileImport")->actions().size(), 3);
        // The window's accessor returns the shared model item itself.
        EXPECT_EQ(w->FileImportAcnts(), Menu::instance().find("FileImportAcnts"));
    }
}

// Before anything is bound, only the platform's Quit can be chosen; items
// that are auto-enabled follow once they have handlers, the rest wait for the
// enabling rules.
TEST_F(MenuTest, UnboundCommandsStayDisabled)
{
    auto w = openWindow(true);
    // An enabling pass with no handler bound anywhere.
    w->Event_EnableMenuItems();
    MenuBarView *v = w->menuBarView();
    for (const ItemRow &r : kItems) {
        QAction *a = v->action(r.name);
        ASSERT_NE(a, nullptr) << r.name;
        // Skips separators, the bar and the top-level titles, so only menu entries are checked.
        if (QString(r.text) == "-" || !Menu::instance().find(r.name)->parentItem()
            || Menu::instance().find(r.name)->parentItem() == &Menu::instance().bar())
            continue;
        // Quit is expected on with nothing bound. The other auto-enabled entries, Open,
        // Introduction and Check Version, stay off until they get a handler.
        const bool expect = QString(r.name) == "FileQuit";
        // The two submenu parents and the empty Select Year are checked as off by name.
        if (QString(r.name) == "FileImport" || QString(r.name) == "FileExport"
            || QString(r.name) == "FileSelect")
            EXPECT_FALSE(a->isEnabled()) << r.name;
        else
            EXPECT_EQ(a->isEnabled(), expect) << r.name;
    }
    // An application binding counts like a window handler. Handlers that return false still count:
    // enabling depends on a handler existing, not on what it returns.
    Menu::instance().bindApp("FileOpen", [] { return true; });
    w->AddMenuHandler("HelpIntroduction", [] { return false; });
    w->AddMenuHandler("HelpCheckVersion", [] { return false; });
    // Save is not auto-enabled, so a handler alone leaves it off.
    w->AddMenuHandler("FileSave", [] { return true; });   // bound, but not auto-enabled
    w->Event_EnableMenuItems();
    QStringList on;
    for (const ItemRow &r : kItems)
        if (QString(r.text) != "-" && Menu::instance().find(r.name)->parentItem() != &Menu::instance().bar()
            && v->action(r.name)->isEnabled())
            on << r.name;
    // The list follows kItems' order.
    EXPECT_EQ(on, (QStringList {"FileOpen", "FileQuit", "HelpIntroduction", "HelpCheckVersion"}));
}

TEST_F(MenuTest, EnablingRulesSwitchOnOnlyBoundItems)
{
    auto w = openWindow(true);
    w->AddMenuHandler("FileSave", [] { return true; });
    // The hook runs during the pass and may set Enabled flags. A flag set on an item without a
    // handler is ignored.
    w->handlers.EnableMenuItems = [](Coinhrbr &win) {
        win.FileSave()->Enabled = true;
        win.FileSaveAs()->Enabled = true;   // no handler: stays off
    };
    w->Event_EnableMenuItems();
    EXPECT_TRUE(w->menuBarView()->action("FileSave")->isEnabled());
    EXPECT_FALSE(w->menuBarView()->action("FileSaveAs")->isEnabled());
    // The next pass starts from scratch.
    w->handlers.EnableMenuItems = nullptr;
    w->Event_EnableMenuItems();
    EXPECT_FALSE(w->menuBarView()->action("FileSave")->isEnabled());
}

// A command goes to the window's handler first and to the application's
// when the window has none or its handler declines.
TEST_F(MenuTest, DispatchOrder)
{
    auto w = openWindow(true);
    QStringList ran;
    Menu::instance().bindApp("FileNew", [&] {
        ran << "app:FileNew";
        return true;
    });
    Menu::instance().bindApp("FileClose", [&] {
        ran << "app:FileClose";
        return true;
    });
    w->AddMenuHandler("FileSave", [&] {
        ran << "win:FileSave";
        return true;
    });
    w->AddMenuHandler("FileClose", [&] {
        ran << "win:FileClose";
        return false;
    });
    // Save has only a window handler and New only an application one. Close's window handler
    // returns false, so the application's runs after it. Export is bound nowhere and gives false.
    EXPECT_TRUE(w->DispatchMenu("FileSave"));
    EXPECT_TRUE(w->DispatchMenu("FileNew"));
    EXPECT_TRUE(w->DispatchMenu("FileClose"));
    EXPECT_FALSE(w->DispatchMenu("FileExport"));   // bound nowhere: nothing
    EXPECT_EQ(ran, (QStringList {"win:FileSave", "app:FileNew", "win:FileClose", "app:FileClose"}));
    // Choosing the item of the window's menu bar goes the same way.
    ran.clear();
    // Set by hand because no enabling pass has run here; trigger() on a disabled QAction does
    // nothing.
    w->menuBarView()->action("FileSave")->setEnabled(true);
    w->menuBarView()->action("FileSave")->trigger();
    EXPECT_EQ(ran, QStringList {"win:FileSave"});
}

TEST_F(MenuTest, TwoWindowsEachRunTheirOwnHandler)
{
    auto a = openWindow(true);
    auto b = openWindow(true);
    QStringList ran;
    a->AddMenuHandler("FileSave", [&] {
        ran << "a";
        return true;
    });
    b->AddMenuHandler("FileSave", [&] {
        ran << "b";
        return true;
    });
    b->DispatchMenu("FileSave");
    EXPECT_EQ(ran, QStringList {"b"});
}

TEST_F(MenuTest, BinderRunsForEveryNewWindow)
{
    int bound = 0;
    // The binder is static and runs once in each window's construction. It is reset to nullptr so
    // windows in later tests are not bound.
    Coinhrbr::SetBinder([&](Coinhrbr &w) {
        ++bound;
        w.AddMenuHandler("FileSave", [] { return true; });
    });
    auto a = openWindow(true);
    auto b = openWindow(false);
    Coinhrbr::SetBinder(nullptr);
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(a->HasMenuHandler("FileSave"));
    // Both queries see the handler the binder added.
    EXPECT_TRUE(b->CommandBound("FileSave"));
    EXPECT_FALSE(b->CommandBound("FileSaveAs"));
}

TEST_F(MenuTest, CloseQueryCanKeepTheWindowOpen)
{
    auto w = openWindow(true);
    w->show();
    bool keep = true;
    int closed = 0;
    // Event_CancelClose returning true refuses the close: close() gives false and Event_Close does
    // not run.
    w->handlers.Event_CancelClose = [&] { return keep; };
    w->handlers.Event_Close = [&] { ++closed; };
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(closed, 0);
    keep = false;
    // Once the close is allowed, Event_Close runs exactly once.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(closed, 1);
}

// An entry of the Select Year submenu whose action rebuilds the submenu (as
// every redisplay's enabling pass does) runs to its end.
TEST_F(MenuTest, YearEntryMayRebuildItsOwnSubmenu)
{
    auto w = openWindow(true);
    MenuItem *select = w->FileSelect();
    int ran = 0;
    // A Select Year entry that carries its own action instead of a window handler.
    auto entry = std::make_unique<MenuItem>("SelectYear2006", "2006", "", false, MenuItemKind::SelectYear);
    entry->Enabled = true;
    const QString tail = "still here";
    // The action empties the submenu, destroying the MenuItem that owns this very lambda. Dispatch
    // must keep the action alive until it returns; otherwise reading tail afterwards would touch
    // freed memory.
    entry->OwnAction = [select, &ran, tail] {
        while (select->Count() > 0)
            select->Remove(select->Count() - 1);   // frees this very item
        ran = tail.size();                         // captures must still be alive
        return true;
    };
    // The submenu takes ownership of the entry.
    select->Append(std::move(entry));
    select->Enabled = true;
    // Dispatch finds the entry by name even though it is not one of the fixed items.
    EXPECT_TRUE(w->DispatchMenu("SelectYear2006"));
    EXPECT_EQ(ran, tail.size());
    EXPECT_EQ(select->Count(), 0);
}

// A submenu parent is available only when its own flag is on and one of its
// entries can be chosen.
TEST_F(MenuTest, SubmenusFollowTheirEntries)
{
    auto w = openWindow(true);
    // The hook sets both flags. With no handler on Accounts, the parent stays off despite its own
    // flag.
    w->handlers.EnableMenuItems = [](Coinhrbr &win) {
        win.FileImport()->Enabled = true;
        win.FileImportAcnts()->Enabled = true;
    };
    w->Event_EnableMenuItems();
    EXPECT_FALSE(w->menuBarView()->action("FileImport")->isEnabled());   // nothing bound
    w->AddMenuHandler("FileImportAcnts", [] { return false; });
    w->Event_EnableMenuItems();
    EXPECT_TRUE(w->menuBarView()->action("FileImport")->isEnabled());
    EXPECT_TRUE(w->menuBarView()->action("FileImportAcnts")->isEnabled());
    // Categories has no handler, and Export's flag was never set, so both stay off.
    EXPECT_FALSE(w->menuBarView()->action("FileImportCats")->isEnabled());
    EXPECT_FALSE(w->menuBarView()->action("FileExport")->isEnabled());
    // Top-level titles are not governed by the enabling rules.
    EXPECT_TRUE(w->menuBarView()->action("FileMenu")->isEnabled());   // titles stay available
}
