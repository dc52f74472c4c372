#include "widgets/visibleRowButtons.h"

#include "widgets/guard.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>

VisibleRowButtons::VisibleRowButtons(QTableWidget* table, QVector<int> columns, Factory factory,
                                     QObject* owner)
    : QObject(owner ? owner : table), m_table(table), m_viewport(table->viewport()),
      m_columns(std::move(columns)), m_factory(std::move(factory)) {
    QAbstractItemModel* model = table->model();
    const auto later = [this] { scheduleRefresh(); };
    guard::connect(model, &QAbstractItemModel::rowsInserted, this, later);
    guard::connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    guard::connect(model, &QAbstractItemModel::modelReset, this, later);
    guard::connect(model, &QAbstractItemModel::layoutChanged, this, later);
    // Hiding or showing a row resizes its section.
    guard::connect(table->verticalHeader(), &QHeaderView::sectionResized, this, later);
    // Scrolling can happen inside the table's own walk over its cell widgets
    // (a row removed, the current cell moved), so even then the widgets are
    // changed only from the event loop, still before the table repaints.
    guard::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    m_viewport->installEventFilter(this);
}

bool VisibleRowButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void VisibleRowButtons::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // A posted call of normal priority runs before the table's pending
    // repaint, which Qt posts with low priority.
    QMetaObject::invokeMethod(
        this, [this] { guard::run([this] { refresh(); }); }, Qt::QueuedConnection);
}

QVector<int> VisibleRowButtons::rowsInView() const {
    QVector<int> rows;
    const int height = m_table->viewport()->height();
    int row = m_table->rowAt(0);
    int y = 0;
    while (row >= 0 && y < height) {
        if (!m_table->isRowHidden(row))
            rows.append(row);
        // A row of no height still moves the walk on by one pixel.
        y = qMax(y + 1, m_table->rowViewportPosition(row) + m_table->rowHeight(row));
        row = m_table->rowAt(y);
    }
    return rows;
}

void VisibleRowButtons::releaseRow(int row) {
    // Through closePersistentEditor the table deletes the widget later, so a
    // button may be released while its own click is still being handled.
    QAbstractItemView* view = m_table;
    for (int column : qAsConst(m_columns)) {
        const QModelIndex index = m_table->model()->index(row, column);
        if (m_table->indexWidget(index))
            view->closePersistentEditor(index);
    }
}

void VisibleRowButtons::refresh() {
    m_refreshPending = false;
    const QVector<int> rows = rowsInView();
    const QSet<int> wanted(rows.cbegin(), rows.cend());

    QVector<QPersistentModelIndex> kept;
    QSet<int> keptRows;
    for (const QPersistentModelIndex& index : qAsConst(m_rowsWithWidgets)) {
        if (!index.isValid())
            continue;
        if (wanted.contains(index.row()) && !keptRows.contains(index.row())) {
            kept.append(index);
            keptRows.insert(index.row());
        } else if (!wanted.contains(index.row())) {
            releaseRow(index.row());
        }
    }
    m_rowsWithWidgets = kept;

    for (int row : rows) {
        bool made = false;
        for (int column : qAsConst(m_columns)) {
            if (m_table->cellWidget(row, column))
                continue;
            if (QWidget* widget = m_factory(row, column)) {
                // A row button that took the focus would hand it on to another
                // row's button when released, and the table would scroll there.
                widget->setFocusPolicy(Qt::NoFocus);
                m_table->setCellWidget(row, column, widget);
                made = true;
            }
        }
        if (made && !keptRows.contains(row))
            m_rowsWithWidgets.append(QPersistentModelIndex(m_table->model()->index(row, 0)));
    }
}
