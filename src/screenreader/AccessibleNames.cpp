/*
 * Sets what screen readers call controls and values. Labels become buddies, lists and buttons get
 * the label's text as their name, combo boxes get a hidden naming label, and a value label is
 * reached by Tab only while it holds text. The functions only set widget properties; Qt reads them
 * whenever it is asked.
 */
#include "screenreader/AccessibleNames.h"

#include "screenreader/AccessibleButtonsLayout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace accessible {

void LabelFor(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    // Only item views and buttons are given the text, and it is a copy: a later change to the
    // label does not rename them.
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
    // Only a combo box that has a parent gets a naming label.
    if (!qobject_cast<QComboBox *>(control) || !parent)
        return;
    QLabel *naming = nullptr;
    // A label made here earlier is found again by its mark and its buddy, so naming twice reuses
    // it instead of adding another.
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == control && l->property(kNamingLabel).toBool())
            naming = l;
    if (!naming) {
        naming = new QLabel(parent);
        naming->setProperty(kNamingLabel, true);
        naming->setTextFormat(Qt::PlainText);
        // Never shown; it only gives the combo box its labelled-by relation.
        naming->hide();
        naming->setBuddy(control);
    }
    naming->setText(caption);
}

QString NameOf(const QLabel *label)
{
    QString name = label->text().trimmed();
    // "Amount: " gives "Amount".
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
    // A text of only blanks counts as empty, so such a value stays out of the Tab order.
    const bool held = !text.trimmed().isEmpty();
    // A selectable text shows where the keys stand in it (its cursor), as a
    // button shows its focus.
    Qt::TextInteractionFlags flags = value->textInteractionFlags() & ~Qt::TextSelectableByKeyboard;
    // Keyboard selection is removed first, so a value that is emptied loses it; the mouse flag is
    // left as it was.
    if (held)
        flags |= Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse;
    value->setTextInteractionFlags(flags);
    value->setFocusPolicy(held ? Qt::StrongFocus : Qt::NoFocus);
}

void TitleForButtons(QGroupBox *box)
{
    ButtonsLayout::mark(box);
}

void TellOnOpening(QWidget *window, const QString &text)
{
    window->setAccessibleDescription(text);
}

}   // namespace accessible
