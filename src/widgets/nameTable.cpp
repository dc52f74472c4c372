#include "widgets/nameTable.h"

#include "base/mossfenError.h"
#include "widgets/rowButton.h"
#include "widgets/rowFilter.h"
#include "widgets/visibleRowButtons.h"

#include <QHeaderView>
#include <QTableWidget>
#include <memory>

namespace nameTable {

namespace {

// The column-0 item of a name row: it remembers the row number and the name
// the row was made with and the action of its delete button, which the row
// gets only while it is in view.
class NameItem : public QTableWidgetItem {
public:
    NameItem(const QString& name, int row, std::shared_ptr<const DeleteAction> onDelete)
        : QTableWidgetItem(name, QTableWidgetItem::UserType), m_name(name), m_row(row),
          m_onDelete(std::move(onDelete)) {}

    QWidget* makeButton() const {
        return rowButton::create(
            rowButton::deleteIconPath(),
            [onDelete = m_onDelete, row = m_row, name = m_name] { (*onDelete)(row, name); });
    }

private:
    QString m_name;
    int m_row;
    std::shared_ptr<const DeleteAction> m_onDelete;
};

const char* const rowButtonsName = "nameTableRowButtons";

// The delete buttons of the rows in view, made once per table and owned by it.
void keepButtonsInView(QTableWidget* table) {
    auto* buttons = table->findChild<VisibleRowButtons*>(QLatin1String(rowButtonsName),
                                                         Qt::FindDirectChildrenOnly);
    if (!buttons) {
        buttons = new VisibleRowButtons(table, {DeleteColumn}, [table](int row, int) -> QWidget* {
            const auto* item = dynamic_cast<const NameItem*>(table->item(row, NameColumn));
            return item ? item->makeButton() : nullptr;
        });
        buttons->setObjectName(QLatin1String(rowButtonsName));
    }
    // Rows made before the helper watched the table are in view too.
    buttons->scheduleRefresh();
}

} // namespace

void setUpColumns(QTableWidget* table, const QStringList& labels) {
    table->setColumnCount(qtSize(labels.size(), "The columns"));
    table->setHorizontalHeaderLabels(labels);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < labels.size(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    table->resizeColumnsToContents();
}

void appendRow(QTableWidget* table, const QString& name, const DeleteAction& onDelete) {
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, NameColumn,
                   new NameItem(name, row, std::make_shared<const DeleteAction>(onDelete)));
    keepButtonsInView(table);
}

void rebuild(QTableWidget* table, const QStringList& names, const DeleteAction& onDelete) {
    const auto shared = std::make_shared<const DeleteAction>(onDelete);
    table->setRowCount(0);
    table->setRowCount(qtSize(names.size(), "The table's rows"));
    for (int row = 0; row < names.size(); ++row)
        table->setItem(row, NameColumn, new NameItem(names.at(row), row, shared));
    keepButtonsInView(table);
}

int findRow(const QTableWidget* table, const QString& name, int fromRow) {
    for (int row = fromRow; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, NameColumn);
        if (item && item->text() == name)
            return row;
    }
    return -1;
}

void filterRows(QTableWidget* table, const QString& keyword) {
    RowFilter::of(table).apply(keyword);
}

} // namespace nameTable
