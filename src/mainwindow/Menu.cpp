/*
 * Keeps the program's menus as a tree of MenuItem nodes. Each node owns its children through
 * unique_ptr and points back to its parent. Menu is one heap-allocated instance whose constructor
 * adds the File, Transactions, Window and Help menus in that order through add. add finds an
 * item's menu by name, so a menu must exist before its items. Lookups walk the tree by name, depth
 * first. Beside the tree, Menu maps item names to application handlers, which runApp calls inside
 * a UserWaits scope.
 */
#include "mainwindow/Menu.h"

#include "platform/Transit.h"

// Enabled starts equal to AutoEnable, so auto-enabled items begin switched on.
MenuItem::MenuItem(QString name, QString text, QString shortcut, bool autoEnable, MenuItemKind kind)
    : Name(std::move(name)), Text(std::move(text)), Shortcut(std::move(shortcut)), AutoEnable(autoEnable),
      Enabled(autoEnable), Kind(kind)
{ }

MenuItem *MenuItem::Item(int index) const
{
    // Any index outside 0..Count() - 1 gives nullptr rather than touching the vector.
    return index >= 0 && index < Count() ? m_children[index].get() : nullptr;
}

MenuItem *MenuItem::Child(const QString &name) const
{
    // Only direct children are searched; the first match in insertion order wins.
    for (const auto &c : m_children)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

MenuItem *MenuItem::Find(const QString &name)
{
    // Searches pre-order: the item itself first, then each child's whole subtree in insertion
    // order, so the first item met with that name wins.
    if (Name == name)
        return this;
    for (const auto &c : m_children)
        if (MenuItem *found = c->Find(name))
            return found;
    return nullptr;
}

MenuItem *MenuItem::Append(std::unique_ptr<MenuItem> item)
{
    // The returned pointer stays valid across later appends, because the vector holds owning
    // pointers rather than the items. It stays valid until the item is removed.
    item->m_parent = this;
    m_children.push_back(std::move(item));
    return m_children.back().get();
}

bool MenuItem::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    // Erasing destroys the child and its whole subtree, leaving pointers into it dangling. Later
    // children shift down by one index.
    m_children.erase(m_children.begin() + index);
    return true;
}

Menu &Menu::instance()
{
    // The function-local static is initialised on the first call only, which is when the four
    // menus are built.
    static Menu *menu = new Menu;   // lives until the program ends
    return *menu;
}

// The root item is not a menu itself; its children are the bar's menus, added in bar order by the
// four calls.
Menu::Menu() : m_bar(QStringLiteral("Menu"), QString(), QString(), true)
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

MenuItem *Menu::add(const QString &menu, const QString &name, const QString &text, const QString &shortcut,
                    bool autoEnable, MenuItemKind kind)
{
    // An empty menu name adds a top-level menu. Otherwise the menu is looked up at any depth, so
    // submenus work the same way. The looked-up pointer is used directly, so the named menu must
    // already exist.
    MenuItem *parent = menu.isEmpty() ? &m_bar : m_bar.Find(menu);
    return parent->Append(std::make_unique<MenuItem>(name, text, shortcut, autoEnable, kind));
}

void Menu::Untitled1()
{
    const QString f = QStringLiteral("FileMenu");
    add({}, f, QStringLiteral("File"), {}, false);
    add(f, QStringLiteral("FileNew"), QStringLiteral("New ..."), QStringLiteral("Cmd+N"), false);
    add(f, QStringLiteral("FileOpen"), QStringLiteral("Open ..."), QStringLiteral("Cmd+O"), true);
    add(f, QStringLiteral("FileClose"), QStringLiteral("Close"), QStringLiteral("Cmd+C"), false);
    add(f, QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Cmd+S"), false);
    add(f, QStringLiteral("FileSaveAs"), QStringLiteral("Save As ..."), {}, false);
    // Separators still need distinct names, since items are found by name; their Text "-" is what
    // makes them separators.
    add(f, QStringLiteral("UntitledSeparator"), QStringLiteral("-"), {}, true);
    add(f, QStringLiteral("FileBackupTo"), QStringLiteral("Backup to ..."), {}, false);
    add(f, QStringLiteral("FileRestorefrom"), QStringLiteral("Restore from ..."), {}, false);
    add(f, QStringLiteral("UntitledSeparator2"), QStringLiteral("-"), {}, true);
    add(f, QStringLiteral("FilePrinterSettings"), QStringLiteral("Printer Settings"), {}, false);
    add(f, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"), {}, true);
    add(f, QStringLiteral("FileClearYear"), QStringLiteral("Clear Year"), {}, false);
    add(f, QStringLiteral("FileCreateNewYear"), QStringLiteral("Create New Year"), {}, false);
    add(f, QStringLiteral("FileSelect"), QStringLiteral("Select Year ..."), {}, false);
    add(f, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"), {}, true);
    add(f, QStringLiteral("FileImport"), QStringLiteral("Import all ..."), {}, false);
    add(f, QStringLiteral("FileImportQIF"), QStringLiteral("Import QIF Trans"), {}, false);
    add(f, QStringLiteral("FileExport"), QStringLiteral("Export all ..."), {}, false);
    add(f, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"), {}, true);
    // Quit is the only item in this menu with a kind other than Plain.
    add(f, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), true,
        MenuItemKind::Quit);
    // The two submenus, appended once their parents stand in the File menu.
    const QString imp = QStringLiteral("FileImport");
    // These succeed only because FileImport and FileExport were added above.
    add(imp, QStringLiteral("FileImportAcnts"), QStringLiteral("Accounts"), {}, false);
    add(imp, QStringLiteral("FileImportCats"), QStringLiteral("Categories"), {}, false);
    add(imp, QStringLiteral("FileImportTrans"), QStringLiteral("Transactions"), {}, false);
    const QString exp = QStringLiteral("FileExport");
    add(exp, QStringLiteral("FileExportAcnts"), QStringLiteral("Accounts"), {}, false);
    add(exp, QStringLiteral("FileExportCats"), QStringLiteral("Categories"), {}, false);
    add(exp, QStringLiteral("FileExportTrans"), QStringLiteral("Transactions"), {}, false);
}

void Menu::Untitled2()
{
    const QString t = QStringLiteral("UntitledMenu0");
    add({}, t, QStringLiteral("Transactions"), {}, false);
    add(t, QStringLiteral("TransactionsAutomatic"), QStringLiteral("Automatic Transactions"), {}, false);
    add(t, QStringLiteral("TransactionsClear"), QStringLiteral("Clear Transactions"), {}, false);
    add(t, QStringLiteral("DefinesClear"), QStringLiteral("Clear Defines"), {}, false);
    add(t, QStringLiteral("ConsistencyCheck"), QStringLiteral("Consistency Check"), {}, false);
}

void Menu::Untitled3()
{
    // The Window menu is added empty and auto-enabled; its items come from the window list at run
    // time.
    add({}, QStringLiteral("WindowMenu"), QStringLiteral("Window"), {}, true);
}

void Menu::Untitled4()
{
    const QString h = QStringLiteral("Help");
    add({}, h, QStringLiteral("Help"), {}, false);
    add(h, QStringLiteral("HelpIntroduction"), QStringLiteral("Introduction"), {}, true);
    add(h, QStringLiteral("HelpGetS"), QStringLiteral("Getting Started"), {}, false);
    add(h, QStringLiteral("HelpCheckVersion"), QStringLiteral("Check Version"), {}, true);
    // Preferences and About carry platform kinds but, like the other non-auto items, start
    // disabled.
    add(h, QStringLiteral("HelpPreferences"), QStringLiteral("Preferences..."), {}, false,
        MenuItemKind::Preferences);
    add(h, QStringLiteral("AppleAboutCoin"), QStringLiteral("About Coinharbor"), {}, false,
        MenuItemKind::About);
}

QStringList Menu::allNames()
{
    QStringList names;
    // std::function lets the lambda call itself. The order runs FileMenu, FileNew, ...,
    // FileImport, FileImportAcnts, FileImportCats, FileImportTrans, FileImportQIF. The root's own
    // name is left out.
    std::function<void(MenuItem &)> walk = [&](MenuItem &item) {
        for (int i = 0; i < item.Count(); ++i) {
            names << item.Item(i)->Name;
            walk(*item.Item(i));
        }
    };
    walk(m_bar);
    return names;
}

void Menu::bindApp(const QString &name, std::function<bool()> handler)
{
    // Binding a name again replaces its earlier handler.
    m_app[name] = std::move(handler);
}

bool Menu::hasAppHandler(const QString &name) const
{
    auto it = m_app.find(name);
    // A name bound to an empty function counts as unbound.
    return it != m_app.end() && it->second;
}

bool Menu::runApp(const QString &name) const
{
    auto it = m_app.find(name);
    // Returning here, before UserWaits is constructed, means no UserWaits is made when there is no
    // handler.
    if (it == m_app.end() || !it->second)
        return false;
    // A command the user chose: what it opens or saves is waited for.
    const UserWaits waits;
    // UserWaits stays alive until the handler returns, and the handler's result is passed on.
    return it->second();
}
