// A list's unticked box shows in every palette, a dark one too.

#include "platform/ListBox.h"
#include "support/ShotsFolder.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Weights red, green and blue by 0.299, 0.587 and 0.114 and divides by 255, so black gives 0 and
// white gives 1.0, since the weights sum to 1.
double Lightness(QRgb c)
{
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// Sets the same colours in the Active and Inactive groups only, so Disabled keeps what a default
// QPalette holds; Button takes the window colour and AlternateBase the base colour.
QPalette Palette(const QColor &window, const QColor &base, const QColor &text)
{
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, base);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, text);
    }
    return p;
}

}   // namespace

TEST(ListBoxPalette, AnUntickedBoxStandsOutFromTheListInALightAndADarkPalette)
{
    const struct Case {
        const char *what;
        QPalette palette;
    } cases[] = {
        {"dark", Palette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a), QColor(0xe8, 0xe8, 0xe8))},
        {"light", Palette(QColor(0xef, 0xef, 0xef), Qt::white, Qt::black)},
    };
    ShotsFolder shots;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListBox list;
        list.setPalette(c.palette);
        list.resize(200, 100);
        list.setColumnCount(2);
        list.setColumnWidths(QStringLiteral("30,150"));
        list.setColumnType(0, ListBox::ColumnType::CheckBox);
        list.addRow(QStringList {QString(), QStringLiteral("Rent")});
        list.setCellCheck(0, 0, false);
        list.addRow(QStringList {QString(), QStringLiteral("Ticked")});
        list.setCellCheck(1, 0, true);
        list.show();
        // Lets pending show and paint events run, so the grabs and visualRect below see a laid-out
        // list.
        QApplication::processEvents();
        list.grab().save(shots.filePath(QStringLiteral("coinharbor-list-%1.png").arg(QLatin1String(c.what))));
        // Row 0, column 0 is the unticked box; an empty rectangle means the check column got no
        // width, and nothing could be measured.
        const QRect cell = list.visualRect(list.model()->index(0, 0));
        ASSERT_FALSE(cell.isEmpty());
        const QImage image = list.viewport()->grab(cell).toImage();
        // Every pixel of the cell is compared with Base, and most keeps the largest difference.
        // Dark case: 0x2a gives 42/255 ≈ 0.165, so some pixel must be lighter than about 0.515;
        // light case: white gives 1.0, so some pixel must be below 0.65.
        const double base = Lightness(c.palette.color(QPalette::Base).rgb());
        double most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, std::abs(Lightness(image.pixel(x, y)) - base));
        // The box's edge, as far from the list's colour as a text would be
        // to be read.
        EXPECT_GT(most, 0.35);
    }
}
