#include "app/showXmlData.h"

#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/errorReport.h"
#include "widgets/guard.h"
#include "widgets/memoryHeadroom.h"
#include "widgets/rowFilter.h"
#include "widgets/updatesOff.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidgetItem>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

// A file list item without text. The list sorts its items, and items that
// compare equal would be placed before the others (each new one at the
// top); ordering them by their place in the rebuild keeps the list in the
// order in which they were added.
class FileListItem : public QListWidgetItem {
public:
    explicit FileListItem(int place) : m_place(place) {}
    bool operator<(const QListWidgetItem& other) const override {
        const auto* item = dynamic_cast<const FileListItem*>(&other);
        return item ? m_place < item->m_place : QListWidgetItem::operator<(other);
    }

private:
    int m_place;
};

// Removing more separate runs of rows than this rebuilds the table instead,
// since every removal moves all rows below it.
constexpr std::size_t maxRunRemovals = 8;

// Rebuilds `table` without the rows `remove` marks, keeping the order and
// the hidden state of the others.
void rebuildWithout(QTableWidget& table, const std::vector<bool>& remove) {
    const int columns = table.columnCount();
    std::vector<QTableWidgetItem*> kept;
    std::vector<bool> hidden;
    // Fewer rows than the table had: every index fits its int.
    int keptRows = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (remove[static_cast<std::size_t>(row)])
            continue;
        for (int column = 0; column < columns; ++column)
            kept.push_back(table.takeItem(row, column));
        hidden.push_back(table.isRowHidden(row));
        ++keptRows;
    }
    table.setRowCount(0);
    table.setRowCount(keptRows);
    auto item = kept.cbegin();
    for (int row = 0; row < keptRows; ++row) {
        for (int column = 0; column < columns; ++column, ++item) {
            if (*item)
                table.setItem(row, column, *item);
        }
    }
    for (int row = 0; row < keptRows; ++row)
        table.setRowHidden(row, hidden[static_cast<std::size_t>(row)]);
}

} // namespace

ShowXmlData::ShowXmlData(Ui_MainWindow& ui) : m_ui(ui) {
    m_ui.xmlTable->setColumnCount(columnCount);
    // Only the type name is shown.
    for (int column = nameColumn + 1; column < columnCount; ++column)
        m_ui.xmlTable->setColumnHidden(column, true);
    RowFilter::of(m_ui.xmlTable); // follows the rows from the first one on
    removeStaleCacheFiles();
    loadFileFilter();
    guard::connect(m_ui.searchTypeName, &QLineEdit::textChanged, this,
                   [this](const QString& text) { typeNameFilter(text); });
}

void ShowXmlData::removeStaleCacheFiles() {
    csvCache::ensureFolder();
    try {
        csvCache::removeStaleTemporaries();
    } catch (const FileError& error) {
        // Left over, it harms nothing but the space it takes: the start goes
        // on, and the line says what is left.
        printLine(error.message());
    }
}

void ShowXmlData::loadFileFilter() {
    csvCache::ensureFolder();
    createCheckboxFilter(csvCache::read(csvCache::names()));
}

void ShowXmlData::createCheckboxFilter(const CsvFiles& files) {
    m_ui.fileFilter->clear();
    m_ui.xmlTable->setRowCount(0);
    m_csvFilesDict = files;
    const QStringList names = csvCache::sortedNames(files);
    for (int place = 0; place < names.size(); ++place) {
        const QString name = names.at(place);
        auto* checkBox = new QCheckBox(name);
        auto* item = new FileListItem(place);
        item->setSizeHint(checkBox->sizeHint());
        m_ui.fileFilter->addItem(item);
        m_ui.fileFilter->setItemWidget(item, checkBox);
        m_ui.fileFilter->setSpacing(5);
        busyGuard::connect(
            checkBox, &QCheckBox::stateChanged, this,
            [this, name, files](int state) { checkboxStateChanged(name, files, state); });
    }
}

void ShowXmlData::checkboxStateChanged(const QString& fileName, const CsvFiles& files, int state) {
    QTableWidget& table = *m_ui.xmlTable;
    table.horizontalHeader()->setSortIndicatorShown(false);
    if (state == Qt::Checked) {
        const int first = table.rowCount();
        // Painting comes back on only after the records are gone, also when
        // memory ran out.
        UpdatesOff off(table);
        std::exception_ptr failure;
        {
            // The bytes were found to be UTF-8 when the list was built.
            const std::vector<QStringList> records = csvCache::records(files, fileName);
            memoryHeadroom::require(memoryHeadroom::forTextItems(records, sourceColumn + 1));
            try {
                const RowFilter::BulkFill fill(&table, first);
                // The rows of all checked files together: more than the
                // table holds fails here, before any row is added.
                const int rows =
                    qtSize(qint64(first) + qint64(records.size()), "The type table's rows");
                table.setRowCount(rows);
                for (int row = first; row < rows; ++row)
                    addTableRow(table, row, records[static_cast<std::size_t>(row - first)],
                                fileName);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            // Memory ran out part-way: with the records gone, the rows made
            // so far go too, so that the report of the error and the next
            // paint find memory.
            table.setRowCount(first);
            std::rethrow_exception(failure);
        }
        if (!m_visible_content.contains(fileName))
            m_visible_content.append(fileName);
        table.horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    } else if (state == Qt::Unchecked && m_visible_content.contains(fileName)) {
        removeTableRows(fileName);
        m_visible_content.removeAll(fileName);
    }
}

void ShowXmlData::addTableRow(QTableWidget& table, int row, const QStringList& record,
                              const QString& fileName) {
    const int fields = std::min(qtSize(record.size(), "A record"), sourceColumn);
    for (int column = 0; column < fields; ++column)
        table.setItem(row, column, new QTableWidgetItem(record.at(column).trimmed()));
    table.setItem(row, sourceColumn, new QTableWidgetItem(fileName));
}

void ShowXmlData::removeTableRows(const QString& fileName) {
    QTableWidget& table = *m_ui.xmlTable;
    std::vector<bool> remove(static_cast<std::size_t>(table.rowCount()), false);
    std::vector<std::pair<int, int>> runs; // first row and count, top to bottom
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* source = table.item(row, sourceColumn);
        if (!source || source->text() != fileName)
            continue;
        remove[static_cast<std::size_t>(row)] = true;
        if (!runs.empty() && runs.back().first + runs.back().second == row)
            ++runs.back().second;
        else
            runs.emplace_back(row, 1);
    }
    if (runs.empty())
        return;
    UpdatesOff off(table);
    if (runs.size() > maxRunRemovals) {
        rebuildWithout(table, remove);
        return;
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        table.model()->removeRows(run->first, run->second);
}

void ShowXmlData::typeNameFilter(const QString& text) {
    RowFilter::of(m_ui.xmlTable).apply(text);
}
