#pragma once
// The common parts of the three small windows of opening (XmlCheck, XmlFile,
// DataWarnW): the caution icon, the question and explanation texts in the
// system and small system font, and the push buttons, each at a fixed place.

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace XmlCheckParts {

// The platform's caution icon in a label named "Canvas1".
QLabel *CautionIcon(QWidget *window, const QRect &r);
// A black, left-aligned, wrapping text; small: the small system font.
QLabel *Text(QWidget *window, const QString &name, const QRect &r, const QString &text, bool small);
// A push button; the default one answers Return.
QPushButton *Button(QWidget *window, const QString &name, const QRect &r, const QString &text,
                    bool isDefault);

}   // namespace XmlCheckParts
