/*
 * Works out which menu commands a window's document allows and applies them to the one shared menu
 * model, then keeps the Select Year submenu in step with the years the data file holds.
 * Event_EnableMenuItems calls the pass after switching off every item that is not auto-enabled, so
 * the pass only switches items on. The year entries are rebuilt only when the owning window or the
 * year list differs; otherwise only their enabled state changes.
 */
#include "mainwindow/CommandEnablingPass.h"

#include "appstate/App.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "document/CommandEnabling.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/Menu.h"
#include "platform/DebugLog.h"

#include <QPointer>
#include <QTimer>

void RunEnablingPass(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Event:Coinharbor (%1).EnableMenuItems called.").arg(w.Handle()));
    TheApp().GetWindowNo(w.Handle());

    const bool hasXml = w.xmlData != nullptr;
    // A window with no XML data gets an empty year list, so every existing entry is removed.
    const QList<int> years = hasXml ? w.xmlData->YearsHeld() : QList<int>();
    const CommandEnabling r = EnableMenuItems(w, hasXml, years);
    AppDebug(QStringLiteral("Event:EnableMenu (Mul RO=%1, %2, %3)")
                 .arg(w.ReadOnly ? QStringLiteral("True") : QStringLiteral("False"), ModeText(w.FileMode),
                      SourceText(w.Source)));

    for (const QString &name : r.enabled)
        if (MenuItem *item = w.MenuItemNamed(name))
            item->Enabled = true;

    MenuItem *select = w.FileSelect();
    // The entries belong to one window; rebuild them only when the years or
    // the window changed, so an entry is never destroyed while it runs.
    static QPointer<Coinhrbr> entriesOwner;
    // Unchanged means the same owning window and entries whose texts match the years in order:
    // entries "2022","2023" against years {2022, 2023} stay; a third year forces a rebuild.
    bool same = select && entriesOwner == &w && select->Count() == r.years.size();
    for (int i = 0; same && i < r.years.size(); ++i)
        same = select->Item(i)->Text == QString::number(r.years.at(i));
    if (select && same) {
        for (int i = 0; i < select->Count(); ++i)
            select->Item(i)->Enabled = i < r.enabledYearEntries;
        select->Enabled = r.fileSelectEnabled;
    } else if (select) {
        entriesOwner = &w;
        while (select->Count() > 0)
            select->Remove(select->Count() - 1);
        QPointer<Coinhrbr> window(&w);
        for (int i = 0; i < r.years.size(); ++i) {
            const int year = r.years.at(i);
            auto item =
                std::make_unique<MenuItem>(QStringLiteral("SelectYear%1").arg(year), QString::number(year),
                                           QString(), false, MenuItemKind::SelectYear);
            // The window is held through a QPointer, so an entry outliving its window does nothing
            // and still reports the command handled.
            item->OwnAction = [window, year] {
                // A pass that runs during the switch rebuilds these very
                // entries, this one included: work on copies from here on.
                const QPointer<Coinhrbr> win = window;
                const int chosen = year;
                if (!win)
                    return true;
                AppDebug(QStringLiteral("SelectYear.Action called."));
                SelectYear(*win, chosen);
                if (win) {
                    Coinhrbr *w = win.data();
                    // Deferred to the event loop so the refresh runs after this action, and the
                    // pass it triggers, have returned.
                    QTimer::singleShot(0, w, [w] { w->RefreshMenus(); });
                }
                return true;
            };
            item->Enabled = i < r.enabledYearEntries;
            select->Append(std::move(item));
        }
        select->Enabled = r.fileSelectEnabled;
    }
    AppDebug(QStringLiteral("Event:Coinharbor.EnableMenuItems finished."));
}

void BindCommandEnabling(Coinhrbr &w)
{
    w.handlers.EnableMenuItems = [](Coinhrbr &win) { RunEnablingPass(win); };
    // Returning false lets DispatchMenu go on to the application handler and the Quit check.
    w.AddMenuHandler(QStringLiteral("FileSelect"), [] {
        AppDebug(QStringLiteral("Menu item:FileSelect called."));
        return false;
    });
    w.AddMenuHandler(QStringLiteral("YearSelected"), [] {
        AppDebug(QStringLiteral("Menu item:YearSelected called."));
        return true;
    });
}
