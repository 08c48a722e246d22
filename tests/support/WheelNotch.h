#pragma once
// One notch of the mouse wheel, downwards, over the middle of a control, as
// the window system delivers it: spontaneous, so the application gives the
// keys to a control that takes them by the wheel (a sendEvent would mark the
// event as the program's own, and Qt would not), and a control that leaves
// the wheel passes it on to what holds it.

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

inline void WheelNotchOver(QWidget *control)
{
    const QPointF at = QRectF(control->rect()).center();
    QWheelEvent e(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(control, &e);
}
