#pragma once
// What a screen reader is told of a popup menu: its chosen row, as its value
// and as the text it shows (read only), and each of its rows as an item of
// its own (PopupRow), the chosen one selected; after the rows, the list it
// opens (Qt's, which names the popup its parent). Qt's own combo box gives
// this desktop's screen reader neither: it reads the chosen row only from a
// selection the bridge does not offer, so a popup was heard as "Account:
// combo box" whatever it showed, and a row chosen by the arrow keys was not
// heard at all.

#include "screenreader/AccessibleChildCache.h"
#include "screenreader/AccessibleReadOnlyTextInterface.h"

#include <QAccessibleWidget>

class QComboBox;

namespace accessible {

class Popup : public QAccessibleWidget, public ReadOnlyTextInterface {
public:
    // A popup of the program's (PopupMenu), or one of Qt's own windows
    // marked HeardAsPopup.
    explicit Popup(QComboBox *popup);

    // Tells a screen reader the row the popup now shows, as the row taking
    // the keys: the reader says its name. Only while the popup has the keys
    // and its list is closed (an open list tells its own rows as the keys
    // move in it).
    static void tellChosenRow(QComboBox *popup);

    void *interface_cast(QAccessible::InterfaceType t) override;
    // Its name on this desktop is the label it is labelled by; what it
    // holds, the row it shows.
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    int childCount() const override;
    QAccessibleInterface *child(int number) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    // Opening the list, as a click on the popup does.
    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The text it shows: the chosen row.
    QString shownText() const override;
    QRect shownRect() const override { return rect(); }

private:
    QComboBox *popup() const;
    QAccessibleInterface *row(int number) const;
    // The open list's object (Qt's own).
    QAccessibleInterface *list() const;

    mutable ChildCache<int> m_rows;
};

// Makes a popup of Qt's own (a print window's printer, Page Setup's page
// size) read as the program's popups are: the row it shows as its value and
// text, each row an item, a row chosen under the keys told by its name.
// Called as its window is shown (ChooserGuard.h).
void HeardAsPopup(QComboBox *popup);
// Whether `popup` is read as the program's popups are.
bool IsHeardAsPopup(const QComboBox *popup);

}   // namespace accessible
