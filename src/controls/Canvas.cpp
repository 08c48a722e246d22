/*
 * Leaves its drawing to the onPaint callback, painted over the auto-filled background, then draws
 * the focus ring while it has focus. Focus changes repaint it so the ring appears and goes.
 */
#include "controls/Canvas.h"

#include "controls/FocusRing.h"

#include <QPainter>

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);   // erased before each paint
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p);
    if (hasFocus())
        DrawFocusRing(p, rect(), palette());
}

void Canvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void Canvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
