/*
 * Shared behaviour of the definition windows, driven by Qt's own events: showing the window writes
 * its open line to the debug log, every close that passes through done() gives the parent window
 * its title back, and Escape is swallowed. refused() turns a failed Verdict into a message, an
 * optional cleared field and a focus move.
 */
#include "definitions/DefinitionWindow.h"

#include "controls/Interaction.h"
#include "controls/Title.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"

#include <QKeyEvent>
#include <QLineEdit>

DefinitionWindow::DefinitionWindow(Coinhrbr *parent, const QString &name, const QString &title, QSize size,
                                   const QString &openLine)
    : QDialog(parent), Parent(parent), m_openLine(openLine)
{
    setObjectName(name);
    setWindowTitle(title);
    resize(size);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void DefinitionWindow::Event_Open()
{
    AppDebug(m_openLine);
}

void DefinitionWindow::Event_Close()
{
    if (Parent)
        SetTitle(Parent, Parent->MyTitle);
}

// QDialog's accept() and reject() both end here, so the title is restored whichever way the window
// closes.
void DefinitionWindow::done(int result)
{
    Event_Close();
    QDialog::done(result);
}

void DefinitionWindow::showEvent(QShowEvent *event)
{
    // The base show runs first, so the open line is logged once the window is on screen.
    QDialog::showEvent(event);
    Event_Open();
}

void DefinitionWindow::keyPressEvent(QKeyEvent *event)
{
    // Accepting and returning keeps QDialog's default Escape handling, which would reject and
    // close the window, from running.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DefinitionWindow::refused(const Verdict &verdict, ClearField clears, QLineEdit *field)
{
    if (verdict.ok())
        return false;
    Interaction::current().message(verdict.message, this);
    // The field is emptied only when the verdict's clear target matches the one this caller
    // passed.
    if (verdict.clear == clears)
        field->clear();
    // The keys were where the message was asked for (often Save): the
    // answer belongs in the control it names.
    if (QWidget *named = controlNamed(verdict.names); named && named->isVisible() && named->isEnabled())
        named->setFocus(Qt::OtherFocusReason);
    return true;
}
