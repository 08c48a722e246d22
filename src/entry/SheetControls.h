#pragma once
// The fixed-position controls the transaction sheets are built from: the entry
// sheet and the QIF review window lay out the same transaction block.

#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace sheet {

QLabel *label(QWidget *parent, const QString &text, int l, int t, int w, int h);
// Serif, bold, underlined: the headings of the sheets' blocks.
QLabel *heading(QWidget *parent, const QString &text, int l, int t, int w, int h);
// A horizontal rule two points thick from x1 to x2 at height y.
QFrame *line(QWidget *parent, int x1, int y, int x2);
QLineEdit *field(QWidget *parent, int l, int t, int w, int h);
QCheckBox *check(QWidget *parent, const QString &text, int l, int t, int w, int h, const QString &tip = {});
// A group box "Type:" whose three radio buttons only show a kind. Positions of
// the buttons are given in the sheet's coordinates.
QGroupBox *typeBox(QWidget *parent, int l, int t, QRadioButton **e, QRadioButton **i, QRadioButton **x,
                   int buttonLeft, int buttonTop);

// The help tag of the OK boxes.
QString OkTip();

} // namespace sheet
