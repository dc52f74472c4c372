/*
 * Hides and shows table rows by keyword, using a lower-cased copy of the names that follows the
 * signals of the table's model. Row and cell changes edit the copy in place; broader changes only
 * set a stale mark, and apply then reads everything again. Before comparing, apply joins the names
 * into one block if they changed since the last search. The vectors of names and item marks must
 * keep one entry per table row.
 */
#include "widgets/rowFilter.h"

#include "base/mossfenError.h"
#include "widgets/updatesOff.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <iterator>
#include <limits>
#include <new>

namespace {
const char* const filterName = "rowFilter";
} // namespace

RowFilter& RowFilter::of(QTableWidget* table) {
    // The object name set in the constructor is what lets the next call find this filter among the
    // table's children.
    auto* filter =
        table->findChild<RowFilter*>(QLatin1String(filterName), Qt::FindDirectChildrenOnly);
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
    // These changes set the mark and read nothing, so several in a row cost a single reading at
    // the next apply.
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

RowFilter::BulkFill::BulkFill(QTableWidget* table, int first)
    : m_filter(RowFilter::of(table)), m_first(first) {
    // Only the cell signal is cut: inserted and removed rows still adjust the vectors, so their
    // length holds during the fill.
    disconnect(m_filter.m_cells);
}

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
    // The handle tests false, for instance, when a BulkFill ran out of memory before it could
    // connect again. Cell changes since then went unseen, so every name is read anew.
    if (!m_cells) {
        followCells();
        m_stale = true;
    }
    if (m_stale || m_names.size() != static_cast<std::size_t>(m_table->rowCount()))
        readAllRows();
    if (!m_packedValid)
        pack();
    // Both sides are lower-cased, so a plain comparison ignores case. An empty keyword is
    // contained in every name and shows every row that has an item.
    const QString lowered = keyword.toLower();
    // Each row shown or hidden resizes its section of the vertical header,
    // which tells the view (and the row buttons) at once. The walk keeps the
    // header quiet and tells them once, with the topmost row changed: the
    // view then lays out and repaints from there down.
    QHeaderView* header = m_table->verticalHeader();
    int topmost = -1;
    int oldSize = 0;
    int newSize = 0;
    const auto tell = [&] {
        if (topmost >= 0)
            emit header->sectionResized(topmost, oldSize, newSize);
    };
    UpdatesOff off(*m_table);
    try {
        // The blocker ends with the try block, also when an error leaves it, so the header can
        // emit again by the time tell runs.
        const QSignalBlocker quiet(header);
        const int rows = m_table->rowCount();
        for (int row = 0; row < rows; ++row) {
            const auto at = static_cast<std::size_t>(row);
            if (!m_hasItem[at])
                continue;
            const int start = m_starts[at];
            const QStringView name = QStringView(m_packed).mid(start, m_starts[at + 1] - start);
            const bool hide = !name.contains(lowered);
            if (hide == m_table->isRowHidden(row))
                continue;
            if (topmost < 0) {
                topmost = row;
                // The size is taken just before and just after the change: hiding a row 30 pixels
                // high gives 30 and 0.
                oldSize = header->sectionSize(row);
            }
            m_table->setRowHidden(row, hide);
            if (topmost == row)
                newSize = header->sectionSize(row);
        }
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

void RowFilter::rowsInserted(int first, int last) {
    m_packedValid = false;
    if (m_stale)
        return;
    // Rows 2 to 4 give a count of 3. They start as empty names without items; dataChanged or the
    // end of a BulkFill fills them in.
    const auto count = static_cast<std::size_t>(last - first + 1);
    try {
        m_names.insert(std::next(m_names.begin(), first), count, QString());
        m_hasItem.insert(std::next(m_hasItem.begin(), first), count, false);
    } catch (const std::bad_alloc&) {
        forget(); // no error may cross the table's own signal
    }
}

void RowFilter::rowsRemoved(int first, int last) {
    m_packedValid = false;
    if (m_stale)
        return;
    m_names.erase(std::next(m_names.begin(), first), std::next(m_names.begin(), last + 1));
    m_hasItem.erase(std::next(m_hasItem.begin(), first), std::next(m_hasItem.begin(), last + 1));
}

void RowFilter::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // Only column 0 holds names: a change of columns 1 to 3 is passed over, one of columns 0 to 3
    // is read.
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
    if (at >= m_names.size()) {
        m_stale = true;
        return;
    }
    m_packedValid = false;
    const QTableWidgetItem* item = m_table->item(row, 0);
    m_names[at] = item ? item->text().toLower() : QString();
    m_hasItem[at] = item != nullptr;
}

void RowFilter::forget() noexcept {
    m_stale = true;
    m_packedValid = false;
    // Swapping with an empty temporary gives the memory back, which clear does not promise, and
    // needs no new memory.
    std::vector<QString>().swap(m_names);
    std::vector<bool>().swap(m_hasItem);
    QString().swap(m_packed);
    std::vector<int>().swap(m_starts);
}

void RowFilter::readAllRows() {
    m_stale = true; // until every row is read
    m_packedValid = false;
    const auto rows = static_cast<std::size_t>(m_table->rowCount());
    m_names.assign(rows, QString());
    m_hasItem.assign(rows, false);
    for (int row = 0; row < m_table->rowCount(); ++row)
        readRow(row);
    m_stale = false;
}

void RowFilter::pack() {
    std::size_t length = 0;
    for (const QString& name : m_names)
        length += static_cast<std::size_t>(name.size());
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::bad_alloc(); // more text than one block can hold
    m_packed.clear();
    m_packed.reserve(static_cast<int>(length));
    m_starts.resize(m_names.size() + 1);
    m_starts[0] = 0;
    // The names "ab", "" and "cde" give the block "abcde" and the starts 0, 2, 2, 5: an empty name
    // starts where it ends, and the extra last entry closes the last row.
    for (std::size_t at = 0; at < m_names.size(); ++at) {
        m_packed += m_names[at];
        m_starts[at + 1] = qtSize(m_packed.size(), "The search text");
    }
    m_packedValid = true;
}
