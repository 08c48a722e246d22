#include "controls/DisclosureTriangle.h"
#include "controls/PaletteInk.h"

#include <QPainter>
#include <QPainterPath>

DisclosureTriangle::DisclosureTriangle(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_value = !m_value;
        update();
        emit action();
    });
}

void DisclosureTriangle::setFacing(int facing)
{
    m_facing = facing ? 1 : 0;
    update();
}

void DisclosureTriangle::setValue(bool disclosed)
{
    m_value = disclosed;
    update();
}

void DisclosureTriangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    // Facing 0 points right; facing 1 points down; a disclosed triangle turns
    // a quarter on.
    const bool down = (m_facing == 1) != m_value;
    if (down) {
        path.moveTo(r.left(), r.top() + r.height() * 0.2);
        path.lineTo(r.right(), r.top() + r.height() * 0.2);
        path.lineTo(r.center().x(), r.bottom());
    } else {
        path.moveTo(r.left() + r.width() * 0.2, r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left() + r.width() * 0.2, r.bottom());
    }
    path.closeSubpath();
    // The window's text colour, softened towards its background (pressed:
    // less so), so the triangle shows in a light and a dark palette alike.
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor ground = palette().color(QPalette::Window);
    p.fillPath(path, Between(ground, ink, isDown() ? 0.85 : 0.65));
}
