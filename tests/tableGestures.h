#pragma once

// The user's gestures on a table, the way a real mouse makes them. Each one
// lets the table lay out its pending rows, scrolls the cell into view, lets
// the row buttons of the rows now shown come, presses and releases the button
// and then lets what the gesture started (deferred deletions, queued signals)
// run before the test looks again.
#include <Qt>

class QAbstractButton;
class QTableWidget;
class QTableWidgetItem;

namespace tableGestures {

// A click on the centre of the item's cell. Records a test failure when
// there is no item.
void clickItem(QTableWidget* table, QTableWidgetItem* item,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void clickCell(QTableWidget* table, int row, int column = 0,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A double-click as a real mouse makes it: press, release, double-click,
// release.
void doubleClickItem(QTableWidget* table, QTableWidgetItem* item);
void doubleClickCell(QTableWidget* table, int row, int column = 0);

// The button the table shows in the cell once the row is in view (nullptr
// when there is none).
QAbstractButton* rowButton(QTableWidget* table, int row, int column = 1);

// Clicks the button in the cell; false when the cell shows no button.
bool pressRowButton(QTableWidget* table, int row, int column = 1);

} // namespace tableGestures
