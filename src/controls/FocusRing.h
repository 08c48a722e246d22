#pragma once
// The ring that shows which control has the keyboard focus, drawn by the
// controls of our own (the lists) where the style's own mark is too faint to
// find at a glance.

#include <QPainter>
#include <QPalette>
#include <QRect>

// A two-pixel frame in the highlight colour just inside `r`.
inline void DrawFocusRing(QPainter &p, const QRect &r, const QPalette &palette)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    p.restore();
}
