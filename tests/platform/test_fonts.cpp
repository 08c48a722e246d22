// The program's faces, and captions that fit whatever face the machine has.
// CTest runs these again with only the DejaVu faces and none of the
// machine's matching rules.

#include "platform/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

TEST(ProgramFonts, MenusAndDialogsShowASansAndTitlesASerif)
{
    QMenu menu;
    const QString menuFace = QFontInfo(menu.font()).family();
    EXPECT_TRUE(menuFace.contains(QStringLiteral("Sans")) || menuFace == SansFamily())
        << menuFace.toStdString();
    EXPECT_FALSE(menuFace.contains(QStringLiteral("Serif"))
                 && !menuFace.contains(QStringLiteral("Sans Serif")))
        << menuFace.toStdString();
    const QString titleFace = QFontInfo(QFont(SerifFamily())).family();
    EXPECT_FALSE(titleFace.contains(QStringLiteral("Math"))) << titleFace.toStdString();
    EXPECT_FALSE(titleFace.contains(QStringLiteral("Sans"))) << titleFace.toStdString();
}

TEST(ProgramFonts, CaptionsShrinkToTheirBoxAndStopBeforeTheirNeighbour)
{
    QWidget window;
    window.resize(300, 100);
    QFont big(SansFamily());
    big.setPixelSize(16);
    auto *label = new QLabel(QStringLiteral("Initial Funds:"), &window);
    label->setFont(big);
    label->setGeometry(10, 10, 200, 20);
    auto *field = new QLineEdit(&window);
    field->setGeometry(80, 10, 100, 22);
    auto *roomy = new QLabel(QStringLiteral("Year"), &window);
    roomy->setFont(big);
    roomy->setGeometry(10, 60, 200, 20);

    const int wide = QFontMetrics(big).horizontalAdvance(label->text());
    ASSERT_GT(wide, 70);   // too wide for the 66 pixels before the field
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(CaptionRoom(label), 80 - 4 - 10);
    EXPECT_LE(CaptionNeed(label), CaptionRoom(label));
    EXPECT_LT(label->font().pixelSize(), 16);
    EXPECT_EQ(roomy->font(), big);   // what fits keeps its font

    // Room again (the field moves away): the caption gets its own font back.
    field->move(250, 10);
    FitCaptions(&window);
    EXPECT_EQ(label->font(), big);
}
