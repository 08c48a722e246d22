#pragma once
// What a screen reader calls a control: the text the screen shows for it.
// A field, popup, list or button is named by the label beside it, never by
// a second copy of the label's text, so the name follows the label.

#include <QString>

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

}   // namespace accessible
