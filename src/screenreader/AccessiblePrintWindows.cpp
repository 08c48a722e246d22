#include "screenreader/AccessiblePrintWindows.h"

#include "screenreader/AccessibleNames.h"
#include "screenreader/AccessiblePopup.h"
#include "screenreader/AccessibleTextField.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace accessible {

namespace {

// Popups of Qt's print windows that no label names (the units), or whose
// label beside them is not made their buddy: each named as the screen shows.
struct PopupNaming {
    const char *popup;
    const char *label;     // the label beside it, or none
    const char *caption;   // else its name
};
constexpr PopupNaming kPopupNamings[] = {
    {"unitCombo", nullptr, "Units"},
    {"pagesPerSheetCombo", "label_2", nullptr},
    {"pagesPerSheetLayoutCombo", "label", nullptr},
    {"pageSetCombo", "pageSetLabel", nullptr},
};

}   // namespace

void HeardAsTheProgramsOwn(QWidget &window)
{
    for (QLineEdit *field : window.findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
            HeardWhole(field);
    for (QComboBox *popup : window.findChildren<QComboBox *>())
        HeardAsPopup(popup);
    for (const PopupNaming &n : kPopupNamings)
        for (QComboBox *popup : window.findChildren<QComboBox *>(QLatin1String(n.popup))) {
            QWidget *beside = popup->parentWidget();
            auto *label = n.label && beside
                              ? beside->findChild<QLabel *>(QLatin1String(n.label), Qt::FindDirectChildrenOnly)
                              : nullptr;
            if (label && !label->buddy())
                LabelFor(label, popup);
            else if (n.caption && popup->accessibleName().isEmpty())
                NameFor(popup, QString::fromLatin1(n.caption));
        }
}

}   // namespace accessible
