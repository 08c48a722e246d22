#pragma once
// A part of a control that a screen reader reads as an object of its own (a
// list's cell or heading, a popup's row) but that is no widget: it stands
// under its control's accessible object, which keeps it (ChildCache), has
// no parts of its own, and reads its control whenever asked.

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace accessible {

class Leaf : public QAccessibleInterface {
public:
    explicit Leaf(QWidget *control) : m_control(control) { }

    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }

protected:
    // Null once the control is gone.
    QWidget *control() const { return m_control.data(); }

private:
    QPointer<QWidget> m_control;
};

}   // namespace accessible
