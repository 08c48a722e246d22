/*
 * Builds the Introduction and Getting Started help windows: fixed plain texts laid on the pages of
 * a TabPanel, with a default Close button, opened as sheets of a Coinhrbr document window. In
 * Initialise each window puts its own name into the document window's title, and it restores that
 * title when it is closed by Close or Escape. An Introduction window deletes itself whenever it
 * closes. A Getting Started window deletes itself only when it is not the one that Shared hands
 * out, which is kept for reuse. The Getting Started tabs, their texts and their geometries all
 * come from the kTabs table, in its order.
 */
#include "help/HelpWindows.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Placement.h"
#include "controls/TabPanel.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace {

// A text of several lines on a tab page; positions are the window's. Tab
// reaches it after the page's tab, and a screen reader reads it whole.
QLabel *pageText(TabPanel *panel, int page, const char *name, const QString &text, int left, int top,
                 int width, int height, int pixels)
{
    auto *l = new QLabel(panel->page(page));
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = l->font();
    f.setPixelSize(pixels);
    l->setFont(f);
    // Window coordinates become the label's by subtracting the panel's offset: StaticText1 at
    // 128,67 with the panel at 10,20 lands at 118,47.
    l->setGeometry(left - panel->x(), top - panel->y(), width, height);
    accessible::SetValue(l, text);
    return l;
}

QPushButton *closeButton(QDialog *window, int left, int top)
{
    // Made with an empty rectangle and sized only after its 12-pixel font is set, so that sizeHint
    // measures the final font.
    QPushButton *b = controls::button(window, QStringLiteral("Close"), 0, 0, 0, 0);
    b->setObjectName(QStringLiteral("ClosePB"));
    QFont f = b->font();
    f.setPixelSize(12);
    b->setFont(f);
    // The height is at least 20 pixels and grows when the font needs more; the width stays at 69.
    b->setGeometry(left, top, 69, qMax(20, b->sizeHint().height()));
    // As the default button, it is the one Return activates.
    b->setDefault(true);
    return b;
}

void sheetFlags(QDialog *d)
{
    d->setWindowModality(Qt::WindowModal);
    // These flags replace any set before; with CustomizeWindowHint, the title hint is the only
    // decoration hint kept.
    d->setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

constexpr int kSmall = 11;   // the small system font
constexpr int kSystem = 12;

const char *const kOperation =
    "Coinharbor uses no database. It loads all its data at start-up from a data file, usually "
    "called \"Coinharbor Data.xml\".\n\n"
    "Your preferences are kept in a separate file named \"Coinharbor Prefs\".\n\n"
    "Both files are normally kept in your preferences folder, but a data file you double-click "
    "is used wherever it lies.\n\n"
    "A data file can be opened from, and saved to, any folder; the documents folder is offered "
    "first.\n\n"
    "More help is under \"Getting Started\" in the Help menu.";

// One Getting Started tab: its caption, the label's object name, the label's rectangle in window
// coordinates, its pixel size and its text.
struct GSTab {
    const char *caption;
    const char *name;
    int left, top, width, height;
    int pixels;
    const char *text;
};

// The order here is the tab order and the index into TabTexts; Years uses 10 pixels, and Imports
// starts higher and runs taller for its longer text.
const GSTab kTabs[] = {
    {"Basics", "BasicText", 125, 75, 400, 200, kSmall,
     "There are three kinds of data:\n"
     "- accounts: your real bank accounts;\n"
     "- categories: the kinds of income or expense;\n"
     "- transactions: money moved into or out of an account.\n\n"
     "An account must exist before a category can be entered, and a category before a "
     "transaction."},
    {"Accounts", "AcntText", 125, 75, 430, 220, kSmall,
     "An account needs a number, a description and an initial value.\n\n"
     "The first year and the start month are fixed when the first account is entered; they can "
     "be changed only while there are no transactions.\n\n"
     "An account can be deleted only when no category uses it. Drag accounts to reorder them."},
    {"Categories", "CatText", 125, 75, 430, 220, kSmall,
     "A category has an account, a name, a type and an optional monthly budget. The type is "
     "expense, income or transfer, and decides whether a positive amount lowers or raises the "
     "account's balance.\n\n"
     "A category can be moved to another account, or deleted, only when no transaction uses it. "
     "Drag categories to reorder them."},
    {"Transactions", "TranText", 125, 75, 500, 225, kSmall,
     "A transaction has a date (only the day and month can be changed), an amount, a "
     "description and a category chosen from the popup.\n\n"
     "A new transaction goes after the existing ones of the same date.\n\n"
     "A transaction dragged up takes the date of the one below it; dragged down, the date of "
     "the one above it."},
    {"Automatics", "StaticText4", 125, 75, 400, 200, kSmall,
     "Automatic transactions handle regular payments. They are offered whenever a new month is "
     "detected.\n\n"
     "They are monthly, quarterly, semi-annual or annual, with a start month unless monthly.\n\n"
     "Manage them from the Transactions menu. Clearing the transactions leaves them in place."},
    {"Defines", "StaticText2", 125, 75, 400, 200, kSmall,
     "A define is a shortcut for a common transaction. Make one with \"Make into Define\" "
     "before saving, and use it from the \"Pre-defined Transactions\" popup of the \"New "
     "Transaction\" window.\n\n"
     "To change a define, make a new one with the same description. To delete it, choose it "
     "and use the button at the bottom of the window."},
    {"Years", "StaticText6", 125, 75, 430, 200, 10,
     "Create New Year makes a year with the same accounts, categories, defines and automatics "
     "but no transactions, and carries the balances forward.\n\n"
     "Select Year shows any year of the data file."},
    {"Imports", "StaticText3", 125, 61, 460, 239, kSmall,
     "Accounts, categories and transactions can be imported from files of TAB- or "
     "comma-separated items, one record per line, and transactions from QIF files.\n"
     "Accounts: year, start month, account number, description, initial value.\n"
     "Categories: description, account number, type (expense, income or transfer), budget or, "
     "for a transfer, the To account's number.\n"
     "Transactions: day, month, year, category, description, amount.\n\n"
     "Imports other than QIF are allowed only when that list has been cleared."},
    {"Exports", "StaticText5", 125, 75, 500, 225, kSmall,
     "Exports write TAB-separated items, one record per line, in the same field orders as the "
     "imports.\n\n"
     "An export is allowed only when items of that kind exist."},
    {"Reports", "StaticText1", 125, 75, 400, 200, kSmall,
     "The summaries are by category, by month or both. Double-click an item to see its "
     "transactions, and double-click a transaction to edit it.\n\n"
     "Transactions and all summaries print. A default printer is needed; the print dialogue "
     "can also save a report to disk."},
};

}   // namespace

// ---------------------------------------------------------------- Introduction

IntroCoinharbor::IntroCoinharbor(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("IntroCoinharbor"));
    // Every Introduction window is deleted when it closes, so a pointer to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    sheetFlags(this);
    setWindowTitle(QStringLiteral("Introduction to Coinharbor"));
    setFixedSize(507, 450);

    // Two pages: page 0 holds the purpose text, page 1 the text in kOperation.
    AboutPanel = new TabPanel({QStringLiteral("Purpose"), QStringLiteral("Operation")}, this);
    AboutPanel->setObjectName(QStringLiteral("AboutPanel"));
    AboutPanel->setGeometry(10, 20, 480, 366);
    // Captions use the 12-pixel system size; the texts on the pages stay at 11.
    AboutPanel->setTextSize(kSystem);
    StaticText1 =
        pageText(AboutPanel, 0, "StaticText1",
                 QStringLiteral("The purpose of Coinharbor is to provide a simple accounting system "
                                "for home use. It is intended to be self-explanatory and intuitive."),
                 128, 67, 250, 230, kSmall);
    PurposeText =
        pageText(AboutPanel, 1, "PurposeText", QString::fromUtf8(kOperation), 79, 60, 349, 267, kSmall);
    ClosePB = closeButton(this, 385, 410);
    connect(ClosePB, &QPushButton::clicked, this, &IntroCoinharbor::ClosePB_Action);
}

IntroCoinharbor::~IntroCoinharbor() = default;

void IntroCoinharbor::Initialise()
{
    // Without a document window, neither the title nor the position is set.
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Introduction"));
    // The left edge is 100 pixels right of the document window's WinLeft, and the top is at 75.
    PlaceWindow(this, QPoint(Parent->WinLeft + 100, 75));
}

void IntroCoinharbor::ClosePB_Action()
{
    // close() goes through closeEvent, which restores the title; the window then deletes itself.
    close();
}

void IntroCoinharbor::Event_Close()
{
    // Removes the suffix that Initialise put on the title.
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

void IntroCoinharbor::Event_Open()
{
    AppDebug(QStringLiteral("Introduction.Open"));
}

void IntroCoinharbor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void IntroCoinharbor::closeEvent(QCloseEvent *event)
{
    // Title first, then the base close; this covers Close, Escape and a close from the system
    // alike.
    Event_Close();
    QDialog::closeEvent(event);
}

void IntroCoinharbor::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as Close does, title and all.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ClosePB_Action();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- Getting Started

QPointer<GettingS> GettingS::s_shared;

GettingS::GettingS(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("GettingS"));
    // No WA_DeleteOnClose here: ClosePB_Action decides, so the shared window survives being
    // closed.
    sheetFlags(this);
    setWindowTitle(QStringLiteral("Getting Started"));
    setFixedSize(764, 373);

    QStringList captions;
    // Captions come from kTabs, so the number of tabs follows the table's length.
    for (const GSTab &t : kTabs)
        captions << QString::fromLatin1(t.caption);
    GSTabPanel = new TabPanel(captions, this);
    GSTabPanel->setObjectName(QStringLiteral("GSTabPanel"));
    GSTabPanel->setGeometry(50, 20, 660, 291);
    GSTabPanel->setTextSize(10);
    // Ten captions may need more than the layout's 660 points in the fonts
    // of this machine: widen the panel about its centre rather than hide
    // captions behind scroll arrows.
    const int need = GSTabPanel->tabBar()->sizeHint().width() + 16;
    if (need > 660) {
        // With need 700 the panel becomes 700 wide at x 30, centred on 380 like the 50..710
        // layout; with need 900 it stops at 756 wide at x 2, leaving 8 pixels of the 764-pixel
        // window free.
        const int width = qMin(need, 764 - 8);
        GSTabPanel->setGeometry(380 - width / 2, 20, width, 291);
    }
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        const GSTab &t = kTabs[i];
        // Label i goes on page i, and TabTexts collects the labels in the same order.
        TabTexts << pageText(GSTabPanel, i, t.name, QString::fromUtf8(t.text), t.left, t.top, t.width,
                             t.height, t.pixels);
    }
    ClosePB = closeButton(this, 654, 333);
    connect(ClosePB, &QPushButton::clicked, this, &GettingS::ClosePB_Action);
}

GettingS::~GettingS() = default;

GettingS *GettingS::Shared(Coinhrbr *parent)
{
    // The QPointer turns null when the window is destroyed, for example along with the document
    // window that owns it; a new one is then made, parented to the caller.
    if (!s_shared)
        s_shared = new GettingS(parent);
    return s_shared;
}

void GettingS::Initialise()
{
    if (!Parent)
        return;
    SetTitle(Parent, Parent->MyTitle + QStringLiteral(" - Getting Started"));
    // The left edge is 5 pixels right of WinLeft on a wide screen and 45 pixels left of it
    // otherwise; the top is at 75.
    PlaceWindow(this, QPoint(Parent->WinLeft + (TheApp().WideScreen ? 5 : -45), 75));
}

void GettingS::ClosePB_Action()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
    // Windows from the Help menu go for good; the shared one is kept for the next time.
    if (this != s_shared)
        setAttribute(Qt::WA_DeleteOnClose);
    close();
}

void GettingS::Event_Open()
{
    AppDebug(QStringLiteral("GetStart.Open"));
}

void GettingS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void GettingS::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through ClosePB_Action, the one place that restores the title and decides on
    // deletion.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ClosePB_Action();
        return;
    }
    QDialog::keyPressEvent(event);
}
