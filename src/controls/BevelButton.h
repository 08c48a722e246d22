#pragma once
// A square button that shows an icon picture and no caption. The icon can be
// moved down inside the button by a number of pixels.

#include <QAbstractButton>
#include <QPixmap>

class BevelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BevelButton(QWidget *parent = nullptr);

    // A null picture shows no icon; the button keeps working.
    void setIconPicture(const QPixmap &picture);
    // A shape whose colour comes from the button's palette as it paints (its
    // text colour, a little softened), so it shows on a light and a dark
    // button alike; only the shape's outline counts.
    void setIconShape(const QPixmap &shape);
    QPixmap iconPicture() const { return m_picture; }
    void setIconVerticalOffset(int pixels);
    int iconVerticalOffset() const { return m_iconDy; }
    void setTextSize(int points);   // the design's points: one pixel each

signals:
    void action();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_picture;
    bool m_shape = false;
    int m_iconDy = 0;
};
