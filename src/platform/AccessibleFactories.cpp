/*
 * One factory picks the accessible object Qt makes for a widget. The tests run in a fixed order
 * and the first match wins: list boxes, popups, marked button groups, announcers, plain text
 * edits, spin boxes, and last the text-field factory, whose nullptr leaves Qt to make its own
 * object.
 */
#include "platform/AccessibleFactories.h"

#include "platform/AccessibleAnnouncement.h"
#include "platform/AccessibleButtonsLayout.h"
#include "platform/AccessibleFigureBox.h"
#include "platform/AccessiblePlainText.h"
#include "platform/AccessiblePopup.h"
#include "platform/AccessibleSpinBox.h"
#include "platform/AccessibleTable.h"
#include "platform/AccessibleTextField.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

namespace accessible {

namespace {

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    // The static_cast gives both branches of the conditional one type; a figure box gets
    // FigureBox, any other list gets Table.
    if (auto *list = qobject_cast<ListBox *>(object))
        return list->isFigureBox() ? static_cast<QAccessibleInterface *>(new FigureBox(list)) : new Table(list);
    // A PopupMenu, or a combo box marked to be heard as a popup, gets Popup; any other combo box
    // falls through to the later tests.
    if (auto *popup = qobject_cast<QComboBox *>(object); popup && (qobject_cast<PopupMenu *>(popup) || IsHeardAsPopup(popup)))
        return new Popup(popup);
    if (auto *box = qobject_cast<QGroupBox *>(object); box && ButtonsLayout::isMarked(box))
        return new ButtonsLayout(box);
    // An announcer is a plain QWidget, so it is recognised only by its mark.
    if (auto *w = qobject_cast<QWidget *>(object); w && Announcement::isAnnouncer(w))
        return new Announcement(w);
    if (auto *text = qobject_cast<QPlainTextEdit *>(object))
        return new PlainText(text);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(object))
        return new SpinBox(spin);
    return TextFieldFor(object);
}

}   // namespace

void InstallFactories()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(Factory);
}

}   // namespace accessible
