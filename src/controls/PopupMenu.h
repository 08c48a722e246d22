#pragma once
// A popup menu on QComboBox with the behaviour the windows rely on:
//  - its change signal runs at once, on the caller's thread, whenever the
//    selected index changes, whether the user or code changes it;
//  - index -1 means nothing is selected;
//  - appending rows never selects one (QComboBox selects row 0 on the first
//    addItem) and emptying it is silent (QComboBox signals on clear());
//  - setting the index it already has changes nothing and signals nothing;
//  - Return or Enter that chooses a row of the open list is the list's alone:
//    it never also reaches the window (whose Return is a default button);
//  - a popup of a form (setWheelNeedsKeys) changes by the wheel only while it
//    has the keys: a wheel turned over it closed, to scroll or by accident,
//    goes on to what holds it and changes no booking;
//  - it takes text from an input method (Chinese, Japanese, Korean), closed
//    or open: the letters being composed choose nothing (Qt's own popup
//    takes no input method, so "shipin" typed for a category went letter by
//    letter to the search of typed letters and chose "Salary"); the text the
//    input method commits is found among the rows as typed letters are (from
//    the chosen row on, in any letter case), and what it commits next
//    extends that text, however long the user took to choose it ("食" then
//    "品" finds "食品"). Text that begins no row chooses nothing;
//  - a run of letters, spaces and digits typed into it, closed or open, finds
//    the row that begins with the whole run, as Qt's item views find one: a
//    key typed within the application's keyboard interval of the one before
//    extends the run ("To Savings" finds "To Savings", not "Salary"), the
//    same letter typed again goes on to its next row. A space that begins no
//    run opens the list as before;
//  - Escape on the open list closes the list alone, never its window (whose
//    Escape is its Close or Cancel).

#include <QComboBox>
#include <QElapsedTimer>
#include <QStringList>

// The words a screen reader says for a row of any popup, Qt's own included:
// the row's accessible text where one was given, else the text shown.
QString SpokenRowOf(const QComboBox &popup, int row);

class QKeyEvent;

class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);

    void addRow(const QString &text);
    void addRows(const QStringList &texts);
    void deleteAllRows();
    // The rows become `rows`, with row `chosen` chosen (-1, or a row it does
    // not have: none), changing only what differs: a refill that leaves the
    // chosen row as it was tells a screen reader nothing. A chosen row that
    // differs from before is told to a screen reader as setListIndex tells
    // it; change is never signalled (the caller refills for a reason of its
    // own and acts on it).
    void setRows(const QStringList &rows, int chosen);
    int rowCount() const { return count(); }
    QString list(int row) const { return itemText(row); }
    // The words a screen reader says for each row, where the screen shows a
    // mark the eye reads at a glance (a start month's "1", said "January");
    // a row without words is said as it is shown. Qt's own list the popup
    // opens says them too.
    void setRowWords(const QStringList &words);
    QString spokenRow(int row) const;

    int listIndex() const { return currentIndex(); }
    // Out-of-range indexes select nothing (-1).
    void setListIndex(int index);
    // Text of the selected row, "" for none.
    QString text() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

    void showPopup() override;
    void hidePopup() override;

    // On: neither the wheel nor a pointer resting over it gives it the keys
    // (a click or Tab does), and the wheel changes its row only while it has
    // them. Off (as made): Qt's combo box, which the wheel changes at once.
    void setWheelNeedsKeys(bool on);

signals:
    // The selection changed; the new index (-1 for none).
    void change(int index);
    // The user chose a row in the open list (Return, Enter or a click), which
    // closed it: the choosing is over, where arrows and typed letters on the
    // closed popup may go on choosing.
    void chosenFromList(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onIndexChanged(int index);
    // A key of a typed run, in the closed popup or its open list: finds the
    // row and returns true where the key is the run's.
    bool typedRunKey(const QKeyEvent &key, bool open);
    // The row the input method's committed text leads to (-1: none), from
    // `from` on; keeps the text found so far for its next commit.
    int rowForCommitted(const QString &committed, int from);
    QString m_committed;
    QString m_run;
    QElapsedTimer m_runTyped;
    // The open list has just closed: a choice that comes with it is its own.
    bool m_listClosing = false;
    bool m_quiet = false;
    bool m_wheelNeedsKeys = false;
};
