#include "entry/EntrySheet.h"

#include "controls/FixedControls.h"

#include <QCloseEvent>
#include <QLineEdit>

EntrySheet::EntrySheet(QWidget *parent) : QDialog(parent) { }

void EntrySheet::reject()
{
    // QDialog's close event rejects the dialog: then only hide it.
    if (m_inCloseEvent) {
        QDialog::reject();
        return;
    }
    closeButtonAction();
}

void EntrySheet::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        Event_Close();
    }
    m_inCloseEvent = true;
    QDialog::closeEvent(event);
    m_inCloseEvent = false;
}

void EntrySheet::showEvent(QShowEvent *event)
{
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
    QDialog::showEvent(event);
    // Every time the sheet shows, also again after a window it gave way to:
    // the next keys start a new entry.
    focusFirstField();
}

void EntrySheet::focusFirstField()
{
    QLineEdit *field = firstField();
    if (!field || !field->isVisible() || !field->isEnabled())
        return;
    field->setFocus(Qt::TabFocusReason);
    // Chosen for typing over; a screen reader hears it with the field once
    // the window is active, never before the window's name.
    controls::SelectAllQuietly(field);
}
