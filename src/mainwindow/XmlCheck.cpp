/*
 * Asks whether a legacy file should be imported, records the answer and logs each showing. The
 * constructor lays out a caution icon, two texts and two buttons at fixed places through
 * XmlCheckParts. Each button stores its Reply in Button and closes the dialog, so the caller reads
 * Button once the dialog returns. Initialise must run after Parent is set.
 */
#include "mainwindow/XmlCheck.h"

#include "mainwindow/Coinhrbr.h"
#include "mainwindow/XmlCheckParts.h"
#include "platform/DebugLog.h"

#include <QLabel>
#include <QPushButton>

// These flags leave a title bar with no close or other frame buttons.
XmlCheck::XmlCheck(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("XmlCheck"));
    setWindowTitle(QStringLiteral("Coinharbor"));
    // The fixed size keeps the absolute rectangles below inside the 405 by 157 window.
    setFixedSize(405, 157);
    Canvas1 = XmlCheckParts::CautionIcon(this, QRect(13, 14, 46, 46));
    SaveText =
        XmlCheckParts::Text(this, QStringLiteral("SaveText"), QRect(86, 13, 299, 21),
                            QStringLiteral("Do you wish to import this pre-Version 5 file format?"), false);
    SaveExplanation = XmlCheckParts::Text(
        this, QStringLiteral("SaveExplanation"), QRect(86, 39, 278, 53),
        QStringLiteral("If you select Yes and you save this file, the new file format will not be compatible "
                       "with pre-V5 versions.\nIf you select No, a blank document will be opened."),
        true);
    YesButton = XmlCheckParts::Button(this, QStringLiteral("YesButton"), QRect(266, 117, 69, 20),
                                      QStringLiteral("Yes"), true);
    NoButton = XmlCheckParts::Button(this, QStringLiteral("NoButton"), QRect(13, 117, 69, 20),
                                     QStringLiteral("No"), false);
    connect(YesButton, &QPushButton::clicked, this, [this] { YesButton_Action(); });
    connect(NoButton, &QPushButton::clicked, this, [this] { NoButton_Action(); });
}

void XmlCheck::Initialise()
{
    // A null Parent or a multi-year document leaves the explanation empty.
    if (Parent && !Parent->MultiYear)
        m_singleFileExplanation = QStringLiteral("This will happen immediately if you proceed. ")
            + QStringLiteral("If you select No, a blank file will be opened.");
}

void XmlCheck::YesButton_Action()
{
    Button = Reply::Yes;
    // Only accept closes the dialog, since reject is overridden to do nothing.
    accept();
}

void XmlCheck::NoButton_Action()
{
    Button = Reply::No;
    accept();
}

void XmlCheck::showEvent(QShowEvent *event)
{
    AppDebug(QStringLiteral("XMLCheck.Open"));
    QDialog::showEvent(event);
}
