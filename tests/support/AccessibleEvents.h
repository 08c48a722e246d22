#pragma once
// What the desktop's bridge is told while a ToldToReader lives: Qt's
// accessibility is switched on as a screen reader switches it on (headless
// there is no reader to do it, and Qt then sends nothing), and every event
// the program sends is caught here instead of going out.

#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// An accessible object held by its id: nothing once Qt has let it go (a
// closed window's announcer, a cell of a list refilled since), never a
// pointer to what is gone.
class AccessibleRef {
public:
    AccessibleRef(QAccessibleInterface *iface = nullptr) : m_id(iface ? QAccessible::uniqueId(iface) : 0) { }
    QAccessibleInterface *get() const { return m_id ? QAccessible::accessibleInterface(m_id) : nullptr; }
    operator QAccessibleInterface *() const { return get(); }
    QAccessibleInterface *operator->() const { return get(); }

private:
    QAccessible::Id m_id;
};

class ToldToReader {
public:
    struct Event {
        QAccessible::Event type;
        QString name;               // the name of what it is about
        QPointer<QObject> object;   // the control it is about, or the one holding it
        AccessibleRef about;
        QAccessible::Role role;       // what it is about, as it was then
        QAccessible::State changed;   // the states a state change names
        QVariant value;               // a value change's value
    };

    ToldToReader() : m_before(QAccessible::installUpdateHandler(&ToldToReader::record))
    {
        events().clear();
        if (QPlatformAccessibility *a = platform()) {
            m_wasActive = a->isActive();
            a->setActive(true);
        }
    }
    ~ToldToReader()
    {
        if (QPlatformAccessibility *a = platform())
            a->setActive(m_wasActive);
        QAccessible::installUpdateHandler(m_before);
        events().clear();
    }
    ToldToReader(const ToldToReader &) = delete;
    ToldToReader &operator=(const ToldToReader &) = delete;

    static QList<Event> &events()
    {
        static QList<Event> kept;
        return kept;
    }
    static void clear() { events().clear(); }

    // The events of `type` about `control` or one of its parts (a cell), in
    // order.
    static QList<Event> of(QAccessible::Event type, const QObject *control)
    {
        QList<Event> found;
        for (const Event &e : std::as_const(events()))
            if (e.type == type && e.object == control)
                found << e;
        return found;
    }

    // The names of what took the keys, in order.
    static QStringList focused()
    {
        QStringList names;
        for (const Event &e : std::as_const(events()))
            if (e.type == QAccessible::Focus)
                names << e.name;
        return names;
    }
    // The controls that took the keys, in order (a row of a control counts as
    // the control).
    static QList<QObject *> focusedControls()
    {
        QList<QObject *> controls;
        for (const Event &e : std::as_const(events()))
            if (e.type == QAccessible::Focus)
                controls << e.object.data();
        return controls;
    }

    // What a popup (or the list it opens) told beyond a change of its list's
    // rows, each as "type name" (the type in hex): a popup whose choice
    // stays as it was tells nothing.
    static QStringList toldOfPopup(const QComboBox *popup)
    {
        QStringList told;
        for (const Event &e : std::as_const(events()))
            if ((e.object == popup || e.object == popup->view()) && e.type != QAccessible::TableModelChanged)
                told << QStringLiteral("%1 %2").arg(int(e.type), 0, 16).arg(e.name);
        return told;
    }

private:
    static QPlatformAccessibility *platform()
    {
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static void record(QAccessibleEvent *e)
    {
        QAccessibleInterface *about = e->accessibleInterface();
        QObject *object = about ? about->object() : nullptr;
        for (QAccessibleInterface *up = about; !object && up; up = up->parent())
            object = up->object();
        Event told {e->type(), about ? about->text(QAccessible::Name) : QString(), object, about,
                    about ? about->role() : QAccessible::NoRole, {}, {}};
        if (e->type() == QAccessible::StateChanged)
            told.changed = static_cast<QAccessibleStateChangeEvent *>(e)->changedStates();
        if (e->type() == QAccessible::ValueChanged)
            told.value = static_cast<QAccessibleValueChangeEvent *>(e)->value();
        events().append(told);
    }

    QAccessible::UpdateHandler m_before;
    bool m_wasActive = false;
};
