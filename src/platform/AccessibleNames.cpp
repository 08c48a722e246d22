#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace accessible {

void LabelFor(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    if (qobject_cast<QAbstractItemView *>(control) || qobject_cast<QAbstractButton *>(control))
        NameFor(control, label->text());
}

namespace {

const char *const kNamingLabel = "accessibleNamingLabel";

}   // namespace

void NameFor(QWidget *control, const QString &caption)
{
    control->setAccessibleName(caption);
    QWidget *parent = control->parentWidget();
    if (!qobject_cast<QComboBox *>(control) || !parent)
        return;
    QLabel *naming = nullptr;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == control && l->property(kNamingLabel).toBool())
            naming = l;
    if (!naming) {
        naming = new QLabel(parent);
        naming->setProperty(kNamingLabel, true);
        naming->setTextFormat(Qt::PlainText);
        naming->hide();
        naming->setBuddy(control);
    }
    naming->setText(caption);
}

QString NameOf(const QLabel *label)
{
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void ValueFor(QLabel *caption, QLabel *value)
{
    if (caption)
        caption->setBuddy(value);
    SetValue(value, value->text());
}

void SetValue(QLabel *value, const QString &text)
{
    value->setText(text);
    const bool held = !text.trimmed().isEmpty();
    // A selectable text shows where the keys stand in it (its cursor), as a
    // button shows its focus.
    Qt::TextInteractionFlags flags = value->textInteractionFlags() & ~Qt::TextSelectableByKeyboard;
    if (held)
        flags |= Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse;
    value->setTextInteractionFlags(flags);
    value->setFocusPolicy(held ? Qt::StrongFocus : Qt::NoFocus);
}

namespace {

const char *const kAnnouncer = "accessibleAnnouncer";
const char *const kSaid = "accessibleSaid";

// What an announcer is to a screen reader: a notification, which the
// desktop's readers speak as soon as it shows, named by what it says.
class Announcement : public QAccessibleWidget {
public:
    explicit Announcement(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) { }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->property(kSaid).toString() : QString();
    }
};

QAccessibleInterface *AnnouncementFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    return w && w->property(kAnnouncer).toBool() ? new Announcement(w) : nullptr;
}

const char *const kTitleForButtons = "accessibleTitleForButtons";

// A group box that only lays out its buttons: the buttons are labelled by
// its title (Qt's own relation), the box is read as blank space between them.
class ButtonsLayout : public QAccessibleWidget {
public:
    explicit ButtonsLayout(QGroupBox *box) : QAccessibleWidget(box, QAccessible::Whitespace) { }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<QGroupBox *>(widget())->title() : QString();
    }
};

QAccessibleInterface *ButtonsLayoutFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QGroupBox *>(object);
    return box && box->property(kTitleForButtons).toBool() ? new ButtonsLayout(box) : nullptr;
}

}   // namespace

void TitleForButtons(QGroupBox *box)
{
    static const bool installed = (QAccessible::installFactory(ButtonsLayoutFactory), true);
    (void)installed;
    box->setProperty(kTitleForButtons, true);
    // An object Qt made for the box before it was marked goes.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
        made && made->role() != QAccessible::Whitespace)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Announce(QWidget *window, const QString &text)
{
    static const bool installed = (QAccessible::installFactory(AnnouncementFactory), true);
    (void)installed;
    QWidget *announcer = nullptr;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->property(kAnnouncer).toBool())
            announcer = child;
    const bool shownBefore = announcer && announcer->isVisible();
    if (!announcer) {
        // Marked before it has a parent, so that its accessible object is
        // made as an announcement's. It has no size: nothing is drawn.
        announcer = new QWidget;
        announcer->setProperty(kAnnouncer, true);
        announcer->setObjectName(QStringLiteral("Announcer"));
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setParent(window);
        announcer->setGeometry(0, 0, 0, 0);
    }
    announcer->setProperty(kSaid, text);
    // Showing it the first time tells the reader; after that it is told again.
    if (!announcer->isVisible())
        announcer->show();
    if (shownBefore || !announcer->isVisible()) {
        QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void AnnounceValue(const QLabel *caption, const QLabel *value)
{
    Announce(value->window(), caption->text().trimmed() + QLatin1Char(' ') + value->text().trimmed());
}

}   // namespace accessible
