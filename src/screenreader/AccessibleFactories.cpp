/*
 * Holds the one factory Qt asks for our controls' accessible objects, and installs it together
 * with the functions the controls call to reach a screen reader. Factory chooses by the object's
 * class and its marks. It returns at the first test that matches, so the order of the tests
 * decides: a ListBox, a popup-like combo box, a marked group box, an announcer, a plain text edit,
 * a spin box, and then whatever TextFieldFor gives.
 */
#include "screenreader/AccessibleFactories.h"

#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/ScreenReaderTellers.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleButtonsLayout.h"
#include "screenreader/AccessibleFigureBox.h"
#include "screenreader/AccessiblePlainText.h"
#include "screenreader/AccessiblePopup.h"
#include "screenreader/AccessiblePrintWindows.h"
#include "screenreader/AccessibleSpinBox.h"
#include "screenreader/AccessibleTable.h"
#include "screenreader/AccessibleTextField.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

namespace accessible {

namespace {

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    // A list that is a figure box is read as one field, and any other list as a table. The cast
    // gives both branches one type.
    if (auto *list = qobject_cast<ListBox *>(object))
        return list->isFigureBox() ? static_cast<QAccessibleInterface *>(new FigureBox(list)) : new Table(list);
    // Only a PopupMenu, or a combo box that IsHeardAsPopup accepts, is read as a Popup. Other
    // combo boxes fall through to the later tests.
    if (auto *popup = qobject_cast<QComboBox *>(object); popup && (qobject_cast<PopupMenu *>(popup) || IsHeardAsPopup(popup)))
        return new Popup(popup);
    if (auto *box = qobject_cast<QGroupBox *>(object); box && ButtonsLayout::isMarked(box))
        return new ButtonsLayout(box);
    // Any widget can carry the announcer mark, whatever its class.
    if (auto *w = qobject_cast<QWidget *>(object); w && Announcement::isAnnouncer(w))
        return new Announcement(w);
    if (auto *text = qobject_cast<QPlainTextEdit *>(object))
        return new PlainText(text);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(object))
        return new SpinBox(spin);
    // Everything the tests above pass over is TextFieldFor's to answer.
    return TextFieldFor(object);
}

}   // namespace

void InstallFactories()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(Factory);
    // What the controls tell a screen reader is said by the objects here.
    ScreenReaderTellers tellers;
    // Each teller is a static function of the objects here, handed to the controls through one
    // struct.
    tellers.heardWhole = HeardWhole;
    tellers.printWindowShown = HeardAsTheProgramsOwn;
    tellers.popupChosenRow = Popup::tellChosenRow;
    tellers.tableChild = Table::childNumber;
    tellers.figureChanged = FigureBox::tellChanged;
    InstallScreenReaderTellers(tellers);
}

}   // namespace accessible
