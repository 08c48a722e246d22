/*
 * Turns a ring of twelve spokes about the widget's centre: a timer, started on show and stopped on
 * hide, advances the step every 80 ms and repaints, and each paint shades every spoke by its
 * distance from that step.
 */
#include "controls/ProgressWheel.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
}

ProgressWheel::ProgressWheel(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::showEvent(QShowEvent *)
{
    m_timer.start();
}
void ProgressWheel::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().windowText().color());
    pen.setWidthF(qMax(1.5, side / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the wheel's step is darkest; the ones behind it fade.
        QColor c = pen.color();
        // With step 3, spoke 2 gets 0.15 + 0.85 × 11/11 = 1.0 and spoke 3 gets 0.15; adding
        // kSpokes keeps the remainder non-negative.
        c.setAlphaF(0.15 + 0.85 * ((i - m_step + kSpokes) % kSpokes) / (kSpokes - 1.0));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(360.0 * i / kSpokes);
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        p.restore();
    }
}
