// Every window reads in a dark palette, as a dark desktop gives it: no text
// colour is fixed, so each text takes the palette's.

#include "support/FrameFixture.h"
#include "mainwindow/DataWarnW.h"
#include "mainwindow/XmlCheck.h"
#include "mainwindow/XmlFile.h"
#include "support/ShotsFolder.h"

#include <QLabel>
#include <QPalette>
#include <QStyleFactory>

namespace {

// Light text on dark grey, as the dark themes of the desktops give it.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xe8, 0xe8, 0xe8);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    return p;
}

// The dark palette for the whole application for a scope.
struct DarkDesktop {
    QPalette before = QApplication::palette();
    DarkDesktop() { QApplication::setPalette(DarkPalette()); }
    ~DarkDesktop() { QApplication::setPalette(before); }
};

double Lightness(QRgb c)
{
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// How far the lightest or darkest ink of a widget's picture stands from the
// colour behind it (0: nothing drawn that differs; 1: white on black).
double Contrast(QWidget *w, const QColor &behind)
{
    const QImage image = w->grab().toImage();
    double most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, std::abs(Lightness(image.pixel(x, y)) - Lightness(behind.rgb())));
    return most;
}

}   // namespace

// The warning of a newer data file and the questions of an older one: each
// text stands out from its window's dark grey.
TEST(DarkPalette, TheWindowsOfOpeningAFileAreReadable)
{
    DarkDesktop dark;
    ShotsFolder shots;
    XmlCheck check;
    XmlFile older;
    DataWarnW newer;
    for (QWidget *window : std::initializer_list<QWidget *> {&check, &older, &newer}) {
        int texts = 0;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            ++texts;
            const QColor behind = label->palette().color(label->backgroundRole());
            EXPECT_GT(Contrast(label, behind), 0.5)
                << window->objectName().toStdString() << ": \"" << label->text().toStdString() << "\"";
        }
        EXPECT_GE(texts, 2) << window->objectName().toStdString();
        // To be looked at (COINHARBOR_SHOTS).
        window->grab().save(shots.filePath(QStringLiteral("coinharbor-dark-") + window->objectName()
                                           + QStringLiteral(".png")));
    }
}

// No control of these windows, nor of the main window, fixes a colour of
// its own in a style sheet: every text follows the desktop's palette.
TEST_F(FrameTest, NoWindowFixesATextColour)
{
    auto main = openWindow(false);
    XmlCheck check;
    XmlFile older;
    DataWarnW newer;
    for (QWidget *window : std::initializer_list<QWidget *> {main.get(), &check, &older, &newer}) {
        QList<QWidget *> all = window->findChildren<QWidget *>();
        all << window;
        for (QWidget *w : all)
            EXPECT_FALSE(w->styleSheet().contains(QStringLiteral("color"), Qt::CaseInsensitive))
                << window->objectName().toStdString() << " " << w->objectName().toStdString() << ": "
                << w->styleSheet().toStdString();
    }
}
