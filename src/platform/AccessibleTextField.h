#pragma once
// What a screen reader is told of the program's text fields. Qt's own line
// edit object says its text has attribute runs of no length (a run at offset
// 2 starts and ends at 2), and a screen reader that reads a field's text run
// by run, as Orca does with a selection, drops the last character: a Day of
// "10" is heard "1", an amount of "56.90" "56.9". The program's fields have no
// attributes, so their text is one run from its first character to its last;
// everything else is told as Qt's line edit tells it (the name from the label,
// the text, the selection and the cursor, editing by a screen reader).

class QAccessibleInterface;
class QLineEdit;
class QObject;

namespace accessible {

// The accessible object of one of the program's text fields (HeardWhole);
// nullptr for any other object. Made by the program's one factory
// (AccessibleFactories.h).
QAccessibleInterface *TextFieldFor(QObject *object);

// Makes `field` one of the program's text fields for screen readers: its
// text is one run, and the first Tab into it is heard as every later one.
// Called as the field is made, before it has a parent, or for a field of
// Qt's own (a file chooser's name) as its window is shown.
void HeardWhole(QLineEdit *field);

}   // namespace accessible
