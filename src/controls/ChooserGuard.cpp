#include "controls/ChooserGuard.h"

#include "controls/ScreenReaderTellers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace {

// The dialog's own parts, by the names Qt gives them.
constexpr const char *kChangingActions[] = {"qt_delete_action", "qt_rename_action"};
constexpr const char *kFileViews[] = {"listView", "treeView"};

void KeepFilesAsTheyAre(QFileDialog &chooser)
{
    // A chooser that opens or picks a folder changes nothing at all: its
    // files are read-only to it, which also greys New Folder. One that saves
    // keeps New Folder (its list must stay writable for the new folder to be
    // named), so each way of changing a file is taken from it one by one;
    // the others get the same, so their menus show no greyed Delete.
    if (chooser.acceptMode() != QFileDialog::AcceptSave)
        chooser.setOption(QFileDialog::ReadOnly, true);
    for (const char *name : kChangingActions) {
        if (auto *action = chooser.findChild<QAction *>(QLatin1String(name))) {
            // The context menu enables them again each time it opens; hidden
            // and cut off, they neither show nor do anything.
            action->setVisible(false);
            action->setEnabled(false);
            QObject::disconnect(action, nullptr, &chooser, nullptr);
        }
    }
    const QKeySequence deleteKey(QKeySequence::Delete);
    for (QShortcut *shortcut : chooser.findChildren<QShortcut *>()) {
        if (shortcut->key() == deleteKey || shortcut->keys().contains(deleteKey)) {
            shortcut->setEnabled(false);
            QObject::disconnect(shortcut, nullptr, &chooser, nullptr);
        }
    }
    for (const char *name : kFileViews) {
        if (auto *view = chooser.findChild<QAbstractItemView *>(QLatin1String(name))) {
            // No F2 rename and no drag that moves a file into a folder. The
            // name field of a folder just made opens without a trigger.
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
        }
    }
}

// Qt's print windows: Print, Page Setup and a printer's properties.
constexpr const char *kPrintWindows[] = {"QAbstractPrintDialog", "QPageSetupDialog", "QUnixPrintPropertiesDialog"};

bool IsPrintWindow(const QObject *o)
{
    for (const char *name : kPrintWindows)
        if (o->inherits(name))
            return true;
    return false;
}

class ChooserGuardFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *chooser = qobject_cast<QFileDialog *>(watched)) {
            KeepFilesAsTheyAre(*chooser);
            for (QLineEdit *field : chooser->findChildren<QLineEdit *>())
                TellHeardWhole(field);
        } else if (IsPrintWindow(watched)) {
            TellPrintWindowShown(*static_cast<QWidget *>(watched));
        }
        return false;
    }
};

}   // namespace

void InstallChooserGuard()
{
    static ChooserGuardFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ChooserGuardFilter(qApp);
    qApp->installEventFilter(filter);
}
