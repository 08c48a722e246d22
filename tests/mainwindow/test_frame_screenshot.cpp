// Builds real main windows in both modes and saves pictures of them, so the
// layout can be looked at; also checks that no caption is wider than its box.

#include "appstate/App.h"
#include "controls/Placement.h"
#include "mainwindow/Coinhrbr.h"
#include "support/ShotsFolder.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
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
