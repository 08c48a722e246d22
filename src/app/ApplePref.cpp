#include "app/ApplePref.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Placement.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

ApplePref::ApplePref(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

QString ApplePref::Text()
{
    return QStringLiteral(
        "There are no directly setable user preferences.\n\n"
        "Also stored are the the last setting of the window height and the division of the main "
        "window between \"Environment\" and \"Transactions\". This is adjusted by dragging the "
        "double-line in the middle of the screen up or down.\n\n"
        "If there is a data file in the same folder as the application, this will be used (to be "
        "compatible with previous versions). Otherwise the data file will be stored in the "
        "preferences folder.\n\n"
        "The formats of dates and currency are sensitive to the date and currency settings of the "
        "operating system.");
}

void ApplePref::Layout()
{
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowModality(Qt::WindowModal);   // a sheet on its main window
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(318, 280);
}

void ApplePref::CreateControls()
{
    // The text wraps at the box's width; where the desktop's font makes it
    // longer than the box, the box scrolls, and a taller sheet shows more.
    PrefScroll = new QScrollArea(this);
    PrefScroll->setObjectName(QStringLiteral("PrefScroll"));
    PrefScroll->setFrameShape(QFrame::NoFrame);
    PrefScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PrefScroll->setWidgetResizable(true);
    PrefScroll->viewport()->setAutoFillBackground(false);
    PrefScroll->setGeometry(20, 14, 287, 224);
    // The window's one text, named as the window is.
    accessible::NameFor(PrefScroll, windowTitle());

    PrefText = new QLabel(Text());
    PrefText->setObjectName(QStringLiteral("PrefText"));
    PrefText->setWordWrap(true);
    PrefText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = PrefText->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    PrefText->setFont(small);
    PrefScroll->setWidget(PrefText);
    // The keys reach the text itself, which a screen reader reads whole (the
    // box around it has only the window's name to tell); Page Up and Down
    // still scroll the box.
    PrefScroll->setFocusPolicy(Qt::NoFocus);
    accessible::SetValue(PrefText, Text());

    ClosePB = controls::button(this, QStringLiteral("Close"), 227, 240, 69, 20);
    ClosePB->setObjectName(QStringLiteral("ClosePB"));
    QFont f = ClosePB->font();
    f.setPointSize(12);
    ClosePB->setFont(f);
    ClosePB->setDefault(true);
    ClosePB->setGeometry(227, 240, 69, 20);
    connect(ClosePB, &QPushButton::clicked, this, &ApplePref::ClosePB_Action);
    // The window reads its text as it opens; the keys start on Close.
    ClosePB->setFocus();
}

void ApplePref::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The button keeps to the bottom right; the text's box grows and shrinks
    // with the sheet, so a larger sheet shows more of a long text.
    if (ClosePB)
        ClosePB->move(width() - 318 + 227, height() - 280 + 240);
    if (PrefScroll)
        PrefScroll->resize(std::max(64, width() - 318 + 287), std::max(32, height() - 280 + 224));
}

void ApplePref::Initialise()
{
    Event_Open();
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Preferences"));
    PlaceWindow(this, QPoint(Parent->WinLeft + (TheApp().WideScreen ? 140 : 90), 75));
}

void ApplePref::Event_Open()
{
    AppDebug(QStringLiteral("ApplePref.Open"));
}

void ApplePref::ClosePB_Action()
{
    close();
}

void ApplePref::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

void ApplePref::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QDialog::closeEvent(event);
}

void ApplePref::done(int result)
{
    // Return and Escape end the sheet too: the title comes back either way.
    Event_Close();
    QDialog::done(result);
}

// Answers false even after doing its work, as earlier versions did; no app command shares the name.
bool MenuHelpPreferences_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:HelpPreferences called."));
    auto *sheet = new ApplePref(&w);
    sheet->Initialise();
    sheet->open();   // window-modal; the handler returns at once
    return false;
}
