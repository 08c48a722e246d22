#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>

namespace accessible {

void LabelFor(QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    if (qobject_cast<QAbstractItemView *>(control) || qobject_cast<QAbstractButton *>(control))
        NameFor(control, label->text());
}

void NameFor(QWidget *control, const QString &caption)
{
    control->setAccessibleName(caption);
}

QString NameOf(const QLabel *label)
{
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

}   // namespace accessible
