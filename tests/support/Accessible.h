#pragma once
// What a screen reader is told of a control, read through Qt's accessibility
// interface as the desktop's bridge reads it.

#include <QAccessible>
#include <QObject>
#include <QString>

// The control's name; "(none)" where Qt gives no accessible object at all.
inline QString AccessibleName(QObject *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

// The text of the label the control is labelled by (empty: none), as a
// screen reader names a popup by it.
inline QString AccessibleLabel(QObject *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return QStringLiteral("(none)");
    for (const auto &[other, relation] : iface->relations(QAccessible::Label))
        if (other)
            return other->text(QAccessible::Name);
    return QString();
}

// ---------------------------------------------------------------------------
// What a screen reader meets in a window that a sighted user does not: a
// control it can reach with no name to tell, and a list column it reads
// that the screen does not show.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QWidget>

namespace accessible_check {

// The control's object name, or its class and place in its window.
inline QString ControlName(QAccessibleInterface *iface)
{
    QObject *o = iface->object();
    if (o && !o->objectName().isEmpty())
        return o->objectName();
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("(no object)");
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return QStringLiteral("%1 at (%2,%3)").arg(QString::fromLatin1(w->metaObject()->className())).arg(at.x()).arg(at.y());
}

// The name a screen reader says for a control: the label it is labelled by,
// else its own name. A popup's own "name" on this desktop is the row it
// shows, which names nothing: a popup is named only by its label.
inline QString HeardName(QAccessibleInterface *iface)
{
    for (const auto &[other, relation] : iface->relations(QAccessible::Label))
        if (other && !other->text(QAccessible::Name).trimmed().isEmpty())
            return other->text(QAccessible::Name).trimmed();
    if (iface->role() == QAccessible::ComboBox)
        return QString();
    return iface->text(QAccessible::Name).trimmed();
}

// Whether Tab reaches the control (a text that takes the focus only by a
// click, to be selected, is read as text).
inline bool TabReaches(QAccessibleInterface *iface)
{
    auto *w = qobject_cast<QWidget *>(iface->object());
    return iface->state().focusable && w && (w->focusPolicy() & Qt::TabFocus);
}

// The headings of the columns the list draws inside its viewport, left to
// right: not hidden, wider than nothing, and starting before the viewport's
// right edge (the lists never scroll sideways); each as the list says it is
// said where it is cut short ("Freq" said "Frequency").
inline QStringList ColumnsOnScreen(QTableView *list)
{
    QStringList shown;
    const QHeaderView *h = list->horizontalHeader();
    const int right = list->viewport()->width();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int c = h->logicalIndex(visual);
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
            continue;
        const int left = h->sectionViewportPosition(c);
        if (left < right && left + h->sectionSize(c) > 0) {
            const QVariant said = list->model()->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole);
            shown << (said.isValid() ? said : list->model()->headerData(c, Qt::Horizontal)).toString().trimmed();
        }
    }
    return shown;
}

inline QStringList ColumnsRead(QAccessibleTableInterface *table)
{
    QStringList read;
    for (int c = 0; c < table->columnCount(); ++c)
        read << table->columnDescription(c).trimmed();
    return read;
}

inline void Walk(QAccessibleInterface *iface, QStringList &faults, int depth)
{
    if (!iface || depth > 40)
        return;
    const QAccessible::State st = iface->state();
    if (st.invisible)
        return;
    if (TabReaches(iface) && HeardName(iface).isEmpty())
        faults << QStringLiteral("%1 (%2) is reached with no name")
                      .arg(ControlName(iface))
                      .arg(int(iface->role()), 0, 16);
    if (QAccessibleTableInterface *table = iface->tableInterface()) {
        if (auto *list = qobject_cast<QTableView *>(iface->object())) {
            const QStringList read = ColumnsRead(table), shown = ColumnsOnScreen(list);
            if (read != shown)
                faults << QStringLiteral("%1 reads %2 columns [%3] where %4 show [%5]")
                              .arg(ControlName(iface))
                              .arg(read.size())
                              .arg(read.join(QStringLiteral(" | ")))
                              .arg(shown.size())
                              .arg(shown.join(QStringLiteral(" | ")));
        }
        // Its cells are named by what they hold.
        return;
    }
    // A popup's rows and the parts of a composite control are its own.
    if (iface->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), faults, depth + 1);
}

}   // namespace accessible_check

// Every fault of `window`'s accessible tree a screen reader's user would
// meet: each shown control that takes the focus and has no name, each list
// whose accessible table reads other columns than it shows.
inline QStringList ScreenReaderFaults(QWidget *window)
{
    QStringList faults;
    accessible_check::Walk(QAccessible::queryAccessibleInterface(window), faults, 0);
    return faults;
}
