/*
 * Builds the modal warning that a data file comes from a newer program version: fixed-size layout
 * with a caution icon, a headline, a wrapped explanation and an OK button whose click accepts the
 * dialog.
 */
#include "mainwindow/DataWarnW.h"

#include "mainwindow/XmlCheckParts.h"

#include <QLabel>
#include <QPushButton>

// CustomizeWindowHint keeps only the listed buttons, so the window gets a title, close and
// minimize boxes but no maximize.
DataWarnW::DataWarnW(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("DataWarnW"));
    setWindowTitle(QStringLiteral("Warning"));
    resize(424, 158);
    setSizeGripEnabled(true);
    Canvas1 = XmlCheckParts::CautionIcon(this, QRect(20, 24, 46, 46));
    SaveText = XmlCheckParts::Text(this, QStringLiteral("SaveText"), QRect(93, 23, 289, 21),
                                   QStringLiteral("Data version is higher than program version"), false);
    Detail = XmlCheckParts::Text(
        this, QStringLiteral("Detail"), QRect(93, 49, 301, 52),
        QStringLiteral(
            "If you change the data and save it, you will lose features of the later program version. "
            "Core financial data will, however, be preserved."),
        true);
    OKButton = XmlCheckParts::Button(this, QStringLiteral("OKButton"), QRect(325, 113, 69, 20),
                                     QStringLiteral("OK"), true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
}

// Closing through the box rejects instead; ReadData ignores the result either way and goes on
// loading.
void DataWarnW::OKButton_Action()
{
    accept();
}
