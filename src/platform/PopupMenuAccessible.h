#pragma once
// What a screen reader is told of a popup menu: its chosen row, as its value
// and as the text it shows, and each of its rows as an item of its own, the
// chosen one selected. Qt's own combo box gives this desktop's screen reader
// neither: it reads the chosen row only from a selection the bridge does not
// offer, so a popup was heard as "Account: combo box" whatever it showed, and
// a row chosen by the arrow keys was not heard at all.

class PopupMenu;
class QAccessibleInterface;
class QObject;
class QString;

namespace accessible {

// The accessible object of a PopupMenu (QAccessible's factory); nullptr for
// any other object.
QAccessibleInterface *PopupMenuFactory(const QString &className, QObject *object);

// Tells a screen reader the row the popup now shows, as the row taking the
// keys: the reader says its name. Only while the popup has the keys and its
// list is closed (an open list tells its own rows as the keys move in it).
void TellChosenRow(PopupMenu *popup);

}   // namespace accessible
