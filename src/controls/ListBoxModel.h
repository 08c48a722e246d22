#pragma once
// The rows and columns behind a ListBox (controls/ListBox.h): its own cells,
// or a source's, and each column's heading, alignment and kind. Only the
// list box and its cell painter use it.

#include "controls/ListBox.h"
#include "platform/ListBoxSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

#include <algorithm>

// ---------------------------------------------------------------------------
// Model: rows of cells, plus per-column settings. Rows appended since the view
// last heard of them are "pending": they are stored, but rowCount() reports
// only the committed ones until flush() tells the view in one notification.
// With a source the model stores no rows: m_committed is the count the view
// was last told, and cells come from the source as they are drawn.
// ---------------------------------------------------------------------------
class ListBoxModel : public QAbstractTableModel {
public:
    struct Row {
        QStringList cells;
        QVector<bool> checks;   // by column; grows on demand
    };
    struct Column {
        QString heading;
        QString saidHeading;   // what a screen reader says for the heading; empty: the heading
        ListBox::Align align = ListBox::Align::Default;
        int offset = 0;
        ListBox::ColumnType type = ListBox::ColumnType::Text;
        QHash<QString, QString> words;   // a mark as shown, trimmed -> what it is said as
    };

    // Marks the drag data of a row of this program's lists.
    static constexpr int kRowMimeTag = 0x4C42;
    static constexpr const char *kRowMime = "application/x-coinharbor-listbox-row";

    explicit ListBoxModel(ListBox *owner) : QAbstractTableModel(owner), m_owner(owner) { }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_committed; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {QString::fromLatin1(kRowMime)}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    static bool isChecked(const Row &r, int column) { return column < r.checks.size() && r.checks[column]; }
    static void setChecked(Row &r, int column, bool on);

    void setColumnCount(int n);
    void append(QStringList cells);
    void flush();
    void scheduleFlush();
    void clear();
    void setSource(ListBoxSource *source);
    void resetFromSource();
    void removeAt(int row);
    void cellChanged(int row, int column, int role);
    bool move(int from, int to);

    // The rows the source holds that the view knows of.
    int sourceRows() const { return std::min(m_committed, m_source->rowCount()); }

    static quint64 shownKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    // The texts a source gave for the cells drawn since the rows last
    // changed, kept until the owner says they changed: a repaint between a
    // change of the source's data and the owner's call shows what was shown.
    QString shownText(int row, int column) const;
    // A few screens of cells.
    static constexpr int kShownCells = 8192;

    ListBox *m_owner;
    ListBoxSource *m_source = nullptr;
    mutable QHash<quint64, QString> m_shown;
    QVector<Row> m_rows;
    QVector<Column> m_columns;
    int m_committed = 0;
    bool m_flushQueued = false;
};
