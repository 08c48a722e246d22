// The window side of the menus: handler bindings by item name, dispatch of a
// chosen command, and when the enabling pass (CommandEnablingPass.h) runs.

#include "mainwindow/Coinhrbr.h"

#include "appstate/App.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuBarView.h"
#include "platform/DebugLog.h"
#include "platform/Transit.h"

#include <QApplication>

MenuItem *Coinhrbr::MenuItemNamed(const QString &name) const
{
    return Menu::instance().find(name);
}

void Coinhrbr::AddMenuHandler(const QString &name, std::function<bool()> handler)
{
    m_menuHandlers[name] = std::move(handler);
    RefreshMenus();
}

bool Coinhrbr::HasMenuHandler(const QString &name) const
{
    auto it = m_menuHandlers.find(name);
    return it != m_menuHandlers.end() && bool(it->second);
}

bool Coinhrbr::CommandBound(const QString &name) const
{
    MenuItem *item = MenuItemNamed(name);
    if (item && item->OwnAction)
        return true;
    if (item && item->Kind == MenuItemKind::Quit)
        return true;
    return HasMenuHandler(name) || Menu::instance().hasAppHandler(name);
}

bool Coinhrbr::DispatchMenu(const QString &name)
{
    // A command the user chose: what it opens or saves is waited for.
    const UserWaits waits;
    MenuItem *item = MenuItemNamed(name);
    if (item && item->OwnAction) {
        // Copy: the action may rebuild the very submenu its item stands in.
        const auto action = item->OwnAction;
        return action();
    }
    if (HasMenuHandler(name)) {
        // Copy: the handler may rebind or close the window.
        auto handler = m_menuHandlers[name];
        if (handler())
            return true;
    }
    if (Menu::instance().hasAppHandler(name))
        return Menu::instance().runApp(name);
    if (item && item->Kind == MenuItemKind::Quit) {
        TheApp().QuitApplication();
        return true;
    }
    return false;
}

void Coinhrbr::Event_EnableMenuItems()
{
    if (m_inEnabling || !m_menuView)
        return;
    m_inEnabling = true;
    // Every item that is not auto-enabled starts switched off; the rules
    // then switch on what this document allows.
    std::function<void(MenuItem &)> reset = [&](MenuItem &item) {
        for (int i = 0; i < item.Count(); ++i) {
            MenuItem *c = item.Item(i);
            c->Enabled = c->AutoEnable;
            reset(*c);
        }
    };
    reset(Menu::instance().bar());
    if (handlers.EnableMenuItems)
        handlers.EnableMenuItems(*this);
    m_menuView->sync([this](const QString &name) { return CommandBound(name); });
    m_inEnabling = false;
}

void Coinhrbr::RefreshMenus()
{
    if (!m_menuView)
        return;
    // Only the front window decides what the shared menus offer.
    QWidget *front = QApplication::activeWindow();
    if (front && front != this && qobject_cast<Coinhrbr *>(front))
        return;
    Event_EnableMenuItems();
}
