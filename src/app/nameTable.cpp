/*
 * Keeps a two-column table of names, with the text in column 0 and a delete button in column 1.
 * Appending and rebuilding both go through fillRow, while searching and filtering read column 0
 * only.
 */
#include "nameTable.h"

#include "rowButton.h"

#include <QTableWidget>

namespace nameTable {

namespace {

void fillRow(QTableWidget* table, int row, const QString& name, const DeleteAction& onDelete) {
    table->setItem(row, 0, new QTableWidgetItem(name));
    // The button keeps the row number of this moment. Once a row above is removed the number is
    // out of date: of rows 0, 1 and 2, the last moves to 1 but its button still passes 2. The name
    // is passed along with it.
    table->setCellWidget(row, 1,
                         rowButton::create(rowButton::deleteIconPath(),
                                           [onDelete, row, name] { onDelete(row, name); }));
}

} // namespace

void appendRow(QTableWidget* table, const QString& name, const DeleteAction& onDelete) {
    const int row = table->rowCount();
    table->insertRow(row);
    fillRow(table, row, name, onDelete);
}

void rebuild(QTableWidget* table, const QStringList& names, const DeleteAction& onDelete) {
    // Zero first, to drop the old rows with their items and buttons.
    table->setRowCount(0);
    table->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row)
        fillRow(table, row, names.at(row), onDelete);
}

int findRow(const QTableWidget* table, const QString& name, int fromRow) {
    for (int row = fromRow; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        // An exact, case-sensitive match; a caller reaches the next duplicate by searching on from
        // the found row plus one.
        if (item && item->text() == name)
            return row;
    }
    return -1;
}

void filterRows(QTableWidget* table, const QString& keyword) {
    const QString lowered = keyword.toLower();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        // "AK" keeps "rack" visible, and an empty keyword shows every named row, since each text
        // contains it.
        if (item)
            table->setRowHidden(row, !item->text().toLower().contains(lowered));
    }
}

} // namespace nameTable
