#include "controls/GripLine.h"

#include <QMouseEvent>
#include <QPainter>

GripLine::GripLine(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void GripLine::setPoints(int x1, int y1, int x2, int y2)
{
    m_p1 = {x1, y1};
    m_p2 = {x2, y2};
    place();
}

void GripLine::setLineWidth(int w)
{
    m_width = std::max(1, w);
    place();
}

void GripLine::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void GripLine::place()
{
    // A line from (x1, y) drawn m_width thick covers y .. y + width - 1.
    const int left = std::min(m_p1.x(), m_p2.x());
    const int top = std::min(m_p1.y(), m_p2.y());
    const int right = std::max(m_p1.x(), m_p2.x());
    const int bottom = std::max(m_p1.y(), m_p2.y());
    setGeometry(left, top, right - left + m_width, bottom - top + m_width);
    update();
}

QPoint GripLine::lineOrigin() const
{
    return m_p1 - geometry().topLeft();
}

void GripLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPoint a = m_p1 - geometry().topLeft();
    const QPoint b = m_p2 - geometry().topLeft();
    if (a.y() == b.y()) {
        p.fillRect(QRect(std::min(a.x(), b.x()), a.y(), std::abs(b.x() - a.x()) + m_width, m_width), m_color);
    } else if (a.x() == b.x()) {
        p.fillRect(QRect(a.x(), std::min(a.y(), b.y()), m_width, std::abs(b.y() - a.y()) + m_width), m_color);
    } else {
        p.setPen(QPen(m_color, m_width));
        p.drawLine(a, b);
    }
}

void GripLine::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !onMouseDown) {
        event->ignore();
        return;
    }
    const QPoint rel = event->position().toPoint() - lineOrigin();
    m_grab = rel;
    m_dragging = onMouseDown(rel.x(), rel.y());
    event->accept();
}

void GripLine::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !onMouseDrag)
        return;
    // The widget may have moved since the press: measure from where the line
    // is now, less the place inside the line where it was grabbed, so a
    // handler that moves the line by y keeps that place under the mouse.
    const QPoint rel = event->position().toPoint() - lineOrigin();
    onMouseDrag(rel.x(), rel.y() - m_grab.y());
}

void GripLine::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}
