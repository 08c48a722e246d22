/*
 * Paints a button with no caption: the style's push-button bevel, sunken while pressed and raised
 * otherwise, then one pixmap centred across and placed a set number of pixels down. A picture
 * keeps its own colours, while a shape is recoloured from the palette at each paint. Clicks are
 * passed on as action(), and the icon setters repaint at once.
 */
#include "controls/BevelButton.h"

#include "controls/PaletteInk.h"

#include <QPainter>
#include <QStyleOptionButton>

BevelButton::BevelButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &BevelButton::action);
}

void BevelButton::setIconPicture(const QPixmap &picture)
{
    m_picture = picture;
    // Clearing the flag stops paintEvent from recolouring the new picture as a shape.
    m_shape = false;
    update();
}

void BevelButton::setIconShape(const QPixmap &shape)
{
    m_picture = shape;
    m_shape = true;
    update();
}

void BevelButton::setIconVerticalOffset(int pixels)
{
    m_iconDy = pixels;
    update();
}

void BevelButton::setTextSize(int points)
{
    QFont f = font();
    f.setPixelSize(points);   // the design's points are pixels
    setFont(f);
}

void BevelButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.features = QStyleOptionButton::None;
    if (isDown())
        opt.state |= QStyle::State_Sunken;
    else
        opt.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    if (m_picture.isNull())
        return;
    // The offset moves the icon down from the top; it stays centred across and
    // scaled down, if need be, to fit below the offset.
    const int avail = std::max(1, height() - m_iconDy - 2);
    QPixmap pm = m_picture;
    if (pm.height() > avail || pm.width() > width() - 4)
        pm = pm.scaled(width() - 4, avail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int x = (width() - pm.width()) / 2;
    // The offset is clamped so an icon that fits keeps its bottom inside the button. For example,
    // with a height of 40, a 28-pixel icon and an offset of 10, y is min(10, 12) = 10.
    const int y = std::min(m_iconDy, std::max(0, height() - pm.height()));
    if (m_shape) {
        // SourceIn keeps the pixmap's alpha and replaces its colour. It paints into the local
        // copy, so m_picture stays unchanged.
        QPainter inking(&pm);
        inking.setCompositionMode(QPainter::CompositionMode_SourceIn);
        inking.fillRect(pm.rect(),
                        Between(palette().color(QPalette::Button), palette().color(QPalette::ButtonText), 0.75));
    }
    if (!isEnabled())
        p.setOpacity(0.4);
    p.drawPixmap(x, y, pm);
}
