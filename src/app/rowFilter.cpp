/*
 * Hides the table rows whose first-column text lacks a keyword, comparing against a lower-cased
 * copy of that column so that a search does not read the cells again. Signals of the table's model
 * keep the copy in step with inserted, removed and edited rows. Changes that are harder to follow
 * only mark it stale, and apply() then re-reads every row before it filters. BulkFill cuts the
 * cell signal while many cells are set and reads the new rows once at its end.
 */
#include "rowFilter.h"

#include "updatesOff.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <iterator>
#include <new>

namespace {
const char* const filterName = "rowFilter";
} // namespace

RowFilter& RowFilter::of(QTableWidget* table) {
    auto* filter =
        table->findChild<RowFilter*>(QLatin1String(filterName), Qt::FindDirectChildrenOnly);
    // The table owns the new filter as its QObject parent, and the object name set in the
    // constructor is what lets the next call find it.
    return filter ? *filter : *new RowFilter(table);
}

RowFilter::RowFilter(QTableWidget* table) : QObject(table), m_table(table) {
    setObjectName(QLatin1String(filterName));
    const QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    followCells();
    // These changes can put other cells in column 0 or reorder the rows, so no single entry can be
    // patched; the next apply() reads everything.
    const auto stale = [this] { m_stale = true; };
    connect(model, &QAbstractItemModel::modelReset, this, stale);
    connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(model, &QAbstractItemModel::rowsMoved, this, stale);
    connect(model, &QAbstractItemModel::columnsInserted, this, stale);
    connect(model, &QAbstractItemModel::columnsRemoved, this, stale);
    connect(model, &QAbstractItemModel::columnsMoved, this, stale);
    readAllRows();
}

void RowFilter::followCells() {
    m_cells =
        connect(m_table->model(), &QAbstractItemModel::dataChanged, this, &RowFilter::dataChanged);
}

// Only the cell signal is cut: rowsInserted() still runs and adds the empty entries that the
// destructor fills.
RowFilter::BulkFill::BulkFill(QTableWidget* table, int first)
    : m_filter(RowFilter::of(table)), m_first(first) {
    disconnect(m_filter.m_cells);
}

// Following resumes before the rows are read. With m_first 3 and a table grown to 5 rows, rows 3
// and 4 are read. This may run while another error unwinds, so running out of memory must not
// escape.
RowFilter::BulkFill::~BulkFill() {
    try {
        m_filter.followCells();
        if (m_filter.m_stale)
            return;
        for (int row = m_first; row < m_filter.m_table->rowCount(); ++row)
            m_filter.readRow(row);
    } catch (const std::bad_alloc&) {
        m_filter.forget(); // read again, and followed again, at the next search
    }
}

void RowFilter::apply(const QString& keyword) {
    // A dead connection means that a bulk fill could not reconnect, so edits since then went
    // unseen.
    if (!m_cells) {
        followCells();
        m_stale = true;
    }
    if (m_stale || m_names.size() != static_cast<std::size_t>(m_table->rowCount()))
        readAllRows();
    const QString lowered = keyword.toLower();
    // Each row shown or hidden resizes its section of the vertical header,
    // which tells the view (and the row buttons) at once. The walk keeps the
    // header quiet and tells them once, with the topmost row changed: the
    // view then lays out and repaints from there down.
    QHeaderView* header = m_table->verticalHeader();
    // Stays -1 while no row changes, and tell() then emits nothing.
    int topmost = -1;
    int oldSize = 0;
    int newSize = 0;
    const auto tell = [&] {
        if (topmost >= 0)
            emit header->sectionResized(topmost, oldSize, newSize);
    };
    UpdatesOff off(*m_table);
    try {
        // Its scope ends with the try block, on an error too, so the header can emit again when
        // tell() runs.
        const QSignalBlocker quiet(header);
        const int rows = m_table->rowCount();
        for (int row = 0; row < rows; ++row) {
            const auto at = static_cast<std::size_t>(row);
            // A row without a first-column item keeps its shown or hidden state.
            if (!m_hasItem[at])
                continue;
            // An empty keyword is contained in every name, so it shows all rows that have an item.
            const bool hide = !m_names[at].contains(lowered);
            if (hide == m_table->isRowHidden(row))
                continue;
            if (topmost < 0) {
                topmost = row;
                oldSize = header->sectionSize(row);
            }
            m_table->setRowHidden(row, hide);
            if (topmost == row)
                newSize = header->sectionSize(row);
        }
    } catch (...) {
        // Rows changed before the error must still reach the view.
        tell();
        throw;
    }
    tell();
}

void RowFilter::rowsInserted(int first, int last) {
    if (m_stale)
        return;
    // Both ends are inclusive: first 2 and last 4 make 3 rows.
    const auto count = static_cast<std::size_t>(last - first + 1);
    try {
        m_names.insert(std::next(m_names.begin(), first), count, QString());
        m_hasItem.insert(std::next(m_hasItem.begin(), first), count, false);
    } catch (const std::bad_alloc&) {
        forget(); // no error may cross the table's own signal
    }
}

void RowFilter::rowsRemoved(int first, int last) {
    if (m_stale)
        return;
    m_names.erase(std::next(m_names.begin(), first), std::next(m_names.begin(), last + 1));
    m_hasItem.erase(std::next(m_hasItem.begin(), first), std::next(m_hasItem.begin(), last + 1));
}

void RowFilter::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (m_stale || topLeft.column() > 0 || bottomRight.column() < 0)
        return;
    try {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            readRow(row);
    } catch (const std::bad_alloc&) {
        forget(); // no error may cross the table's own signal
    }
}

void RowFilter::readRow(int row) {
    const auto at = static_cast<std::size_t>(row);
    // An index past the copy means it is out of step with the table; marking it stale avoids
    // writing out of bounds.
    if (at >= m_names.size()) {
        m_stale = true;
        return;
    }
    const QTableWidgetItem* item = m_table->item(row, 0);
    m_names[at] = item ? item->text().toLower() : QString();
    m_hasItem[at] = item != nullptr;
}

// Swapping with empty vectors gives the memory back, which clear() would not do.
void RowFilter::forget() noexcept {
    m_stale = true;
    std::vector<QString>().swap(m_names);
    std::vector<bool>().swap(m_hasItem);
}

void RowFilter::readAllRows() {
    m_stale = true; // until every row is read
    const auto rows = static_cast<std::size_t>(m_table->rowCount());
    m_names.assign(rows, QString());
    m_hasItem.assign(rows, false);
    for (int row = 0; row < m_table->rowCount(); ++row)
        readRow(row);
    m_stale = false;
}
