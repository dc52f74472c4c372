#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QVector>
#include <functional>

class QTableWidget;
class QWidget;

// Row buttons of a long table, made only for the rows in view.
//
// A table of thousands of rows cannot hold a live button per cell: Qt
// repositions every cell widget when a row is inserted, and the first paint
// of many new cell widgets grows faster than linearly. This keeps the cell
// widgets of `columns` on the rows that the viewport shows and releases them
// from rows that leave it. After the table is scrolled, after rows are
// inserted, removed, hidden or resized, and after the viewport is resized,
// the rows in view get theirs as soon as control returns to the event loop,
// before the table repaints. The widgets take no keyboard focus.
class VisibleRowButtons : public QObject {
public:
    // Makes the widget of cell (row, column), or returns nullptr for none.
    using Factory = std::function<QWidget*(int row, int column)>;

    // Owned by `owner`, or by the table when none is given.
    VisibleRowButtons(QTableWidget* table, QVector<int> columns, Factory factory,
                      QObject* owner = nullptr);

    // Gives every row in view its widgets and releases those of the others.
    void refresh();
    // Asks for a refresh once control returns to the event loop; many calls
    // before that give one refresh.
    void scheduleRefresh();

    // The rows in view, top to bottom, hidden rows left out.
    QVector<int> rowsInView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseRow(int row);

    QTableWidget* m_table;
    QWidget* m_viewport;
    QVector<int> m_columns;
    Factory m_factory;
    // Column-0 indexes of the rows that hold widgets; a removed row's index
    // turns invalid (the table releases its widgets itself).
    QVector<QPersistentModelIndex> m_rowsWithWidgets;
    bool m_refreshPending = false;
};
