#pragma once
// What a screen reader is told of a list box: a table of the columns the list
// shows, under their headings. A column a sighted user cannot see is no
// column of it: hidden (width 0: the register's positions, its sort key and
// account number) or past the list's right edge (the register's position in
// narrow mode, the categories' flags, a blank filler). A check-box cell has
// no text of its own (a screen reader says its heading), says whether it is
// ticked and offers the toggle action, which ticks it as Space does. A cell
// of a decimal-aligned column is a figure: a negative one is read with a
// minus where the screen shows parentheses. Qt's own table would list every
// column of the model, hidden or not, and name a check box by the blank its
// cell holds.
//
// A figure box (ListBox::setFigureBox: one cell showing a balance or a
// total) is no table but a field that cannot be edited, named by its label,
// whose text and value are its figure.

#include <QList>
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

// The model's columns the table reads, left to right: those a sighted user
// sees.
QList<int> ListBoxColumns(const ListBox &list);

// A figure as a screen reader is to say it. The screen shows a negative
// figure in parentheses ("($18,000.00)"), which a screen reader that reads
// little punctuation drops, and a debt would be heard as money held: the
// parentheses become a leading minus ("-$18,000.00"). Any other text is
// returned as it stands.
QString SpokenFigure(const QString &shown);

// Tells screen readers that the list's figure box shows another figure,
// where the box has the keys (a box without them is read when it gets
// them).
void TellFigureChanged(ListBox &list);

}   // namespace accessible
