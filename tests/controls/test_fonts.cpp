// The program's faces, and captions that fit whatever face the machine has.
// CTest runs these again with only the DejaVu faces and none of the
// machine's matching rules.

#include "controls/Fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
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

namespace {

// The widgets of a window whose text is drawn smaller than the window's own
// font, by their class and text.
QStringList DrawnSmaller(QWidget &window)
{
    const int own = QFontInfo(window.font()).pixelSize();
    QStringList out;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (QFontInfo(w->font()).pixelSize() >= own)
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        out << QStringLiteral("%1 \"%2\" at %3 px, not %4").arg(QString::fromLatin1(w->metaObject()->className()), text)
                   .arg(QFontInfo(w->font()).pixelSize()).arg(own);
    }
    return out;
}

}   // namespace

// Qt's own dialogs (the print dialog, page set-up, the file dialog, a message
// box) lay out their captions for their font: shown in the program, every
// caption of theirs keeps it ("Output file:" as large as "Name:").
TEST(ProgramFonts, QtsOwnDialogsKeepTheirFont)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog print(&printer);
    QPageSetupDialog setup(&printer);
    QFileDialog files(nullptr, QStringLiteral("Save As"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Coinharbor"),
                    QStringLiteral("The file could not be saved because the disk is full."),
                    QMessageBox::Ok | QMessageBox::Cancel);
    const std::pair<const char *, QDialog *> dialogs[] = {
        {"print", &print}, {"page set-up", &setup}, {"file", &files}, {"message", &box}};
    for (const auto &[name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        dialog->show();
        QApplication::processEvents();
        // Shown again once it has settled (a window that shows or hides controls).
        QApplication::processEvents();
        EXPECT_EQ(DrawnSmaller(*dialog).join(QLatin1Char('\n')).toStdString(), "");
        dialog->hide();
    }
}
