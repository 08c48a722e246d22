/*
 * Builds two auto-repeating arrow buttons that fill the widget's top and bottom halves and pass on
 * their clicks as the up() and down() signals; neither the widget nor the buttons take keyboard
 * focus.
 */
#include "entry/UpDownArrows.h"

#include "screenreader/AccessibleNames.h"

#include <QToolButton>

UpDownArrows::UpDownArrows(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setAutoRepeat(true);
    }
    connect(m_up, &QToolButton::clicked, this, &UpDownArrows::up);
    connect(m_down, &QToolButton::clicked, this, &UpDownArrows::down);
}

void UpDownArrows::resizeEvent(QResizeEvent *)
{
    // An odd height gives the spare pixel to the lower button: height 21 makes the up arrow 10
    // high and the down arrow 11.
    const int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

void UpDownArrows::nameAfter(const QLabel *label)
{
    const QString field = accessible::NameOf(label);
    accessible::NameFor(m_up, field + QStringLiteral(" up"));
    accessible::NameFor(m_down, field + QStringLiteral(" down"));
}
