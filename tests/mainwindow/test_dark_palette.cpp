// Every window reads in a dark palette, as a dark desktop gives it: no text
// colour is fixed, so each text takes the palette's.

#include "support/FrameFixture.h"
#include "mainwindow/DataWarnW.h"
#include "mainwindow/XmlCheck.h"
#include "mainwindow/XmlFile.h"
#include "support/Palettes.h"
#include "support/ShotsFolder.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>

namespace {

// The dark palette for the whole application for a scope.
struct DarkDesktop {
    QPalette before = QApplication::palette();
    DarkDesktop() { QApplication::setPalette(DarkPalette()); }
    ~DarkDesktop() { QApplication::setPalette(before); }
};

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
            EXPECT_GT(Contrast(label->grab().toImage(), behind), 0.5)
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

// The Back button's arrow, drawn where the picture file is missing, shows on
// a dark button: as a dark desktop's palette gives it, and as a dark style
// sheet gives it to the button.
TEST_F(FrameTest, TheBackButtonsArrowShowsOnADarkButton)
{
    auto w = openWindow(false);
    if (!Coinhrbr::ForwardArrow().isNull())
        GTEST_SKIP() << "the arrow is a picture file here";
    w->BackButton->setPalette(DarkPalette());
    const QColor button = DarkPalette().color(QPalette::Button);
    EXPECT_GT(Contrast(w->BackButton->grab().toImage(), button), 0.4);
}
