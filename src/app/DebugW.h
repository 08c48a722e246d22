#pragma once
// The debug window: the log of App.Debug lines with a button that copies the
// whole log. At most one exists; the first line (or error report) makes it,
// closing it discards it with its text.

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class DebugW : public QWidget {
    Q_OBJECT
public:
    // The open debug window, made (visible) when none is open.
    static DebugW &Instance();
    // The open one, or nullptr.
    static DebugW *Existing();

    // Appends one line (preceded by CR LF in the log) and puts the window back
    // at left 10, top 100, 350 wide.
    void Log(const QString &text);
    // Puts the whole log on the clipboard; the button then reads "Done".
    void CopyButton_Action();

    // The log as copied: every line preceded by CR LF.
    QString LogText() const;

    QPlainTextEdit *logField = nullptr;
    QPushButton *CopyButton = nullptr;

    // Sends every App.Debug line to the window (once, at start-up).
    static void AttachToDebugLog();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DebugW();
    void Layout();
    void CreateControls();
    static QPointer<DebugW> s_window;
};
