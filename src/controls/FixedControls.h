#pragma once
// The builders of fixed-position controls every sheet and small window is laid
// out with: each control is made a child of `parent` at its place in the
// parent's coordinates.

#include <QList>
#include <QString>

class PopupMenu;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace controls {

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height);
// Serif, bold, underlined: the headings of the sheets' blocks.
QLabel *heading(QWidget *parent, const QString &text, int left, int top, int width, int height);
// A horizontal rule two points thick from x1 to x2 at height y.
QFrame *line(QWidget *parent, int x1, int y, int x2);
// A text field. Tab into it selects its text, as Qt's own field does, and a
// screen reader hears it once with the focus ("Day: text. 10 selected.").
QLineEdit *field(QWidget *parent, int left, int top, int width, int height);
// Selects the field's text for typing over without telling a screen reader
// the selection apart from the field: the focus that follows says it (a
// window that opens with its first field's text chosen).
void SelectAllQuietly(QLineEdit *field);
QCheckBox *check(QWidget *parent, const QString &text, int left, int top, int width, int height,
                 const QString &tip = {});
// A popup of a form: the wheel changes it only while it has the keys
// (PopupMenu::setWheelNeedsKeys).
PopupMenu *popup(QWidget *parent, int left, int top, int width, int height);
// A button that Return presses while it has the keys, as Space does, before any shortcut or default sees it;
// from a field or a list Return presses the default the window names (set before it shows), or nothing: no
// button is auto-default. This is the one place Return on a button is decided: every push button is made here.
QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width, int height);
// A line of plain text put under `above`, a fixed text of the window, for
// what that text leaves out (what else the command does, what follows): in
// above's font, from its left edge to the window's right margin. Whatever
// stands below `above` moves down by the note's height and the window grows
// by as much, so the fixed text stays first and nothing is covered.
QLabel *noteBelow(QWidget *window, QWidget *above, const QString &text);
// Escape presses `cancel` while it is shown and enabled: the cancel key of
// the window it stands in, also while a field has the focus.
void cancelKey(QPushButton *cancel);
// Tab goes from each control to the next in `order`.
void keyboardOrder(const QList<QWidget *> &order);

}   // namespace controls
