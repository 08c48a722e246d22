/*
 * A combo box that emits change only when its index changes through the user or setListIndex. Rows
 * added or cleared under m_quiet emit nothing.
 */
#include "platform/PopupMenu.h"

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    // Direct connection: the handler runs inside setListIndex, before it returns.
    connect(this, &QComboBox::currentIndexChanged, this, &PopupMenu::onIndexChanged, Qt::DirectConnection);
}

void PopupMenu::onIndexChanged(int index)
{
    if (!m_quiet)
        emit change(index);
}

void PopupMenu::addRow(const QString &text)
{
    const int before = currentIndex();
    m_quiet = true;
    // Adding a row to an empty box makes that row current. Resetting to -1 keeps a box that showed
    // no choice showing none, and m_quiet keeps both steps from emitting change.
    addItem(text);
    if (before < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
    m_quiet = false;
}

void PopupMenu::addRows(const QStringList &texts)
{
    for (const QString &t : texts)
        addRow(t);
}

void PopupMenu::deleteAllRows()
{
    m_quiet = true;
    clear();
    m_quiet = false;
}

void PopupMenu::setListIndex(int index)
{
    // Any index out of range becomes -1, meaning no row is chosen.
    if (index < -1 || index >= count())
        index = -1;
    setCurrentIndex(index);   // signals only when the index really changes
}
