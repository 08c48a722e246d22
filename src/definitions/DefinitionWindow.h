#pragma once
// What the four definition windows (new/edit account, new/edit category)
// have in common: the document window they act on, its own title given back
// however the window goes, the open line in the debug log, Escape doing
// nothing where no Cancel button answers it (the edit windows' Cancel does).
// Their controls are built with controls/FixedControls.h.

#include "controls/PopupMenu.h"
#include "document/Verdict.h"

#include <QDialog>
#include <QSize>
#include <QString>

class Coinhrbr;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DefinitionWindow : public QDialog {
    Q_OBJECT
public:
    Coinhrbr *Parent = nullptr;

    // Writes the window's open line to the debug log.
    void Event_Open();
    // Gives the document window its own title back.
    void Event_Close();

    void done(int result) override;

protected:
    DefinitionWindow(Coinhrbr *parent, const QString &name, const QString &title, QSize size,
                     const QString &openLine);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // A refused check: shows its message, empties `field` when the verdict
    // names `clears`, and gives the keys to the control the message asks
    // about. False when the check passed.
    bool refused(const Verdict &verdict, ClearField clears, QLineEdit *field);
    // The window's control for a field a message asks about; nullptr: none.
    virtual QWidget *controlNamed(NamedField field) const = 0;

private:
    QString m_openLine;
};
