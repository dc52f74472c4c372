#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTableWidget;

// Tables of names with a delete row button in column 1: the attachment and
// optional tables of the price items and the member table of the car
// configs. A row holds its button only while it is in view (see
// visibleRowButtons.h); the button it gets is bound to the row number and
// name the row was made with, whenever it is made.
namespace nameTable {

// The columns of a name table.
enum Column { NameColumn = 0, DeleteColumn = 1 };

// Sets the column count and header labels of a table whose column 0 (the
// names) stretches and whose other columns (row buttons) fit their contents,
// and fits the columns once.
void setUpColumns(QTableWidget* table, const QStringList& labels);

// Called with the row number and the name a delete button is bound to.
using DeleteAction = std::function<void(int row, const QString& name)>;

// Appends a row: a text item with `name` in column 0 and, in column 1, a
// delete row button bound to the new row's number and `name`.
void appendRow(QTableWidget* table, const QString& name, const DeleteAction& onDelete);

// Empties the table and appends one such row per name, in order, each button
// bound to its own row's number and name. Rows are made in bulk.
void rebuild(QTableWidget* table, const QStringList& names, const DeleteAction& onDelete);

// The first row from `fromRow` on whose column-0 item's text is `name`, or -1.
int findRow(const QTableWidget* table, const QString& name, int fromRow = 0);

// Shows exactly the rows whose column-0 text contains `keyword`, ignoring
// letter case; rows without a column-0 item keep their state (RowFilter).
void filterRows(QTableWidget* table, const QString& keyword);

} // namespace nameTable
