#pragma once
// A straight line between two points, with a width and a colour, that also
// reports mouse-down and mouse-drag. The end points are given in the
// coordinates of the widget's parent; the widget covers their bounding box.
// Drag positions are reported relative to the line's current place, so a
// handler that moves the line by the reported y keeps it under the mouse.

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>

class GripLine : public QWidget {
    Q_OBJECT
public:
    explicit GripLine(QWidget *parent = nullptr);

    void setPoints(int x1, int y1, int x2, int y2);
    int x1() const { return m_p1.x(); }
    int y1() const { return m_p1.y(); }
    int x2() const { return m_p2.x(); }
    int y2() const { return m_p2.y(); }
    void setX1(int x) { setPoints(x, m_p1.y(), m_p2.x(), m_p2.y()); }
    void setX2(int x) { setPoints(m_p1.x(), m_p1.y(), x, m_p2.y()); }
    void setY(int y) { setPoints(m_p1.x(), y, m_p2.x(), y); }   // both ends

    void setLineWidth(int w);
    int lineWidth() const { return m_width; }
    void setColor(const QColor &c);
    QColor color() const { return m_color; }

    // MouseDown(x, y): true takes the drag that follows. Unset: no drag.
    std::function<bool(int x, int y)> onMouseDown;
    // MouseDrag(x, y): x from the line's start, y from the line's current
    // place (less the spot inside the line where the press took it).
    std::function<void(int x, int y)> onMouseDrag;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    QPoint lineOrigin() const;   // the line's start in widget coordinates

    QPoint m_p1, m_p2;
    int m_width = 2;
    QColor m_color = QColor(0x7f, 0x7f, 0x7f);
    bool m_dragging = false;
    QPoint m_grab;   // where inside the line the press took it
};
