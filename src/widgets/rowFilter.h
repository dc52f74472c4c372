#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QModelIndex;
class QTableWidget;

// The name search of a table: shows exactly the rows whose column-0 text
// contains the keyword, ignoring letter case; rows without a column-0 item
// keep their state. Shared by the type search and the price item search.
//
// It keeps the lower-cased name of every row, following the table's changes
// as they are made, so that a keystroke compares texts it already has and
// only touches the rows whose shown state changes.
class RowFilter : public QObject {
    Q_OBJECT

public:
    // The filter of `table`, made (and owned by the table) on first use. Made
    // before the table fills, it follows every row as it comes.
    static RowFilter& of(QTableWidget* table);

    // Shows or hides the rows for `keyword`. The table does not repaint
    // during the walk.
    void apply(const QString& keyword);

    // While it lives, the rows from `first` on are being filled in bulk:
    // their names are read once at its end instead of at every cell set.
    class BulkFill {
    public:
        BulkFill(QTableWidget* table, int first);
        ~BulkFill();
        BulkFill(const BulkFill&) = delete;
        BulkFill& operator=(const BulkFill&) = delete;

    private:
        RowFilter& m_filter;
        int m_first;
    };

private:
    explicit RowFilter(QTableWidget* table);

    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void followCells();
    void readRow(int row);
    void readAllRows();
    // Copies the names, one after another, into packed.
    void pack();
    // Memory ran out while the names followed a change of the table: they
    // are dropped and read again at the next search, where running out is
    // reported like any error of a handler.
    void forget() noexcept;

    QTableWidget* m_table;
    QMetaObject::Connection m_cells;
    // Per row: the lower-cased column-0 text, and whether the row has an
    // item there at all.
    std::vector<QString> m_names;
    std::vector<bool> m_hasItem;
    // The same names one after another in one block, row `r` from
    // starts[r] to starts[r + 1], copied again at the first search after
    // the names changed. The names of rows that were made one by one lie all
    // over the memory; a keystroke that reads them in place waits on the
    // memory more than it compares.
    QString m_packed;
    std::vector<int> m_starts;
    bool m_packedValid = false;
    // Set when the rows changed in a way that is not followed row by row
    // (a reset, a sort, columns moved): every row is read again.
    bool m_stale = false;
};
