#include "mainwindow/XmlCheckParts.h"

#include "controls/FixedControls.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace XmlCheckParts {

QLabel *CautionIcon(QWidget *window, const QRect &r)
{
    auto *icon = new QLabel(window);
    icon->setObjectName(QStringLiteral("Canvas1"));
    icon->setGeometry(r);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setPixmap(window->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(r.size()));
    return icon;
}

QLabel *Text(QWidget *window, const QString &name, const QRect &r, const QString &text, bool small)
{
    auto *label = new QLabel(text, window);
    label->setObjectName(name);
    label->setGeometry(r);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = label->font();
    if (small) {
        f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.85 : 10);
        label->setFont(f);
    }
    // The places were laid out for another platform's fonts: where a text does
    // not fit its box here, it gets a smaller font, and only past a readable
    // size a taller box.
    constexpr qreal smallest = 7.0;
    while (label->heightForWidth(r.width()) > r.height() && f.pointSizeF() - 0.5 >= smallest) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
    }
    const int need = label->heightForWidth(r.width());
    if (need > r.height())
        label->resize(r.width(), need);
    return label;
}

QPushButton *Button(QWidget *window, const QString &name, const QRect &r, const QString &text, bool isDefault)
{
    QPushButton *button = controls::button(window, text, r.x(), r.y(), r.width(), r.height());
    button->setObjectName(name);
    button->setDefault(isDefault);
    return button;
}

}   // namespace XmlCheckParts
