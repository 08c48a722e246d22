#pragma once
// What a screen reader's user meets of a window's results: what the window
// tells the reader to say at once (its announcements, while a ToldToReader
// lives), and the controls the keys reach by Tab.

#include "support/AccessibleEvents.h"

#include <QAccessible>
#include <QList>
#include <QStringList>
#include <QWidget>

// The texts announced since the recorder started (or was cleared), in order.
inline QStringList Announced()
{
    QStringList said;
    for (const ToldToReader::Event &e : std::as_const(ToldToReader::events()))
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            said << e.name;
    return said;
}

// The announcements told from inside a dialog, which a screen reader says
// after the dialog's title and text again (the dialog heard twice).
inline QStringList AnnouncedInsideDialogs()
{
    QStringList said;
    for (const ToldToReader::Event &e : std::as_const(ToldToReader::events())) {
        QAccessibleInterface *about = e.about;
        if (e.type != QAccessible::ObjectShow || e.role != QAccessible::Notification || !about)
            continue;
        for (QAccessibleInterface *up = about->parent(); up; up = up->parent())
            if (up->role() == QAccessible::Dialog)
                said << e.name;
    }
    return said;
}

// The controls of `window` that Tab reaches, in the order it reaches them
// (a round: from `first` where given).
inline QList<QWidget *> TabStops(QWidget *window, QWidget *first = nullptr)
{
    QList<QWidget *> stops;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            stops << w;
    if (const qsizetype at = stops.indexOf(first); at > 0)
        stops = stops.mid(at) + stops.first(at);
    return stops;
}
