#pragma once
// What a window's announcer (accessible::Announce) is to a screen reader: a
// notification, which the desktop's readers speak as soon as it shows, named
// by what it says. The announcer is a child of no size that the screen never
// shows, marked as one before it has a parent so that the object Qt makes
// for it is this one.

#include <QAccessibleWidget>

namespace accessible {

class Announcement : public QAccessibleWidget {
public:
    explicit Announcement(QWidget *announcer);
    QString text(QAccessible::Text t) const override;

    // Makes `w` an announcer.
    static void mark(QWidget *w);
    static bool isAnnouncer(const QWidget *w);
    // What the announcer says from now on.
    static void setSaid(QWidget *announcer, const QString &text);
};

}   // namespace accessible
