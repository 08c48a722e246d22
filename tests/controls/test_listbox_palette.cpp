// A list's unticked box shows in every palette, a dark one too.

#include "controls/ListBox.h"
#include "support/Palettes.h"
#include "support/ShotsFolder.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

TEST(ListBoxPalette, AnUntickedBoxStandsOutFromTheListInALightAndADarkPalette)
{
    const struct Case {
        const char *what;
        QPalette palette;
    } cases[] = {
        {"dark", DarkPalette()},
        {"light", LightPalette()},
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
        QApplication::processEvents();
        list.grab().save(shots.filePath(QStringLiteral("coinharbor-list-%1.png").arg(QLatin1String(c.what))));
        const QRect cell = list.visualRect(list.model()->index(0, 0));
        ASSERT_FALSE(cell.isEmpty());
        const QImage image = list.viewport()->grab(cell).toImage();
        const double most = Contrast(image, c.palette.color(QPalette::Base));
        // The box's edge, as far from the list's colour as a text would be
        // to be read.
        EXPECT_GT(most, 0.35);
    }
}
