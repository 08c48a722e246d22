/*
 * Shows the fixed-size About dialog: a painted icon on a canvas, the program's name, its version
 * and a Close button. The version is read from App::LongVersion each time the dialog is shown and
 * told to a screen reader. Closing by button, close box, Escape or done passes through
 * Event_Close, which runs once, guarded by m_closed, and clears the app's AboutDisplayed flag.
 * DrawIcon scales everything from the canvas's shorter side, so the picture keeps its shape at any
 * canvas size.
 */
#include "help/AboutCoinharbor.h"

#include "appstate/App.h"
#include "controls/Canvas.h"
#include "controls/FixedControls.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

AboutCoinharbor::AboutCoinharbor()
{
    setObjectName(QStringLiteral("AboutCoinharbor"));
    // The frame gets a title and a close button only, with no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(310, 366);

    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(89, 36, 128, 127);
    // The lambda captures this; the canvas is a child of the dialog and is destroyed with it, so
    // the capture cannot outlive the dialog.
    Canvas1->onPaint = [this](QPainter &p) { DrawIcon(p, QRectF(Canvas1->rect())); };

    MyText = new QLabel(QStringLiteral("Coinharbor"), this);
    MyText->setObjectName(QStringLiteral("MyText"));
    QFont name = MyText->font();
    // Lucida Grande is tried first, with the label's own family as the fallback where it is not
    // installed.
    name.setFamilies({QStringLiteral("Lucida Grande"), name.family()});
    name.setPixelSize(14);
    name.setBold(true);
    MyText->setFont(name);
    MyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MyText->setGeometry(103, 175, 100, 40);

    // The long version is wider than the layout's 65 points: keep its centre.
    Version = new QLabel(QStringLiteral("Version x.y.z"), this);
    Version->setObjectName(QStringLiteral("Version"));
    // Plain text, so the version string is never read as rich text.
    Version->setTextFormat(Qt::PlainText);
    QFont small = Version->font();
    small.setPixelSize(10);
    Version->setFont(small);
    Version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Centred on x 153, the same centre as the name (103 + 100 / 2) and the canvas (89 + 128 / 2).
    Version->setGeometry(53, 217, 200, 20);

    ClosePB = controls::button(this, QStringLiteral("Close"), 198, 313, 80, 22);
    ClosePB->setObjectName(QStringLiteral("ClosePB"));
    ClosePB->setDefault(true);
    connect(ClosePB, &QPushButton::clicked, this, &AboutCoinharbor::ClosePB_Action);
}

AboutCoinharbor::~AboutCoinharbor() = default;

void AboutCoinharbor::ClosePB_Action()
{
    close();
}

void AboutCoinharbor::Event_Open()
{
    AppDebug(QStringLiteral("AboutCoinharbor.Open"));
    // Set on every show, so the label's placeholder text is never what is seen or heard.
    Version->setText(App::LongVersion());
    // The program and its version, heard as the window opens.
    accessible::TellOnOpening(this, Version->text());
}

void AboutCoinharbor::Event_Close()
{
    // closeEvent and done may both arrive for the same closing; the flag keeps the log and the
    // clearing of AboutDisplayed to one run.
    if (m_closed)
        return;
    m_closed = true;
    App &app = TheApp();
    AppDebug(QStringLiteral("About Coinharbor closed"));
    // The log notes whether the flag was set before it is cleared.
    if (app.AboutDisplayed)
        AppDebug(QStringLiteral("AboutDisplayed set"));
    app.AboutDisplayed = false;
}

void AboutCoinharbor::showEvent(QShowEvent *event)
{
    Event_Open();
    QDialog::showEvent(event);
}

void AboutCoinharbor::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QDialog::closeEvent(event);
}

void AboutCoinharbor::done(int result)
{
    // Escape and the close box end here as well.
    Event_Close();
    QDialog::done(result);
}

void AboutCoinharbor::DrawIcon(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // s is the shorter side and tile a square of that size centred in r: the 128 by 127 canvas
    // gives s 127 and a tile half a pixel in from the left and right edges.
    const qreal s = qMin(r.width(), r.height());
    const QRectF tile(r.center().x() - s / 2, r.center().y() - s / 2, s, s);

    // A green tile, lighter at the top.
    QLinearGradient green(tile.topLeft(), tile.bottomLeft());
    green.setColorAt(0, QColor(0x5c, 0xb8, 0x6a));
    green.setColorAt(1, QColor(0x1f, 0x6e, 0x3a));
    p.setPen(QPen(QColor(0x17, 0x50, 0x2a), s / 64));
    p.setBrush(green);
    // The tile is inset by the pen's width of s / 64 so its outline stays inside the canvas.
    p.drawRoundedRect(tile.adjusted(s / 64, s / 64, -s / 64, -s / 64), s * 0.18, s * 0.18);

    // A gold coin with a rim.
    const QPointF c = tile.center();
    // The coin, boat and waves are all placed in fractions of radius, which is 0.36 of s; for s
    // 127 that is about 45.7 pixels.
    const qreal radius = s * 0.36;
    QRadialGradient gold(c - QPointF(radius / 3, radius / 3), radius * 1.4);
    gold.setColorAt(0, QColor(0xff, 0xe8, 0x8a));
    gold.setColorAt(1, QColor(0xc9, 0x93, 0x1e));
    p.setPen(QPen(QColor(0x8a, 0x62, 0x0c), s / 40));
    p.setBrush(gold);
    p.drawEllipse(c, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xa8, 0x7a, 0x16), s / 96));
    p.drawEllipse(c, radius * 0.86, radius * 0.86);

    // On the coin, a boat under sail on two waves: the harbour.
    QPainterPath sail;
    sail.moveTo(c + QPointF(-radius * 0.05, -radius * 0.62));
    sail.lineTo(c + QPointF(-radius * 0.05, radius * 0.12));
    sail.lineTo(c + QPointF(-radius * 0.5, radius * 0.12));
    sail.closeSubpath();
    sail.moveTo(c + QPointF(radius * 0.05, -radius * 0.5));
    sail.lineTo(c + QPointF(radius * 0.05, radius * 0.12));
    sail.lineTo(c + QPointF(radius * 0.42, radius * 0.12));
    sail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xfb, 0xf2));
    p.drawPath(sail);

    QPainterPath hull;
    hull.moveTo(c + QPointF(-radius * 0.6, radius * 0.2));
    hull.lineTo(c + QPointF(radius * 0.6, radius * 0.2));
    hull.lineTo(c + QPointF(radius * 0.4, radius * 0.38));
    hull.lineTo(c + QPointF(-radius * 0.42, radius * 0.38));
    hull.closeSubpath();
    p.setBrush(QColor(0x6b, 0x3a, 0x1a));
    p.drawPath(hull);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1d, 0x5f, 0x9e), s / 40, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 2; ++row) {
        QPainterPath wave;
        // The second wave lies 0.2 radius lower and is 0.24 radius narrower, with its left end
        // 0.12 radius further in, so both waves share the coin's centre: row 0 spans -0.62 to 0.62
        // radius, row 1 -0.50 to 0.50.
        const qreal y = c.y() + radius * (0.5 + 0.2 * row);
        const qreal left = c.x() - radius * (0.62 - 0.12 * row);
        const qreal width = radius * (1.24 - 0.24 * row);
        wave.moveTo(left, y);
        const int humps = 4;
        for (int i = 0; i < humps; ++i) {
            const qreal x0 = left + width * i / humps;
            const qreal x1 = left + width * (i + 1) / humps;
            // Each hump is a quadratic curve whose control point sits halfway between its ends and
            // 0.1 radius above the line, giving four equal bumps across the wave's width.
            wave.quadTo((x0 + x1) / 2, y - radius * 0.1, x1, y);
        }
        p.drawPath(wave);
    }
    // The painter's pen, brush and render hints go back to the caller's state.
    p.restore();
}
