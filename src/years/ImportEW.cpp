#include "years/ImportEW.h"

#include "controls/FixedControls.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *b = controls::button(parent, caption, 0, 0, 0, 0);
    b->setObjectName(QString::fromLatin1(name));
    // The layout's text size is in pixels, as in the main window.
    QFont f = b->font();
    f.setPixelSize(12);
    b->setFont(f);
    return b;
}

// Fonts on this platform can run larger than the layout's: a button grows
// downwards rather than cut its caption, and keeps its left edge.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, std::max(width, w->sizeHint().width()),
                   std::max(height, w->sizeHint().height()));
}

}   // namespace

ImportEW::ImportEW() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ImportEW"));
    setWindowTitle(QStringLiteral("Error in Import Record"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(446, 135);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    ErrorText = new QLabel(QStringLiteral("Error"), this);
    ErrorText->setObjectName(QStringLiteral("ErrorText"));
    ErrorText->setTextFormat(Qt::PlainText);
    ErrorText->setGeometry(20, 10, 300, 20);

    LineText = controls::label(this, QString(), 320, 10, 100, 20);
    LineText->setObjectName(QStringLiteral("LineText"));
    LineText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LineText->setFocusPolicy(Qt::NoFocus);

    ErrorField = controls::field(this, 20, 45, 400, 30);
    ErrorField->setObjectName(QStringLiteral("ErrorField"));
    accessible::LabelFor(ErrorText, ErrorField);

    CancelPB = button(this, "CancelPB", QStringLiteral("Cancel Import"));
    place(CancelPB, 20, 95, 120, 20);
    SkipPB = button(this, "SkipPB", QStringLiteral("Skip"));
    SkipPB->setDefault(true);
    // The right edge stays where the layout has it when the caption needs more.
    place(SkipPB, 351, 95, 69, 20);
    SkipPB->move(420 - SkipPB->width(), 95);

    connect(CancelPB, &QPushButton::clicked, this, &ImportEW::CancelPB_Action);
    connect(SkipPB, &QPushButton::clicked, this, &ImportEW::SkipPB_Action);

    controls::keyboardOrder({ErrorField, CancelPB, SkipPB});
    ErrorText->setFocusPolicy(Qt::NoFocus);
}

ImportEW::~ImportEW() = default;

void ImportEW::Initialise()
{
    Skip = false;
    Cancel = false;
    if (!Parent)
        return;
    ErrorText->setText(Parent->ImportError);
    const QString lineNumber =
        Parent->ImportLine > 0 ? QStringLiteral("Line %1").arg(Parent->ImportLine) : QString();
    LineText->setText(lineNumber);
    // The message is never cut: the line's number stands at the field's
    // right edge, or after a long message, and the window widens for it.
    constexpr int gap = 12;
    ErrorText->resize(std::max(ErrorText->sizeHint().width(), 300), ErrorText->height());
    const int lineWidth = LineText->sizeHint().width();
    const int lineLeft = std::max(420 - lineWidth, ErrorText->geometry().right() + 1 + gap);
    LineText->setGeometry(lineLeft, 10, lineWidth, 20);
    if (LineText->geometry().right() + 1 + 26 > width())
        resize(LineText->geometry().right() + 1 + 26, height());
    ErrorField->setText(Parent->ImportData);
    ErrorField->setCursorPosition(0);
    if (!Parent->ImportNote.isEmpty() && !NoteText)
        NoteText = controls::noteBelow(this, ErrorField, Parent->ImportNote);
    // Heard as the window opens: the reason, the line's number, then the
    // line item by item (a TAB between two items is no pause to a speech
    // synthesiser). The note is not in it: a screen reader says a window's
    // lines of text that label nothing as it opens, and said here as well
    // the note was heard twice.
    QString line = Parent->ImportData;
    line.replace(QLatin1Char('\t'), QStringLiteral(", "));
    QString heard = ErrorText->text();
    if (!lineNumber.isEmpty())
        heard += QStringLiteral(", ") + lineNumber.toLower();
    heard += QStringLiteral(", in the line: ") + line;
    accessible::TellOnOpening(this, heard);
}

void ImportEW::Show()
{
    if (Parent) {
        setParent(Parent, windowFlags());
        setWindowModality(Qt::WindowModal);
    }
    // The line shows from its start, unselected; Return on Skip means Skip.
    SkipPB->setFocus();
    Interaction::current().runModal(this);
}

void ImportEW::Close()
{
    Event_Close();
    close();
}

void ImportEW::CancelPB_Action()
{
    Cancel = true;
    hide();
    done(QDialog::Rejected);
}

void ImportEW::SkipPB_Action()
{
    Skip = true;
    hide();
    done(QDialog::Accepted);
}

void ImportEW::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    AppDebug(QStringLiteral("ImportEW.Close"));
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

void ImportEW::showEvent(QShowEvent *event)
{
    AppDebug(QStringLiteral("ImportEW.Open"));
    QDialog::showEvent(event);
}

void ImportEW::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QDialog::closeEvent(event);
}

void ImportEW::keyPressEvent(QKeyEvent *event)
{
    // Escape answers nothing; Return is the dialog's (Skip, the default
    // button, from the field).
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
