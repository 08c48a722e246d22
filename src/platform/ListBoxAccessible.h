#pragma once
// What a screen reader is told of a list box: a table of the columns the list
// shows, under their headings. A column a sighted user cannot see is no
// column of it: hidden (width 0: the register's positions, its sort key and
// account number) or past the list's right edge (the register's position in
// narrow mode, the categories' flags, a blank filler), and a
// check-box cell is named by its column's heading and says whether it is
// ticked, never its cell text. Qt's own table would list every column of the
// model, hidden or not, and name a check box by the blank its cell holds.

#include <QModelIndex>

class ListBox;
class QAccessibleInterface;
class QObject;
class QString;

namespace accessible {

// The accessible object of a ListBox (QAccessible's factory); nullptr for any
// other object.
QAccessibleInterface *ListBoxFactory(const QString &className, QObject *object);

// The child number under which the table lists the cell at `index`, as the
// view's focus and selection events name it; -1 for a column not shown.
int ListBoxChild(const ListBox &list, const QModelIndex &index);

}   // namespace accessible
