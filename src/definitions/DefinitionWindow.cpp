#include "definitions/DefinitionWindow.h"

#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/DebugLog.h"
#include "platform/Interaction.h"
#include "platform/Title.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

void DefinitionWindow::done(int result)
{
    Event_Close();
    QDialog::done(result);
}

void DefinitionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void DefinitionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DefinitionWindow::refused(const DefinitionRules::Verdict &verdict, DefinitionRules::ClearField clears,
                               QLineEdit *field)
{
    if (verdict.ok())
        return false;
    Interaction::current().message(verdict.message, this);
    if (verdict.clear == clears)
        field->clear();
    return true;
}

QLabel *DefinitionWindow::staticText(const QString &text, int left, int top, int width, int height)
{
    auto *label = new QLabel(text, this);
    label->setGeometry(left, top, width, height);
    return label;
}

QLineEdit *DefinitionWindow::textField(int left, int top, int width, int height)
{
    auto *field = new QLineEdit(this);
    field->setGeometry(left, top, width, height);
    return field;
}

PopupMenu *DefinitionWindow::popup(int left, int top, int width, int height)
{
    auto *menu = new PopupMenu(this);
    menu->setGeometry(left, top, width, height);
    return menu;
}

QPushButton *DefinitionWindow::pushButton(const QString &caption, int left, int top, int width, int height)
{
    auto *button = new QPushButton(caption, this);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

QCheckBox *DefinitionWindow::checkBox(const QString &caption, int left, int top, int width, int height)
{
    auto *box = new QCheckBox(caption, this);
    box->setGeometry(left, top, width, height);
    return box;
}
