#pragma once
// The one menu model of the program: File, Transactions, Window and Help with
// every item's name, text, shortcut and enabling mode. Items are found only by
// their names, which are unique in the bar. Every main window shows a menu bar
// built from this model (MenuBarView), so all windows show the same menus.
//
// Enabling: an item with autoEnable set is available whenever it has a
// handler; every other item is switched off before each enabling pass of the
// front window, which then switches on what the document allows.
//
// Two places change at run time: the Window menu (filled from the window list
// of the application object) and the "Select Year ..." submenu (rebuilt by
// each enabling pass, one SelectYear item per year, each with its own action).

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum class MenuItemKind {
    Plain,
    About,         // the platform's About item
    Preferences,   // the platform's Preferences item
    Quit,          // the platform's Quit item: handled by the platform itself
    SelectYear,    // one year of the Select Year submenu (own action)
};

class MenuItem {
public:
    MenuItem(QString name, QString text, QString shortcut, bool autoEnable,
             MenuItemKind kind = MenuItemKind::Plain);

    QString Name;
    QString Text;       // "-" makes a separator
    QString Shortcut;   // "Cmd+S" means Ctrl+S here; empty for none
    bool AutoEnable = false;
    bool Enabled = false;
    MenuItemKind Kind = MenuItemKind::Plain;
    // Items with an action of their own (the year entries) handle their
    // command themselves; everything else is dispatched by name.
    std::function<bool()> OwnAction;

    bool isSeparator() const { return Text == QLatin1String("-"); }
    bool hasChildren() const { return !m_children.empty(); }

    int Count() const { return int(m_children.size()); }
    MenuItem *Item(int index) const;              // nullptr when out of range
    MenuItem *Child(const QString &name) const;   // direct child
    MenuItem *Find(const QString &name);          // this item or below, any depth
    MenuItem *Append(std::unique_ptr<MenuItem> item);
    // Removes the child at index; false (nothing removed) when out of range.
    bool Remove(int index);
    MenuItem *parentItem() const { return m_parent; }

private:
    MenuItem *m_parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> m_children;
};

class Menu : public QObject {
    Q_OBJECT
public:
    // The single instance; the first call builds the four menus.
    static Menu &instance();

    MenuItem &bar() { return m_bar; }
    MenuItem *find(const QString &name) { return m_bar.Find(name); }
    MenuItem *child(const QString &name) const { return m_bar.Child(name); }

    // Every item name of the bar, depth first (menus, items, submenu items).
    QStringList allNames();

    // ---- Application-level bindings (FileNew, FileOpen, FileClose) ----------
    void bindApp(const QString &name, std::function<bool()> handler);
    bool hasAppHandler(const QString &name) const;
    // Runs the application's handler; false when none is bound.
    bool runApp(const QString &name) const;
    void clearAppBindings() { m_app.clear(); }

    // The Select Year submenu or the enabled flags changed: menu bars update.
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    Menu();
    void Untitled1();   // File
    void Untitled2();   // Transactions
    void Untitled3();   // Window
    void Untitled4();   // Help
    MenuItem *add(const QString &menu, const QString &name, const QString &text, const QString &shortcut,
                  bool autoEnable, MenuItemKind kind = MenuItemKind::Plain);

    MenuItem m_bar;
    std::map<QString, std::function<bool()>> m_app;
};
