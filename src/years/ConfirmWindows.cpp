/*
 * Builds the seven confirmation dialogs from one static table of layouts, where each entry gives
 * the window's size, title, debug lines and controls at fixed positions. The ConfirmWindow
 * constructor walks a layout's items to create the icon canvas, labels and buttons. It then grows
 * wrapped texts that need more room, trims them back above the controls beneath, and puts a note
 * under some explanations. Each button stores its answer through answer(), which ends the modal
 * run with done(). The opener then reads Answer() and calls Close, which restores the document
 * window's title at most once. reject and keyPressEvent turn a frame close or Escape into Cancel
 * only for the save question.
 */
#include "years/ConfirmWindows.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/Placement.h"
#include "controls/Title.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

using I = ConfirmLayout::Item;

// The table is a function-local static, built on the first call and never changed, so the m_layout
// reference each ConfirmWindow keeps into it stays valid for the program's life.
const std::vector<ConfirmLayout> &layouts()
{
    // Fields are positional in ConfirmLayout's declaration order. An item's trailing numbers are
    // pointSize, bold and isDefault, so "No" is the default button everywhere except the save
    // question, where "Yes" is.
    static const std::vector<ConfirmLayout> all = {
        {ConfirmKind::ClearTranCheck,
         "ClearTranCheck",
         "Clear Transactions",
         256,
         145,
         " - Clear Transactions",
         "ClearTranCheck.Open",
         "",
         true,
         false,
         {
             {"CTCanvas", 25, 20, 46, 46, "", I::Icon},
             {"StaticText1", 109, 20, 100, 20, "Are you sure?", I::Text},
             {"ClearExplanation", 83, 46, 147, 39, "   This will clear all the current year's transactions.",
              I::SmallText},
             {"NoButton", 19, 105, 60, 20, "No", I::Button, 0, false, true},
             {"YesButton", 170, 105, 60, 20, "Yes", I::Button},
         }},
        {ConfirmKind::ClearDefines,
         "ClearDefines",
         "Clear Defines",
         230,
         132,
         " - Clear Defines",
         "ClearDefines.Open",
         "",
         true,
         false,
         {
             {"CTCanvas", 25, 20, 46, 46, "", I::Icon},
             {"ClearAllText", 106, 20, 88, 20, "Are you sure?", I::Text},
             {"StaticText1", 91, 45, 119, 27, "This will clear all the current year's defines.",
              I::SmallText},
             {"NoButton", 20, 92, 60, 20, "No", I::Button, 0, false, true},
             {"YesButton", 150, 92, 60, 20, "Yes", I::Button},
         }},
        {ConfirmKind::CreateNewYear,
         "CreateNewYear",
         "Create New Year",
         280,
         175,
         " - Create New Year",
         "CreateNewYear.Open",
         "",
         true,
         true,
         {
             {"CNYCanvas", 20, 24, 46, 46, "", I::Icon},
             {"ExText", 89, 24, 149, 50,
              "This will create a new year in the file, copy across only account and category "
              "details and switch to it.",
              I::Text, 10},
             {"SureText", 89, 82, 100, 20, "Are you sure?", I::Text, 12, true},
             {"NoButton", 36, 123, 69, 20, "No", I::Button, 0, false, true},
             {"YesButton", 169, 124, 69, 20, "Yes", I::Button, 12},
         }},
        {ConfirmKind::ClearYearCheck,
         "ClearYearCheck",
         "Clear Year",
         286,
         182,
         " - Clear Year",
         "",
         "ClearYearCheck.Open",
         true,
         false,
         {
             {"CACanvas", 25, 20, 46, 46, "", I::Icon},
             {"ClearAllText", 109, 20, 90, 16, "Are you sure?", I::Text},
             {"ClearExplanation", 94, 47, 153, 83,
              "This will clear all accounts, categories and transactions for the current year. "
              "This will have no effect unless it is the first or last year in the file.",
              I::SmallText},
             {"NoButton", 25, 142, 60, 20, "No", I::Button, 0, false, true},
             {"YesButton", 211, 142, 60, 20, "Yes", I::Button},
         }},
        {ConfirmKind::SaveAsCheck,
         "SaveAsCheck",
         "Save As ...",
         303,
         182,
         " - Save As Check",
         "",
         "",
         true,
         false,
         {
             {"CACanvas", 25, 20, 46, 46, "", I::Icon},
             {"ClearAllText", 94, 20, 162, 16, "Save as ... Are you sure?", I::Text},
             {"ClearExplanation", 94, 47, 177, 83,
              "You have changed this file and, if you continue, these changes will not be saved. "
              "Instead the file name will be changed and these changes will only be saved in the "
              "new file.",
              I::SmallText},
             {"NoButton", 25, 142, 60, 20, "No", I::Button, 0, false, true},
             {"YesButton", 211, 142, 60, 20, "Yes", I::Button},
         }},
        {ConfirmKind::RestoreCheck,
         "RestoreCheck",
         "Restore Check",
         314,
         126,
         " - Restore From Backup",
         "RestoreCheck.Open",
         "",
         true,
         false,
         {
             {"Canvas1", 13, 14, 46, 46, "", I::Icon},
             {"SaveText", 86, 12, 156, 20, "Restore - are you sure?", I::Text},
             {"SaveExplanation", 86, 44, 196, 30, "This will overwrite all current data with backup data.\r",
              I::SmallText},
             {"NoButton", 13, 86, 69, 20, "No", I::Button, 0, false, true},
             {"YesButton", 225, 86, 69, 20, "Yes", I::Button},
         }},
        {ConfirmKind::SaveCheck,
         "SaveCheck",
         "Coinharbor",
         312,
         128,
         "",
         "SaveCheck.Open",
         "",
         false,
         false,
         {
             {"Canvas1", 13, 14, 46, 46, "", I::Icon},
             {"SaveText", 86, 13, 203, 21, "Do you wish to save changes?", I::Text},
             {"SaveExplanation", 86, 39, 175, 32, "Not doing so will cause recent changes to be lost.",
              I::SmallText},
             {"NoButton", 13, 88, 69, 20, "No", I::Button},
             {"CancelButton", 139, 88, 69, 20, "Cancel", I::Button},
             {"YesButton", 223, 88, 69, 20, "Yes", I::Button, 0, false, true},
         }},
    };
    return all;
}

// The questions whose fixed explanation does not say all that Yes does: the
// text the note goes under, and the note.
std::pair<const char *, QString> noteOf(ConfirmKind kind)
{
    // A null text name means the question has no note; the constructor checks for that before
    // adding one.
    switch (kind) {
    case ConfirmKind::ClearTranCheck:
        return {"ClearExplanation", QStringLiteral("The year's favourites (defines) are cleared with them.")};
    case ConfirmKind::CreateNewYear:
        return {
            "ExText",
            QStringLiteral("The automatic transactions and the favourites (defines) are carried over too, "
                           "and each account's final balance becomes its initial balance. No "
                           "transaction is carried.")};
    default:
        return {nullptr, QString()};
    }
}

// The caution icon; some questions log at every paint of it.
class CautionCanvas : public QWidget {
public:
    CautionCanvas(QWidget *parent, const char *paintLine)
        : QWidget(parent), m_paintLine(QString::fromLatin1(paintLine))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
        // The icon is drawn square at the smaller side, so a canvas that is not square still shows
        // it undistorted from the top-left corner.
        const int side = qMin(width(), height());
        p.drawPixmap(0, 0, icon.pixmap(side, side));
        // An empty line means this question does not log paints.
        if (!m_paintLine.isEmpty())
            AppDebug(m_paintLine);
    }

private:
    QString m_paintLine;
};

}   // namespace

// A linear search of seven entries; a kind not found gets the first layout, so the caller never
// receives a dangling reference.
const ConfirmLayout &ConfirmLayoutOf(ConfirmKind kind)
{
    for (const auto &l : layouts())
        if (l.kind == kind)
            return l;
    return layouts().front();
}

// m_layout binds to the static table entry, never to a copy.
ConfirmWindow::ConfirmWindow(ConfirmKind kind)
    : QDialog(nullptr), m_kind(kind), m_layout(ConfirmLayoutOf(kind))
{
    setObjectName(QString::fromLatin1(m_layout.className));
    setWindowTitle(QString::fromLatin1(m_layout.title));
    // CustomizeWindowHint with only the title hint drops the frame's close and min/max boxes; only
    // resizable layouts get them back.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_layout.resizable)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
    if (m_layout.resizable)
        resize(m_layout.width, m_layout.height);
    else
        setFixedSize(m_layout.width, m_layout.height);

    const QFont systemFont = QApplication::font();
    QFont smallFont = systemFont;
    // The small font is two points under the application font but never below 7: for example, 10
    // gives 8 and 8 gives 7.
    smallFont.setPointSizeF(qMax(7.0, systemFont.pointSizeF() - 2.0));

    QList<std::pair<QLabel *, int>> grown;   // with the height the layout gives it
    for (const auto &item : m_layout.items) {
        QWidget *w = nullptr;
        const QString caption = QString::fromUtf8(item.text);
        switch (item.kind) {
        case I::Icon:
            w = new CautionCanvas(this, m_layout.paintLine);
            break;
        case I::Text:
        case I::SmallText: {
            auto *label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Multi-line texts wrap in their box; one-line texts never do.
            label->setWordWrap(item.height > 21);
            label->setFont(item.kind == I::SmallText ? smallFont : systemFont);
            w = label;
            break;
        }
        case I::Button: {
            // The lambda captures the name by value and dispatches on it. Any button other than
            // Yes or No goes to CancelButton_Action, which answers only for the save question.
            QPushButton *b = controls::button(this, caption, item.left, item.top, item.width, item.height);
            b->setDefault(item.isDefault);
            const QString name = QString::fromLatin1(item.name);
            connect(b, &QPushButton::clicked, this, [this, name] {
                if (name == QLatin1String("YesButton"))
                    YesButton_Action();
                else if (name == QLatin1String("NoButton"))
                    NoButton_Action();
                else
                    CancelButton_Action();
            });
            w = b;
            break;
        }
        }
        // The object name is what button() and text() later find the control by, including the
        // note lookup below.
        w->setObjectName(QString::fromLatin1(item.name));
        if (item.pointSize > 0 || item.bold) {
            QFont f = w->font();
            // The layout's points are pixels, as in the main window: a
            // point size here runs a third larger and cuts the text off.
            if (item.pointSize > 0)
                f.setPixelSize(item.pointSize);
            f.setBold(item.bold);
            w->setFont(f);
        }
        // Fonts on this platform run larger than the layout's: grow a control
        // downwards and rightwards rather than cut its text.
        int h = item.height;
        // Buttons take at least their size hint's height; wrapped labels take the height their
        // text needs at the layout's width.
        if (item.kind == I::Button)
            h = qMax(h, w->sizeHint().height());
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap()) {
            h = qMax(h, label->heightForWidth(item.width));
            // The designed height is kept so the trimming below never shrinks the text under it.
            if (h > item.height)
                grown << std::pair{label, item.height};
        }
        w->setGeometry(item.left, item.top, item.width, h);
    }
    // A text grown so stops short of the controls below it and of the
    // window's edge (what still does not fit there, the caption fitting
    // takes from its font): it never covers a button.
    for (const auto &[text, designed] : grown) {
        // bottom starts at the window's height and drops to the top of any direct child that
        // starts lower and overlaps horizontally. The text itself is excluded because its y is not
        // greater than its own. In ClearYearCheck, the explanation at top 47 meets the buttons at
        // 142, so it may grow to at most 95.
        int bottom = height();
        for (QWidget *below : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (below->y() > text->y() && below->x() <= text->geometry().right()
                && below->geometry().right() >= text->x())
                bottom = qMin(bottom, below->y());
        // qMax keeps at least the designed height even when a control sits closer than the grown
        // text reaches.
        text->resize(text->width(), qMax(designed, qMin(text->height(), bottom - text->y())));
    }
    // What the fixed explanation leaves out of what Yes does, under it.
    const auto [explanation, note] = noteOf(kind);
    // The note is added after trimming, under the explanation label found by its object name.
    if (explanation)
        controls::noteBelow(this, text(QString::fromLatin1(explanation)), note);
}

ConfirmWindow::~ConfirmWindow() = default;

void ConfirmWindow::setParentDocument(CoinhrbrData *document, QWidget *window)
{
    m_document = document;
    m_window = window;
}

void ConfirmWindow::Initialise()
{
    // The save question has an empty suffix, so it never retitles or places itself. A question
    // with no document or window does nothing here.
    if (!m_document || !m_window || !*m_layout.titleSuffix)
        return;
    SetTitle(m_window, m_document->MyTitle + QString::fromLatin1(m_layout.titleSuffix));
    // Only these two questions place themselves, at y 75. Their x is offset from the document's
    // WinLeft: by 140 on a wide screen, otherwise by 90 for ClearTranCheck, and by 120 for
    // RestoreCheck.
    if (m_kind == ConfirmKind::ClearTranCheck)
        PlaceWindow(this, QPoint(m_document->WinLeft + (TheApp().WideScreen ? 140 : 90), 75));
    else if (m_kind == ConfirmKind::RestoreCheck)
        PlaceWindow(this, QPoint(m_document->WinLeft + 120, 75));
}

void ConfirmWindow::Show()
{
    if (m_window) {
        // setParent resets the window flags, so the current ones are passed again. WindowModal
        // blocks only the document window, not the whole application.
        setParent(m_window, windowFlags());
        setWindowModality(Qt::WindowModal);
    }
    Interaction::current().runModal(this);
}

void ConfirmWindow::Close()
{
    restoreTitle();
    close();
}

void ConfirmWindow::restoreTitle()
{
    // Both Close and closeEvent call this, so the flag makes the title restore happen once. The
    // save question never restores because its Initialise never changed the title.
    if (m_titleRestored || !m_layout.restoresTitleOnClose)
        return;
    m_titleRestored = true;
    if (m_document && m_window)
        SetTitle(m_window, m_document->MyTitle);
}

void ConfirmWindow::YesButton_Action()
{
    answer(Reply::Yes);
}
void ConfirmWindow::NoButton_Action()
{
    answer(Reply::No);
}

void ConfirmWindow::CancelButton_Action()
{
    // Other questions have no Cancel button, so a Cancel reaching them is ignored and leaves the
    // answer empty.
    if (m_kind == ConfirmKind::SaveCheck)
        answer(Reply::Cancel);
}

void ConfirmWindow::answer(Reply reply)
{
    // Yes maps to Accepted and both No and Cancel to Rejected, so callers must read m_answer
    // rather than the dialog's result to tell No from Cancel.
    m_answer = reply;
    // Hiding ends the modal show; the answer stays readable until Close().
    done(reply == Reply::Yes ? QDialog::Accepted : QDialog::Rejected);
}

QPushButton *ConfirmWindow::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QLabel *ConfirmWindow::text(const QString &name) const
{
    return findChild<QLabel *>(name);
}

void ConfirmWindow::showEvent(QShowEvent *event)
{
    // An empty open line means no debug line on show.
    if (*m_layout.openLine)
        AppDebug(QString::fromLatin1(m_layout.openLine));
    QDialog::showEvent(event);
}

void ConfirmWindow::closeEvent(QCloseEvent *event)
{
    restoreTitle();
    QDialog::closeEvent(event);
}

void ConfirmWindow::reject()
{
    // The window manager closes any window, whatever its buttons: the save
    // question closed so has not been answered, and nothing may be written
    // or thrown away without an answer, so it counts as Cancel. The other
    // questions end with no answer, as before.
    if (m_kind == ConfirmKind::SaveCheck && !m_answer) {
        // answer() ends the dialog through done(), so the base reject is not needed here. A later
        // frame close, once answered, falls through to it.
        CancelButton_Action();
        return;
    }
    QDialog::reject();
}

void ConfirmWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is the save question's Cancel and answers no other question;
    // Return presses the default button.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key keeps QDialog's default Escape handling from rejecting the dialog, so
        // the other questions stay up without an answer.
        if (m_kind == ConfirmKind::SaveCheck)
            CancelButton_Action();
        else
            event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
