#include "automatics/AutomaticW.h"

#include "appstate/App.h"
#include "automatics/AutomaticSheets.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/ListColumns.h"
#include "controls/Title.h"
#include "core/CCNumberFormat.h"
#include "document/AutomaticRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "reports/AutomaticReport.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <iterator>

using namespace automatics;

namespace {
constexpr int BuiltWidth = 655;
constexpr int BuiltHeight = 336;

QString automaticTransactionsTitle()
{
    return QStringLiteral("Coinharbor - Automatic Transactions");
}
}   // namespace

AutomaticW::AutomaticW(Coinhrbr *parent) : QDialog(parent), Parent(parent)
{
    setObjectName(QStringLiteral("AutomaticW"));
    setWindowTitle(QStringLiteral("Automatic Transactions"));
    CreateControls();
    resize(BuiltWidth, BuiltHeight);
    // The list's columns take its whole width: the window only grows taller.
    setMinimumSize(BuiltWidth, 300);
    setMaximumWidth(BuiltWidth);
}

void AutomaticW::CreateControls()
{
    Announce = new QLabel(QStringLiteral("Announce"), this);
    Announce->setGeometry(20, 14, 560, 20);
    Announce->setTextFormat(Qt::PlainText);

    AutomaticLB = new ListBox(this);
    AutomaticLB->setObjectName(QStringLiteral("AutomaticLB"));
    AutomaticLB->setGeometry(20, 51, 615, 226);
    AutomaticLB->setColumnCount(10);
    AutomaticLB->setHasHeading(true);
    AutomaticLB->setColumnWidths(QStringLiteral("25,75,40,45,200,100,115,0,0,0"));
    AutomaticLB->setDragReorderRows(true);
    AutomaticLB->setVerticalScrollBarShown(Qt::ScrollBarAsNeeded);
    AutomaticLB->setSelectionMode(QAbstractItemView::SingleSelection);
    AutomaticLB->onDragReorderRows = [this](int from, int to) {
        return AutomaticLB_DragReorderRows(from, to);
    };
    connect(AutomaticLB, &ListBox::cellClick, this,
            [this](int row, int column, int, int) { AutomaticLB_CellClick(row, column); });
    connect(AutomaticLB, &ListBox::doubleClick, this, [this] { AutomaticLB_DoubleClick(); });
    // A row ticked or cleared in a new month's list changes what a copy of
    // the books made now holds (DueRowsToBook): the window's copies follow.
    connect(AutomaticLB, &ListBox::cellAction, this, [this] {
        if (Parent && Parent->DueAutomaticsShown && Parent->handlers.ChangesMarked)
            Parent->handlers.ChangesMarked();
    });
    connect(AutomaticLB, &ListBox::deleteKey, this, [this] {
        if (DeletePB->isEnabled())
            DeletePB->click();
    });

    auto button = [this](const char *name, const char *caption, int left, bool enabled) {
        QPushButton *b = controls::button(this, QString::fromLatin1(caption), left, 296, 69, 20);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(enabled);
        return b;
    };
    PrintPB = button("PrintPB", "Print", 42, false);
    NewPB = button("NewPB", "New", 140, true);
    EditPB = button("EditPB", "Edit", 238, false);
    DeletePB = button("DeletePB", "Delete", 336, false);
    ClosePB = button("ClosePB", "Close", 434, true);
    SubmitPB = button("SubmitPB", "Submit", 533, true);
    SubmitPB->setDefault(true);
    connect(NewPB, &QPushButton::clicked, this, [this] { NewPB_Action(); });
    connect(EditPB, &QPushButton::clicked, this, [this] { EditPB_Action(); });
    connect(DeletePB, &QPushButton::clicked, this, [this] { DeletePB_Action(); });
    connect(ClosePB, &QPushButton::clicked, this, [this] { ClosePB_Action(); });
    connect(SubmitPB, &QPushButton::clicked, this, [this] { SubmitPB_Action(); });
    connect(PrintPB, &QPushButton::clicked, this, [this] { PrintPB_Action(); });
}

void AutomaticW::PrintPB_Action()
{
    if (Parent)
        PrintAutomaticsReport(*Parent, *AutomaticLB, AutoCount);
}

void AutomaticW::Initialise()
{
    AppDebug(QStringLiteral("Opening Automatic"));
    // A heading cut short to fit its column is said whole to a screen
    // reader, as each letter below it is.
    struct Heading {
        const char *shown;
        const char *said;
    };
    static constexpr Heading headings[] = {{" ", ""},           {"Date", ""},     {"Freq", "Frequency"},
                                           {"Start", ""},       {"Description", ""}, {"Category", ""},
                                           {"Amount", ""}};
    for (int c = 0; c < int(std::size(headings)); ++c)
        AutomaticLB->setHeading(c, QString::fromLatin1(headings[c].shown), QString::fromLatin1(headings[c].said));
    AutomaticLB->setColumnType(CellCheck, ListBox::ColumnType::CheckBox);
    AutomaticLB->setColumnWords(CellFreq, FrequencyWords());
    DisplayAutomatics();
    if (AutoCount == 0 && Parent && !Parent->AutoAll) {
        // Nothing due: the window ends before it is seen. The opener goes on as
        // after any other save (it redisplays the register).
        SetTitle(Parent, Parent->MyTitle);
        end();
    }
}

void AutomaticW::DisplayAutomatics()
{
    AppDebug(QStringLiteral("Displaying automatics"));
    if (!Parent)
        return;
    const bool all = Parent->AutoAll;
    Announce->setText(all ? QStringLiteral("Regular transactions that you will be reminded about each month.")
                          : QStringLiteral("New month detected, please de-select any transactions not to be "
                                           "added this month."));
    // The list is named by the sentence above it, whichever it is.
    accessible::LabelFor(Announce, AutomaticLB);
    AutoCount = 0;
    const CCNumberFormat &nf = IntNumFormat();
    AutomaticLB->setDecimalSymbol(nf.IsValid() ? nf.DecimalSymbol() : QStringLiteral("."));
    AutomaticLB->setColumnAlignment(CellAmount, ListBox::Align::Decimal);
    AutomaticLB->setColumnAlignmentOffset(CellAmount, TheApp().Offset);
    const QVector<QStringList> rows = DisplayRows(*Parent, all);
    // A statement being imported that holds an automatic's movement, booked
    // already or still to come, would have it booked twice: it is left
    // unticked, and said. The due list is set against the statement whole,
    // so that one record never holds two automatics.
    QStringList why(rows.size());
    if (!all && Parent->DueAutomaticHeld) {
        QList<Transaction> due;
        QList<qsizetype> rowOf;
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (const std::optional<Transaction> t = RowEntry(*Parent, rows[r])) {
                due << *t;
                rowOf << r;
            }
        const QStringList said = Parent->DueAutomaticHeld(due);
        for (qsizetype i = 0; i < rowOf.size(); ++i)
            why[rowOf[i]] = said.value(i);
    }
    QStringList held;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        const int row = AutomaticLB->addRow(cells);
        AutomaticLB->setCellCheck(row, CellCheck, !all && why[r].isEmpty());
        if (!why[r].isEmpty())
            held << cells.value(CellName) + QStringLiteral(" (") + why[r] + QLatin1Char(')');
        ++AutoCount;
    }
    if (!held.isEmpty())
        Announce->setText(Announce->text() + QStringLiteral(" Left unticked, as the statement being imported holds "
                                                            "them: ")
                          + held.join(QStringLiteral("; ")) + QLatin1Char('.'));
    placeAnnounce();
    // A desktop's large type would cut the short columns: they take their
    // room from the descriptions.
    WidenColumnsToText(*AutomaticLB, CellName);
    if (Parent->AutomaticCount > 0) {
        DeletePB->setEnabled(false);
        EditPB->setEnabled(false);
    }
    PrintPB->setEnabled(AutoCount >= 1);
    // Return in the list edits the chosen automatic where a double-click
    // does; in a new month's list it books them, as Submit.
    AutomaticLB->setReturnOpensRow(all);
    if (all) {
        SubmitPB->setDefault(false);
        ClosePB->setDefault(true);
    } else {
        ClosePB->setDefault(false);
        SubmitPB->setDefault(true);
    }
}

void AutomaticW::refill()
{
    AutomaticLB->deleteAllRows();
    DisplayAutomatics();
}

void AutomaticW::placeAnnounce()
{
    // The sentence is read whole: the list makes way for the lines it takes.
    Announce->setWordWrap(true);
    const int height = qMax(20, Announce->heightForWidth(Announce->width()));
    Announce->resize(Announce->width(), height);
    m_announceExtra = height - 20;
    RedrawWindow();
}

void AutomaticW::RedrawWindow()
{
    if (!Parent)
        return;
    const int h = Parent->AutoSize;
    AutomaticLB->setGeometry(AutomaticLB->x(), 51 + m_announceExtra, AutomaticLB->width(), h - 110 - m_announceExtra);
    for (QPushButton *b : {PrintPB, NewPB, EditPB, DeletePB, ClosePB, SubmitPB})
        b->move(b->x(), h - 42);
}

void AutomaticW::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!Parent)
        return;
    Parent->AutoSize = height();
    RedrawWindow();
    if (event->oldSize().isValid() && event->oldSize() != event->size())
        TheApp().DirtyPrefs = true;
}

void AutomaticW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

void AutomaticW::Event_Open()
{
    AppDebug(QStringLiteral("AutomaticW.Open"));
}

// ---------------------------------------------------------------- list editing

bool AutomaticW::AutomaticLB_DragReorderRows(int from, int to)
{
    AppDebug(QStringLiteral("AutomaticW:DragReorder called."));
    if (!Parent || !Parent->AutoAll)
        return true;
    if (DragAutomatic(*Parent, from, to)) {
        Parent->WindowModified(Changed::Data, true);
        refill();
    }
    return true;
}

bool AutomaticW::AutomaticLB_CellClick(int, int)
{
    if (Parent && Parent->AutoAll) {
        EditPB->setEnabled(true);
        DeletePB->setEnabled(true);
    }
    return false;
}

void AutomaticW::AutomaticLB_DoubleClick()
{
    const int row = AutomaticLB->listIndex();
    if (!Parent || !Parent->AutoAll || row < 0)
        return;
    AutoIndex = row;
    SetTitle(Parent, QStringLiteral("Coinharbor - Edit Automatic"));
    hide();
    m_sheet = OpenAutomaticEW(*Parent, this, AutomaticLB->cell(AutoIndex, CellIndex).toInt());
}

void AutomaticW::EditPB_Action()
{
    AppDebug(QStringLiteral("Editing automatic"));
    AutoIndex = AutomaticLB->listIndex();
    if (AutoIndex < 0 || !Parent)
        return;
    SetTitle(Parent, QStringLiteral("Coinharbor - Edit Automatic"));
    hide();
    m_sheet = OpenAutomaticEW(*Parent, this, AutomaticLB->cell(AutoIndex, CellIndex).toInt());
}

void AutomaticW::NewPB_Action()
{
    AppDebug(QStringLiteral("New Automatic"));
    if (!Parent)
        return;
    SetTitle(Parent, QStringLiteral("Coinharbor - New Automatic"));
    hide();
    m_sheet = OpenAutomaticNW(*Parent, this);
}

void AutomaticW::DeletePB_Action()
{
    AppDebug(QStringLiteral("Deleting automatic"));
    AutoIndex = AutomaticLB->listIndex();
    if (AutoIndex < 0 || !Parent)
        return;
    const int k = AutomaticLB->cell(AutoIndex, CellIndex).toInt();
    if (k < 1 || k > Parent->AutomaticCount)
        return;
    Parent->RemoveAutomatic(k);
    Parent->WindowModified(Changed::Data, true);
    Parent->AutoAll = true;
    refill();
}

void AutomaticW::returnFromSheet(bool changed)
{
    m_sheet = nullptr;
    if (Parent)
        SetTitle(Parent, automaticTransactionsTitle());
    show();
    if (changed && Parent) {
        Parent->WindowModified(Changed::Data, true);
        Parent->AutoAll = true;
        refill();
    }
}

void AutomaticW::ClosePB_Action()
{
    if (Ended)
        return;
    if (Parent) {
        SetTitle(Parent, Parent->MyTitle);
        Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AutoClose"));
    }
    end();
}

void AutomaticW::SubmitPB_Action()
{
    if (Ended || !Parent)
        return;
    const SubmitOutcome out = SubmitRows(*Parent, tickedRows());
    if (!out.refused.isEmpty()) {
        Interaction::current().message(out.refused, this);
        return;
    }
    for (const QString &skipped : out.skipped)
        Interaction::current().message(skipped, this);
    // The entry whose save opened this window reaches the register through a
    // redisplay; SubmitRows makes one for what it booked, so only an empty
    // Submit needs its own.
    if (out.booked == 0)
        Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("AutoSubmit"));
    SetTitle(Parent, Parent->MyTitle);
    end();
}

QVector<QStringList> AutomaticW::tickedRows() const
{
    QVector<QStringList> checked;
    for (int r = 0; r < AutoCount; ++r)
        if (AutomaticLB->cellCheck(r, CellCheck))
            checked.append(AutomaticLB->rowCells(r));
    return checked;
}

QVector<QStringList> DueRowsToBook(const Coinhrbr &doc)
{
    if (doc.AutomaticSibling && !doc.AutomaticSibling->Ended)
        return doc.AutomaticSibling->tickedRows();
    return DisplayRows(doc, false);
}

void AutomaticW::end()
{
    if (Ended)
        return;
    Ended = true;
    if (Parent && Parent->AutomaticSibling == this)
        Parent->AutomaticSibling = nullptr;
    if (m_sheet)
        m_sheet->close();
    emit ended();
    hide();
    deleteLater();
}

void AutomaticW::reject()
{
    ClosePB_Action();
}

void AutomaticW::closeEvent(QCloseEvent *event)
{
    if (!Ended)
        ClosePB_Action();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- openers

namespace {

// Steps every opening shares: a new window, recorded as the document's open
// one when none is, filled. Null when it ended at once.
AutomaticW *makeWindow(Coinhrbr &doc, bool record)
{
    auto *w = new AutomaticW(&doc);
    if (record) {
        if (!doc.AutomaticSibling)
            doc.AutomaticSibling = w;
        else
            AppDebug(QStringLiteral("Multiple Automatic windows exist"));
    }
    w->Initialise();
    return w->Ended ? nullptr : w;
}

}   // namespace

AutomaticW *OpenAutomaticsList(Coinhrbr &doc)
{
    doc.AutoAll = true;
    AutomaticW *w = makeWindow(doc, true);
    if (!w)
        return nullptr;
    SetTitle(&doc, doc.MyTitle + QStringLiteral(" - Automatic Transactions"));
    w->show();
    return w;
}

AutomaticW *OpenAutomaticsAsItIs(Coinhrbr &doc)
{
    AutomaticW *w = makeWindow(doc, false);
    if (!w) {
        doc.DisplayAllTransactions(doc.SkipTransactionDisplay, QStringLiteral("AutoClose"));
        return nullptr;
    }
    SetTitle(&doc, doc.MyTitle + QStringLiteral(" - Automatic Transactions"));
    w->show();
    return w;
}

bool OpenDueAutomaticsWindow(Coinhrbr &doc)
{
    doc.AutoAll = false;
    QPointer<AutomaticW> w = makeWindow(doc, true);
    if (!w)
        return false;
    // The saving sheet has already put the activity into the title.
    Interaction::current().runModal(w);
    // The modal run ends when the window hides: for good, or while a new or edit
    // automatic window is open over it. Then wait for the window's own end.
    if (w && !w->Ended && w->openSheet()) {
        QEventLoop loop;
        QObject::connect(w, &AutomaticW::ended, &loop, &QEventLoop::quit);
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (w && !w->Ended)
        w->ClosePB_Action();
    return true;
}
