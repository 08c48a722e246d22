#include "controls/PopupMenu.h"

#include "controls/ScreenReaderTellers.h"
#include "platform/FoldedText.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The rows of a popup. Letters typed into it, closed or open, find the next
// row that begins with them in any letter case, by the user's language's
// case rules: "i" finds "İnternet", and for a Turkish user "I" finds
// "Irmak" but not "İnternet". Qt's own search folds case by no language.
class PopupRows : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override
    {
        const bool startsWith = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith;
        if (!startsWith || flags.testFlag(Qt::MatchCaseSensitive) || flags.testFlag(Qt::MatchRecursive)
            || !start.isValid() || start.parent().isValid())
            return QStandardItemModel::match(start, role, value, hits, flags);
        const QString typed = FoldedText(value.toString());
        const int rows = rowCount();
        const bool wrap = flags.testFlag(Qt::MatchWrap);
        QModelIndexList found;
        for (int k = 0; k < rows && (hits < 0 || found.size() < hits); ++k) {
            int row = start.row() + k;
            if (row >= rows) {
                if (!wrap)
                    break;
                row -= rows;
            }
            const QModelIndex at = index(row, start.column());
            if (FoldedText(at.data(role).toString()).startsWith(typed))
                found << at;
        }
        return found;
    }
};

}   // namespace

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent)
{
    setModel(new PopupRows(0, 1, this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    // Direct connection: the handler runs inside setListIndex, before it returns.
    connect(this, &QComboBox::currentIndexChanged, this, &PopupMenu::onIndexChanged, Qt::DirectConnection);
    // Its own keys are watched before Qt's combo box sees them (eventFilter).
    installEventFilter(this);
}

void PopupMenu::onIndexChanged(int index)
{
    if (m_quiet)
        return;
    // Heard before the handler runs: what it does next (a refilled list, a
    // window) is heard after the row that caused it.
    TellPopupChosenRow(this);
    emit change(index);
}

void PopupMenu::addRow(const QString &text)
{
    const int before = currentIndex();
    m_quiet = true;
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

void PopupMenu::setRows(const QStringList &rows, int chosen)
{
    const int before = currentIndex();
    const QString beforeText = text();
    m_quiet = true;
    // Rows that stay are rewritten where they read otherwise; the chosen one
    // stays chosen.
    const int kept = std::min(count(), int(rows.size()));
    for (int r = 0; r < kept; ++r)
        if (itemText(r) != rows[r])
            setItemText(r, rows[r]);
    while (count() > rows.size())
        removeItem(count() - 1);
    m_quiet = false;
    for (int r = kept; r < rows.size(); ++r)
        addRow(rows[r]);
    m_quiet = true;
    setCurrentIndex(chosen >= 0 && chosen < count() ? chosen : -1);
    m_quiet = false;
    if (currentIndex() != before || text() != beforeText)
        TellPopupChosenRow(this);
}

void PopupMenu::setRowWords(const QStringList &words)
{
    for (int r = 0; r < count() && r < words.size(); ++r)
        setItemData(r, words[r], Qt::AccessibleTextRole);
}

QString SpokenRowOf(const QComboBox &popup, int row)
{
    const QString words = popup.itemData(row, Qt::AccessibleTextRole).toString();
    return words.isEmpty() ? popup.itemText(row) : words;
}

QString PopupMenu::spokenRow(int row) const
{
    return SpokenRowOf(*this, row);
}

void PopupMenu::setListIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    setCurrentIndex(index);   // signals only when the index really changes
}

void PopupMenu::setWheelNeedsKeys(bool on)
{
    m_wheelNeedsKeys = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::WheelFocus);
}

void PopupMenu::wheelEvent(QWheelEvent *event)
{
    // Ignored, the wheel goes on to the parent: a scrolling page scrolls.
    if (m_wheelNeedsKeys && !hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void PopupMenu::showPopup()
{
    // Watched before the combo box's own handling of the open list, which
    // closes the list on Return while the key is still only a possible
    // shortcut and leaves it unclaimed: the window's Return would then fire
    // on the very key that chose the row.
    view()->installEventFilter(this);
    QComboBox::showPopup();
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter on the closed popup goes on to the window, whose Return
    // is a default button, under every platform theme: GTK's has Return press
    // a control as it presses a button, and Qt's combo box then opened the
    // list (Return in Print Month opened the months instead of printing).
    // Space and the arrows open and move it as before.
    if (watched == this && event->type() == QEvent::KeyPress && !isEditable()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            key->ignore();
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            event->accept();
    }
    return QComboBox::eventFilter(watched, event);
}
