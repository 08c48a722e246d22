/*
 * Builds the fixed-size, application-modal question shown before an older data file is opened
 * beside a newer ".xml" one. The icon, question, explanation and two buttons are made by the
 * shared XmlCheckParts helpers at fixed places, and a note is added below the explanation. Each
 * button records its reply in Button and closes through accept(), so the caller reads Button after
 * the dialog ends. reject() does nothing, so Escape and the frame leave Button empty and the
 * dialog open.
 */
#include "mainwindow/XmlFile.h"

#include "controls/FixedControls.h"
#include "mainwindow/XmlCheckParts.h"
#include "platform/DebugLog.h"

#include <QLabel>
#include <QPushButton>

XmlFile::XmlFile(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("XmlFile"));
    setWindowTitle(QStringLiteral("Coinharbor"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(444, 176);
    Canvas1 = XmlCheckParts::CautionIcon(this, QRect(13, 14, 46, 46));
    SaveText = XmlCheckParts::Text(
        this, QStringLiteral("SaveText"), QRect(86, 13, 322, 31),
        QStringLiteral("Do you wish to open this file with a pre-Version 5 file format?"), false);
    SaveExplanation = XmlCheckParts::Text(
        this, QStringLiteral("SaveExplanation"), QRect(86, 63, 322, 61),
        QStringLiteral(
            "There is a newer file in this directory with the same name but has an .xml extension. "
            "If you open the older file, it will over-write the newer file with the same name. "
            "Alternatively, you may wish to cancel and open the newer file directly."),
        true);
    YesButton = XmlCheckParts::Button(this, QStringLiteral("YesButton"), QRect(339, 136, 69, 20),
                                      QStringLiteral("Yes"), false);
    // Cancel is the default button, so Return gives the reply that leaves the older file unopened.
    CancelButton = XmlCheckParts::Button(this, QStringLiteral("CancelButton"), QRect(213, 136, 69, 20),
                                         QStringLiteral("Cancel"), true);
    // The lambdas are tied to this dialog as context, so they are disconnected when it is
    // destroyed.
    connect(YesButton, &QPushButton::clicked, this, [this] { YesButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    // Converting never writes over the newer file unasked any more: say what
    // opening does.
    controls::noteBelow(
        this, SaveExplanation,
        QStringLiteral("Opening it leaves the newer file as it is: the older file is read into a new "
                       "window, and the first save asks before it replaces the newer file."));
}

void XmlFile::YesButton_Action()
{
    // Both buttons accept(); the caller tells the replies apart by Button, not by the dialog's
    // result code.
    Button = Reply::Yes;
    accept();
}

void XmlFile::CancelButton_Action()
{
    Button = Reply::Cancel;
    accept();
}

void XmlFile::showEvent(QShowEvent *event)
{
    // Logged before the base class handles the show.
    AppDebug(QStringLiteral("XMLFile.Open"));
    QDialog::showEvent(event);
}
