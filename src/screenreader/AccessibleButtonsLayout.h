#pragma once
// A group box that only lays out its buttons (accessible::TitleForButtons):
// the buttons are labelled by its title (Qt's own relation), and the box is
// read as blank space between them, so the title is heard once.

#include <QAccessibleWidget>

class QGroupBox;

namespace accessible {

class ButtonsLayout : public QAccessibleWidget {
public:
    explicit ButtonsLayout(QGroupBox *box);
    QString text(QAccessible::Text t) const override;

    // Makes `box` one; an object Qt made for it before goes.
    static void mark(QGroupBox *box);
    static bool isMarked(const QGroupBox *box);
};

}   // namespace accessible
