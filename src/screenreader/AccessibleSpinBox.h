#pragma once
// What a screen reader is told of a spin box of numbers (those of Qt's print
// windows: copies, pages, margins): its name from its label, its figure as
// its value and its number, and its text as a text field of the program's
// tells it (AccessibleTextField.h: one run, each piece by the one search).
// Qt's own spin box object reads its text through Qt's own line edit object,
// whose search never ends at the end of a text: the word at the end of a
// margin's "3.53mm" froze the program in Page Setup.

#include <QAccessibleWidget>

class QAbstractSpinBox;

namespace accessible {

class SpinBox : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinBox(QAbstractSpinBox *spin);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QAbstractSpinBox *spin() const;
};

}   // namespace accessible
