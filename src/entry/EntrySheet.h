#pragma once
// What the entry sheet and the edit sheet share as windows: Escape does what
// their Close button does (nothing is saved), and whichever way a sheet
// closes, its closing step runs once; its opening step runs when it is
// first shown. A sheet opens with the keyboard in its first entry field, its
// text chosen, so what is typed at once replaces it; the Tab order stays the
// sheet's own.

#include <QDialog>

class QLineEdit;

class EntrySheet : public QDialog {
    Q_OBJECT
public:
    // Escape closes the sheet as its Close button does.
    void reject() override;

    // Written to the debug log, or nothing, as each sheet wants.
    virtual void Event_Open() { }
    // Gives the document window its title back.
    virtual void Event_Close() = 0;

protected:
    explicit EntrySheet(QWidget *parent);

    // The sheet's Close button.
    virtual void closeButtonAction() = 0;
    // The field the keyboard starts in.
    virtual QLineEdit *firstField() const = 0;
    // The keyboard goes to the first field, its text chosen.
    void focusFirstField();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_inCloseEvent = false;
    bool m_closed = false;
    bool m_opened = false;
};
