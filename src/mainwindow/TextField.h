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

// The field of an amount (a transaction's, a split part's, a budget, an
// initial balance, an automatic's), read by the one reader of typed amounts
// (core/TypedAmount.h). Every window's amount field is made here. The
// keypad's decimal key types the decimal symbol of the user's number format,
// whatever character the keyboard layout gives it (a "." on a US keyboard,
// a "," on a German one), as in every spreadsheet: under a comma system
// "1 KP_Decimal 2 5" is 1,25, never 125. The "." and "," of the main rows
// type themselves.
QLineEdit *amountField(QWidget *parent, int left, int top, int width, int height);

}   // namespace controls
