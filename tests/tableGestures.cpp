/*
 * Turns a cell of a table into a position and sends synthetic mouse events there. Each gesture
 * brings the cell into view first, because its position and the widget in it can be relied on only
 * after pending layout has run. The cell forms look up the item and leave the rest to the item
 * forms.
 */
#include "tableGestures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTableWidget>
#include <QtTest>

namespace tableGestures {

namespace {

// Lets the table lay out its rows, brings the cell into view and lets the
// table make the widgets of the rows it now shows.
void bringIntoView(QTableWidget* table, int row, int column) {
    QCoreApplication::processEvents();
    table->scrollTo(table->model()->index(row, column));
    QCoreApplication::processEvents();
}

QPoint centreOf(QTableWidget* table, QTableWidgetItem* item) {
    return table->visualItemRect(item).center();
}

} // namespace

void clickItem(QTableWidget* table, QTableWidgetItem* item, Qt::KeyboardModifiers modifiers) {
    // Returns from this function only; the calling test goes on.
    QVERIFY2(item, "there is no cell to click");
    bringIntoView(table, item->row(), item->column());
    // The viewport receives the mouse events of a table, and visualItemRect() gives its
    // coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, centreOf(table, item));
    QCoreApplication::processEvents();
}

void clickCell(QTableWidget* table, int row, int column, Qt::KeyboardModifiers modifiers) {
    clickItem(table, table->item(row, column), modifiers);
}

void doubleClickItem(QTableWidget* table, QTableWidgetItem* item) {
    QVERIFY2(item, "there is no cell to double-click");
    bringIntoView(table, item->row(), item->column());
    // Taken once, after scrolling, so that the item is not needed again when the first click has
    // changed the table.
    const QPoint centre = centreOf(table, item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();
}

void doubleClickCell(QTableWidget* table, int row, int column) {
    doubleClickItem(table, table->item(row, column));
}

QAbstractButton* rowButton(QTableWidget* table, int row, int column) {
    bringIntoView(table, row, column);
    // An empty cell gives nullptr, and so does a widget that is no button.
    return qobject_cast<QAbstractButton*>(table->cellWidget(row, column));
}

bool pressRowButton(QTableWidget* table, int row, int column) {
    QAbstractButton* button = rowButton(table, row, column);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    // The table replaces its row buttons later; let that happen.
    QCoreApplication::processEvents();
    // The button is not touched after the events have run, as it may be gone by then.
    return true;
}

} // namespace tableGestures
