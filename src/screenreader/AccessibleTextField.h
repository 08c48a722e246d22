#pragma once
// What a screen reader is told of the program's text fields: Qt's own line
// edit object (QAccessibleLineEdit, in simplewidgets.cpp of Qt 6.4.2, the Qt
// this program is built on) restated, since Qt does not export that class
// and it cannot be subclassed. It is restated for what Qt's tells wrong.
// Qt's says its text has attribute runs of no length (a run at offset 2
// starts and ends at 2), and a screen reader that reads a field's text run
// by run, as Orca does with a selection, drops the last character: a Day of
// "10" is heard "1", an amount of "56.90" "56.9". The program's fields have
// no attributes, so their text is one run from its first character to its
// last. The pieces a reader asks for (the word at the cursor) are the
// program's one search (TextPieces), where Qt's never ends at the end of a
// text. And a new field tells its cursor once (HeardWhole, below).
// Everything else is told as Qt's line edit tells it (the name from the
// label, the text, the selection and the cursor, editing by a screen
// reader).
//
// The copy can go when Qt's own field answers a run over its text: Qt 6.12's
// still answers runs of no length, and the test
// TextFieldAccessible.QtsOwnFieldStillAnswersRunsOfNoLength fails the day it
// does not; its pieces must then come from a search that ends (the walk of
// every window's text objects in tests/e2e/test_pictures.cpp asks them).
// Until then this copy follows 6.4.2 where later Qt's moved on: 6.12 reads a
// password field's displayText() (its mask characters), where this copy
// counts its characters out as '*'.

class QAccessibleInterface;
class QLineEdit;
class QObject;

namespace accessible {

// The accessible object of one of the program's text fields (HeardWhole);
// nullptr for any other object. Made by the program's one factory
// (AccessibleFactories.h).
QAccessibleInterface *TextFieldFor(QObject *object);
// The object of `field`, made one of the program's text fields: for a
// field that is part of another control (a spin box's), whose object tells
// its text through it.
QAccessibleInterface *TextFieldOf(QLineEdit *field);

// Makes `field` one of the program's text fields for screen readers: its
// text is one run, and the first Tab into a field being made is heard as
// every later one. Called as the field is made, before it has a parent, or
// for a field of Qt's own (a file chooser's name) as its window is shown.
void HeardWhole(QLineEdit *field);

}   // namespace accessible
