#include "controls/PopupMenu.h"

#include "controls/ScreenReaderTellers.h"
#include "platform/FoldedText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStandardItemModel>
#include <QTimer>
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
    // Qt closes the list, then reports the row chosen in it.
    connect(
        this, &QComboBox::activated, this,
        [this](int index) {
            if (!m_listClosing)
                return;
            m_listClosing = false;
            emit chosenFromList(index);
        },
        Qt::DirectConnection);
    // Its own keys are watched before Qt's combo box sees them (eventFilter).
    installEventFilter(this);
    // Qt's combo box takes no input method unless it is editable: the
    // system's then hands it every key as typed, never what it composes.
    setAttribute(Qt::WA_InputMethodEnabled, true);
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

int PopupMenu::rowForCommitted(const QString &committed, int from)
{
    auto find = [this](const QString &text, int start) {
        if (count() == 0 || text.isEmpty())
            return -1;
        const QModelIndexList found =
            model()->match(model()->index(start % count(), modelColumn()), Qt::DisplayRole, text, 1,
                           Qt::MatchStartsWith | Qt::MatchWrap);
        return found.isEmpty() ? -1 : found.first().row();
    };
    // What it commits next extends the text found so far ("食", then "品").
    const QString longer = m_committed + committed;
    if (!m_committed.isEmpty()) {
        if (const int row = find(longer, from); row >= 0) {
            m_committed = longer;
            return row;
        }
    }
    // A new search; the same text once more goes on to its next row, as a
    // letter typed again does.
    const int row = find(committed, m_committed.isEmpty() ? from : from + 1);
    m_committed = row >= 0 ? committed : QString();
    return row;
}

void PopupMenu::inputMethodEvent(QInputMethodEvent *event)
{
    if (isEditable()) {
        QComboBox::inputMethodEvent(event);
        return;
    }
    // The letters being composed are the input method's own to show.
    event->accept();
    const QString committed = event->commitString();
    if (committed.isEmpty())
        return;
    const int row = rowForCommitted(committed, std::max(currentIndex(), 0));
    if (row >= 0)
        setCurrentIndex(row);
}

bool PopupMenu::typedRunKey(const QKeyEvent &key, bool open)
{
    const QString typed = key.text();
    if (typed.isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : typed)
        if (!c.isPrint())
            return false;   // Escape, Return, Tab, Backspace are not typed letters
    const bool goesOn = !m_run.isEmpty() && m_runTyped.isValid()
                        && m_runTyped.elapsed() <= QApplication::keyboardInputInterval();
    // A space alone opens the list, as it always has; within a run it is
    // part of the name ("To Savings").
    if (!goesOn && typed.trimmed().isEmpty())
        return false;
    m_runTyped.start();
    m_run = goesOn ? m_run + typed : typed;
    if (count() == 0)
        return true;
    const int current = open ? view()->currentIndex().row() : currentIndex();
    // The same letter again goes on to the next row that begins with it, as
    // a new run does; a longer run is looked for from the row it found so far.
    const bool sameLetter = m_run.size() > 1 && m_run.count(m_run.back()) == m_run.size();
    const QString sought = sameLetter ? QString(m_run.back()) : m_run;
    const int from = std::max(!goesOn || sameLetter ? current + 1 : current, 0) % count();
    const QModelIndexList found = model()->match(model()->index(from, modelColumn()), Qt::DisplayRole, sought, 1,
                                                 Qt::MatchStartsWith | Qt::MatchWrap);
    if (found.isEmpty() || found.first().row() == current)
        return true;
    if (open)
        view()->setCurrentIndex(found.first());
    else
        setCurrentIndex(found.first().row());
    return true;
}

void PopupMenu::focusOutEvent(QFocusEvent *event)
{
    m_committed.clear();
    // The list opening takes the keys from the popup; the run goes on there.
    if (event->reason() != Qt::PopupFocusReason)
        m_run.clear();
    QComboBox::focusOutEvent(event);
}

void PopupMenu::showPopup()
{
    // Watched before the combo box's own handling of the open list, which
    // closes the list on Return while the key is still only a possible
    // shortcut and leaves it unclaimed: the window's Return would then fire
    // on the very key that chose the row.
    view()->installEventFilter(this);
    // The open list takes the input method's text as the closed popup does.
    view()->setAttribute(Qt::WA_InputMethodEnabled, true);
    QComboBox::showPopup();
}

void PopupMenu::hidePopup()
{
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // A choice reported in the same turn of the event loop is the list's.
    m_listClosing = true;
    QTimer::singleShot(0, this, [this] { m_listClosing = false; });
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A key typed as it stands begins a new search of the input method's
    // text too.
    if (event->type() == QEvent::KeyPress && (watched == this || watched == view()))
        m_committed.clear();
    if (event->type() == QEvent::KeyPress && !isEditable() && (watched == this || watched == view())
        && typedRunKey(*static_cast<QKeyEvent *>(event), watched == view())) {
        event->accept();
        return true;
    }
    // In the open list the committed text moves the highlight, as typed
    // letters do there; Return or a click chooses it.
    if (watched == view() && event->type() == QEvent::InputMethod && !isEditable()) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        im->accept();
        if (!im->commitString().isEmpty()) {
            const int from = std::max(view()->currentIndex().row(), 0);
            if (const int row = rowForCommitted(im->commitString(), from); row >= 0)
                view()->setCurrentIndex(model()->index(row, modelColumn()));
        }
        return true;
    }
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
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            event->accept();
        // Escape closes the open list and is claimed with it: the combo box
        // closed the list and left the key unclaimed, and a window whose
        // Escape is its Close or Cancel (New Category, the QIF review) then
        // closed too on the key that closed the list, losing what was typed.
        if (key->matches(QKeySequence::Cancel)) {
            hidePopup();
            key->accept();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
