/*
 * Keeps at most one log window in a guarded pointer that clears itself once the window, deleted on
 * close, goes away. Instance makes and shows a new window on demand and records it in the app
 * state. AttachToDebugLog connects the debug log's line signal once, so every line reaches Log,
 * which appends it, scrolls to the end and places the window again.
 */
#include "app/DebugW.h"

#include "appstate/App.h"
#include "controls/FixedControls.h"
#include "controls/Placement.h"
#include "platform/DebugLog.h"
#include "screenreader/AccessibleNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

// Null until Instance runs, and null again after the window is deleted, since QPointer follows the
// object's destruction.
QPointer<DebugW> DebugW::s_window;

DebugW::DebugW() : QWidget(nullptr, Qt::Dialog)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

DebugW &DebugW::Instance()
{
    // A closed window was deleted because of WA_DeleteOnClose, so the next line makes a fresh
    // window with an empty log.
    if (!s_window) {
        s_window = new DebugW;
        TheApp().DebugWindow = s_window.data();
        s_window->show();
    }
    return *s_window;
}

DebugW *DebugW::Existing()
{
    return s_window.data();
}

void DebugW::Layout()
{
    setWindowTitle(QStringLiteral("Debug Window"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setMinimumSize(64, 64);
    resize(250, 610);
}

void DebugW::CreateControls()
{
    QFont small = font();
    small.setPointSize(10);

    logField = new QPlainTextEdit(this);
    // The window's one text, named as the window is.
    accessible::NameFor(logField, windowTitle());
    logField->setObjectName(QStringLiteral("logField"));
    logField->setFont(small);
    logField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logField->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    CopyButton = controls::button(this, QStringLiteral("Copy to ClipBoard"), 0, 0, 120, 20);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setFont(small);
    connect(CopyButton, &QPushButton::clicked, this, &DebugW::CopyButton_Action);
    // Called directly with no event, so the log and the button have their geometry before the
    // first real resize arrives.
    resizeEvent(nullptr);
}

void DebugW::resizeEvent(QResizeEvent *)
{
    // The log follows all four edges; the button keeps to the bottom right.
    if (!logField)
        return;
    // The 62 leaves room below the log for the button: in a 250x610 window the log is 230x548 and
    // the button sits at 120,570.
    logField->setGeometry(10, 10, qMax(0, width() - 20), qMax(0, height() - 62));
    CopyButton->setGeometry(width() - 130, height() - 40, 120, 20);
}

void DebugW::Log(const QString &text)
{
    CopyButton->setText(QStringLiteral("Copy to ClipBoard"));
    QTextCursor cursor(logField->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n") + text);
    logField->verticalScrollBar()->setValue(logField->verticalScrollBar()->maximum());
    // At 10, 100 as designed, where the screen has room for it.
    resize(350, height());
    const QMargins frame = FrameAround(this);
    PlaceWindow(this, QPoint(10 - frame.left(), 100 - frame.top()));
}

QString DebugW::LogText() const
{
    QString text = logField->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

void DebugW::CopyButton_Action()
{
    QGuiApplication::clipboard()->setText(LogText());
    CopyButton->setText(QStringLiteral("Done"));
}

void DebugW::AttachToDebugLog()
{
    // Without this guard a second call would connect again, and every line would then be logged
    // twice.
    static bool attached = false;
    if (attached)
        return;
    attached = true;
    QObject::connect(&DebugLog::instance(), &DebugLog::lineAdded, qApp,
                     [](const QString &line) { DebugW::Instance().Log(line); });
}
