#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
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

}   // namespace accessible
