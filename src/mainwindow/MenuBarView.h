#pragma once
// One window's menu bar, built from the one menu model (Menu). The view keeps
// an action per item name, follows the model's enabled flags, rebuilds the
// Select Year submenu from the model and the Window menu from the
// application's window list, and hands every chosen command to the window.

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class MenuItem;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MenuBarView : public QObject {
    Q_OBJECT
public:
    // onCommand(name) runs a chosen item; beforeShow() runs before any menu
    // opens (the enabling pass).
    MenuBarView(QMenuBar *bar, std::function<void(const QString &)> onCommand,
                std::function<void()> beforeShow);

    QMenuBar *bar() const { return m_bar; }
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;   // top-level menus and submenus

    // Brings every action's enabled state and the Select Year submenu in line
    // with the model; isBound(name) says whether a command can run at all.
    void sync(const std::function<bool(const QString &)> &isBound);

    // The texts of the Select Year entries shown now, with their enabled flags.
    QStringList yearTexts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(MenuItem &item, QMenu *into);
    void rebuildYears();
    void fillWindowMenu();
    bool hasEnabledYear() const;

    QMenuBar *m_bar;
    std::function<void(const QString &)> m_onCommand;
    std::function<void()> m_beforeShow;
    std::map<QString, QAction *> m_actions;
    std::map<QString, QMenu *> m_menus;
    // A menu was opened by Alt and its letter, and the Alt key's release has
    // not come yet.
    bool m_altHeld = false;
};
