#pragma once
// What a screen reader calls a control: the text the screen shows for it.
// A field, popup, list or button is named by the label beside it, never by
// a second copy of the label's text, so the name follows the label. What a
// window tells a screen reader as it happens (Announce) is
// AccessibleAnnouncement.h's.

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace accessible {

// `label` names `control`. The label becomes its buddy: screen readers
// take the label as the control's own ("labelled by"), and Qt reads a
// field's name from it whenever it is asked, so a label whose text changes
// ("Amount:" to "Total:") renames its field. A list or a button, whose name
// Qt takes only from the control itself, is given the label's text.
void LabelFor(QLabel *label, QWidget *control);

// A control the screen names by a caption rather than a label beside it (a
// list by its page's tab): that caption is its name. This desktop's screen
// readers take a popup's name only from the label it is labelled by (its own
// name is the row it shows), so a popup is given a label of its own, never
// shown, that holds the caption.
void NameFor(QWidget *control, const QString &caption);

// A label's text as a name to build on: without the colon that ends it.
QString NameOf(const QLabel *label);

// A group box of choices whose title names its buttons: each button the
// keys reach is read under the title, and the box itself stands back as
// layout, so the title is heard once ("Type: Expense, selected"), not once
// for the box and again for the button.
void TitleForButtons(QGroupBox *box);

// A value the window shows beside its caption ("Result:" and the sentence
// after it): the caption names it, and it is heard as its own text. Tab
// reaches it while it holds one (its text can then be selected by the keys
// too), so a result can be read again; an empty value is passed over, never
// heard as its caption's name.
void ValueFor(QLabel *caption, QLabel *value);
// Shows `text` in a value of ValueFor (or any label) and lets the keys reach
// it while it holds one.
void SetValue(QLabel *value, const QString &text);

// What a screen reader says of `window` as it opens, once, after its title
// (the window's description): the message of a window whose words stand in
// labels the reader does not take for it (an error beside the line it is
// about, a version under the program's name). An announcement in its place
// would have the window said twice.
void TellOnOpening(QWidget *window, const QString &text);

}   // namespace accessible
