#pragma once
// What a screen reader is told of a figure box (ListBox::setFigureBox: one
// cell showing a balance or a total): no table but a field that cannot be
// edited, named by its label, whose text and value are its figure as a
// screen reader is to say it (SpokenFigure: a minus for the parentheses).

#include "screenreader/AccessibleReadOnlyTextInterface.h"

#include <QAccessibleWidget>

class ListBox;

namespace accessible {

class FigureBox : public QAccessibleWidget, public ReadOnlyTextInterface, public QAccessibleValueInterface {
public:
    explicit FigureBox(ListBox *list);

    // Tells screen readers that the box shows another figure, where the box
    // has the keys (a box without them is read when it gets them).
    static void tellChanged(ListBox &box);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void *interface_cast(QAccessible::InterfaceType t) override;

    // The figure as text.
    QString shownText() const override;
    QRect shownRect() const override { return rect(); }
    // The character of the figure a reader is told that stands where the
    // figure's drawn character nearest the point does; -1 outside the box.
    int offsetAtPoint(const QPoint &point) const override;

    // The figure as a number, as the box's owner handed it
    // (ListBox::showFigure); nothing for a box shown otherwise. A screen
    // reader follows the value to tell a change of it; the box takes none.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

protected:
    // A figure is one word to a reader: wherever the pointer stands in the
    // box, the word under it is the whole figure.
    bool isOneWord() const override { return true; }

private:
    ListBox *list() const;
};

}   // namespace accessible
