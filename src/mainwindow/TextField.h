#pragma once
// The field of a text a record keeps (a description, a name, an account
// number): a fixed-position field (controls/FixedControls.h) that takes no
// more than a record may hold (core/TextLimit.h), so a text typed whole is
// saved whole and opens again, and leaves out the characters a record cannot
// keep as they are typed or pasted (core/KeptText.h), so what it shows is
// what is saved. Every window's text field is made here; the
// platform's builder knows nothing of records.

class QLineEdit;
class QWidget;

namespace controls {

QLineEdit *textField(QWidget *parent, int left, int top, int width, int height);

}   // namespace controls
