#pragma once
// What a window tells a screen reader as it happens, wherever the keys stand
// (Announce), and what the window's announcer is to a screen reader: a
// notification, which the desktop's readers speak as soon as it shows, named
// by what it says. The announcer is a child of no size that the screen never
// shows, marked as one before it has a parent so that the object Qt makes
// for it is this one.

#include <QAccessibleWidget>

class QLabel;
class QWidget;

namespace accessible {

// Tells a screen reader `text` now, wherever the keys stand in `window`: a
// result that arrives while the user waits (a check that ended) is heard
// as it appears. Nothing is shown. A dialog's announcement is told from the
// window the dialog belongs to: told from inside a dialog, the desktop's
// screen reader says the dialog's title and text again before it.
void Announce(QWidget *window, const QString &text);
// Announce, once the burst of events the change itself sends a screen reader
// (a list refilled, a popup rebuilt) has had time to reach it: a reader that
// finds many events waiting drops the messages among them unheard. Nothing
// is told once `window` is gone.
void AnnounceAfterChange(QWidget *window, const QString &text);
// Announces a value with its caption ("Result: No inconsistencies found.").
void AnnounceValue(const QLabel *caption, const QLabel *value);

// (What a window says of itself as it opens, after its title, is its
// description: TellOnOpening, AccessibleNames.h.)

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
