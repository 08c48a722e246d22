#pragma once
// The import error window: one bad line of a text import, its message, and
// the choice between Skip (the default button: Return from the field) and
// Cancel Import; Return on a focused button presses that one. No button
// answers Escape. The import makes one for every error:
//
//   ImportEW ew;  ew.Parent = &window;  ew.Initialise();  ew.Show();
//   const bool cancel = ew.Cancel;  ew.Close();
//
// Show() runs it modally within the document window through the Interaction
// seam, so tests answer it from a script. Closing it (Close(), or the window's
// own close box, which counts as Skip) puts the document window's title back
// to its MyTitle. What the user types into the line's field is never read.
//
// Beside the message stands the line's number in its file (ImportLine);
// with the first refusal of a file, a note under the line says what the
// import reads and what of it the line breaks (ImportNote), and the window
// grows by its height.

#include <QDialog>

class Coinhrbr;
class QLabel;
class QLineEdit;
class QPushButton;

class ImportEW : public QDialog {
    Q_OBJECT
public:
    ImportEW();
    ~ImportEW() override;

    bool Skip = false;
    bool Cancel = false;
    Coinhrbr *Parent = nullptr;

    QLabel *ErrorText = nullptr;
    QLabel *LineText = nullptr;
    QLabel *NoteText = nullptr;   // made by Initialise when there is a note
    QLineEdit *ErrorField = nullptr;
    QPushButton *CancelPB = nullptr;
    QPushButton *SkipPB = nullptr;

    // Clears both answers and shows Parent's ImportError and ImportData.
    void Initialise();
    // Modal within Parent; returns once a button hid the window.
    void Show();
    void Close();

    void CancelPB_Action();
    void SkipPB_Action();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Event_Close();
    bool m_closed = false;
};
