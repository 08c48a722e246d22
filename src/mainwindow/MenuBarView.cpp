#include "mainwindow/MenuBarView.h"

#include "appstate/App.h"
#include "mainwindow/Menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace {
// "Cmd+S" is the primary command modifier with S: Ctrl here. Close is the
// exception: Ctrl+C is Copy on this platform, so Close takes the platform's
// own Close keys (Ctrl+W).
QList<QKeySequence> shortcutsOf(const MenuItem &item)
{
    if (item.Shortcut.isEmpty())
        return {};
    if (item.Name == QLatin1String("FileClose"))
        return QKeySequence::keyBindings(QKeySequence::Close);
    QString t = item.Shortcut;
    t.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return {QKeySequence(t)};
}
// The text of a menu entry as the menu shows it: unchanged, with a mnemonic
// letter not yet `taken` in its menu (the first letter of a word, else any
// letter or digit), and any "&" of the text itself shown as it stands.
QString withMnemonic(const QString &text, QString &taken)
{
    auto free = [&](qsizetype i) { return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower()); };
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
        if (free(i) && (i == 0 || !text[i - 1].isLetterOrNumber()))
            at = i;
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
        if (free(i))
            at = i;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == at)
            shown += QLatin1Char('&');
        shown += text[i];
        if (text[i] == QLatin1Char('&'))
            shown += QLatin1Char('&');
    }
    if (at >= 0)
        taken += text[at].toLower();
    return shown;
}

}   // namespace

MenuBarView::MenuBarView(QMenuBar *bar, std::function<void(const QString &)> onCommand,
                         std::function<void()> beforeShow)
    : QObject(bar), m_bar(bar), m_onCommand(std::move(onCommand)), m_beforeShow(std::move(beforeShow))
{
    m_bar->setNativeMenuBar(false);
    MenuItem &root = Menu::instance().bar();
    for (int i = 0; i < root.Count(); ++i) {
        MenuItem *top = root.Item(i);
        // Each title opens with Alt and its first letter (File, Transactions,
        // Window, Help: no two share one); the title reads as it stands.
        QMenu *m = m_bar->addMenu(QLatin1Char('&') + top->Text);
        m->setObjectName(top->Name);
        m->menuAction()->setObjectName(top->Name);
        m_menus[top->Name] = m;
        m_actions[top->Name] = m->menuAction();
        connect(m, &QMenu::aboutToShow, this, [this, name = top->Name] {
            if (m_beforeShow)
                m_beforeShow();
            if (name == QLatin1String("WindowMenu"))
                fillWindowMenu();
        });
        build(*top, m);
    }
    connect(&TheApp(), &App::windowMenuChanged, this, &MenuBarView::fillWindowMenu);
    fillWindowMenu();
    // The bar's Alt+letter reaches it as a shortcut.
    m_bar->installEventFilter(this);
}

// Under a screen reader Qt hands every key to the reader first and delivers
// it only once the reader has answered, while a shortcut runs at once: a
// reader still busy (with a window that has just closed, say) answers for
// the Alt key after its letter has already opened the menu, and that late
// Alt, reaching the open menu, closes it as a fresh Alt does. An Alt pressed
// while a menu it opened is up, before the Alt key's release has reached a
// control, can only be that late one: it is dropped. The first Alt after
// that release is the user's and closes the menu as ever.
bool MenuBarView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        if (watched == m_bar) {
            const QKeySequence keys = static_cast<QShortcutEvent *>(event)->key();
            const bool withAlt = !keys.isEmpty() && (keys[0].keyboardModifiers() & Qt::AltModifier);
            if (withAlt && !m_altHeld)
                qApp->installEventFilter(this);
            m_altHeld = m_altHeld || withAlt;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Only as it reaches a control: a key the reader still holds has
        // reached the window alone so far.
        if (!m_altHeld || watched == m_bar || !watched->isWidgetType())
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Alt)
            break;
        if (event->type() == QEvent::KeyRelease) {
            m_altHeld = false;
            qApp->removeEventFilter(this);
            break;
        }
        if (qobject_cast<QMenu *>(watched))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarView::build(MenuItem &item, QMenu *into)
{
    QString taken;   // the mnemonic letters of this menu so far
    for (int i = 0; i < item.Count(); ++i) {
        MenuItem *child = item.Item(i);
        if (child->isSeparator()) {
            QAction *sep = into->addSeparator();
            sep->setObjectName(child->Name);
            m_actions[child->Name] = sep;
            continue;
        }
        if (child->hasChildren() || child->Name == QLatin1String("FileSelect")) {
            QMenu *sub = into->addMenu(withMnemonic(child->Text, taken));
            sub->setObjectName(child->Name);
            sub->menuAction()->setObjectName(child->Name);
            m_menus[child->Name] = sub;
            m_actions[child->Name] = sub->menuAction();
            // The year entries are rebuilt by rebuildYears, which clears the
            // submenu: actions registered here by name would dangle.
            if (child->Name != QLatin1String("FileSelect"))
                build(*child, sub);
            continue;
        }
        QAction *a = into->addAction(withMnemonic(child->Text, taken));
        a->setObjectName(child->Name);
        a->setShortcuts(shortcutsOf(*child));
        a->setShortcutContext(Qt::WindowShortcut);
        switch (child->Kind) {
        case MenuItemKind::About:
            a->setMenuRole(QAction::AboutRole);
            break;
        case MenuItemKind::Preferences:
            a->setMenuRole(QAction::PreferencesRole);
            break;
        case MenuItemKind::Quit:
            a->setMenuRole(QAction::QuitRole);
            break;
        default:
            a->setMenuRole(QAction::NoRole);
            break;
        }
        connect(a, &QAction::triggered, this, [this, name = child->Name] {
            if (m_onCommand)
                m_onCommand(name);
        });
        m_actions[child->Name] = a;
    }
}

QAction *MenuBarView::action(const QString &name) const
{
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu *MenuBarView::menu(const QString &name) const
{
    auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

void MenuBarView::sync(const std::function<bool(const QString &)> &isBound)
{
    Menu &model = Menu::instance();
    rebuildYears();
    // Children first: a submenu is available when its own flag is on and one
    // of its entries can be chosen.
    std::function<bool(MenuItem &)> walk = [&](MenuItem &item) -> bool {
        bool anyOn = false;
        for (int i = 0; i < item.Count(); ++i)
            anyOn = walk(*item.Item(i)) || anyOn;
        QAction *a = action(item.Name);
        if (!a || item.isSeparator())
            return false;
        bool on;
        if (item.parentItem() == &model.bar())
            on = true;   // menu titles stay available; their entries carry the state
        else if (item.Name == QLatin1String("FileSelect"))
            on = item.Enabled && hasEnabledYear();
        else if (item.hasChildren())
            on = item.Enabled && anyOn;
        else
            on = item.Enabled && isBound(item.Name);
        a->setEnabled(on);
        return on;
    };
    for (int i = 0; i < model.bar().Count(); ++i)
        walk(*model.bar().Item(i));
}

bool MenuBarView::hasEnabledYear() const
{
    if (QMenu *sub = menu(QStringLiteral("FileSelect")))
        for (QAction *a : sub->actions())
            if (a->isEnabled())
                return true;
    return false;
}

void MenuBarView::rebuildYears()
{
    QMenu *sub = menu(QStringLiteral("FileSelect"));
    MenuItem *select = Menu::instance().find(QStringLiteral("FileSelect"));
    if (!sub || !select)
        return;
    sub->clear();
    for (int i = 0; i < select->Count(); ++i) {
        MenuItem *year = select->Item(i);
        QAction *a = sub->addAction(year->Text);
        a->setObjectName(year->Name);
        a->setEnabled(year->Enabled && bool(year->OwnAction));
        // Look the entry up again when chosen: the submenu may have been
        // rebuilt meanwhile, and a stale entry must do nothing.
        connect(a, &QAction::triggered, this, [this, text = year->Text] {
            MenuItem *sel = Menu::instance().find(QStringLiteral("FileSelect"));
            for (int k = 0; sel && k < sel->Count(); ++k) {
                MenuItem *y = sel->Item(k);
                if (y->Text == text && y->Enabled && y->OwnAction) {
                    // Copy: the action rebuilds this submenu, its own item included.
                    const auto action = y->OwnAction;
                    action();
                    return;
                }
            }
        });
    }
}

QStringList MenuBarView::yearTexts() const
{
    QStringList out;
    if (QMenu *sub = menu(QStringLiteral("FileSelect")))
        for (QAction *a : sub->actions())
            out << a->text();
    return out;
}

void MenuBarView::fillWindowMenu()
{
    if (QMenu *w = menu(QStringLiteral("WindowMenu")))
        TheApp().FillWindowMenu(w);
}
