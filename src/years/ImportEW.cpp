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
    // A long message widens its line up to the field's width rather than
    // being cut.
    ErrorText->resize(std::clamp(ErrorText->sizeHint().width(), 300, 400), ErrorText->height());
    ErrorField->setText(Parent->ImportData);
    ErrorField->setCursorPosition(0);
    // Heard as the window opens: the reason, then the line item by item (a
    // TAB between two items is no pause to a speech synthesiser).
    QString line = Parent->ImportData;
    line.replace(QLatin1Char('\t'), QStringLiteral(", "));
    accessible::TellOnOpening(this, ErrorText->text() + QStringLiteral(", in the line: ") + line);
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
