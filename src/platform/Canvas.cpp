/*
 * A widget whose each paint event hands a painter on it to onPaint, when one is set.
 */
#include "platform/Canvas.h"

#include <QPainter>

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);   // erased before each paint
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // With no callback set, only the auto-filled background shows.
    if (onPaint)
        onPaint(p);
}
