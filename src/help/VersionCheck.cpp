#include "help/VersionCheck.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Fonts.h"
#include "controls/Placement.h"
#include "controls/ProgressWheel.h"
#include "controls/Title.h"
#include "help/MacPADVersionCheckSocket.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

const char *const DefaultVersionFileAddress = "http://coinharbor.example/downloads/Coinharbor.plist";

QString VersionFileAddress()
{
    const QString file = QDir(PreferencesFolder()).filePath(QStringLiteral("Coinharbor Settings.ini"));
    // Only a regular file of a settings file's size is read, and through
    // the descriptor that was checked: a name swapped meanwhile for a pipe
    // or a device is never opened.
    FileToRead checked;
    if (QFileInfo::exists(file) && !checked.openToRead(file, ReadBounds::Settings))
        AppDebug(QStringLiteral("Coinharbor Settings.ini is not read: ") + checked.why());
    if (checked.isOpen()) {
        const QSettings settings(QStringLiteral("/proc/self/fd/%1").arg(checked.handle()), QSettings::IniFormat);
        const QString given = settings.value(QStringLiteral("VersionFileAddress")).toString().trimmed();
        const QUrl url(given, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            return given;
    }
    return QString::fromLatin1(DefaultVersionFileAddress);
}

namespace {

QLabel *staticText(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    QLabel *l = controls::label(parent, text, left, top, width, height);
    // Values come from a file on a server: never links or markup.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void setPixelSize(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

}   // namespace

VersionCheck::VersionCheck(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("VersionCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Version Check"));
    setFixedSize(600, 316);
    CreateControls();
}

VersionCheck::~VersionCheck() = default;

void VersionCheck::CreateControls()
{
    StaticText1 =
        staticText(this,
                   QStringLiteral("If you are connected to the Internet, you may check whether a new "
                                  "version is available and if so, what are its key features."),
                   20, 14, 500, 35);
    StaticText1->setWordWrap(true);
    CheckPB = controls::button(this, QStringLiteral("Check"), 491, 63, 69, 22);
    CheckPB->setDefault(true);
    VersionText = staticText(this, QStringLiteral("Latest version:"), 220, 64, 108, 20);
    Version = staticText(this, QString(), 332, 64, 150, 20);
    setPixelSize(Version, 12);
    FeaturesText = staticText(this, QStringLiteral("Features:"), 20, 96, 80, 20);
    QFont bold = FeaturesText->font();
    bold.setBold(true);
    FeaturesText->setFont(bold);
    Progress = new ProgressWheel(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(375, 95, 16, 16);
    Progress->hide();
    Error = staticText(this, QString(), 112, 96, 260, 20);
    DownLText = staticText(this, QStringLiteral("Download URL:"), 20, 275, 100, 20);
    DownURL = staticText(this, QString(), 125, 275, 455, 20);
    ProductText = staticText(this, QStringLiteral("Product URL:"), 20, 240, 88, 20);
    ProductURL = staticText(this, QString(), 110, 240, 470, 20);
    VersionSocket = new MacPADVersionCheckSocket(this);
    connect(VersionSocket, &MacPADVersionCheckSocket::Finished, this, &VersionCheck::VersionSocket_Finished);
    ClosePB = controls::button(this, QStringLiteral("Close"), 491, 96, 69, 22);
    FeaturesBox = new QPlainTextEdit(this);
    FeaturesBox->setGeometry(20, 128, 560, 100);
    FeaturesBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FeaturesBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FeaturesBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPixelSize(FeaturesBox, 12);
    // Tab leaves the notes for the next control rather than typing into them.
    FeaturesBox->setTabChangesFocus(true);
    CurrentText = staticText(this, QStringLiteral("Current version:"), 20, 64, 108, 20);
    setPixelSize(CurrentText, 12);
    Current = staticText(this, QString(), 132, 64, 80, 20);

    // The values are read where they stand, each under its caption's name;
    // Tab reaches each that holds one, as the window reads, row by row.
    accessible::ValueFor(CurrentText, Current);
    accessible::ValueFor(VersionText, Version);
    accessible::ValueFor(nullptr, Error);
    // The notes keep their name while their caption reads "Error:" and
    // names the error instead.
    accessible::NameFor(FeaturesBox, accessible::NameOf(FeaturesText));
    accessible::LabelFor(FeaturesText, FeaturesBox);
    accessible::ValueFor(ProductText, ProductURL);
    accessible::ValueFor(DownLText, DownURL);
    controls::keyboardOrder({Current, Version, CheckPB, Error, ClosePB, FeaturesBox, ProductURL, DownURL});

    connect(CheckPB, &QPushButton::clicked, this, &VersionCheck::CheckPB_Action);
    connect(ClosePB, &QPushButton::clicked, this, &VersionCheck::ClosePB_Action);
}

void VersionCheck::Initialise()
{
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Version Check"));
    PlaceWindow(this, QPoint(Parent->WinLeft + (TheApp().WideScreen ? 20 : -30), 75));
    accessible::SetValue(Current, Parent->VersionNo);
}

void VersionCheck::Event_Open()
{
    AppDebug(QStringLiteral("VersionCheck.Open"));
}

void VersionCheck::CheckPB_Action()
{
    Progress->show();
    VersionSocket->CheckVersion(VersionFileAddress(), Parent ? Parent->VersionNo : QString());
    CheckPB->setDefault(false);
    ClosePB->setDefault(true);
}

void VersionCheck::VersionSocket_Finished(int code)
{
    Progress->hide();
    FeaturesText->setText(QStringLiteral("Features:"));
    accessible::SetValue(Error, QString());
    const bool failed = code >= VersionNoCheck && code <= VersionNoEntry;
    if (failed) {
        FeaturesText->setText(QStringLiteral("Error:"));
        accessible::SetValue(Error, VersionSocket->ErrorMessage());
        accessible::ValueFor(FeaturesText, Error);
    } else {
        accessible::LabelFor(FeaturesText, FeaturesBox);
    }
    // A message that names its reason can be longer than the box: its face
    // gets smaller rather than the reason being cut.
    FitCaptions(this);
    accessible::SetValue(Version, VersionSocket->NewVersion());
    FeaturesBox->setPlainText(VersionSocket->ReleaseNotes());
    accessible::SetValue(ProductURL, VersionSocket->ProductPageURL());
    accessible::SetValue(DownURL, VersionSocket->DownloadURL(0));
    // The outcome is heard as it comes, wherever the keys stand: the error,
    // or the newest version to weigh against the running one.
    if (failed)
        accessible::AnnounceValue(FeaturesText, Error);
    else
        accessible::Announce(this, CurrentText->text() + QLatin1Char(' ') + Current->text() + QStringLiteral(", ")
                                       + VersionText->text() + QLatin1Char(' ') + Version->text());
}

void VersionCheck::ClosePB_Action()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
    // The window goes, and the check with it: nothing of it arrives later.
    close();
}

void VersionCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window opens showing where the keys stand (the styles draw a
    // button's focus only once the keyboard has moved it).
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!focusWidget())
        CheckPB->setFocus(Qt::TabFocusReason);
    Event_Open();
}

void VersionCheck::keyPressEvent(QKeyEvent *event)
{
    // Escape does what Close does: the window goes with its title and check.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ClosePB->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VersionCheck::closeEvent(QCloseEvent *event)
{
    // However the system closes the window, the document window gets its title back.
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
    QDialog::closeEvent(event);
}
