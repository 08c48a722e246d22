#include "years/ConsCheck.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/YearSelection.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/SpokenFigure.h"
#include "reports/ConsistencyReport.h"
#include "screenreader/AccessibleAnnouncement.h"
#include "screenreader/AccessibleNames.h"
#include "years/ConfirmWindows.h"
#include "years/FileCommands.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Work done per timer tick: short enough that the list updates many times a
// second and Cancel is answered at once, long enough that the event loop's
// own cost stays small.
constexpr int SliceMs = 8;

// Columns start narrow and grow to the widest text they have been given, so
// no account number, amount or note is cut, and a long account number
// does not push the note out of sight as fixed widths would.
constexpr int kStartWidth = 40;
// Room between a text and the next column.
constexpr int kColumnGap = 8;

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    QPushButton *b = controls::button(parent, text, x, y, 69, 20);
    b->setObjectName(QLatin1String(name));
    return b;
}

}   // namespace

ConsCheck::ConsCheck(Coinhrbr &parent) : QDialog(&parent), m_parent(parent)
{
    setObjectName(QStringLiteral("ConsCheck"));
    setWindowTitle(QStringLiteral("Consistency Check"));
    setFixedSize(640, 600);
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *explanation = new QLabel(
        QStringLiteral("This checks for consistency between years by scanning all the year files and "
                       "displaying initial and final balances for each account."),
        this);
    explanation->setObjectName(QStringLiteral("Explanation"));
    explanation->setWordWrap(true);
    QFont small = explanation->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    explanation->setFont(small);
    explanation->setGeometry(120, 14, 360, 30);

    ConsistLB = new QTreeWidget(this);
    ConsistLB->setObjectName(QStringLiteral("ConsistLB"));
    ConsistLB->setColumnCount(5);
    ConsistLB->setHeaderHidden(true);
    ConsistLB->setRootIsDecorated(false);
    ConsistLB->setUniformRowHeights(true);
    ConsistLB->setSelectionMode(QAbstractItemView::SingleSelection);
    ConsistLB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ConsistLB->setGeometry(20, 48, 600, 500);
    // The window's one list, named as the window is.
    accessible::NameFor(ConsistLB, windowTitle());
    QFont listFont = ConsistLB->font();
    listFont.setPixelSize(12);   // the design's points are pixels
    ConsistLB->setFont(listFont);
    ConsistLB->setTextElideMode(Qt::ElideNone);
    ConsistLB->header()->setStretchLastSection(false);
    ConsistLB->header()->setMinimumSectionSize(1);
    for (int c = 0; c < 5; ++c)
        ConsistLB->setColumnWidth(c, kStartWidth);

    ResultTitle = controls::label(this, QStringLiteral("Result:"), 20, 562, 45, 20);
    ResultTitle->setObjectName(QStringLiteral("ResultTitle"));
    ResultText = controls::label(this, QString(), 72, 562, 275, 20);
    ResultText->setObjectName(QStringLiteral("ResultText"));
    // The result is the check's answer: read as it comes, and again by Tab.
    accessible::ValueFor(ResultTitle, ResultText);
    // The first pass lists nothing, so the bar shows the scan moving on.
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(72, 562, 275, 20);
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    Progress->setTextVisible(false);
    Progress->hide();

    PrintPB = button(this, "PrintPB", QStringLiteral("Print"), 360, 562);
    CancelPB = button(this, "CancelPB", QStringLiteral("Cancel"), 455, 562);
    ClosePB = button(this, "ClosePB", QStringLiteral("Close"), 550, 562);
    ClosePB->setEnabled(false);
    connect(CancelPB, &QPushButton::clicked, this, [this] { CancelPB_Action(); });
    connect(PrintPB, &QPushButton::clicked, this, [this] { PrintPB_Action(); });
    connect(ClosePB, &QPushButton::clicked, this, [this] { ClosePB_Action(); });

    AppDebug(QStringLiteral("ConsCheck.Open"));
    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    Timer1.start();
    m_stepper.setInterval(0);
    connect(&m_stepper, &QTimer::timeout, this, [this] { tick(); });
}

ConsCheck::~ConsCheck()
{
    // Closing the window mid-scan (only possible from code) still gives the
    // document its display back.
    if (m_scan && !m_scan->Finished())
        m_parent.SkipTransactionDisplay = false;
}

int ConsCheck::Lines() const
{
    return m_scan ? m_scan->Lines() : 0;
}
bool ConsCheck::ScanEnded() const
{
    return m_scan && m_scan->Finished();
}

void ConsCheck::Timer1_Action()
{
    if (m_scan || !m_parent.xmlData)
        return;
    m_scan = std::make_unique<ConsistencyScan>(*m_parent.xmlData, m_parent.FirstYear, m_parent.FinalYear);
    if (CancelCC)
        m_scan->Cancel();
    m_parent.SkipTransactionDisplay = true;
    Progress->show();
    showRows();
    m_stepper.start();
}

void ConsCheck::CancelPB_Action()
{
    CancelCC = true;
    if (m_scan)
        m_scan->Cancel();
}

void ConsCheck::PrintPB_Action()
{
    // Before the scan has ended there are no rows to print (Lines is 0).
    static const QList<ConsistencyScan::Row> none;
    PrintConsistencyReport(m_parent, m_scan ? m_scan->Rows() : none, Lines(), ResultText->text());
}

void ConsCheck::ClosePB_Action()
{
    if (ClosePB->isEnabled())
        accept();
}

void ConsCheck::tick()
{
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    while (more && clock.elapsed() < SliceMs)
        more = m_scan->Step();
    showRows();
    if (!more)
        end();
}

void ConsCheck::showRows()
{
    const QList<ConsistencyScan::Row> &rows = m_scan->Rows();
    const int first = m_scan->TakeFirstChanged();
    for (int i = first; i < rows.size(); ++i) {
        QTreeWidgetItem *item =
            i < ConsistLB->topLevelItemCount() ? ConsistLB->topLevelItem(i) : new QTreeWidgetItem(ConsistLB);
        const bool legend = m_scan->LegendRow() >= 0 && i >= m_scan->LegendRow();
        bool onlyFirst = true;
        for (int c = 0; c < 5; ++c) {
            item->setText(c, rows[i][c]);
            onlyFirst = onlyFirst && (c == 0 || rows[i][c].isEmpty());
        }
        // A title or status row runs across the empty columns beside it; a
        // line of the legend reads as one sentence there, so its words never
        // push the note column out of sight. (The report prints the cells.)
        if (legend) {
            QStringList words;
            for (const QString &cell : rows[i])
                if (!cell.isEmpty())
                    words << cell;
            item->setText(0, words.join(QLatin1Char(' ')).simplified());
            for (int c = 1; c < 5; ++c)
                item->setText(c, QString());
        }
        item->setFirstColumnSpanned(onlyFirst || legend);
        // The balances are figures: a screen reader gets a negative one
        // with a minus, where the list shows it in parentheses.
        for (int c : {2, 3})
            item->setData(c, Qt::AccessibleTextRole, accessible::SpokenFigure(item->text(c)));
        if (!onlyFirst && !legend)
            fitColumns(rows[i]);
    }
    Progress->setValue(int(m_scan->Progress() * 1000));
}

void ConsCheck::fitColumns(const std::array<QString, 5> &row)
{
    const QFontMetrics metrics(ConsistLB->font());
    // The cell's own margins on either side of the text, and the gap.
    const int margin =
        2 * ConsistLB->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ConsistLB) + kColumnGap;
    for (int c = 0; c < 5; ++c) {
        const int need = metrics.horizontalAdvance(row[c]) + margin;
        if (!row[c].isEmpty() && need > ConsistLB->columnWidth(c))
            ConsistLB->setColumnWidth(c, need);
    }
}

void ConsCheck::end()
{
    m_stepper.stop();
    m_parent.SkipTransactionDisplay = false;
    Progress->hide();
    accessible::SetValue(ResultText, m_scan->ResultText());
    ClosePB->setEnabled(true);
    ClosePB->setDefault(true);
    accessible::AnnounceValue(ResultTitle, ResultText);
}

bool MenuConsistencyCheck_Action(Coinhrbr &w)
{
    AppDebug(QStringLiteral("Menu item:ConsistencyCheck called."));
    // The command is offered only for a file of several years in memory;
    // without one the sheet would wait for a scan that cannot start.
    if (!w.xmlData)
        return false;
    SetTitle(&w, w.MyTitle + QStringLiteral(" - Consistency Check"));
    bool discarded = false;
    if (w.DirtyData) {
        const std::optional<Reply> answer = AskConfirm<SaveCheck>(w);
        if (answer == Reply::Yes) {
            // The changes are kept in every case: written by Save when the
            // document has its file (a failed write keeps them marked and
            // ends the command), put into the years in memory otherwise.
            if (w.HasDataFile()) {
                if (!MenuFileSave_Action(w)) {
                    SetTitle(&w, w.MyTitle);
                    return false;
                }
            } else {
                SelectYear(w, w.Year);
            }
        } else if (answer == Reply::No) {
            w.WindowModified(Changed::Data, false);
            discarded = true;
        } else {
            SetTitle(&w, w.MyTitle);
            return false;
        }
    }

    {
        ConsCheck sheet(w);
        Interaction::current().runModal(&sheet);
    }
    // The scan reads the years in memory, never the document; after "No" the
    // shown year is given its stored state back.
    if (discarded)
        LoadYear(w, w.Year);
    SetTitle(&w, w.MyTitle);
    return true;
}
