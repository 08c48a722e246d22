#include "platform/AccessibleNames.h"

#include "platform/AccessibleAnnouncement.h"
#include "platform/AccessibleButtonsLayout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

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

void TitleForButtons(QGroupBox *box)
{
    ButtonsLayout::mark(box);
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

void TellOnOpening(QWidget *window, const QString &text)
{
    window->setAccessibleDescription(text);
}

}   // namespace accessible
