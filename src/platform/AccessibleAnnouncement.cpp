/*
 * The announcer's state lives in two dynamic properties on its widget: one marks it as an
 * announcer, the other holds its text. Because text() reads the property on each query, setSaid
 * changes what is spoken without making a new accessible object.
 */
#include "platform/AccessibleAnnouncement.h"

#include <QVariant>
#include <QWidget>

namespace accessible {

namespace {

const char *const kAnnouncer = "accessibleAnnouncer";
const char *const kSaid = "accessibleSaid";

}   // namespace

Announcement::Announcement(QWidget *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) { }

QString Announcement::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? widget()->property(kSaid).toString() : QString();
}

void Announcement::mark(QWidget *w)
{
    w->setProperty(kAnnouncer, true);
}

bool Announcement::isAnnouncer(const QWidget *w)
{
    return w->property(kAnnouncer).toBool();
}

void Announcement::setSaid(QWidget *announcer, const QString &text)
{
    announcer->setProperty(kSaid, text);
}

}   // namespace accessible
