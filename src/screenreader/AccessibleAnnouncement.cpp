#include "screenreader/AccessibleAnnouncement.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>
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

namespace {

// The window a screen reader hears `window`'s announcements from: the first
// one up its parents that is no dialog to the reader.
QWidget *announcingWindow(QWidget *window)
{
    QWidget *host = window->window();
    while (host->parentWidget()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host);
        if (!iface || iface->role() != QAccessible::Dialog)
            break;
        host = host->parentWidget()->window();
    }
    return host;
}

}   // namespace

void Announce(QWidget *from, const QString &text)
{
    QWidget *const window = announcingWindow(from);
    QWidget *announcer = nullptr;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (Announcement::isAnnouncer(child))
            announcer = child;
    const bool shownBefore = announcer && announcer->isVisible();
    if (!announcer) {
        // Marked before it has a parent, so that its accessible object is
        // made as an announcement's. It has no size: nothing is drawn.
        announcer = new QWidget;
        Announcement::mark(announcer);
        announcer->setObjectName(QStringLiteral("Announcer"));
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setParent(window);
        announcer->setGeometry(0, 0, 0, 0);
    }
    Announcement::setSaid(announcer, text);
    // Showing it the first time tells the reader; after that it is told again.
    if (!announcer->isVisible())
        announcer->show();
    if (shownBefore || !announcer->isVisible()) {
        QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void AnnounceAfterChange(QWidget *window, const QString &text)
{
    // Long enough for a reader to take in the hundred-odd events of a
    // register refilled; short enough to follow the key that made the change.
    constexpr int kAfterBurstMs = 800;
    QTimer::singleShot(kAfterBurstMs, window, [window, text] { Announce(window, text); });
}

void AnnounceValue(const QLabel *caption, const QLabel *value)
{
    Announce(value->window(), caption->text().trimmed() + QLatin1Char(' ') + value->text().trimmed());
}

}   // namespace accessible
