// Builds real main windows in both modes and saves pictures of them, so the
// layout can be looked at; also checks that no caption is wider than its box.

#include "appstate/App.h"
#include "controls/ListBoxDelegate.h"
#include "controls/Placement.h"
#include "core/Money.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/FigureBoxes.h"
#include "support/ShotsFolder.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct AppValues {
    App &app = TheApp();
    int winsize = app.Winsize, centre = app.WinCentre;
    bool wide = app.WideScreen, open = app.OpenWindow;
    ~AppValues()
    {
        app.Winsize = winsize;
        app.WinCentre = centre;
        app.WideScreen = wide;
        app.OpenWindow = open;
        StandInScreen({});
    }
};

std::unique_ptr<Coinhrbr> openWindow(bool wide)
{
    App &app = TheApp();
    app.Winsize = 0;
    app.WinCentre = 0;
    app.WideScreen = wide;
    app.OpenWindow = true;
    StandInScreen({QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)});
    auto w = std::make_unique<Coinhrbr>();
    w->show();
    QApplication::processEvents();
    return w;
}

// The rows of `image` (within columns `left`..`right`) that hold ink: a
// pixel far from `paper`.
QList<int> InkRows(const QImage &image, int left, int right, QColor paper)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x <= std::min(right, image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                    + std::abs(c.blue() - paper.blue())
                > 200) {
                rows << y;
                break;
            }
        }
    return rows;
}

// The application's style for a scope.
struct StyleScope {
    QString before = QApplication::style()->name();
    explicit StyleScope(const QString &key) { QApplication::setStyle(key); }
    ~StyleScope() { QApplication::setStyle(before); }
};

QString shotPath(const QString &name)
{
    return ShotPath(QStringLiteral("coinharbor-") + name + QStringLiteral(".png"));
}

}   // namespace

TEST(FrameScreenshot, WideAndNarrowWindowsArePictured)
{
    AppValues keep;
    for (bool wide : {true, false}) {
        auto w = openWindow(wide);
        const QPixmap shot = w->grab();
        EXPECT_EQ(shot.width(), wide ? 796 : 676);
        const QString name = wide ? QStringLiteral("frame-wide") : QStringLiteral("frame-narrow");
        EXPECT_TRUE(shot.save(shotPath(name)));
        for (int page = 1; page < 4; ++page) {
            w->ViewTabPanel->setValue(page);
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(shotPath(name + QStringLiteral("-page") + QString::number(page))));
        }
        w->MainTabPanel->setValue(1);
        w->ViewTabPanel->setValue(0);
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(shotPath(name + QStringLiteral("-categories"))));
    }
}

// Every static text and button shows its whole caption in the box the
// layout gives it.
TEST(FrameScreenshot, NoCaptionIsCutOff)
{
    AppValues keep;
    for (bool wide : {true, false}) {
        auto w = openWindow(wide);
        for (const QString &name : Coinhrbr::ControlNames()) {
            QWidget *c = w->control(name);
            ASSERT_NE(c, nullptr) << name.toStdString();
            QString text;
            int room = 0;
            if (auto *l = qobject_cast<QLabel *>(c)) {
                text = l->text();
                room = l->contentsRect().width();
            } else if (auto *b = qobject_cast<QPushButton *>(c)) {
                text = b->text();
                room = b->width() - 8;
            } else {
                continue;
            }
            const int need = QFontMetrics(c->font()).horizontalAdvance(text);
            EXPECT_LE(need, room) << name.toStdString() << " \"" << text.toStdString() << "\"";
            // Nor does a left-aligned caption run into the control to its
            // right (a title into its rule line).
            if (auto *l = qobject_cast<QLabel *>(c);
                l && !(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter))) {
                const int end = l->x() + l->contentsRect().left() + need;
                for (QWidget *s : l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    const QRect g = s->geometry();
                    if (s != l && !s->isHidden() && g.left() > l->x() && g.top() < l->geometry().bottom()
                        && g.bottom() > l->y()) {
                        EXPECT_LT(end, g.left())
                            << name.toStdString() << " runs into " << s->objectName().toStdString();
                    }
                }
            }
            // Top-aligned text: the lowest ink lies ascent + bottom of the
            // glyphs below the box's top.
            const QFontMetrics fm(c->font());
            const int ink = fm.ascent() + fm.tightBoundingRect(text).bottom();
            EXPECT_LE(ink, c->height()) << name.toStdString();
        }
    }
}

// Every figure box shows the largest balance whole, in each style the
// machine's Qt has (Fusion, Windows, and the platform's): the text's whole
// height, the commas' tails below the line included, lies inside the box's
// frame, and the box, grown where its style's frame and its face need more
// than the design's 20 points, keeps off its neighbours.
TEST(FrameScreenshot, EveryFigureBoxShowsItsWholeFigureInEveryStyle)
{
    AppValues keep;
    const QString shown = QStringLiteral("($1,099,999,999.98)");
    Money figure;
    figure.ReadValue(QStringLiteral("-1099999999.98"));
    const struct {
        const char *name;
        int page;
    } boxes[] = {{"InitialField", 0}, {"FinalField", 0}, {"BTotalField", 2}, {"MTotalField", 2},
                 {"YTotalField", 2},  {"TotField", 3},   {"AveField", 3},    {"YTDField", 3}};
    const QStringList styles = QStyleFactory::keys();
    ASSERT_TRUE(styles.contains(QStringLiteral("Fusion"))) << styles.join(' ').toStdString();
    ASSERT_TRUE(styles.contains(QStringLiteral("Windows"))) << styles.join(' ').toStdString();
    for (const QString &key : styles) {
        SCOPED_TRACE(key.toStdString());
        StyleScope style(key);
        auto w = openWindow(true);
        for (const auto &b : boxes) {
            SCOPED_TRACE(b.name);
            auto *box = qobject_cast<ListBox *>(w->control(QString::fromLatin1(b.name)));
            ASSERT_NE(box, nullptr);
            w->ViewTabPanel->setValue(b.page);
            box->setColumnAlignment(0, ListBox::Align::Decimal);
            box->setColumnAlignmentOffset(0, 5);
            ShowFigure(box, shown, figure);
            QApplication::processEvents();
            ASSERT_TRUE(box->isVisible());
            // The figure as the box draws it, once more on open paper: the
            // height of its ink.
            // (The room the box gives it: its cell less 2 points each side.)
            QRect room = box->visualRect(box->model()->index(0, 0)).adjusted(2, 0, -2, 0);
            room.setRight(std::min(room.right(), box->viewport()->rect().right() - 2));
            const FigurePlace place = PlaceFigure(box->font(), shown, QStringLiteral("."), room, 5);
            const QFontMetrics fm(place.font);
            QImage paper(fm.horizontalAdvance(shown) + 8, 4 * fm.height(), QImage::Format_RGB32);
            const QColor base = box->palette().color(QPalette::Base);
            paper.fill(base);
            {
                QPainter p(&paper);
                p.setFont(place.font);
                p.setPen(box->palette().color(QPalette::Text));
                p.drawText(4, 2 * fm.height(), shown);
            }
            const QList<int> free = InkRows(paper, 0, paper.width() - 1, base);
            ASSERT_FALSE(free.isEmpty());
            // The box's picture, inside its frame only.
            const QImage shot = box->grab().toImage();
            const QRect inside = box->contentsRect();
            QList<int> drawn = InkRows(shot.copy(inside), 1, inside.width() - 2, base);
            ASSERT_FALSE(drawn.isEmpty());
            EXPECT_EQ(drawn.last() - drawn.first(), free.last() - free.first())
                << "the figure's ink runs " << drawn.first() << ".." << drawn.last() << " in a box "
                << box->height() << " high, frame " << box->frameWidth();
            EXPECT_GT(drawn.first(), 0) << "the figure's top touches the frame";
            EXPECT_LT(drawn.last(), inside.height() - 1) << "the figure's foot touches the frame";
            // Grown about the design's box, within its page, over nothing
            // else shown there.
            const QRect g = box->geometry();
            ASSERT_TRUE(box->designedBox());
            const QRect designed = *box->designedBox();
            EXPECT_LE(std::abs(g.center().y() - designed.center().y()), 1);
            EXPECT_TRUE(box->parentWidget()->rect().contains(g));
            const QRect above(QPoint(g.left(), g.top()), QPoint(g.right(), designed.top() - 1));
            const QRect below(QPoint(g.left(), designed.bottom() + 1), QPoint(g.right(), g.bottom()));
            for (QWidget *other : box->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                for (const QRect &strip : {above, below}) {
                    if (other != box && other->isVisible() && strip.isValid()) {
                        EXPECT_FALSE(other->geometry().intersects(strip))
                            << "over " << other->objectName().toStdString();
                    }
                }
            }
        }
    }
}

// At a scale of 1.25 or 1.5 every figure box keeps the top and foot lines of
// its frame: the window drawn at that scale holds, along each box's top and
// foot, a whole row of device pixels in the colour of the frame's top and
// foot line as the box draws them at one to one.
TEST(FrameScreenshot, EveryFigureBoxKeepsItsFrameAtFractionalScales)
{
    AppValues keep;
    auto w = openWindow(true);
    const struct {
        const char *name;
        int page;
    } boxes[] = {{"InitialField", 0}, {"FinalField", 0}, {"BTotalField", 2}, {"MTotalField", 2},
                 {"YTotalField", 2},  {"TotField", 3},   {"AveField", 3},    {"YTDField", 3}};
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
            < 40;
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        auto *box = qobject_cast<ListBox *>(w->control(QString::fromLatin1(b.name)));
        ASSERT_NE(box, nullptr);
        w->ViewTabPanel->setValue(b.page);
        QApplication::processEvents();
        const QImage plain = box->grab().toImage();
        const QColor topLine = plain.pixelColor(plain.width() / 2, 0);
        const QColor footLine = plain.pixelColor(plain.width() / 2, plain.height() - 1);
        const QRect at(box->mapTo(w.get(), QPoint(0, 0)), box->size());
        for (double ratio : {1.25, 1.5}) {
            SCOPED_TRACE(ratio);
            QImage shot((QSizeF(w->size()) * ratio).toSize(), QImage::Format_RGB32);
            shot.setDevicePixelRatio(ratio);
            w->render(&shot);
            const int left = int(std::ceil(at.left() * ratio)) + 8, right = int((at.right() + 1) * ratio) - 8;
            auto wholeLine = [&](int y, QColor colour) {
                for (int x = left; x <= right; ++x)
                    if (!near(shot.pixelColor(x, y), colour))
                        return false;
                return true;
            };
            // Within a row of where the scale puts them: the window's
            // parts are placed on whole device pixels one inside another.
            auto lineNear = [&](double edge, QColor colour) {
                for (int y = int(std::floor(edge)) - 1; y <= int(std::ceil(edge)) + 1; ++y)
                    if (wholeLine(y, colour))
                        return true;
                return false;
            };
            EXPECT_TRUE(lineNear(at.top() * ratio, topLine))
                << "no top line near device row " << at.top() * ratio;
            EXPECT_TRUE(lineNear((at.bottom() + 1) * ratio - 1, footLine))
                << "no foot line near device row " << (at.bottom() + 1) * ratio - 1;
        }
    }
}
