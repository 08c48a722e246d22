/*
 * Builds the two dialogs shown while a legacy file is read, laid out in code at fixed positions,
 * and the host the legacy readers call back into on a Coinhrbr window. Each dialog's Parent must
 * be set before Initialise, which reads from it and does nothing without it. Invalid fills its
 * popup from Parent's categories and enables Save only after a choice. Save writes the choice back
 * into Parent->ValidIndex, and the empty reject leaves Save as the way out. VerWarn adds a suffix
 * to the window title and puts MyTitle back once, whichever of OK, close or hide comes first. The
 * host runs Invalid modally on the stack and VerWarn either modally or as a window it leaves open.
 */
#include "mainwindow/LegacyWindows.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/XmlCheckParts.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The label is owned by parent, so Qt deletes it with the dialog. It gets a fixed rectangle and
// the given point size and weight.
QLabel *label(QWidget *parent, const char *name, const QRect &r, const QString &text, qreal points, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}   // namespace

// ---------------------------------------------------------------- Invalid

Invalid::Invalid(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The window flags ask for a frame with a title but without the default buttons.
    setObjectName(QStringLiteral("Invalid"));
    setWindowTitle(QStringLiteral("Invalid Data"));
    setFixedSize(308, 265);
    WinTitle = label(this, "WinTitle", QRect(121, 19, 100, 20), QStringLiteral("Label:"), 14, true);
    ErrorText = label(this, "ErrorText", QRect(20, 61, 239, 20),
                      QStringLiteral("Invalid category, please correct."), 12, false);
    Name = controls::field(this, 20, 110, 259, 22);
    Name->setObjectName(QStringLiteral("Name"));
    KindMenu = controls::popup(this, 20, 155, 259, 20);
    KindMenu->setObjectName(QStringLiteral("KindMenu"));
    // The field holds the name under its title; the popup is the correction
    // the message asks for.
    accessible::LabelFor(WinTitle, Name);
    accessible::LabelFor(ErrorText, KindMenu);
    SaveButton = controls::button(this, QStringLiteral("Save"), 210, 216, 69, 20);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setDefault(true);
    // Save starts disabled. KindMenu_Change turns it on once a row is chosen, and nothing turns it
    // off again.
    SaveButton->setEnabled(false);
    connect(KindMenu, &PopupMenu::change, this, [this] { KindMenu_Change(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
}

void Invalid::Initialise()
{
    // A Parent never set, or a window already destroyed (which the QPointer reports as null),
    // leaves the dialog empty.
    if (!Parent)
        return;
    WinTitle->setText(Parent->Errorname);
    Name->setText(Parent->InvalidName);
    // Position 0 is not listed. With 6 entries, Offered 0 and CategoryCount 8, n = min(8, 5) = 5,
    // so positions 1..5 are listed. An empty vector gives -1 and no rows.
    const int held = int(Parent->Categories.size()) - 1;
    const int n = std::min(Offered > 0 ? Offered : Parent->CategoryCount, held);
    // Row k of the popup holds category k + 1, which SaveButton_Action relies on.
    for (int i = 1; i <= n; ++i)
        KindMenu->addRow(Parent->Categories[i].Description);
}

void Invalid::KindMenu_Change()
{
    // A negative index leaves Save as it is.
    if (KindMenu->listIndex() >= 0)
        SaveButton->setEnabled(true);
}

void Invalid::SaveButton_Action()
{
    // Maps the row back to its category position: row 0 is category 1. Without Parent, the dialog
    // just closes.
    if (Parent)
        Parent->ValidIndex = KindMenu->listIndex() + 1;
    accept();
}

void Invalid::showEvent(QShowEvent *event)
{
    AppDebug(QStringLiteral("Invalid.Open"));
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------- VerWarn

VerWarn::VerWarn(QWidget *parent) : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("VerWarn"));
    setWindowTitle(QStringLiteral("Version Warning"));
    setFixedSize(380, 141);
    CACanvas = XmlCheckParts::CautionIcon(this, QRect(20, 31, 46, 46));
    CACanvas->setObjectName(QStringLiteral("CACanvas"));
    Warning = XmlCheckParts::Text(this, QStringLiteral("Warning"), QRect(91, 20, 240, 16),
                                  QStringLiteral("More recent version data file detected"), false);
    Detail = XmlCheckParts::Text(
        this, QStringLiteral("Detail"), QRect(91, 50, 240, 45),
        QStringLiteral("Data elements from this more recent data file version will be lost "
                       "if you subsequently save it."),
        true);
    OKButton = XmlCheckParts::Button(this, QStringLiteral("OKButton"), QRect(271, 101, 60, 20),
                                     QStringLiteral("OK"), true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
}

void VerWarn::Initialise()
{
    // Without Parent the title is left alone, and restoreTitle does nothing either.
    if (Parent)
        SetTitle(Parent, TitleText(Parent) + QStringLiteral(" - Version Warning"));
}

void VerWarn::OKButton_Action()
{
    // When the dialog is visible, accept hides it and hideEvent restores the title first; this
    // call then finds the flag already set.
    accept();
    restoreTitle();
}

void VerWarn::restoreTitle()
{
    // The flag makes the restore happen once, however many of OK, close and hide arrive, so a
    // title set afterwards is not overwritten.
    if (m_titleRestored || !Parent)
        return;
    m_titleRestored = true;
    SetTitle(Parent, Parent->MyTitle);
}

void VerWarn::showEvent(QShowEvent *event)
{
    AppDebug(QStringLiteral("VerWarn.Open"));
    QDialog::showEvent(event);
}

void VerWarn::closeEvent(QCloseEvent *event)
{
    restoreTitle();
    QDialog::closeEvent(event);
}

void VerWarn::hideEvent(QHideEvent *event)
{
    restoreTitle();
    QDialog::hideEvent(event);
}

// ---------------------------------------------------------------- host

void WindowLegacyHost::Tell(const QString &text)
{
    // The message goes through the current Interaction, with the window as its parent.
    Interaction::current().message(text, &w);
}

void WindowLegacyHost::ShowDataLevel(const QString &text)
{
    // Each control pointer is checked, so a missing control turns the call into nothing.
    if (w.DataT)
        w.DataT->setText(text);
}

void WindowLegacyHost::AccountKept()
{
    if (w.PrintSumA)
        w.PrintSumA->setEnabled(true);
}

void WindowLegacyHost::CategoryKept()
{
    if (w.PrintSumB)
        w.PrintSumB->setEnabled(true);
    if (w.NewTrans)
        w.NewTrans->setEnabled(true);
}

void WindowLegacyHost::PreferencesChanged()
{
    // Only marks the application's preferences as changed; nothing is written here.
    TheApp().DirtyPrefs = true;
}

void WindowLegacyHost::ChooseCategory(CoinhrbrData &doc, int offered)
{
    (void)doc;   // the window reads and answers through its Parent, this window
    // The dialog lives on the stack for the modal run and is window-modal to w. Save leaves the
    // chosen position in w.ValidIndex.
    Invalid window(&w);
    window.setWindowModality(Qt::WindowModal);
    window.Parent = &w;
    // An offered count of 0 lets Initialise fall back to the window's CategoryCount.
    window.Offered = offered;
    window.Initialise();
    Interaction::current().runModal(&window);
}

void WindowLegacyHost::WarnVersion(CoinhrbrData &doc, bool wait)
{
    (void)doc;
    if (wait) {
        VerWarn window(&w);
        window.setWindowModality(Qt::WindowModal);
        window.Parent = &w;
        window.Initialise();
        Interaction::current().runModal(&window);
        window.OKButton_Action();   // however the show ended, the title is MyTitle again
        return;
    }
    // Shown on the window while the reading goes on; OK closes it later.
    auto *window = new VerWarn(&w);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setWindowModality(Qt::WindowModal);
    window->Parent = &w;
    window->Initialise();
    window->show();
}
